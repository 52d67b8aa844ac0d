// The sub-rows of every composite row of the four tabs, in the order they are inserted: each
// goes in directly below its composite, so they show in the reverse order (alphabetical by
// the text shown).
#include "CompositeRows.h"

#include <algorithm>
#include <vector>

#include "../platform/rtl/Restore.h"
#include "../platform/rtl/StringList.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

// Selects the text list and the set of numbers that ToggleComposite hands to the inspector; ekNone
// gives a row neither.
enum TEnumKind : uint8_t { ekNone, ekAlign, ekLineStyle };

// Template for one inserted row. Value is what the row shows at first and Default what it is
// compared with as its default; they differ for some grid options and for font rows. Name also
// serves as the key when rows are removed or filled, so a change to it affects both.
struct TSubRow {
    WideString Name;
    WideString Display;   // the Report tab's caption; empty shows the name
    TDataTypes Type;
    Variant Value;
    Variant Default;
    TEnumKind Enum = ekNone;
    // Name of an editor routine, resolved through Context.Editor only when the row is inserted;
    // null for rows edited in place.
    const char16_t* Editor = nullptr;
};

// Name is unique only within its tab: GraphicMargin and TextMargin exist on both the cell and the
// column tab.
struct TComposite {
    TDesignTab Tab;
    const char16_t* Name;
    std::vector<TSubRow> Rows;
};

// The indent is part of the row's name, not just its look. It keeps a sub-row's name distinct from
// an unindented row's, and has to be trimmed off before a property is looked up.
WideString Sub(std::u16string_view Name) { return u"    " + WideString(Name); }

// Four rows of one kind in the order Top, Right, Left, Bottom.
std::vector<TSubRow> Four(std::u16string_view Top, std::u16string_view Right, std::u16string_view Left,
                          std::u16string_view Bottom, TDataTypes Type, const Variant& T, const Variant& R,
                          const Variant& L, const Variant& B, TEnumKind Enum = ekNone) {
    // Each value is passed twice, as the first value and as the default. Inserted in this order,
    // the rows show as Bottom, Left, Right, Top.
    return {{Sub(Top), {}, Type, T, T, Enum},
            {Sub(Right), {}, Type, R, R, Enum},
            {Sub(Left), {}, Type, L, L, Enum},
            {Sub(Bottom), {}, Type, B, B, Enum}};
}

// Stem and Tail enclose the side: "Phy" and "Margin" give "PhyTopMargin", an empty stem and
// "Frame" give "TopFrame".
std::vector<TSubRow> FourSame(std::u16string_view Stem, std::u16string_view Tail, TDataTypes Type, const Variant& V,
                              TEnumKind Enum = ekNone) {
    const WideString s(Stem), t(Tail);
    return Four(s + u"Top" + t, s + u"Right" + t, s + u"Left" + t, s + u"Bottom" + t, Type, V, V, V, V, Enum);
}

// The name carries the band, as in "Footer_Color", because several bands have a field of that
// name; only the indented field is displayed.
TSubRow ReportRow(std::u16string_view Band, std::u16string_view Field, TDataTypes Type, const Variant& V,
                  TEnumKind Enum = ekNone) {
    return {WideString(Band) + u"_" + WideString(Field), Sub(Field), Type, V, V, Enum};
}

// "(TFont)" is a fixed text, not a font, and the default stays an empty Variant. The name has no
// band prefix, so the Font rows of different bands are told apart by their editor.
TSubRow FontRow(std::u16string_view Name, const char16_t* Editor) {
    return {Sub(Name), {}, TDataTypes{dtHasEditor}, Variant(u"(TFont)"), Variant(), ekNone, Editor};
}

// Footer, PageFooter and Summary: three texts, the band font and the colour.
std::vector<TSubRow> TextBand(std::u16string_view Band, const char16_t* FontEditor) {
    return {ReportRow(Band, u"RightText", TDataTypes{dtString}, Variant(u"")),
            ReportRow(Band, u"MiddleText", TDataTypes{dtString}, Variant(u"")),
            ReportRow(Band, u"LeftText", TDataTypes{dtString}, Variant(u"")), FontRow(u"Font", FontEditor),
            ReportRow(Band, u"Color", TDataTypes{dtColor}, Variant(0xFFFFFF))};
}

