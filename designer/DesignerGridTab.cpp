// The Grid tab: its dispatcher, one handler per row writing one property of the design grid
// (the option rows one member of its option set), the font and picture editors of the tab,
// and the refresh that writes the grid's values back into the rows.
#include <string_view>

#include "../cells/RyxConsts.h"
#include "../controls/RyxDialogs.h"
#include "CellDesigner.h"
#include "CompositeRows.h"
#include "PictureEditor.h"
#include "PropertyTables.h"
#include "PropertyWindow.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/MessageBox.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

// An option switched, the rest of the set kept.
void SwitchOption(TfrmDesign* D, TRyxGridOption Member, const Variant& V) {
    // The set is edited in a local copy and handed back whole through SetOptions, so the grid sees
    // one change in which only this member can differ.
    TRyxGridOptions options = D->RyxGrid1->GetOptions();
    if (V.AsBoolean()) options.Include(Member);
    else options.Exclude(Member);
    D->RyxGrid1->SetOptions(options);
    D->FModified = true;
}

}  // namespace

// --- Dispatch ---------------------------------------------------------------------------------

void TfrmDesign::OnGridModify(int Item) {
    // UpdateGridProperty and ResizeSheet hold this flag while they run. An edit reported in that
    // time is dropped before the inspector is read, so it neither writes to the grid nor marks the
    // design changed.
    if (Updating) return;
    TInspector* insp = frmInspForm->GetGridInspector();
    // The lookups below go by name, so padding around the item's caption has to go first.
    const WideString name = Trim(insp->GetItemName(Item));
    const Variant value = insp->GetPropValue(Item);
    FModified = true;
    // The row table is searched before the options. A row found there ends the dispatch even when
    // it has no Set: such a row is only shown, and its name is not tried as an option.
    if (const TGridRow* row = FindGridRow(name)) {
        if (row->Set) row->Set(*this, value);
        return;
    }
    // An option row is named by the option, with or without "ago".
    const int o = GridOptionIndex(name);
    // GridOptionIndex gives a negative number for an unknown name. Any other result is the
    // option's ordinal, which is why it can be cast straight to the enum.
    if (o >= 0) return SwitchOption(this, TRyxGridOption(o), value);
    // The second lookup serves rows named without the prefix: AlwaysShowButton is tried as
    // agoAlwaysShowButton. A name that misses here too leaves the grid's options as they are.
    if (const int bare = GridOptionIndex(u"ago" + name); bare >= 0) SwitchOption(this, TRyxGridOption(bare), value);
}

// --- Plain handlers: the value converted, the property set, the design changed ----------------

namespace {

// Set is run at once and not stored, so the handlers may capture their Variant by reference. The
// conversion sits inside the lambda: if it throws, neither the property nor the line that sets
// FModified is reached.
template <class F>
void Plain(TfrmDesign* D, F Set) {
    Set();
    D->FModified = true;
}

}  // namespace

