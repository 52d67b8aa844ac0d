// The four tables of inspector rows. Rows are alphabetical (ignoring case) but for
// "ValueType" after "ValueUnChecked", "TileGraphic" after "Title" and "ShowGroupFooter"
// after "ShowHint", as the designer has always shown them.
#include "designer/PropertyTables.h"

#include <vector>

#include "designer/CellDesigner.h"
#include "platform/rtl/Strings.h"

namespace tarvex {

namespace {

using L = TDesignLists;
using TRowSpec = TRowLook;

TRowSpec B(const char16_t* Name, bool V) { return {Name, TDataTypes{dtBoolean}, Variant(V), Variant(V)}; }
TRowSpec I(const char16_t* Name, int V) { return {Name, TDataTypes{dtInteger}, Variant(V), Variant(V)}; }
TRowSpec F(const char16_t* Name, int V) { return {Name, TDataTypes{dtFloat}, Variant(V), Variant(V)}; }
TRowSpec C(const char16_t* Name, TColor V) { return {Name, TDataTypes{dtColor}, Variant(V), Variant(V)}; }
// A colour row showing the design grid's colour until the first refresh.
TRowSpec GridC(const char16_t* Name) { return {Name, TDataTypes{dtColor}, Null(), Null()}; }
TRowSpec S(const char16_t* Name, const char16_t* V = u"") {
    return {Name, TDataTypes{dtString}, Variant(V), Variant(V)};
}
TRowSpec E(const char16_t* Name, int V, std::unique_ptr<TStringList> L::*List, Variant Values = Null()) {
    return {Name, TDataTypes{dtEnum}, Variant(V), Variant(V), List, std::move(Values)};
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
// A composite's sub-row: the composite shows it, the table reads and writes it.
TRowSpec Sub(const char16_t* Name) {
    return {Name, TDataTypes{}, Variant(), Variant(), nullptr, Null(), nullptr, true};
}

// A row written through the designer's handler of its name.
template <void (TfrmDesign::*Handler)(const Variant&)>
void Call(TfrmDesign& D, const Variant& V) {
    (D.*Handler)(V);
}

std::vector<TRowSpec> CellRows() {
    return {B(u"AutoHeight", false), GridC(u"BackColor"), C(u"BiasColor", clBlack),
            E(u"BiasDirection", 0, &L::BiasDirection), E(u"BiasStyle", 0, &L::LineStyleList), I(u"BiasWidth", 1),
            E(u"BrushStyle", 0, &L::BrushStyleList), E(u"CellType", 0, &L::EditTypeList), E(u"CharCase", 0, &L::CharCaseList),
            B(u"Checked", false), I(u"Cols", 1), I(u"ComboItemHeight", 13), B(u"Ctl3D", false),
            E(u"Cursor", 0, &L::CursorList, CursorValues()), I(u"Digits", 2), B(u"DirectInput", true),
            I(u"DropDownCount", 7), SE(u"FieldName", u"SelCellFieldName"), B(u"FixCell", false),
            Ed(u"Font", u"(TFont)", u"SelFont"), I(u"FontAngle", 0), Sets(u"Frame"), Sets(u"FrameColor"),
            Sets(u"FrameStyle"), Sets(u"FrameWidth"), Ed(u"Graphic", u"(TGraphic)", u"SelGraphic"),
            E(u"GraphicHorAlign", 2, &L::AlignList), Sets(u"GraphicMargin"), E(u"GraphicVerAlign", 2, &L::VerAlignList),
            S(u"Hint"), E(u"HorAlignment", 0, &L::AlignList), I(u"ImageIndex", -1), F(u"Increment", 1),
            I(u"ItemIndex", -1), Ed(u"Items", u"(TStrings)", u"SelItems"), S(u"LeftText"), Sets(u"Line"),
            SE(u"Mask", u"SelMask"), I(u"MaxLength", 0), S(u"Name"), S(u"PasswordChar", u"#0"),
            B(u"Printable", true), B(u"PrintCurrencyLine", true), B(u"ReadOnly", false), S(u"RightText"),
            I(u"Rows", 1), B(u"ShowCurrencyLine", true), B(u"ShrinkToFit", false), B(u"Stretch", false),
            B(u"StretchFine", false), {u"TabNextCol", TDataTypes{dtInteger}, Variant(1), Variant(-1)},
            I(u"TabNextRow", -1), S(u"Tag"), S(u"Text"), Sets(u"TextMargin"), B(u"ThousandSept", true),
            B(u"TileGraphic", false), B(u"Transparent", false), C(u"TransparentColor", clBlack),
            B(u"TrimZero", false), S(u"ValueChecked"), S(u"ValueUnChecked"), E(u"ValueType", 0, &L::ValueTypeList),
            E(u"VerAlignment", 2, &L::VerAlignList), B(u"VerticalText", false), I(u"VerticalTextSpace", 3),
            B(u"WordWrap", false)};
}

std::vector<TRowSpec> ColumnRows() {
    return {B(u"AutoHeight", false), GridC(u"BackColor"), C(u"BiasColor", clBlack),
            E(u"BiasDirection", 0, &L::BiasDirection), E(u"BiasStyle", 0, &L::LineStyleList), I(u"BiasWidth", 1),
            E(u"BrushStyle", 0, &L::BrushStyleList), E(u"CellType", 0, &L::EditTypeList), E(u"CharCase", 0, &L::CharCaseList),
            I(u"ComboItemHeight", 13), E(u"Cursor", 0, &L::CursorList, CursorValues()), I(u"Digits", 2),
            B(u"DirectInput", true), I(u"DropDownCount", 7), SE(u"FieldName", u"SelFieldName"), B(u"FixCell", false),
            I(u"FontAngle", 0), E(u"FormulaType", 0, &L::FormulaTypeList),
            Ed(u"Graphic", u"(TGraphic)", u"SelColumnGraphic"), E(u"GraphicHorAlign", 2, &L::AlignList),
            Sets(u"GraphicMargin"), E(u"GraphicVerAlign", 2, &L::VerAlignList), S(u"Hint"),
            E(u"HorAlignment", 0, &L::AlignList), I(u"ImageIndex", -1), F(u"Increment", 1),
            Ed(u"Items", u"(TStrings)", u"SelColumnItems"), SE(u"Mask", u"SelColumnMask"), I(u"MaxLength", 0),
            S(u"Name"), S(u"PasswordChar", u"#0"), F(u"PhyWidth", 0), B(u"Printable", true),
            B(u"PrintCurrencyLine", true), B(u"ReadOnly", false), B(u"ShowCurrencyLine", true),
            B(u"ShrinkToFit", false), B(u"Stretch", false), B(u"StretchFine", false), S(u"Tag"), Sets(u"TextMargin"),
            B(u"ThousandSept", true), Sets(u"Title"), B(u"TileGraphic", false), B(u"Transparent", false),
            C(u"TransparentColor", clBlack), B(u"TrimZero", false), S(u"ValueChecked"), S(u"ValueUnChecked"),
            E(u"ValueType", 0, &L::ValueTypeList), E(u"VerAlignment", 2, &L::VerAlignList), B(u"VerticalText", false),
            I(u"VerticalTextSpace", 3), B(u"Visible", true), I(u"Width", 60), B(u"WordWrap", false)};
}

using G = const TCustomRyxGrid&;

template <void (TfrmDesign::*Handler)(const Variant&)>
constexpr auto H = &Call<Handler>;

// The Grid tab. The sub-rows of Margin, PhyMargin and Space follow the shown rows; the option
// sub-rows are one family, switched by the option they name.
const std::vector<TGridRow>& GridTable() {
    using D = TfrmDesign;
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
    return rows;
}

std::vector<TRowSpec> Looks(std::span<const TGridRow> Rows) {
    std::vector<TRowSpec> looks;
    for (const TGridRow& r : Rows)
        if (!r.Look.SubRow) looks.push_back(r.Look);
    return looks;
}

std::vector<TRowSpec> ReportRows() {
    return {B(u"ColorPrinter", true), B(u"DirectToPrinter", false), B(u"DisablePrint", false), S(u"DocumentName"),
            Sets(u"Footer"), I(u"FooterColumns", 0), I(u"FooterRows", 0), B(u"HorzAutoCenter", true),
            I(u"HorzSpaceToBreak", 200), B(u"ModalPreview", true), E(u"Orientation", 0, &L::OrientationList),
            I(u"PageColumns", 1), Sets(u"PageFooter"), Sets(u"PageHeader"), I(u"PageHeight", 297),
            Sets(u"PageMargins"), E(u"PageSize", 9, &L::PageSizeList), I(u"PageWidth", 210),
            B(u"PrintGridLine", true), I(u"PrintZoom", 100), Sets(u"ReportTitle"), B(u"ShowProgress", true),
            Sets(u"Summary"), I(u"TitleColumns", 0), I(u"TitleRows", 0), B(u"VertAutoCenter", false),
            I(u"VertSpaceToBreak", 200)};
}

}  // namespace

std::span<const TGridRow> GridTabRows() { return GridTable(); }

const TGridRow* FindGridRow(const WideString& Name) {
    const WideString name = Trim(Name);
    for (const TGridRow& r : GridTable())
        if (SameText(name, r.Look.Name)) return &r;
    return nullptr;
}

void AddPropertyRows(TInspector* Inspector, TDesignTab Tab, const TDesignLists& Lists, TColor GridColor,
                     const TEditorResolver& Editor) {
    std::vector<TRowSpec> rows;
    switch (Tab) {
        case tabCell: rows = CellRows(); break;
        case tabColumn: rows = ColumnRows(); break;
        case tabGrid: rows = Looks(GridTable()); break;
        case tabReport: rows = ReportRows(); break;
    }
    for (const TRowSpec& r : rows) {
        TNotifyEvent editor = r.Editor && Editor ? Editor(r.Editor) : TNotifyEvent();
        const bool gridColor = r.Type.Contains(dtColor) && VarIsNull(r.Initial);
        const Variant initial = gridColor ? Variant(GridColor) : r.Initial;
        const Variant def = gridColor ? Variant(GridColor) : r.Default;
        TStringList* list = r.List ? (Lists.*r.List).get() : nullptr;
        // The paper list's names stand for paper numbers, the others' for their place.
        Variant values = r.Values;
        if (list && VarIsNull(values))
            values = r.List == &L::PageSizeList ? Lists.PageSizeValues : OrdinalValues(list);
        Inspector->AddProperty(r.Name, initial, r.Type, list, values, std::move(editor), def,
                               r.Type.Contains(dtSets) ? ssClose : ssOpen, u"");
    }
}

}  // namespace tarvex
