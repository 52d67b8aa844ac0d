/*
 * Builds the name lists behind the designer's drop-downs and the value arrays that go with them.
 * Nothing but position links a name to its value, so a list and its array must keep the same order
 * and length. OrdinalValues() serves a list whose values are simply its positions, while
 * CursorValues() serves CursorList, whose values run downwards and break the pattern once.
 */
#include "DesignLists.h"

#include <initializer_list>

namespace tarvex {

namespace {

std::unique_ptr<TStringList> ListOf(std::initializer_list<const char16_t*> Names) {
    auto l = std::make_unique<TStringList>();
    for (const char16_t* n : Names) l->Add(n);
    return l;
}

}  // namespace

// Where a list is paired with OrdinalValues(), a name put in the middle shifts the value of each
// name after it: utInch is 2 only because two names precede it. PageSizeList and PageSizeValues
// both start empty and so agree in length from the outset.
TDesignLists::TDesignLists()
    : FormulaTypeList(ListOf({u"ftNone", u"ftSum", u"ftCount", u"ftMin", u"ftMax", u"ftAvg"})),
      AlignList(ListOf({u"taLeftJustify", u"taRightJustify", u"taCenter"})),
      VerAlignList(ListOf({u"vtaTop", u"vtaBottom", u"vtaCenter"})),
      ItemsList(ListOf({})),
      ValueTypeList(ListOf({u"vtString", u"vtWord", u"vtInteger", u"vtFloat", u"vtNegInt", u"vtPosFloat",
                            u"vtNegFloat", u"vtCurrency", u"vtPercent", u"vtChineseCurrency", u"vtChineseLongCurr",
                            u"vtChineseShortCurr", u"vtChineseDate"})),
      EditTypeList(ListOf({u"ctEdit", u"ctCombo", u"ctButton", u"ctCheckBox", u"ctDate", u"ctRichEdit",
                           u"ctRadioButton", u"ctSpinEdit", u"ctHyperLink", u"ctMemo"})),
      LineStyleList(ListOf({u"psSolid", u"psDash", u"psDot", u"psDashDot", u"psDashDotDot", u"psClear",
                            u"psInsideFrame"})),
      BiasDirection(ListOf({u"bdDown", u"bdUp"})),
      OrientationList(ListOf({u"poPortrait", u"poLandscape"})),
      CursorList(ListOf({u"crDefault", u"crNone", u"crArrow", u"crCross", u"crIBeam", u"crSize", u"crSizeNESW",
                         u"crSizeNS", u"crSizeNWSE", u"crSizeWE", u"crUpArrow", u"crHourGlass", u"crDrag",
                         u"crNoDrop", u"crHSplit", u"crVSplit", u"crMultiDrag", u"crSQLWait", u"crNo",
                         u"crAppStart", u"crHelp", u"crHandPoint", u"crSizeAll"})),
      BrushStyleList(ListOf({u"bsSolid", u"bsClear", u"bsHorizontal", u"bsVertical", u"bsFDiagonal",
                             u"bsBDiagonal", u"bsCross", u"bsDiagCross"})),
      BorderStyleList(ListOf({u"bsSingle", u"bsNone"})),
      GridTypeList(ListOf({u"gtInvoice", u"gtExcel", u"gtGrid"})),
      FMoveDirList(ListOf({u"mdNone", u"mdLeft", u"mdTop", u"mdRight", u"mdBottom"})),
      UnitTypeList(ListOf({u"utPixel", u"utMillimeter", u"utInch"})),
      CharCaseList(ListOf({u"ecNormal", u"ecUpperCase", u"ecLowerCase"})),
      PageSizeList(ListOf({})),
      PageSizeValues(VarArrayCreate(0, -1)) {}

TDesignLists::~TDesignLists() = default;

// List must not be null. An empty list gives the bounds 0 to -1, the empty array.
Variant OrdinalValues(const TStringList* List) {
    const int n = List->GetCount();
    Variant v = VarArrayCreate(0, n - 1);
    for (int i = 0; i < n; ++i) v[i] = Variant(i);
    return v;
}

Variant CursorValues() {
    // "crSize" and "crSizeAll" are one cursor; no name stands for -5.
    Variant v = VarArrayCreate(0, 22);
    // Position i stands for -i, so crArrow at 2 is -2 and crSizeAll at 22 is -22. Position 5 is
    // then overwritten, which makes crSize the same cursor as crSizeAll.
    for (int i = 0; i <= 22; ++i) v[i] = Variant(-i);
    v[5] = Variant(-22);
    return v;
}

}  // namespace tarvex