// The grid options by ordinal.
constexpr const char16_t* kOptionNames[] = {
    u"agoShadow", u"agoAlwaysShowEditor", u"agoRowSizing", u"agoColSizing", u"agoHiddenSizing",
    u"agoMultiSelect", u"agoShowColIndex", u"agoShowExcelTitle", u"agoEditing", u"agoRowMoving",
    u"agoColMoving", u"agoSorting", u"agoShowFilter", u"agoRowSelect", u"agoCanCopy", u"agoCanPaste",
    u"agoCanSelectAll", u"agoCanInsert", u"agoCanAppend", u"agoCanDelete", u"agoConfirmDelete", u"agoCanCut",
    u"agoAutoCalFormula", u"agoAutoSelectRow", u"agoAutoSelectCol", u"agoSelAllOnEdit",
    u"agoShowHintSymbol", u"agoQuickShowHint", u"agoShowSizeInfo", u"agoAutoNextRowCol", u"agoAutoMerge",
    u"agoAlwaysShowButton"};
// Catches a name added or dropped, but not two names swapped: the order has to follow the enum, as
// the index is used as the ordinal.
static_assert(std::size(kOptionNames) == agoAlwaysShowButton + 1);

std::vector<TSubRow> OptionRows() {
    // The values shown before the grid's own are read: the defaults but for these.
    const TRyxGridOptions initialTrue{agoRowSelect};
    const TRyxGridOptions initialFalse{agoConfirmDelete, agoCanSelectAll, agoCanPaste,      agoCanInsert,
                                       agoCanDelete,     agoCanCut,       agoCanCopy,       agoCanAppend,
                                       agoAutoCalFormula};
    const TRyxGridOptions defaults = TRyxGridOptions::FromBits(DefaultGridOptions);
    // Inserted from the last name alphabetically to the first.
    std::vector<TSubRow> rows;
    for (int i = 0; i < int(std::size(kOptionNames)); ++i) {
        const auto o = TRyxGridOption(i);
        const bool def = defaults.Contains(o);
        // agoRowSelect starts as true and agoCanCopy as false whatever DefaultGridOptions holds;
        // an option in neither set starts at its default. The true default is stored separately in
        // the row.
        const bool initial = initialTrue.Contains(o) ? true : initialFalse.Contains(o) ? false : def;
        rows.push_back({Sub(kOptionNames[i]), {}, TDataTypes{dtBoolean}, Variant(initial), Variant(def)});
    }
    // After sorting, a row's position is no longer its option's ordinal. agoAlwaysShowButton comes
    // last here, so it is inserted last and ends up directly below Options.
    std::sort(rows.begin(), rows.end(),
              [](const TSubRow& A, const TSubRow& B) { return CompareText(A.Name, B.Name) > 0; });
    return rows;
}