// The pixel margins and the spaces are taken as whole numbers. The Phy margin handlers further
// down write separate properties and keep the fraction.
void TfrmDesign::LeftMarginChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetLeftMargin(V.AsInteger()); }); }
void TfrmDesign::TopMarginChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetTopMargin(V.AsInteger()); }); }
void TfrmDesign::RightMarginChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetRightMargin(V.AsInteger()); }); }
void TfrmDesign::BottomMarginChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetBottomMargin(V.AsInteger()); });
}
void TfrmDesign::LeftSpaceChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetLeftSpace(V.AsInteger()); }); }
void TfrmDesign::TopSpaceChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetTopSpace(V.AsInteger()); }); }
void TfrmDesign::RightSpaceChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetRightSpace(V.AsInteger()); }); }
void TfrmDesign::BottomSpaceChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetBottomSpace(V.AsInteger()); }); }
// A colour travels in the Variant as an integer and is only cast here, with no check of its range.
void TfrmDesign::GridBackColorChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetBackColor(TColor(V.AsInteger())); });
}
// An enum property arrives as the ordinal of its member. The cast does not check it, so the row
// must offer only numbers that TFormBorderStyle has; the same holds for the alignment, cursor,
// grid type and unit handlers.
void TfrmDesign::BorderStyleChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetBorderStyle(TFormBorderStyle(V.AsInteger())); });
}
// This is the grid's Color, a property apart from the BackColor written by GridBackColorChange.
void TfrmDesign::GridColorChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetColor(TColor(V.AsInteger())); }); }
void TfrmDesign::ColumnTitleAlignChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetColumnTitleAlign(TAlignment(V.AsInteger())); });
}
void TfrmDesign::GridCtl3DChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetCtl3D(V.AsBoolean()); }); }
void TfrmDesign::GridCursorChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetCursor(TCursor(V.AsInteger())); }); }
void TfrmDesign::FixColCountChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetFixColCount(V.AsInteger()); }); }
void TfrmDesign::FixRowCountChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetFixRowCount(V.AsInteger()); }); }
void TfrmDesign::LineColorChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetLineColor(TColor(V.AsInteger())); }); }
// The row and the property go by different names: resizing columns on a row is the grid's
// MovingOnRow, and resizing rows on a column is its MovingOnCol.
void TfrmDesign::ResizeColOnRowChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetMovingOnRow(V.AsInteger()); });
}
void TfrmDesign::ResizeRowOnColChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetMovingOnCol(V.AsInteger()); });
}
void TfrmDesign::ShadowColorChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetShadowColor(TColor(V.AsInteger())); });
}
void TfrmDesign::ShowHintChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetShowHint(V.AsBoolean()); }); }
void TfrmDesign::SortBeginRowChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetSortBeginRow(V.AsInteger()); }); }
void TfrmDesign::SortEndRowChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetSortEndRow(V.AsInteger()); }); }
void TfrmDesign::FilterBeginRowChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetFilterBeginRow(V.AsInteger()); });
}
void TfrmDesign::FilterEndRowChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetFilterEndRow(V.AsInteger()); }); }
void TfrmDesign::GridTypeChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetGridType(TGridType(V.AsInteger())); }); }
void TfrmDesign::DefaultRowHeightChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetDefaultRowHeight(V.AsInteger()); });
}
void TfrmDesign::DefaultColWidthChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetDefaultColWidth(V.AsInteger()); });
}
// Read as a double, unlike the integer sizes around it, so a spacing of 1.5 arrives as 1.5 and is
// not cut to a whole number.
void TfrmDesign::RTFLineSpaceChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetRTFLineSpace(V.AsDouble()); }); }
void TfrmDesign::ShowGroupFooterChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetShowGroupFooter(V.AsBoolean()); });
}
void TfrmDesign::ShowPagesLineChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetShowPagesLine(V.AsBoolean()); });
}
void TfrmDesign::FooterRowsChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetFooterRows(V.AsInteger()); }); }
void TfrmDesign::TitleRowsChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetTitleRows(V.AsInteger()); }); }
void TfrmDesign::AutoShowBlobFieldChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetAutoShowBlobField(V.AsBoolean()); });
}
void TfrmDesign::IncludeHiddenDataChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetIncludeHiddenData(V.AsBoolean()); });
}
void TfrmDesign::CurrencySymbolChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetCurrencySymbol(V.AsWideString()); });
}
void TfrmDesign::CurrencyDecimalSeparatorColorChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetDecimalSeparatorColor(TColor(V.AsInteger())); });
}
void TfrmDesign::CurrencyThousandSeparatorColorChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetThousandSeparatorColor(TColor(V.AsInteger())); });
}
void TfrmDesign::CurrencyCellWidthChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetCurrencyCellWidth(V.AsInteger()); });
}
void TfrmDesign::CurrencyDigitsChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetCurrencyDigits(V.AsInteger()); });
}
void TfrmDesign::TitleColorChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetTitleColor(TColor(V.AsInteger())); }); }
void TfrmDesign::TitleHeightChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetTitleHeight(V.AsInteger()); }); }
void TfrmDesign::TitleWidthChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetTitleWidth(V.AsInteger()); }); }
void TfrmDesign::CurrencySeparatorColorChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetCurrencySeparatorColor(TColor(V.AsInteger())); });
}
void TfrmDesign::TileBackGroundChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetTileBackGround(V.AsBoolean()); });
}
void TfrmDesign::FocusColorChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetFocusColor(TColor(V.AsInteger())); }); }
void TfrmDesign::LockBackGroundChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetLockBackGround(V.AsBoolean()); });
}
void TfrmDesign::VertScrollTrackingChange(const Variant& V) {
    // The two scroll tracking switches are assigned directly as members of the grid, where the
    // other handlers call a setter.
    Plain(this, [&] { RyxGrid1->VertScrollTracking = V.AsBoolean(); });
}
void TfrmDesign::HorzScrollTrackingChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->HorzScrollTracking = V.AsBoolean(); });
}
void TfrmDesign::MoveDirEnterChange(const Variant& V) {
    // The value is narrowed to one byte before it becomes a direction, so only its low eight bits
    // count: 257 would select the same direction as 1.
    Plain(this, [&] { RyxGrid1->SetMoveDirEnter(TMoveDirectory(uint8_t(V.AsInteger()))); });
}
void TfrmDesign::TitleLineColorChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetTitleLineColor(TColor(V.AsInteger())); });
}
// The physical margins are read as doubles, so a margin such as 12.5 keeps its fraction on the way
// to the grid.
void TfrmDesign::PhyLeftMarginChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetPhyLeftMargin(V.AsDouble()); }); }
void TfrmDesign::PhyTopMarginChange(const Variant& V) { Plain(this, [&] { RyxGrid1->SetPhyTopMargin(V.AsDouble()); }); }
void TfrmDesign::PhyRightMarginChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetPhyRightMargin(V.AsDouble()); });
}
void TfrmDesign::PhyBottomMarginChange(const Variant& V) {
    Plain(this, [&] { RyxGrid1->SetPhyBottomMargin(V.AsDouble()); });
}

