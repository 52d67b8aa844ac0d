// The four tables of inspector rows. Rows are alphabetical (ignoring case) but for
// "ValueType" after "ValueUnChecked", "TileGraphic" after "Title" and "ShowGroupFooter"
// after "ShowHint", as the designer has always shown them.
#include "designer/PropertyTables.h"

#include <vector>

namespace tarvex {

namespace {

struct TRowSpec {
    const char16_t* Name;
    TDataTypes Type;
    Variant Initial;
    Variant Default;
    TStringList* List = nullptr;
    Variant Values = Null();
    const char16_t* Editor = nullptr;
};

TRowSpec B(const char16_t* Name, bool V) { return {Name, TDataTypes{dtBoolean}, Variant(V), Variant(V)}; }
TRowSpec I(const char16_t* Name, int V) { return {Name, TDataTypes{dtInteger}, Variant(V), Variant(V)}; }
TRowSpec F(const char16_t* Name, int V) { return {Name, TDataTypes{dtFloat}, Variant(V), Variant(V)}; }
TRowSpec C(const char16_t* Name, TColor V) { return {Name, TDataTypes{dtColor}, Variant(V), Variant(V)}; }
TRowSpec S(const char16_t* Name, const char16_t* V = u"") {
    return {Name, TDataTypes{dtString}, Variant(V), Variant(V)};
}
TRowSpec E(const char16_t* Name, int V, TStringList* List, Variant Values) {
    return {Name, TDataTypes{dtEnum}, Variant(V), Variant(V), List, std::move(Values)};
}
TRowSpec E(const char16_t* Name, int V, const std::unique_ptr<TStringList>& List) {
    return E(Name, V, List.get(), OrdinalValues(List.get()));
}
// A composite row shows its name in brackets.
TRowSpec Sets(const char16_t* Name) {
    return {Name, TDataTypes{dtSets}, Variant(u"(" + WideString(Name) + u")"), Variant()};
}
// An object changed through its editor only.
TRowSpec Ed(const char16_t* Name, const char16_t* Placeholder, const char16_t* Editor) {
    return {Name, TDataTypes{dtHasEditor}, Variant(Placeholder), Variant(), nullptr, Null(), Editor};
}
// Typed text that also has an editor.
TRowSpec SE(const char16_t* Name, const char16_t* Editor) {
    return {Name, TDataTypes{dtString, dtHasEditor}, Variant(u""), Variant(u""), nullptr, Null(), Editor};
}

std::vector<TRowSpec> CellRows(const TDesignLists& L, TColor GridColor) {
    return {B(u"AutoHeight", false), C(u"BackColor", GridColor), C(u"BiasColor", clBlack),
            E(u"BiasDirection", 0, L.BiasDirection), E(u"BiasStyle", 0, L.LineStyleList), I(u"BiasWidth", 1),
            E(u"BrushStyle", 0, L.BrushStyleList), E(u"CellType", 0, L.EditTypeList), E(u"CharCase", 0, L.CharCaseList),
            B(u"Checked", false), I(u"Cols", 1), I(u"ComboItemHeight", 13), B(u"Ctl3D", false),
            E(u"Cursor", 0, L.CursorList.get(), CursorValues()), I(u"Digits", 2), B(u"DirectInput", true),
            I(u"DropDownCount", 7), SE(u"FieldName", u"SelCellFieldName"), B(u"FixCell", false),
            Ed(u"Font", u"(TFont)", u"SelFont"), I(u"FontAngle", 0), Sets(u"Frame"), Sets(u"FrameColor"),
            Sets(u"FrameStyle"), Sets(u"FrameWidth"), Ed(u"Graphic", u"(TGraphic)", u"SelGraphic"),
            E(u"GraphicHorAlign", 2, L.AlignList), Sets(u"GraphicMargin"), E(u"GraphicVerAlign", 2, L.VerAlignList),
            S(u"Hint"), E(u"HorAlignment", 0, L.AlignList), I(u"ImageIndex", -1), F(u"Increment", 1),
            I(u"ItemIndex", -1), Ed(u"Items", u"(TStrings)", u"SelItems"), S(u"LeftText"), Sets(u"Line"),
            SE(u"Mask", u"SelMask"), I(u"MaxLength", 0), S(u"Name"), S(u"PasswordChar", u"#0"),
            B(u"Printable", true), B(u"PrintCurrencyLine", true), B(u"ReadOnly", false), S(u"RightText"),
            I(u"Rows", 1), B(u"ShowCurrencyLine", true), B(u"ShrinkToFit", false), B(u"Stretch", false),
            B(u"StretchFine", false), {u"TabNextCol", TDataTypes{dtInteger}, Variant(1), Variant(-1)},
            I(u"TabNextRow", -1), S(u"Tag"), S(u"Text"), Sets(u"TextMargin"), B(u"ThousandSept", true),
            B(u"TileGraphic", false), B(u"Transparent", false), C(u"TransparentColor", clBlack),
            B(u"TrimZero", false), S(u"ValueChecked"), S(u"ValueUnChecked"), E(u"ValueType", 0, L.ValueTypeList),
            E(u"VerAlignment", 2, L.VerAlignList), B(u"VerticalText", false), I(u"VerticalTextSpace", 3),
            B(u"WordWrap", false)};
}

std::vector<TRowSpec> ColumnRows(const TDesignLists& L, TColor GridColor) {
    return {B(u"AutoHeight", false), C(u"BackColor", GridColor), C(u"BiasColor", clBlack),
            E(u"BiasDirection", 0, L.BiasDirection), E(u"BiasStyle", 0, L.LineStyleList), I(u"BiasWidth", 1),
            E(u"BrushStyle", 0, L.BrushStyleList), E(u"CellType", 0, L.EditTypeList), E(u"CharCase", 0, L.CharCaseList),
            I(u"ComboItemHeight", 13), E(u"Cursor", 0, L.CursorList.get(), CursorValues()), I(u"Digits", 2),
            B(u"DirectInput", true), I(u"DropDownCount", 7), SE(u"FieldName", u"SelFieldName"), B(u"FixCell", false),
            I(u"FontAngle", 0), E(u"FormulaType", 0, L.FormulaTypeList),
            Ed(u"Graphic", u"(TGraphic)", u"SelColumnGraphic"), E(u"GraphicHorAlign", 2, L.AlignList),
            Sets(u"GraphicMargin"), E(u"GraphicVerAlign", 2, L.VerAlignList), S(u"Hint"),
            E(u"HorAlignment", 0, L.AlignList), I(u"ImageIndex", -1), F(u"Increment", 1),
            Ed(u"Items", u"(TStrings)", u"SelColumnItems"), SE(u"Mask", u"SelColumnMask"), I(u"MaxLength", 0),
            S(u"Name"), S(u"PasswordChar", u"#0"), F(u"PhyWidth", 0), B(u"Printable", true),
            B(u"PrintCurrencyLine", true), B(u"ReadOnly", false), B(u"ShowCurrencyLine", true),
            B(u"ShrinkToFit", false), B(u"Stretch", false), B(u"StretchFine", false), S(u"Tag"), Sets(u"TextMargin"),
            B(u"ThousandSept", true), Sets(u"Title"), B(u"TileGraphic", false), B(u"Transparent", false),
            C(u"TransparentColor", clBlack), B(u"TrimZero", false), S(u"ValueChecked"), S(u"ValueUnChecked"),
            E(u"ValueType", 0, L.ValueTypeList), E(u"VerAlignment", 2, L.VerAlignList), B(u"VerticalText", false),
            I(u"VerticalTextSpace", 3), B(u"Visible", true), I(u"Width", 60), B(u"WordWrap", false)};
}

std::vector<TRowSpec> GridRows(const TDesignLists& L) {
    return {B(u"AutoShowBlobField", false), C(u"BackColor", clAppWorkSpace),
            Ed(u"BackGround", u"(TGraphic)", u"SelBackGroundGraphic"),
            E(u"BorderStyle", 1, L.BorderStyleList.get(), VarArrayOf({1, 0})), C(u"Color", clWhite), I(u"Cols", 4),
            B(u"Ctl3D", true), I(u"CurrencyCellWidth", 12), C(u"CurrencyDecimalSeparatorColor", clRed),
            I(u"CurrencyDigits", 2), C(u"CurrencySeparatorColor", clSilver), S(u"CurrencySymbol"),
            C(u"CurrencyThousandSeparatorColor", clGreen), E(u"Cursor", 0, L.CursorList.get(), CursorValues()),
            I(u"DefaultColWidth", 60), I(u"DefaultRowHeight", 18), B(u"ExportHiddenCol", true),
            B(u"ExportHiddenRow", true), I(u"FilterBeginRow", 0), I(u"FilterEndRow", -1), I(u"FixColCount", 0),
            I(u"FixRowCount", 0), C(u"FocusColor", 0xCAB2A9), Ed(u"Font", u"(TFont)", u"SelGridFont"),
            I(u"FooterRows", 0), E(u"GridType", 1, L.GridTypeList.get(), VarArrayOf({1, 0, 2})),
            B(u"HorzScrollTracking", false), B(u"IncludeHiddenData", false), C(u"LineColor", clSilver),
            B(u"LockBackGround", true), Sets(u"Margin"), E(u"MoveDirEnter", 4, L.FMoveDirList), Sets(u"Options"),
            Sets(u"PhyMargin"), I(u"ResizeColOnRow", 0), I(u"ResizeRowOnCol", 0), I(u"Rows", 4),
            F(u"RTFLineSpace", 0), Ed(u"Scroll16Bitmap", u"(TGraphic)", u"SelScroll16Bitmap"),
            Ed(u"Scroll18Bitmap", u"(TGraphic)", u"SelScroll18Bitmap"), C(u"ShadowColor", clBlack),
            B(u"ShowHint", true), B(u"ShowGroupFooter", true), B(u"ShowPagesLine", false), I(u"SortBeginRow", 0),
            I(u"SortEndRow", -1), Sets(u"Space"), B(u"TileBackGround", false), C(u"TitleColor", clBtnFace),
            I(u"TitleHeight", 20), C(u"TitleLineColor", clGray), I(u"TitleRows", 0), I(u"TitleWidth", 40),
            E(u"UnitType", 0, L.UnitTypeList), B(u"VertScrollTracking", false)};
}

std::vector<TRowSpec> ReportRows(const TDesignLists& L) {
    return {B(u"ColorPrinter", true), B(u"DirectToPrinter", false), B(u"DisablePrint", false), S(u"DocumentName"),
            Sets(u"Footer"), I(u"FooterColumns", 0), I(u"FooterRows", 0), B(u"HorzAutoCenter", true),
            I(u"HorzSpaceToBreak", 200), B(u"ModalPreview", true), E(u"Orientation", 0, L.OrientationList),
            I(u"PageColumns", 1), Sets(u"PageFooter"), Sets(u"PageHeader"), I(u"PageHeight", 297),
            Sets(u"PageMargins"), E(u"PageSize", 9, L.PageSizeList.get(), L.PageSizeValues), I(u"PageWidth", 210),
            B(u"PrintGridLine", true), I(u"PrintZoom", 100), Sets(u"ReportTitle"), B(u"ShowProgress", true),
            Sets(u"Summary"), I(u"TitleColumns", 0), I(u"TitleRows", 0), B(u"VertAutoCenter", false),
            I(u"VertSpaceToBreak", 200)};
}

}  // namespace

void AddPropertyRows(TInspector* Inspector, TDesignTab Tab, const TDesignLists& Lists, TColor GridColor,
                     const TEditorResolver& Editor) {
    std::vector<TRowSpec> rows;
    switch (Tab) {
        case tabCell: rows = CellRows(Lists, GridColor); break;
        case tabColumn: rows = ColumnRows(Lists, GridColor); break;
        case tabGrid: rows = GridRows(Lists); break;
        case tabReport: rows = ReportRows(Lists); break;
    }
    for (TRowSpec& r : rows) {
        TNotifyEvent editor = r.Editor && Editor ? Editor(r.Editor) : TNotifyEvent();
        Inspector->AddProperty(r.Name, r.Initial, r.Type, r.List, r.Values, std::move(editor), r.Default,
                               r.Type.Contains(dtSets) ? ssClose : ssOpen, u"");
    }
}

}  // namespace tarvex
