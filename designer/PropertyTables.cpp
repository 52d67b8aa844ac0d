// The four tables of inspector rows. Rows are alphabetical (ignoring case) but for
// "ValueType" after "ValueUnChecked", "TileGraphic" after "Title" and "ShowGroupFooter"
// after "ShowHint", as the designer has always shown them.
#include "PropertyTables.h"

#include <vector>

#include "../cells/CellInfo.h"
#include "../columns/RyxColumn.h"
#include "CellDesigner.h"
#include "PropertyWindow.h"
#include "../print/ReportObj.h"
#include "../print/RyxPrint.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

using L = TDesignLists;
using TRowSpec = TRowLook;

// V serves as both the initial value and the default, so the row starts out equal to its default.
// The four values fill the row's leading members in order: name, type, initial value, default. The
// members left out stay unset, which means no list, no values, no editor and not a sub-row.
TRowSpec B(const char16_t* Name, bool V) { return {Name, TDataTypes{dtBoolean}, Variant(V), Variant(V)}; }
// A whole number with no list. Some rows built with it use -1 as their starting value, such as
// ImageIndex, ItemIndex and SortEndRow, so a negative V is ordinary here.
TRowSpec I(const char16_t* Name, int V) { return {Name, TDataTypes{dtInteger}, Variant(V), Variant(V)}; }
// V is an int although the row's type is dtFloat, so only whole starting values can be given:
// Increment starts at 1 and PhyWidth at 0. The type set, not the kind of number held in the
// variant, is what tells the inspector that this is a float row. The fractions come in later,
// through the getters and through AsDouble in the column setters.
TRowSpec F(const char16_t* Name, int V) { return {Name, TDataTypes{dtFloat}, Variant(V), Variant(V)}; }
// V has to be a real colour. A colour row whose initial value is null has a special meaning in
// AddPropertyRows, which puts the grid's colour in its place; GridC relies on that, so a fixed
// colour must never be passed as null.
TRowSpec C(const char16_t* Name, TColor V) { return {Name, TDataTypes{dtColor}, Variant(V), Variant(V)}; }
// A colour row showing the design grid's colour until the first refresh.
TRowSpec GridC(const char16_t* Name) { return {Name, TDataTypes{dtColor}, Null(), Null()}; }
// V is what the row shows before the first refresh. PasswordChar passes "#0" here, the same text
// PasswordCharText gives for character 0, so the row looks the same before and after a refresh of
// a cell without a password character.
TRowSpec S(const char16_t* Name, const char16_t* V = u"") {
    // The text becomes the default as well as the initial value, so a row given no V begins with
    // empty text in both.
    return {Name, TDataTypes{dtString}, Variant(V), Variant(V)};
}
// List is a pointer to a member of TDesignLists, not a list. The tables are static and know no
// designer's lists, so AddPropertyRows applies the pointer to the Lists it is handed. V is a value
// on the getter's scale and not a position: GridType starts at 1 with the values {1, 0, 2}, which
// is the first name of its list. Leave Values null where each name simply stands for its place.
TRowSpec E(const char16_t* Name, int V, std::unique_ptr<TStringList> L::*List, Variant Values = Null()) {
    // Values is taken by value, so it can be moved into the row. A null here is not an error:
    // AddPropertyRows fills it in once the list is known.
    return {Name, TDataTypes{dtEnum}, Variant(V), Variant(V), List, std::move(Values)};
}
// A composite row shows its name in brackets.
TRowSpec Sets(const char16_t* Name) {
    // The row named Frame shows "(Frame)". The default is an empty variant, not Null, and the
    // dtSets type makes AddPropertyRows add the row closed. Table entries built with this give
    // neither a getter nor a setter; the values live in the sub-rows further down the same table.
    return {Name, TDataTypes{dtSets}, Variant(u"(" + WideString(Name) + u")"), Variant()};
}
// An object changed through its editor only.
TRowSpec Ed(const char16_t* Name, const char16_t* Placeholder, const char16_t* Editor) {
    // The type set holds dtHasEditor alone, with no dtString, so Placeholder is a label such as
    // "(TFont)" and not a value to be typed over. Editor is a name that AddPropertyRows hands to
    // its resolver; it has to be one the resolver knows. The table entries built with this have no
    // getter or setter, so a caller must not expect one on every row.
    return {Name, TDataTypes{dtHasEditor}, Variant(Placeholder), Variant(), nullptr, Null(), Editor};
}
// Typed text that also has an editor.
TRowSpec SE(const char16_t* Name, const char16_t* Editor) {
    // Unlike an Ed row, this one carries dtString too and its table entries have a getter and a
    // setter. The text can therefore arrive from typing as well as from the editor named here, as
    // with FieldName and Mask.
    return {Name, TDataTypes{dtString, dtHasEditor}, Variant(u""), Variant(u""), nullptr, Null(), Editor};
}
// A composite's sub-row: the composite shows it, the table reads and writes it.
TRowSpec Sub(const char16_t* Name) {
    // The type set and both values are empty because this look never reaches the inspector: Looks
    // skips rows whose last member is true. The row is there for FindRow, which does not test that
    // member, so a sub-row is found by name like any other.
    return {Name, TDataTypes{}, Variant(), Variant(), nullptr, Null(), nullptr, true};
}

// A row written through the designer's handler of its name.
template <void (TfrmDesign::*Handler)(const Variant&)>
void Call(TfrmDesign& D, const Variant& V) {
    (D.*Handler)(V);
}
// Turns a member function into the plain function of designer and value that a table entry stores,
// with no object or capture needed. Each handler gets its own instance of Call. The handler must
// take a const Variant& and return nothing, or the table will not compile. Its name need not match
// the row's: CellType is written through EditTypeChange and TileGraphic through
// TitleGraphicChange.
template <void (TfrmDesign::*Handler)(const Variant&)>
constexpr auto H = &Call<Handler>;