void TfrmDesign::UnitTypeChange(const Variant& V) {
    // The unit has to be set before the two refreshes, because they show what the grid reports at
    // that moment; run earlier, they would show sizes in the old unit.
    Plain(this, [&] { RyxGrid1->SetUnitType(TUnitType(V.AsInteger())); });
    // Every size shown on the tabs is shown again in the new unit.
    RyxGrid1AfterSelectCell(RyxGrid1, RyxGrid1->GetRealRow(), RyxGrid1->GetRealCol());
    // Reads every row that has a Get from the grid again. It raises Updating itself, so the values
    // written into the rows are not dispatched as new edits.
    UpdateGridProperty();
}

// --- The sheet's size: it clears the contents, so the user is asked first ---------------------

namespace {

// Serves both directions, with Cols choosing between columns and rows. Yes resizes the sheet; any
// other answer leaves it alone and writes its present size back over the number typed into the
// row.
void ResizeSheet(TfrmDesign* D, const Variant& V, bool Cols) {
    // Without this test a call made during a refresh or another resize would bring up the question
    // although the user changed nothing.
    if (D->Updating) return;
    TCustomRyxGrid* g = D->RyxGrid1;
    if (D->MessageBox(SClearContentTip(), SErrorCaption(), MB_YESNO | MB_ICONINFORMATION) == IDYES) {
        // The number is converted before the flag is raised and before the sheet is touched, so a
        // value that fails to convert costs no contents.
        const Integer n = V.AsInteger();
        {
            // Updating is held just for the resize, so that handlers set off by it which test the
            // flag stay quiet. The inner braces end the scope and put the flag back before the
            // function goes on.
            TFlagScope updating(D->Updating);
            if (Cols) g->SetCols(n);
            else g->SetRows(n);
        }
        D->FModified = true;
        return;
    }
    // The row shows the size the sheet kept.
    D->frmInspForm->GetGridInspector()->SetPropValueByName(Cols ? u"Cols" : u"Rows",
                                                           Variant(Cols ? g->GetCols() : g->GetRows()));
}

}  // namespace