const std::vector<TComposite>& Composites() {
    // Built once, on the first call, and constant from then on, so the pointers FindComposite
    // returns into it stay valid.
    static const std::vector<TComposite> all = [] {
        const TDataTypes b{dtBoolean}, c{dtColor}, e{dtEnum}, n{dtInteger}, s{dtString};
        std::vector<TComposite> v;
        // Cell tab.
        v.push_back({tabCell, u"Frame", FourSame(u"", u"Frame", b, Variant(false))});
        v.push_back({tabCell, u"FrameColor", FourSame(u"", u"FrameColor", c, Variant(0))});
        v.push_back({tabCell, u"FrameStyle", FourSame(u"", u"FrameStyle", e, Variant(0), ekLineStyle)});
        v.push_back({tabCell, u"FrameWidth", FourSame(u"", u"FrameWidth", n, Variant(1))});
        auto graphicMargin = Four(u"GraphicTMargin", u"GraphicRMargin", u"GraphicLMargin", u"GraphicBMargin", n,
                                  Variant(2), Variant(4), Variant(4), Variant(2));
        // Values follow the order Top, Right, Left, Bottom, so the 3 is the left margin, while the
        // graphic margin has 4 on both sides.
        auto textMargin = Four(u"TextTMargin", u"TextRMargin", u"TextLMargin", u"TextBMargin", n, Variant(2),
                               Variant(4), Variant(3), Variant(2));
        v.push_back({tabCell, u"GraphicMargin", graphicMargin});
        v.push_back({tabCell, u"Line", FourSame(u"", u"Line", b, Variant(true))});
        v.push_back({tabCell, u"TextMargin", textMargin});
        // Column tab.
        v.push_back({tabColumn, u"GraphicMargin", graphicMargin});
        v.push_back({tabColumn, u"TextMargin", textMargin});
        v.push_back({tabColumn,
                     u"Title",
                     {FontRow(u"Font", u"SelColumnTitleFont"),
                      {Sub(u"Color"), {}, c, Variant(clBtnFace), Variant(clBtnFace)},
                      {Sub(u"Caption"), {}, s, Variant(u""), Variant(u"")},
                      {Sub(u"Alignment"), {}, e, Variant(2), Variant(2), ekAlign}}});
        // Grid tab (the physical margins' values depend on the grid's unit, set when opened).
        v.push_back({tabGrid, u"Margin", FourSame(u"", u"Margin", n, Variant(30))});
        v.push_back({tabGrid, u"Options", OptionRows()});
        // The 30.0 stands only until the row is opened: ToggleComposite replaces both value and
        // default through PhyDefault.
        v.push_back({tabGrid, u"PhyMargin", FourSame(u"Phy", u"Margin", TDataTypes{dtFloat}, Variant(30.0))});
        v.push_back({tabGrid, u"Space", FourSame(u"", u"Space", n, Variant(10))});
        // Report tab.
        v.push_back({tabReport, u"Footer", TextBand(u"Footer", u"SelFooterFont")});
        v.push_back({tabReport, u"PageFooter", TextBand(u"PageFooter", u"SelPageFooterFont")});
        v.push_back({tabReport, u"Summary", TextBand(u"Summary", u"SelSummaryFont")});
        v.push_back({tabReport,
                     u"PageHeader",
                     {ReportRow(u"PageHeader", u"Text", s, Variant(u"")),
                      ReportRow(u"PageHeader", u"RightText", s, Variant(u"")),
                      ReportRow(u"PageHeader", u"MiddleText", s, Variant(u"")),
                      ReportRow(u"PageHeader", u"LeftText", s, Variant(u"")), FontRow(u"Font", u"SelPageHeaderFont"),
                      FontRow(u"DetailFont", u"SelPageHeaderDetailFont"),
                      ReportRow(u"PageHeader", u"Color", c, Variant(0xFFFFFF)),
                      ReportRow(u"PageHeader", u"Align", e, Variant(2), ekAlign)}});
        v.push_back({tabReport,
                     u"PageMargins",
                     {ReportRow(u"PageMargins", u"Top", n, Variant(15)),
                      ReportRow(u"PageMargins", u"Right", n, Variant(15)),
                      ReportRow(u"PageMargins", u"Left", n, Variant(15)),
                      ReportRow(u"PageMargins", u"Bottom", n, Variant(15))}});
        v.push_back({tabReport,
                     u"ReportTitle",
                     {ReportRow(u"ReportTitle", u"Text", s, Variant(u"")), FontRow(u"Font", u"SelReportTitleFont"),
                      ReportRow(u"ReportTitle", u"Color", c, Variant(0xFFFFFF)),
                      ReportRow(u"ReportTitle", u"Align", e, Variant(2), ekAlign)}});
        return v;
    }();
    return all;
}

const TComposite* FindComposite(TDesignTab Tab, const WideString& Name) {
    // Captions may arrive indented, so the key is trimmed; the tab has to match as well as the
    // name.
    const WideString key = Trim(Name);
    for (const TComposite& c : Composites())
        if (c.Tab == Tab && SameText(key, c.Name)) return &c;
    return nullptr;
}

// Compares exactly, indent and case included, since the names in the inspector came from these
// same rows.
bool IsSubRowOf(const TComposite& C, const WideString& Name) {
    for (const TSubRow& r : C.Rows)
        if (r.Name == Name) return true;
    return false;
}

// The physical margins' default: 30 pixels in the grid's unit, across or down the screen.
double PhyDefault(TUnitType Unit, bool Across) {
    // Width and height are converted by separate functions because the screen's resolution may
    // differ in the two directions. In pixels, 30 stays 30.
    switch (Unit) {
        case utMillimeter: return Across ? PixelToXmm(30) : PixelToYmm(30);
        case utInch: return Across ? PixelToXInch(30) : PixelToYInch(30);
        default: return 30.0;
    }
}

}  // namespace