// The Cell tab, its composites' sub-rows after the rows shown. A refresh reads the current
// cell, or one made for the purpose where the grid has none.
const std::vector<TCellRow>& CellTable() {
    using Cell = const TCellInfo&;
    using D = TfrmDesign;
    // Built on the first call and kept for the rest of the program, so CursorValues() is evaluated
    // once for this table. The order of entries is the order the inspector shows. Getters turn
    // enums and colours into int, so a value can be matched against the list's values. TabNextCol
    // is spelled out without a helper because its initial value 1 and its default -1 differ, which
    // I() cannot express. Rows made by Ed and Sets have a look only.
    static const std::vector<TCellRow> rows = {
        {B(u"AutoHeight", false), [](Cell c) { return Variant(c.GetAutoHeight()); }, H<&D::AutoHeightChange>},
        {GridC(u"BackColor"), [](Cell c) { return Variant(int(c.GetBackColor())); }, H<&D::ColorChange>},
        {C(u"BiasColor", clBlack), [](Cell c) { return Variant(int(c.GetBiasColor())); }, H<&D::BiasColorChange>},
        {E(u"BiasDirection", 0, &L::BiasDirection), [](Cell c) { return Variant(int(c.GetBiasDirection())); },
         H<&D::BiasDirectionChange>},
        {E(u"BiasStyle", 0, &L::LineStyleList), [](Cell c) { return Variant(int(c.GetBiasStyle())); },
         H<&D::BiasStyleChange>},
        {I(u"BiasWidth", 1), [](Cell c) { return Variant(c.GetBiasWidth()); }, H<&D::BiasWidthChange>},
        {E(u"BrushStyle", 0, &L::BrushStyleList), [](Cell c) { return Variant(int(c.GetBrushStyle())); },
         H<&D::BrushStyleChange>},
        {E(u"CellType", 0, &L::EditTypeList), [](Cell c) { return Variant(int(c.GetCellType())); },
         H<&D::EditTypeChange>},
        {E(u"CharCase", 0, &L::CharCaseList), [](Cell c) { return Variant(int(c.GetCharCase())); },
         H<&D::CharCaseChange>},
        {B(u"Checked", false), [](Cell c) { return Variant(c.GetChecked()); }, H<&D::CheckedChange>},
        {I(u"Cols", 1), [](Cell c) { return Variant(c.GetCols()); }, H<&D::ColsChange>},
        {I(u"ComboItemHeight", 13), [](Cell c) { return Variant(c.GetComboItemHeight()); },
         H<&D::ComboItemHeightChange>},
        {B(u"Ctl3D", false), [](Cell c) { return Variant(c.GetCtl3D()); }, H<&D::Ctl3DChange>},
        {E(u"Cursor", 0, &L::CursorList, CursorValues()), [](Cell c) { return Variant(int(c.GetCursor())); },
         H<&D::CursorChange>},
        {I(u"Digits", 2), [](Cell c) { return Variant(c.GetDigits()); }, H<&D::DigitsChange>},
        {B(u"DirectInput", true), [](Cell c) { return Variant(c.GetDirectInput()); }, H<&D::DirectInputChange>},
        {I(u"DropDownCount", 7), [](Cell c) { return Variant(c.GetDropDownCount()); }, H<&D::DropDownCountChange>},
        {SE(u"FieldName", u"SelCellFieldName"), [](Cell c) { return Variant(c.GetFieldName()); },
         H<&D::CellFieldNameChange>},
        {B(u"FixCell", false), [](Cell c) { return Variant(c.GetFixCell()); }, H<&D::FixCellChange>},
        {Ed(u"Font", u"(TFont)", u"SelFont")},
        {I(u"FontAngle", 0), [](Cell c) { return Variant(c.GetFontAngle()); }, H<&D::FontAngleChange>},
        {Sets(u"Frame")},
        {Sets(u"FrameColor")},
        {Sets(u"FrameStyle")},
        {Sets(u"FrameWidth")},
        {Ed(u"Graphic", u"(TGraphic)", u"SelGraphic")},
        {E(u"GraphicHorAlign", 2, &L::AlignList), [](Cell c) { return Variant(int(c.GetGraphicHorAlignment())); },
         H<&D::GraphicAlignChange>},
        {Sets(u"GraphicMargin")},
        {E(u"GraphicVerAlign", 2, &L::VerAlignList), [](Cell c) { return Variant(int(c.GetGraphicVerAlignment())); },
         H<&D::GraphicVerAlignChange>},
        {S(u"Hint"), [](Cell c) { return Variant(c.GetHint()); }, H<&D::HintChange>},
        {E(u"HorAlignment", 0, &L::AlignList), [](Cell c) { return Variant(int(c.GetHorAlignment())); },
         H<&D::AlignmentChange>},
        {I(u"ImageIndex", -1), [](Cell c) { return Variant(c.GetImageIndex()); }, H<&D::ImageIndexChange>},
        {F(u"Increment", 1), [](Cell c) { return Variant(c.GetIncrement()); }, H<&D::IncrementChange>},
        {I(u"ItemIndex", -1), [](Cell c) { return Variant(c.GetItemIndex()); }, H<&D::ItemIndexChange>},
        {Ed(u"Items", u"(TStrings)", u"SelItems")},
        {S(u"LeftText"), [](Cell c) { return Variant(c.GetLeftText()); }, H<&D::LeftTextChange>},
        {Sets(u"Line")},
        {SE(u"Mask", u"SelMask"), [](Cell c) { return Variant(c.GetMask()); }, H<&D::MaskChange>},
        {I(u"MaxLength", 0), [](Cell c) { return Variant(c.GetMaxLength()); }, H<&D::MaxLengthChange>},
        {S(u"Name"), [](Cell c) { return Variant(c.GetName()); }, H<&D::NameChange>},
        {S(u"PasswordChar", u"#0"), [](Cell c) { return Variant(PasswordCharText(c.GetPasswordChar())); },
         H<&D::PasswordCharChange>},
        {B(u"Printable", true), [](Cell c) { return Variant(c.GetPrintable()); }, H<&D::PrintableChange>},
        {B(u"PrintCurrencyLine", true), [](Cell c) { return Variant(c.GetPrintCurrencyLine()); },
         H<&D::PrintCurrencyLineChange>},
        {B(u"ReadOnly", false), [](Cell c) { return Variant(c.GetReadOnly()); }, H<&D::ReadOnlyChange>},
        {S(u"RightText"), [](Cell c) { return Variant(c.GetRightText()); }, H<&D::RightTextChange>},
        {I(u"Rows", 1), [](Cell c) { return Variant(c.GetRows()); }, H<&D::RowsChange>},
        {B(u"ShowCurrencyLine", true), [](Cell c) { return Variant(c.GetShowCurrencyLine()); },
         H<&D::ShowCurrencyLineChange>},
        {B(u"ShrinkToFit", false), [](Cell c) { return Variant(c.GetShrinkToFit()); }, H<&D::ShrinkToFitChange>},
        {B(u"Stretch", false), [](Cell c) { return Variant(c.GetStretch()); }, H<&D::StretchChange>},
        {B(u"StretchFine", false), [](Cell c) { return Variant(c.GetStretchFine()); }, H<&D::StretchFineChange>},
        {{u"TabNextCol", TDataTypes{dtInteger}, Variant(1), Variant(-1)},
         [](Cell c) { return Variant(c.GetTabNextCol()); },
         H<&D::TabNextColChange>},
        {I(u"TabNextRow", -1), [](Cell c) { return Variant(c.GetTabNextRow()); }, H<&D::TabNextRowChange>},
        {S(u"Tag"), [](Cell c) { return Variant(c.GetTag()); }, H<&D::TagChange>},
        {S(u"Text"), [](Cell c) { return Variant(c.GetText()); }, H<&D::TextChange>},
        {Sets(u"TextMargin")},
        {B(u"ThousandSept", true), [](Cell c) { return Variant(c.GetThousandSeparators()); },
         H<&D::ThousandSeptChange>},
        {B(u"TileGraphic", false), [](Cell c) { return Variant(c.GetTileGraphic()); }, H<&D::TitleGraphicChange>},
        {B(u"Transparent", false), [](Cell c) { return Variant(c.GetTransparent()); }, H<&D::TransparentChange>},
        {C(u"TransparentColor", clBlack), [](Cell c) { return Variant(int(c.GetTransparentColor())); },
         H<&D::TransparentColorChange>},
        {B(u"TrimZero", false), [](Cell c) { return Variant(c.GetTrimZero()); }, H<&D::TrimZeroChange>},
        {S(u"ValueChecked"), [](Cell c) { return Variant(c.GetValueChecked()); }, H<&D::ValueCheckedChange>},
        {S(u"ValueUnChecked"), [](Cell c) { return Variant(c.GetValueUnChecked()); }, H<&D::ValueUnCheckedChange>},
        {E(u"ValueType", 0, &L::ValueTypeList), [](Cell c) { return Variant(int(c.GetValueType())); },
         H<&D::ValueTypeChange>},
        {E(u"VerAlignment", 2, &L::VerAlignList), [](Cell c) { return Variant(int(c.GetVerAlignment())); },
         H<&D::VerAlignMentChange>},
        {B(u"VerticalText", false), [](Cell c) { return Variant(c.GetVerticalText()); }, H<&D::VerticalFontChange>},
        {I(u"VerticalTextSpace", 3), [](Cell c) { return Variant(c.GetVerticalTextSpace()); },
         H<&D::VerticalTextSpaceChange>},
        {B(u"WordWrap", false), [](Cell c) { return Variant(c.GetWordWrap()); }, H<&D::WordWrapChange>},
        {Sub(u"GraphicLMargin"), [](Cell c) { return Variant(int(c.GetGraphicLMargin())); },
         H<&D::GraphicLMarginChange>},
        {Sub(u"GraphicTMargin"), [](Cell c) { return Variant(int(c.GetGraphicTMargin())); },
         H<&D::GraphicTMarginChange>},
        {Sub(u"GraphicRMargin"), [](Cell c) { return Variant(int(c.GetGraphicRMargin())); },
         H<&D::GraphicRMarginChange>},
        {Sub(u"GraphicBMargin"), [](Cell c) { return Variant(int(c.GetGraphicBMargin())); },
         H<&D::GraphicBMarginChange>},
        {Sub(u"TextLMargin"), [](Cell c) { return Variant(int(c.GetTextLMargin())); }, H<&D::TextLMarginChange>},
        {Sub(u"TextTMargin"), [](Cell c) { return Variant(int(c.GetTextTMargin())); }, H<&D::TextTMarginChange>},
        {Sub(u"TextRMargin"), [](Cell c) { return Variant(int(c.GetTextRMargin())); }, H<&D::TextRMarginChange>},
        {Sub(u"TextBMargin"), [](Cell c) { return Variant(int(c.GetTextBMargin())); }, H<&D::TextBMarginChange>},
        {Sub(u"LeftLine"), [](Cell c) { return Variant(c.GetLeftLine()); }, H<&D::DrawLeftLineChange>},
        {Sub(u"TopLine"), [](Cell c) { return Variant(c.GetTopLine()); }, H<&D::DrawTopLineChange>},
        {Sub(u"RightLine"), [](Cell c) { return Variant(c.GetRightLine()); }, H<&D::DrawRightLineChange>},
        {Sub(u"BottomLine"), [](Cell c) { return Variant(c.GetBottomLine()); }, H<&D::DrawBottomLineChange>},
        {Sub(u"LeftFrame"), [](Cell c) { return Variant(c.GetLeftFrame()); }, H<&D::LeftFrameChange>},
        {Sub(u"TopFrame"), [](Cell c) { return Variant(c.GetTopFrame()); }, H<&D::TopFrameChange>},
        {Sub(u"RightFrame"), [](Cell c) { return Variant(c.GetRightFrame()); }, H<&D::RightFrameChange>},
        {Sub(u"BottomFrame"), [](Cell c) { return Variant(c.GetBottomFrame()); }, H<&D::BottomFrameChange>},
        {Sub(u"LeftFrameWidth"), [](Cell c) { return Variant(c.GetLeftFrameWidth()); }, H<&D::LeftFrameWidthChange>},
        {Sub(u"TopFrameWidth"), [](Cell c) { return Variant(c.GetTopFrameWidth()); }, H<&D::TopFrameWidthChange>},
        {Sub(u"RightFrameWidth"), [](Cell c) { return Variant(c.GetRightFrameWidth()); }, H<&D::RightFrameWidthChange>},
        {Sub(u"BottomFrameWidth"), [](Cell c) { return Variant(c.GetBottomFrameWidth()); },
         H<&D::BottomFrameWidthChange>},
        {Sub(u"LeftFrameColor"), [](Cell c) { return Variant(int(c.GetLeftFrameColor())); },
         H<&D::LeftFrameColorChange>},
        {Sub(u"TopFrameColor"), [](Cell c) { return Variant(int(c.GetTopFrameColor())); }, H<&D::TopFrameColorChange>},
        {Sub(u"RightFrameColor"), [](Cell c) { return Variant(int(c.GetRightFrameColor())); },
         H<&D::RightFrameColorChange>},
        {Sub(u"BottomFrameColor"), [](Cell c) { return Variant(int(c.GetBottomFrameColor())); },
         H<&D::BottomFrameColorChange>},
        {Sub(u"LeftFrameStyle"), [](Cell c) { return Variant(int(c.GetLeftFrameStyle())); },
         H<&D::LeftFrameStyleChange>},
        {Sub(u"TopFrameStyle"), [](Cell c) { return Variant(int(c.GetTopFrameStyle())); }, H<&D::TopFrameStyleChange>},
        {Sub(u"RightFrameStyle"), [](Cell c) { return Variant(int(c.GetRightFrameStyle())); },
         H<&D::RightFrameStyleChange>},
        {Sub(u"BottomFrameStyle"), [](Cell c) { return Variant(int(c.GetBottomFrameStyle())); },
         H<&D::BottomFrameStyleChange>},
    };
    // The reference is to the static vector, which is not changed after it is built, so spans over
    // it and pointers to its rows stay valid.
    return rows;
}