void TfrmDesign::GridColsChange(const Variant& V) {
    ResizeSheet(this, V, true);
}
void TfrmDesign::GridRowsChange(const Variant& V) {
    ResizeSheet(this, V, false);
}

// --- Editors of the tab ---------------------------------------------------------------------------

void TfrmDesign::SelGridFont(TObject*) {
    // The dialog works on its own font, filled here with the grid's values, so it opens on the
    // font in force and the grid keeps that font until the dialog is accepted.
    FontDialog->GetFont()->Assign(RyxGrid1->GetFont());
    if (FontDialog->Execute()) {
        FModified = true;
        RyxGrid1->GetFont()->Assign(FontDialog->GetFont());
    }
    // Focus goes back to the grid whether the dialog was accepted or cancelled.
    FocusGrid();
}

namespace {

// One routine serves the three pictures of the tab: Set is a pointer to the grid's setter for the
// picture that was passed in, and the two must belong to the same property.
void EditGridPicture(TfrmDesign* D, TPicture* Picture, void (TCustomRyxGrid::*Set)(TPicture*)) {
    // The editor lives only as long as this function and is freed on the cancel path as well. Set
    // therefore has to take what it needs from the editor's picture before it returns.
    std::unique_ptr<TPictureEditor> editor(new TPictureEditor(D));
    editor->SetPicture(Picture);
    // Cancelling leaves before the design is marked changed and before the setter is called, so
    // the grid keeps its picture.
    if (!editor->Execute()) return;
    D->FModified = true;
    (D->RyxGrid1->*Set)(editor->GetPicture());
}

}  // namespace

// The getter and the setter must name the same picture. A mismatched pair would open the editor on
// one picture and store the result in another.
void TfrmDesign::SelBackGroundGraphic(TObject*) {
    EditGridPicture(this, RyxGrid1->GetBackGround(), &TCustomRyxGrid::SetBackGround);
}
void TfrmDesign::SelScroll16Bitmap(TObject*) {
    EditGridPicture(this, RyxGrid1->GetScroll16Bitmap(), &TCustomRyxGrid::SetScroll16Bitmap);
}
void TfrmDesign::SelScroll18Bitmap(TObject*) {
    EditGridPicture(this, RyxGrid1->GetScroll18Bitmap(), &TCustomRyxGrid::SetScroll18Bitmap);
}

// --- Refresh ----------------------------------------------------------------------------------------

void TfrmDesign::UpdateGridProperty() {
    TInspector* insp = frmInspForm->GetGridInspector();
    // Held to the end of the function, ItemsChanged included. OnGridModify returns at once while
    // it is set, so showing the grid's values cannot write them back or mark the design changed.
    TFlagScope updating(Updating);
    // Rows without a Get are passed over and keep what they show, just as OnGridModify writes
    // nothing for a row without a Set.
    for (const TGridRow& row : GridTabRows())
        if (row.Get) insp->SetPropValueByName(row.Look.Name, row.Get(*RyxGrid1));
    // Every member of the option set, whichever sub-rows are open.
    const TRyxGridOptions options = RyxGrid1->GetOptions();
    // The loop counts ordinals from 0 and relies on agoAlwaysShowButton being the last option,
    // with no gaps before it. An option added behind it would not be refreshed until this bound is
    // moved.
    for (int i = 0; i <= agoAlwaysShowButton; ++i)
        insp->SetPropValueByName(GridOptionName(TRyxGridOption(i)), Variant(options.Contains(TRyxGridOption(i))));
    // Called once, after the table rows and the options have been written, so the inspector is
    // told of the whole refresh together and not row by row.
    insp->ItemsChanged();
}

}  // namespace tarvex