int CompositeRowCount(TDesignTab Tab, const WideString& Name) {
    const TComposite* c = FindComposite(Tab, Name);
    return c ? int(c->Rows.size()) : 0;
}

void ToggleComposite(TInspector* Inspector, TDesignTab Tab, int Index, const WideString& Caption,
                     TSetsState& CurrState, const TCompositeContext& Context) {
    const TComposite* c = FindComposite(Tab, Caption);
    Inspector->BeginUpdate();
    // Pairs with BeginUpdate on every way out, including the early returns and an exception from a
    // Context callback.
    TOnExit end([Inspector] { Inspector->EndUpdate(); });
    if (!c) return;
    // Each removal moves the next row up, so the index stays at Index + 1. The loop ends at the
    // last item, at a row that is not this composite's, or after as many removals as it has rows,
    // whichever comes first.
    if (CurrState != ssClose) {
        // Only this composite's own rows go, however many of them are there.
        for (size_t k = 0; k < c->Rows.size() && Index + 1 < Inspector->GetCount() &&
                           IsSubRowOf(*c, Inspector->GetItemName(Index + 1));
             ++k)
            Inspector->RemoveItem(Index + 1);
        CurrState = ssClose;
        return;
    }
    const bool phy = Tab == tabGrid && SameText(c->Name, u"PhyMargin");
    for (const TSubRow& r : c->Rows) {
        Variant value = r.Value, def = r.Default;
        if (phy) {
            // Pos counts from 1 and gives 0 for no match. PhyLeftMargin is thus measured across,
            // PhyTopMargin down.
            const bool across = Pos(u"Right", r.Name) > 0 || Pos(u"Left", r.Name) > 0;
            value = def = Variant(PhyDefault(Context.UnitType, across));
        }
        TStringList* list = r.Enum == ekAlign ? Context.AlignList : r.Enum == ekLineStyle ? Context.LineStyleList : nullptr;
        Variant values = Null();
        // The numbers an enum row can take. Its default has to be one of them, like the 2 of the
        // alignment rows and the 0 of the frame styles.
        if (r.Enum == ekAlign) values = VarArrayOf({0, 1, 2});
        else if (r.Enum == ekLineStyle) values = VarArrayOf({0, 1, 2, 3, 4, 5, 6});
        // Context.Editor is tested first because calling an empty std::function throws. Without a
        // name or a resolver the row gets an empty event.
        TNotifyEvent editor = r.Editor && Context.Editor ? Context.Editor(r.Editor) : TNotifyEvent();
        // Inserting at the same index each time pushes the earlier sub-rows down, which produces
        // the reversed order the filling loop relies on.
        Inspector->InsertProperty(Index + 1, r.Name, value, r.Type, list, values, std::move(editor), def, ssOpen,
                                  r.Display);
    }
    if (Context.Source) {
        // The rows stand below the composite in the reverse of their insertion.
        const int n = int(c->Rows.size());
        // Filling waits until all rows are in, when their positions are final. With Footer's five
        // rows, k = 0 is Color at Index + 1 and k = 4 is RightText at Index + 5.
        for (int k = 0; k < n; ++k) {
            const TSubRow& r = c->Rows[size_t(n - 1 - k)];
            // Skipping still advances k, so the rows after a font row keep their right positions.
            if (r.Editor) continue;   // font rows are changed through their editor only
            // Declared inside the loop, so no value from the previous row can carry over.
            Variant v;
            if (Context.Source(Trim(r.Name), v)) Inspector->SetPropValue(Index + 1 + k, v);
        }
    }
    CurrState = ssOpen;
}

// Indexes the table without a range check, so Option has to be a real member of the enum.
WideString GridOptionName(TRyxGridOption Option) { return kOptionNames[Option]; }

// The name is not trimmed here: an indented row name such as "    agoSorting" gives -1, so callers
// have to strip the indent first.
int GridOptionIndex(const WideString& Name) {
    for (int i = 0; i < int(std::size(kOptionNames)); ++i)
        if (SameText(Name, kOptionNames[i])) return i;
    return -1;
}

}  // namespace tarvex