// A column row: the value converted afresh for each column reached, inside one update
// bracket unless the row changes nothing drawn.
template <auto Apply, bool Bracketed = true>
void Each(TfrmDesign& D, const Variant& V) {
    // Apply is a lambda given as a template argument, so every column row gets its own function
    // and nothing has to be captured for it. V is captured by reference, which holds only while
    // ApplyToColumns runs the function before it returns. Rows such as CharCase, DropDownCount,
    // Printable and Tag pass false for Bracketed. The setter gets each column as a reference, so
    // ApplyToColumns must not hand over a null one.
    D.ApplyToColumns(Bracketed, [&](TRyxColumn* C) { Apply(*C, V); });
}

// An empty row means no password character, shown as "#0".
void SetPasswordChar(TfrmDesign& D, const Variant& V) {
    // The column keeps a single AnsiChar, so the row's wide text is narrowed first and the tests
    // below work on the narrow text.
    AnsiString s = WideToAnsi(V.AsWideString());
    // Handled before any character is read: s[0] further down needs at least one character to
    // stand for something.
    if (s.empty()) {
        // The inspector still holds the empty text that was committed, so the row is set to "#0"
        // by hand. Without this it would stay blank although the columns have no password
        // character.
        D.frmInspForm->GetColumnInspector()->SetPropValueByName(u"PasswordChar", Variant(u"#0"));
        // Brings the empty case to the same text as a typed "#0", so the line that picks the
        // character has one form of "none" to test for.
        s = "#0";
    }
    // The whole text is compared before the first character is taken; otherwise "#0" would make
    // '#' the password character. So "#0" gives 0, "*" gives '*', "#" alone gives '#', and of a
    // longer text such as "abc" only 'a' is used.
    const AnsiChar ch = s == "#0" ? AnsiChar(0) : s[0];
    // The character is worked out once, outside the loop over the columns, because it does not
    // depend on the column. That is why this row has a function of its own and does not go through
    // Each, which converts the value for every column.
    D.ApplyToColumns(true, [&](TRyxColumn* C) { C->SetPasswordChar(ch); });
}

// A column's field name is also its name and its title's caption.
void SetColumnFieldName(TfrmDesign& D, const Variant& V) {
    // The column is looked up from the grid's current column at the moment of the commit, so the
    // grid's position must not have moved since the row was edited. The column must exist, since
    // the pointer is used without a test.
    TRyxColumn* current = D.RyxGrid1->Columns(D.RyxGrid1->GetRealCol());
    // This write and the next go to the current column alone and run outside the update bracket,
    // which belongs to ApplyToColumns.
    current->SetFieldName(V.AsWideString());
    // The Name row does the same for its own text: it writes the current column only, so a
    // selected block does not end up with one name shared by all its columns.
    current->SetName(V.AsWideString());
    // The caption, unlike the two names above, goes through ApplyToColumns, so it reaches the
    // columns of a selected block too and is applied inside the bracket.
    D.ApplyToColumns(true, [&](TRyxColumn* C) { C->GetTitle()->SetCaption(V.AsWideString()); });
}

// The Column tab, its composites' sub-rows after the rows shown. A commit reaches the current
// column, then every column of the selected block.
const std::vector<TColumnRow>& ColumnTable() {
    using Col = const TRyxColumn&;
    using D = TfrmDesign;
    // Most setters are small lambdas handed to Each, which undo the int conversion their getter
    // made by casting back to the enum or colour. A final false marks a row applied without the
    // update bracket. Margins are stored as Word, so their values have to fit in 16 bits. The
    // Title composite's sub-rows are named plainly Alignment, Caption and Color, without a prefix,
    // and act on the column's title; a new column row must not reuse those names, because a lookup
    // stops at the first match.
    static const std::vector<TColumnRow> rows = {
        {B(u"AutoHeight", false), [](Col c) { return Variant(c.GetAutoHeight()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetAutoHeight(V.AsBoolean()); }>},
        {GridC(u"BackColor"), [](Col c) { return Variant(int(c.GetBackColor())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetBackColor(TColor(V.AsInteger())); }>},
        {C(u"BiasColor", clBlack), [](Col c) { return Variant(int(c.GetBiasColor())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetBiasColor(TColor(V.AsInteger())); }>},
        {E(u"BiasDirection", 0, &L::BiasDirection), [](Col c) { return Variant(int(c.GetBiasDirection())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetBiasDirection(TBiasDirection(V.AsInteger())); }>},
        {E(u"BiasStyle", 0, &L::LineStyleList), [](Col c) { return Variant(int(c.GetBiasStyle())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetBiasStyle(TPenStyle(V.AsInteger())); }>},
        {I(u"BiasWidth", 1), [](Col c) { return Variant(c.GetBiasWidth()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetBiasWidth(V.AsInteger()); }>},
        {E(u"BrushStyle", 0, &L::BrushStyleList), [](Col c) { return Variant(int(c.GetBrushStyle())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetBrushStyle(TBrushStyle(V.AsInteger())); }>},
        {E(u"CellType", 0, &L::EditTypeList), [](Col c) { return Variant(int(c.GetCellType())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetCellType(TCellType(V.AsInteger())); }>},
        {E(u"CharCase", 0, &L::CharCaseList), [](Col c) { return Variant(int(c.GetCharCase())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetCharCase(TEditCharCase(V.AsInteger())); }, false>},
        {I(u"ComboItemHeight", 13), [](Col c) { return Variant(c.GetComboItemHeight()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetComboItemHeight(V.AsInteger()); }>},
        {E(u"Cursor", 0, &L::CursorList, CursorValues()), [](Col c) { return Variant(int(c.GetCursor())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetCursor(TCursor(V.AsInteger())); }>},
        {I(u"Digits", 2), [](Col c) { return Variant(c.GetDigits()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetDigits(V.AsInteger()); }>},
        {B(u"DirectInput", true), [](Col c) { return Variant(c.GetDirectInput()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetDirectInput(V.AsBoolean()); }>},
        {I(u"DropDownCount", 7), [](Col c) { return Variant(c.GetDropDownCount()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetDropDownCount(V.AsInteger()); }, false>},
        {SE(u"FieldName", u"SelFieldName"), [](Col c) { return Variant(c.GetFieldName()); }, SetColumnFieldName},
        {B(u"FixCell", false), [](Col c) { return Variant(c.GetFixCell()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetFixCell(V.AsBoolean()); }>},
        {I(u"FontAngle", 0), [](Col c) { return Variant(c.GetFontAngle()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetFontAngle(V.AsInteger()); }>},
        {E(u"FormulaType", 0, &L::FormulaTypeList), [](Col c) { return Variant(int(c.GetFormulaType())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetFormulaType(TFormulaType(V.AsInteger())); }>},
        {Ed(u"Graphic", u"(TGraphic)", u"SelColumnGraphic")},
        {E(u"GraphicHorAlign", 2, &L::AlignList), [](Col c) { return Variant(int(c.GetGraphicHorAlignment())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetGraphicHorAlignment(TAlignment(V.AsInteger())); }>},
        {Sets(u"GraphicMargin")},
        {E(u"GraphicVerAlign", 2, &L::VerAlignList), [](Col c) { return Variant(int(c.GetGraphicVerAlignment())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetGraphicVerAlignment(TVerAlignment(V.AsInteger())); }>},
        {S(u"Hint"), [](Col c) { return Variant(c.GetHint()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetHint(V.AsWideString()); }>},
        {E(u"HorAlignment", 0, &L::AlignList), [](Col c) { return Variant(int(c.GetAlignment())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetAlignment(TAlignment(V.AsInteger())); }>},
        {I(u"ImageIndex", -1), [](Col c) { return Variant(c.GetImageIndex()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetImageIndex(V.AsInteger()); }>},
        {F(u"Increment", 1), [](Col c) { return Variant(c.GetIncrement()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetIncrement(V.AsDouble()); }>},
        {Ed(u"Items", u"(TStrings)", u"SelColumnItems")},
        {SE(u"Mask", u"SelColumnMask"), [](Col c) { return Variant(c.GetMask()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetMask(V.AsWideString()); }>},
        {I(u"MaxLength", 0), [](Col c) { return Variant(c.GetMaxLength()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetMaxLength(V.AsInteger()); }>},
        {S(u"Name"), [](Col c) { return Variant(c.GetName()); },
         [](D& d, const Variant& v) { d.RyxGrid1->Columns(d.RyxGrid1->GetRealCol())->SetName(v.AsWideString()); }},
        {S(u"PasswordChar", u"#0"), [](Col c) { return Variant(PasswordCharText(c.GetPasswordChar())); },
         SetPasswordChar},
        {F(u"PhyWidth", 0), [](Col c) { return Variant(c.GetPhyWidth()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetPhyWidth(V.AsDouble()); }>},
        {B(u"Printable", true), [](Col c) { return Variant(c.GetPrintable()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetPrintable(V.AsBoolean()); }, false>},
        {B(u"PrintCurrencyLine", true), [](Col c) { return Variant(c.GetPrintCurrencyLine()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetPrintCurrencyLine(V.AsBoolean()); }, false>},
        {B(u"ReadOnly", false), [](Col c) { return Variant(c.GetReadOnly()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetReadOnly(V.AsBoolean()); }>},
        {B(u"ShowCurrencyLine", true), [](Col c) { return Variant(c.GetShowCurrencyLine()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetShowCurrencyLine(V.AsBoolean()); }, false>},
        {B(u"ShrinkToFit", false), [](Col c) { return Variant(c.GetShrinkToFit()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetShrinkToFit(V.AsBoolean()); }>},
        {B(u"Stretch", false), [](Col c) { return Variant(c.GetStretch()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetStretch(V.AsBoolean()); }>},
        {B(u"StretchFine", false), [](Col c) { return Variant(c.GetStretchFine()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetStretchFine(V.AsBoolean()); }>},
        {S(u"Tag"), [](Col c) { return Variant(c.GetTag()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetTag(V.AsWideString()); }, false>},
        {Sets(u"TextMargin")},
        {B(u"ThousandSept", true), [](Col c) { return Variant(c.GetThousandSeparators()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetThousandSeparators(V.AsBoolean()); }>},
        {Sets(u"Title")},
        {B(u"TileGraphic", false), [](Col c) { return Variant(c.GetTileGraphic()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetTileGraphic(V.AsBoolean()); }>},
        {B(u"Transparent", false), [](Col c) { return Variant(c.GetTransparent()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetTransparent(V.AsBoolean()); }>},
        {C(u"TransparentColor", clBlack), [](Col c) { return Variant(int(c.GetTransparentColor())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetTransparentColor(TColor(V.AsInteger())); }>},
        {B(u"TrimZero", false), [](Col c) { return Variant(c.GetTrimZero()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetTrimZero(V.AsBoolean()); }>},
        {S(u"ValueChecked"), [](Col c) { return Variant(c.GetValueChecked()); },
         [](D& d, const Variant& v) {
             // Written out as a lambda because more has to follow the loop than Each can do.
             // Otherwise it works as Each would with the bracket on, converting the text again for
             // every column reached.
             d.ApplyToColumns(true, [&](TRyxColumn* C) { C->SetValueChecked(v.AsWideString()); });
             // The body of Each does not touch this flag, so the row raises it itself, once and
             // after the columns have been changed. Moving the row over to Each would lose this
             // line.
             d.FModified = true;
         }},
        {S(u"ValueUnChecked"), [](Col c) { return Variant(c.GetValueUnChecked()); },
         [](D& d, const Variant& v) {
             // The counterpart of the ValueChecked row and of the same shape; the two should be
             // changed together.
             d.ApplyToColumns(true, [&](TRyxColumn* C) { C->SetValueUnChecked(v.AsWideString()); });
             // Raised whether or not the new text differs from the old, since nothing here
             // compares them.
             d.FModified = true;
         }},
        {E(u"ValueType", 0, &L::ValueTypeList), [](Col c) { return Variant(int(c.GetValueType())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetValueType(TValueType(V.AsInteger())); }>},
        {E(u"VerAlignment", 2, &L::VerAlignList), [](Col c) { return Variant(int(c.GetVerAlignment())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetVerAlignment(TVerAlignment(V.AsInteger())); }>},
        {B(u"VerticalText", false), [](Col c) { return Variant(c.GetVerticalText()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetVerticalText(V.AsBoolean()); }>},
        {I(u"VerticalTextSpace", 3), [](Col c) { return Variant(c.GetVerticalTextSpace()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetVerticalTextSpace(V.AsInteger()); }>},
        {B(u"Visible", true), [](Col c) { return Variant(c.GetVisible()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetVisible(V.AsBoolean()); }>},
        {I(u"Width", 60), [](Col c) { return Variant(c.GetWidth()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetWidth(V.AsInteger()); }>},
        {B(u"WordWrap", false), [](Col c) { return Variant(c.GetWordWrap()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetWordWrap(V.AsBoolean()); }>},
        {Sub(u"GraphicLMargin"), [](Col c) { return Variant(int(c.GetGraphicLMargin())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetGraphicLMargin(Word(V.AsInteger())); }>},
        {Sub(u"GraphicTMargin"), [](Col c) { return Variant(int(c.GetGraphicTMargin())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetGraphicTMargin(Word(V.AsInteger())); }>},
        {Sub(u"GraphicRMargin"), [](Col c) { return Variant(int(c.GetGraphicRMargin())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetGraphicRMargin(Word(V.AsInteger())); }>},
        {Sub(u"GraphicBMargin"), [](Col c) { return Variant(int(c.GetGraphicBMargin())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetGraphicBMargin(Word(V.AsInteger())); }>},
        {Sub(u"TextLMargin"), [](Col c) { return Variant(int(c.GetTextLMargin())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetTextLMargin(Word(V.AsInteger())); }>},
        {Sub(u"TextTMargin"), [](Col c) { return Variant(int(c.GetTextTMargin())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetTextTMargin(Word(V.AsInteger())); }>},
        {Sub(u"TextRMargin"), [](Col c) { return Variant(int(c.GetTextRMargin())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetTextRMargin(Word(V.AsInteger())); }>},
        {Sub(u"TextBMargin"), [](Col c) { return Variant(int(c.GetTextBMargin())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.SetTextBMargin(Word(V.AsInteger())); }>},
        {Sub(u"Alignment"), [](Col c) { return Variant(int(c.GetTitle()->GetAlignment())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.GetTitle()->SetAlignment(TAlignment(V.AsInteger())); }>},
        {Sub(u"Caption"), [](Col c) { return Variant(c.GetTitle()->GetCaption()); },
         Each<[](TRyxColumn& C, const Variant& V) { C.GetTitle()->SetCaption(V.AsWideString()); }>},
        {Sub(u"Color"), [](Col c) { return Variant(int(c.GetTitle()->GetColor())); },
         Each<[](TRyxColumn& C, const Variant& V) { C.GetTitle()->SetColor(TColor(V.AsInteger())); }>},
    };
    // Both ColumnTabRows and FindColumnRow go through this reference, so what is shown and what is
    // looked up come from the same rows.
    return rows;
}

using G = const TCustomRyxGrid&;

// The Grid tab. The sub-rows of Margin, PhyMargin and Space follow the shown rows; the option
// sub-rows are one family, switched by the option they name.
const std::vector<TGridRow>& GridTable() {
    using D = TfrmDesign;
    // Most getters call the grid's methods, but the two scroll tracking rows read its fields
    // directly. Writing goes through designer handlers except for ExportHiddenCol and
    // ExportHiddenRow, which set the grid themselves. BorderStyle and GridType carry their own
    // values because their lists are not in enum order: with {1, 0} the first border name stands
    // for 1 and the second for 0. The sub-rows of Options have no entry here, so looking one up in
    // this table gives null and the caller has to deal with it.
    static const std::vector<TGridRow> rows = {
        {B(u"AutoShowBlobField", false), [](G g) { return Variant(g.GetAutoShowBlobField()); },
         H<&D::AutoShowBlobFieldChange>},
        {C(u"BackColor", clAppWorkSpace), [](G g) { return Variant(int(g.GetBackColor())); },
         H<&D::GridBackColorChange>},
        {Ed(u"BackGround", u"(TGraphic)", u"SelBackGroundGraphic")},
        {E(u"BorderStyle", 1, &L::BorderStyleList, VarArrayOf({1, 0})),
         [](G g) { return Variant(int(g.GetBorderStyle())); }, H<&D::BorderStyleChange>},
        {C(u"Color", clWhite), [](G g) { return Variant(int(g.GetColor())); }, H<&D::GridColorChange>},
        {I(u"Cols", 4), [](G g) { return Variant(g.GetCols()); }, H<&D::GridColsChange>},
        {B(u"Ctl3D", true), [](G g) { return Variant(g.GetCtl3D()); }, H<&D::GridCtl3DChange>},
        {I(u"CurrencyCellWidth", 12), [](G g) { return Variant(g.GetCurrencyCellWidth()); },
         H<&D::CurrencyCellWidthChange>},
        {C(u"CurrencyDecimalSeparatorColor", clRed),
         [](G g) { return Variant(int(g.GetCurrencyDecimalSeparatorColor())); },
         H<&D::CurrencyDecimalSeparatorColorChange>},
        {I(u"CurrencyDigits", 2), [](G g) { return Variant(g.GetCurrencyDigits()); }, H<&D::CurrencyDigitsChange>},
        {C(u"CurrencySeparatorColor", clSilver), [](G g) { return Variant(int(g.GetCurrencySeparatorColor())); },
         H<&D::CurrencySeparatorColorChange>},
        {S(u"CurrencySymbol"), [](G g) { return Variant(g.GetCurrencySymbol()); }, H<&D::CurrencySymbolChange>},
        {C(u"CurrencyThousandSeparatorColor", clGreen),
         [](G g) { return Variant(int(g.GetCurrencyThousandSeparatorColor())); },
         H<&D::CurrencyThousandSeparatorColorChange>},
        // The cursor travels as the 16-bit constant the list's values hold.
        {E(u"Cursor", 0, &L::CursorList, CursorValues()), [](G g) { return Variant(int(int16_t(g.GetCursor()))); },
         H<&D::GridCursorChange>},
        {I(u"DefaultColWidth", 60), [](G g) { return Variant(g.GetDefaultColWidth()); },
         H<&D::DefaultColWidthChange>},
        {I(u"DefaultRowHeight", 18), [](G g) { return Variant(g.GetDefaultRowHeight()); },
         H<&D::DefaultRowHeightChange>},
        {B(u"ExportHiddenCol", true), [](G g) { return Variant(g.GetExportHiddenCol()); },
         [](D& d, const Variant& v) { d.RyxGrid1->SetExportHiddenCol(v.AsBoolean()); }},
        {B(u"ExportHiddenRow", true), [](G g) { return Variant(g.GetExportHiddenRow()); },
         [](D& d, const Variant& v) { d.RyxGrid1->SetExportHiddenRow(v.AsBoolean()); }},
        {I(u"FilterBeginRow", 0), [](G g) { return Variant(g.GetFilterBeginRow()); }, H<&D::FilterBeginRowChange>},
        {I(u"FilterEndRow", -1), [](G g) { return Variant(g.GetFilterEndRow()); }, H<&D::FilterEndRowChange>},
        {I(u"FixColCount", 0), [](G g) { return Variant(g.GetFixColCount()); }, H<&D::FixColCountChange>},
        {I(u"FixRowCount", 0), [](G g) { return Variant(g.GetFixRowCount()); }, H<&D::FixRowCountChange>},
        {C(u"FocusColor", 0xCAB2A9), [](G g) { return Variant(int(g.GetFocusColor())); }, H<&D::FocusColorChange>},
        {Ed(u"Font", u"(TFont)", u"SelGridFont")},
        {I(u"FooterRows", 0), [](G g) { return Variant(g.GetFooterRows()); }, H<&D::FooterRowsChange>},
        {E(u"GridType", 1, &L::GridTypeList, VarArrayOf({1, 0, 2})), [](G g) { return Variant(int(g.GetGridType())); },
         H<&D::GridTypeChange>},
        {B(u"HorzScrollTracking", false), [](G g) { return Variant(g.HorzScrollTracking); },
         H<&D::HorzScrollTrackingChange>},
        {B(u"IncludeHiddenData", false), [](G g) { return Variant(g.GetIncludeHiddenData()); },
         H<&D::IncludeHiddenDataChange>},
        {C(u"LineColor", clSilver), [](G g) { return Variant(int(g.GetLineColor())); }, H<&D::LineColorChange>},
        {B(u"LockBackGround", true), [](G g) { return Variant(g.GetLockBackGround()); }, H<&D::LockBackGroundChange>},
        {Sets(u"Margin")},
        {E(u"MoveDirEnter", 4, &L::FMoveDirList), [](G g) { return Variant(int(g.GetMoveDirEnter())); },
         H<&D::MoveDirEnterChange>},
        {Sets(u"Options")},
        {Sets(u"PhyMargin")},
        {I(u"ResizeColOnRow", 0), [](G g) { return Variant(g.GetMovingOnRow()); }, H<&D::ResizeColOnRowChange>},
        {I(u"ResizeRowOnCol", 0), [](G g) { return Variant(g.GetMovingOnCol()); }, H<&D::ResizeRowOnColChange>},
        {I(u"Rows", 4), [](G g) { return Variant(g.GetRows()); }, H<&D::GridRowsChange>},
        {F(u"RTFLineSpace", 0), [](G g) { return Variant(g.GetRTFLineSpace()); }, H<&D::RTFLineSpaceChange>},
        {Ed(u"Scroll16Bitmap", u"(TGraphic)", u"SelScroll16Bitmap")},
        {Ed(u"Scroll18Bitmap", u"(TGraphic)", u"SelScroll18Bitmap")},
        {C(u"ShadowColor", clBlack), [](G g) { return Variant(int(g.GetShadowColor())); }, H<&D::ShadowColorChange>},
        {B(u"ShowHint", true), [](G g) { return Variant(g.GetShowHint()); }, H<&D::ShowHintChange>},
        {B(u"ShowGroupFooter", true), [](G g) { return Variant(g.GetShowGroupFooter()); },
         H<&D::ShowGroupFooterChange>},
        {B(u"ShowPagesLine", false), [](G g) { return Variant(g.GetShowPagesLine()); }, H<&D::ShowPagesLineChange>},
        {I(u"SortBeginRow", 0), [](G g) { return Variant(g.GetSortBeginRow()); }, H<&D::SortBeginRowChange>},
        {I(u"SortEndRow", -1), [](G g) { return Variant(g.GetSortEndRow()); }, H<&D::SortEndRowChange>},
        {Sets(u"Space")},
        {B(u"TileBackGround", false), [](G g) { return Variant(g.GetTileBackGround()); }, H<&D::TileBackGroundChange>},
        {C(u"TitleColor", clBtnFace), [](G g) { return Variant(int(g.GetTitleColor())); }, H<&D::TitleColorChange>},
        {I(u"TitleHeight", 20), [](G g) { return Variant(g.GetTitleHeight()); }, H<&D::TitleHeightChange>},
        {C(u"TitleLineColor", clGray), [](G g) { return Variant(int(g.GetTitleLineColor())); },
         H<&D::TitleLineColorChange>},
        {I(u"TitleRows", 0), [](G g) { return Variant(g.GetTitleRows()); }, H<&D::TitleRowsChange>},
        {I(u"TitleWidth", 40), [](G g) { return Variant(g.GetTitleWidth()); }, H<&D::TitleWidthChange>},
        {E(u"UnitType", 0, &L::UnitTypeList), [](G g) { return Variant(int(g.GetUnitType())); }, H<&D::UnitTypeChange>},
        {B(u"VertScrollTracking", false), [](G g) { return Variant(g.VertScrollTracking); },
         H<&D::VertScrollTrackingChange>},
        {Sub(u"LeftMargin"), [](G g) { return Variant(g.GetLeftMargin()); }, H<&D::LeftMarginChange>},
        {Sub(u"TopMargin"), [](G g) { return Variant(g.GetTopMargin()); }, H<&D::TopMarginChange>},
        {Sub(u"RightMargin"), [](G g) { return Variant(g.GetRightMargin()); }, H<&D::RightMarginChange>},
        {Sub(u"BottomMargin"), [](G g) { return Variant(g.GetBottomMargin()); }, H<&D::BottomMarginChange>},
        {Sub(u"PhyLeftMargin"), [](G g) { return Variant(g.GetPhyLeftMargin()); }, H<&D::PhyLeftMarginChange>},
        {Sub(u"PhyTopMargin"), [](G g) { return Variant(g.GetPhyTopMargin()); }, H<&D::PhyTopMarginChange>},
        {Sub(u"PhyRightMargin"), [](G g) { return Variant(g.GetPhyRightMargin()); }, H<&D::PhyRightMarginChange>},
        {Sub(u"PhyBottomMargin"), [](G g) { return Variant(g.GetPhyBottomMargin()); }, H<&D::PhyBottomMarginChange>},
        {Sub(u"LeftSpace"), [](G g) { return Variant(g.GetLeftSpace()); }, H<&D::LeftSpaceChange>},
        {Sub(u"TopSpace"), [](G g) { return Variant(g.GetTopSpace()); }, H<&D::TopSpaceChange>},
        {Sub(u"RightSpace"), [](G g) { return Variant(g.GetRightSpace()); }, H<&D::RightSpaceChange>},
        {Sub(u"BottomSpace"), [](G g) { return Variant(g.GetBottomSpace()); }, H<&D::BottomSpaceChange>},
    };
    // The sub-rows are part of what is returned here. A caller that wants only the rows shown has
    // to filter on the look's SubRow, as Looks does.
    return rows;
}

// Works for all four tables because it touches nothing but the Look member their row types share.
// Getters and setters are left behind, so the result is enough to fill an inspector but not to
// read or write a value.
template <class TRow>
std::vector<TRowSpec> Looks(const std::vector<TRow>& Rows) {
    // Holds copies, not pointers into the table, so the caller may do as it likes with them
    // without changing the static rows.
    std::vector<TRowSpec> looks;
    // Table order is kept, so the exceptions to alphabetical order survive. Of the margin rows on
    // the Cell tab, for example, GraphicMargin is copied and GraphicLMargin is skipped.
    for (const TRow& r : Rows)
        if (!r.Look.SubRow) looks.push_back(r.Look);
    // Nothing is sorted here or later, so a new row appears exactly where it stands in its table.
    return looks;
}

// The Report tab; its bands' sub-rows, named band, underscore, field, after the rows shown.
const std::vector<TReportRow>& ReportTable() {
    using Print = const TRyxPrint&;
    using D = TfrmDesign;
    // The band prefix is needed because lookup goes by name alone: without it the colours of
    // Footer, PageFooter, PageHeader, ReportTitle and Summary would all answer to one name and the
    // first would win. FooterRows and TitleRows are also rows of the Grid tab, so the handlers
    // here are ReportFooterRowsChange and ReportTitleRowsChange; the shorter names change the
    // grid. PageSize holds a paper number and not a position in its list, so its 9 is matched
    // against the paper values.
    static const std::vector<TReportRow> rows = {
        {B(u"ColorPrinter", true), [](Print p) { return Variant(p.GetColorPrinter()); }, H<&D::ColorPrinterChange>},
        {B(u"DirectToPrinter", false), [](Print p) { return Variant(p.GetDirectToPrinter()); },
         H<&D::DirectToPrinterChange>},
        {B(u"DisablePrint", false), [](Print p) { return Variant(p.GetDisablePrint()); }, H<&D::DisablePrintChange>},
        {S(u"DocumentName"), [](Print p) { return Variant(p.GetDocumentName()); }, H<&D::DocumentNameChange>},
        {Sets(u"Footer")},
        {I(u"FooterColumns", 0), [](Print p) { return Variant(p.GetFooterColumns()); }, H<&D::FooterColumnsChange>},
        {I(u"FooterRows", 0), [](Print p) { return Variant(p.GetFooterRows()); }, H<&D::ReportFooterRowsChange>},
        {B(u"HorzAutoCenter", true), [](Print p) { return Variant(p.GetHorzAutoCenter()); },
         H<&D::HorzAutoCenterChange>},
        {I(u"HorzSpaceToBreak", 200), [](Print p) { return Variant(p.GetHorzSpaceToBreak()); },
         H<&D::HorzSpaceToBreakChange>},
        {B(u"ModalPreview", true), [](Print p) { return Variant(p.GetModalPreview()); }, H<&D::ModalPreviewChange>},
        {E(u"Orientation", 0, &L::OrientationList), [](Print p) { return Variant(int(p.GetOrientation())); },
         H<&D::OrientationChange>},
        {I(u"PageColumns", 1), [](Print p) { return Variant(p.GetPageColumns()); }, H<&D::PageColumnsChange>},
        {Sets(u"PageFooter")},
        {Sets(u"PageHeader")},
        {I(u"PageHeight", 297), [](Print p) { return Variant(p.GetPageHeight()); }, H<&D::PageHeightChange>},
        {Sets(u"PageMargins")},
        {E(u"PageSize", 9, &L::PageSizeList), [](Print p) { return Variant(p.GetPageSize()); }, H<&D::PageSizeChange>},
        {I(u"PageWidth", 210), [](Print p) { return Variant(p.GetPageWidth()); }, H<&D::PageWidthChange>},
        {B(u"PrintGridLine", true), [](Print p) { return Variant(p.GetPrintGridLine()); }, H<&D::PrintGridLineChange>},
        {I(u"PrintZoom", 100), [](Print p) { return Variant(p.GetPrintZoom()); }, H<&D::PrintZoomChange>},
        {Sets(u"ReportTitle")},
        {B(u"ShowProgress", true), [](Print p) { return Variant(p.GetShowProgress()); }, H<&D::ShowProgressChange>},
        {Sets(u"Summary")},
        {I(u"TitleColumns", 0), [](Print p) { return Variant(p.GetTitleColumns()); }, H<&D::TitleColumnsChange>},
        {I(u"TitleRows", 0), [](Print p) { return Variant(p.GetTitleRows()); }, H<&D::ReportTitleRowsChange>},
        {B(u"VertAutoCenter", false), [](Print p) { return Variant(p.GetVertAutoCenter()); },
         H<&D::VertAutoCenterChange>},
        {I(u"VertSpaceToBreak", 200), [](Print p) { return Variant(p.GetVertSpaceToBreak()); },
         H<&D::VertSpaceToBreakChange>},
        {Sub(u"Footer_RightText"), [](Print p) { return Variant(p.GetFooter()->GetRightText()); },
         H<&D::Footer_RightTextChange>},
        {Sub(u"Footer_MiddleText"), [](Print p) { return Variant(p.GetFooter()->GetMiddleText()); },
         H<&D::Footer_MiddleTextChange>},
        {Sub(u"Footer_LeftText"), [](Print p) { return Variant(p.GetFooter()->GetLeftText()); },
         H<&D::Footer_LeftTextChange>},
        {Sub(u"Footer_Color"), [](Print p) { return Variant(int(p.GetFooter()->GetColor())); },
         H<&D::Footer_ColorChange>},
        {Sub(u"PageFooter_RightText"), [](Print p) { return Variant(p.GetPageFooter()->GetRightText()); },
         H<&D::PageFooter_RightTextChange>},
        {Sub(u"PageFooter_MiddleText"), [](Print p) { return Variant(p.GetPageFooter()->GetMiddleText()); },
         H<&D::PageFooter_MiddleTextChange>},
        {Sub(u"PageFooter_LeftText"), [](Print p) { return Variant(p.GetPageFooter()->GetLeftText()); },
         H<&D::PageFooter_LeftTextChange>},
        {Sub(u"PageFooter_Color"), [](Print p) { return Variant(int(p.GetPageFooter()->GetColor())); },
         H<&D::PageFooter_ColorChange>},
        {Sub(u"PageHeader_RightText"), [](Print p) { return Variant(p.GetPageHeader()->GetRightText()); },
         H<&D::PageHeader_RightTextChange>},
        {Sub(u"PageHeader_MiddleText"), [](Print p) { return Variant(p.GetPageHeader()->GetMiddleText()); },
         H<&D::PageHeader_MiddleTextChange>},
        {Sub(u"PageHeader_LeftText"), [](Print p) { return Variant(p.GetPageHeader()->GetLeftText()); },
         H<&D::PageHeader_LeftTextChange>},
        {Sub(u"PageHeader_Color"), [](Print p) { return Variant(int(p.GetPageHeader()->GetColor())); },
         H<&D::PageHeader_ColorChange>},
        {Sub(u"PageHeader_Text"), [](Print p) { return Variant(p.GetPageHeader()->GetText()); },
         H<&D::PageHeader_TextChange>},
        {Sub(u"PageHeader_Align"), [](Print p) { return Variant(int(p.GetPageHeader()->GetAlign())); },
         H<&D::PageHeader_AlignChange>},
        {Sub(u"PageMargins_Top"), [](Print p) { return Variant(p.GetPageMargins()->GetTop()); },
         H<&D::PageMargins_TopChange>},
        {Sub(u"PageMargins_Right"), [](Print p) { return Variant(p.GetPageMargins()->GetRight()); },
         H<&D::PageMargins_RightChange>},
        {Sub(u"PageMargins_Left"), [](Print p) { return Variant(p.GetPageMargins()->GetLeft()); },
         H<&D::PageMargins_LeftChange>},
        {Sub(u"PageMargins_Bottom"), [](Print p) { return Variant(p.GetPageMargins()->GetBottom()); },
         H<&D::PageMargins_BottomChange>},
        {Sub(u"ReportTitle_Text"), [](Print p) { return Variant(p.GetReportTitle()->GetText()); },
         H<&D::ReportTitle_TextChange>},
        {Sub(u"ReportTitle_Color"), [](Print p) { return Variant(int(p.GetReportTitle()->GetColor())); },
         H<&D::ReportTitle_ColorChange>},
        {Sub(u"ReportTitle_Align"), [](Print p) { return Variant(int(p.GetReportTitle()->GetAlign())); },
         H<&D::ReportTitle_AlignChange>},
        {Sub(u"Summary_RightText"), [](Print p) { return Variant(p.GetSummary()->GetRightText()); },
         H<&D::Summary_RightTextChange>},
        {Sub(u"Summary_MiddleText"), [](Print p) { return Variant(p.GetSummary()->GetMiddleText()); },
         H<&D::Summary_MiddleTextChange>},
        {Sub(u"Summary_LeftText"), [](Print p) { return Variant(p.GetSummary()->GetLeftText()); },
         H<&D::Summary_LeftTextChange>},
        {Sub(u"Summary_Color"), [](Print p) { return Variant(int(p.GetSummary()->GetColor())); },
         H<&D::Summary_ColorChange>},
    };
    // The band getters follow pointers from the print object, such as GetFooter() and
    // GetPageMargins(), without a test, so a caller may use a row from here only on an object
    // whose bands exist.
    return rows;
}

}  // namespace

namespace {

// Returns a pointer into Rows and no copy, so Rows must outlive the result. The callers below pass
// the static tables, which do. Shown rows and sub-rows are searched alike.
template <class TRow>
const TRow* FindRow(const std::vector<TRow>& Rows, const WideString& Name) {
    // Trimmed once, before the loop, so a name with blanks around it still matches. The names in
    // the tables are compared as written and must not have blanks of their own.
    const WideString name = Trim(Name);
    // A plain search from the top that ignores case: " backcolor " finds BackColor. If two rows
    // had the same name the later one could never be reached, so names have to be unique within a
    // table, sub-rows included.
    for (const TRow& r : Rows)
        if (SameText(name, r.Look.Name)) return &r;
    // An unknown or empty name is a normal outcome and not an error, so callers have to test the
    // result before using it.
    return nullptr;
}

}  // namespace

// The reverse of what SetPasswordChar does with the row's text: 0 becomes "#0" and '*' becomes
// "*". The cast to uint8_t comes first because a plain char may be signed; a byte of 0xE9 then
// widens to 0x00E9 and not to 0xFFE9. Both the Cell and the Column getter use this, so the two
// tabs show the character the same way.
WideString PasswordCharText(AnsiChar C) { return C ? WideString(1, char16_t(uint8_t(C))) : WideString(u"#0"); }

// A view of the whole static table, sub-rows included, and not only of the rows the inspector
// shows. Code that goes through it has to allow for rows with no getter or setter, such as Font
// and Frame.
std::span<const TCellRow> CellTabRows() { return CellTable(); }
// Accepts names of sub-rows such as LeftFrameWidth as well, which is how a value edited inside a
// composite finds its getter and setter. Null if the Cell tab has no such row.
const TCellRow* FindCellRow(const WideString& Name) { return FindRow(CellTable(), Name); }
// The first call of this or of FindColumnRow builds the table; later calls only wrap it again, so
// there is no need to keep the span to save work.
std::span<const TColumnRow> ColumnTabRows() { return ColumnTable(); }
// The same name can exist on several tabs with different setters. FixCell found here writes
// through ApplyToColumns, while the one from FindCellRow goes to the designer's FixCellChange, so
// the lookup has to match the tab being edited.
const TColumnRow* FindColumnRow(const WideString& Name) { return FindRow(ColumnTable(), Name); }
// Rows run in table order: first those shown, then the sub-rows band by band.
std::span<const TReportRow> ReportTabRows() { return ReportTable(); }
// A band's field needs its full name, as in "PageHeader_Text"; "Text" alone is not found on this
// tab.
const TReportRow* FindReportRow(const WideString& Name) { return FindRow(ReportTable(), Name); }
// Leaves out the individual options, so going through these rows does not cover everything the
// Options composite shows.
std::span<const TGridRow> GridTabRows() { return GridTable(); }
// Null covers two cases the caller may need to tell apart: a name that is no property at all, and
// an option's name, which is handled outside the table.
const TGridRow* FindGridRow(const WideString& Name) { return FindRow(GridTable(), Name); }

// Adds one tab's rows to the end of what the inspector is given and removes nothing, so calling it
// twice for the same inspector repeats the rows. The static looks are completed here with what
// belongs to one designer: its lists, its grid's colour and its editor handlers. Values of the
// current cell, column, grid or report are not read; the rows carry their starting values until a
// refresh. Inspector must not be null.
void AddPropertyRows(TInspector* Inspector, TDesignTab Tab, const TDesignLists& Lists, TColor GridColor,
                     const TEditorResolver& Editor) {
    // Starts empty and is filled by one branch below. Using looks alone lets a single loop serve
    // four tables of different row types.
    std::vector<TRowSpec> rows;
    // There is no default branch: a tab outside these four leaves the list empty and the inspector
    // untouched. A new tab needs its own case here besides its table.
    switch (Tab) {
        case tabCell: rows = Looks(CellTable()); break;
        case tabColumn: rows = Looks(ColumnTable()); break;
        case tabGrid: rows = Looks(GridTable()); break;
        case tabReport: rows = Looks(ReportTable()); break;
    }
    // The composites are added here without their sub-rows, which Looks has already dropped, so
    // nothing in the loop has to test for them.
    for (const TRowSpec& r : rows) {
        // Both tests matter: most rows name no editor, and the resolver itself may be empty, in
        // which case calling it would throw if it is a std::function. Either way the row gets an
        // empty event and is still added, only without an editor behind it.
        TNotifyEvent editor = r.Editor && Editor ? Editor(r.Editor) : TNotifyEvent();
        // Null in a colour row is the mark GridC leaves, used for BackColor on the Cell and Column
        // tabs. The type is part of the test so that a null in a row of another kind is passed on
        // as it is.
        const bool gridColor = r.Type.Contains(dtColor) && VarIsNull(r.Initial);
        // With a white grid, BackColor starts out white, while BiasColor keeps the black its table
        // gives it.
        const Variant initial = gridColor ? Variant(GridColor) : r.Initial;
        // The default gets the same colour as the initial value. If only one of them were
        // replaced, the row would start out different from its own default.
        const Variant def = gridColor ? Variant(GridColor) : r.Default;
        // Applies the row's member pointer to this designer's lists. The inspector gets a bare
        // pointer while Lists keeps ownership, so the lists have to live as long as the inspector
        // uses them. It is null for rows without a list, and also where the list has not been made
        // yet.
        TStringList* list = r.List ? (Lists.*r.List).get() : nullptr;
        // The paper list's names stand for paper numbers, the others' for their place.
        Variant values = r.Values;
        // Only a row that has a list and brings no values of its own is filled in. Cursor,
        // BorderStyle and GridType keep theirs, and a row without a list keeps its null, so
        // OrdinalValues is never called with a null list. Comparing the member pointers singles
        // out the paper list: a PageSize of 9 must find the paper numbered 9, wherever it stands
        // in the list.
        if (list && VarIsNull(values))
            values = r.List == &L::PageSizeList ? Lists.PageSizeValues : OrdinalValues(list);
        // Composites start closed, so their sub-rows are not unfolded until asked for; all other
        // rows are passed as open. The event can be moved because each pass makes a fresh one. The
        // initial value and the default are separate arguments with others between them, so take
        // care not to swap them: both are variants and the compiler would not object.
        Inspector->AddProperty(r.Name, initial, r.Type, list, values, std::move(editor), def,
                               r.Type.Contains(dtSets) ? ssClose : ssOpen, u"");
    }
}

}  // namespace tarvex
