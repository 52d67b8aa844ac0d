// The Cell tab both ways: a committed row reaches its handler, which writes the current cell
// and then every cell of the selected block; selecting a cell writes its attributes into the
// Cell tab and its column's into the Column tab.
#include <optional>
#include <string_view>

#include "../cells/CellInfo.h"
#include "../cells/RyxConsts.h"
#include "../columns/RyxColumn.h"
#include "../controls/RyxDialogs.h"
#include "../controls/RyxFlatEdit.h"
#include "CellDesigner.h"
#include "CompositeRows.h"
#include "PictureEditor.h"
#include "PropertyTables.h"
#include "PropertyWindow.h"
#include "SmallDialogs.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Restore.h"
#include "../print/ReportObj.h"
#include "../print/RyxPrint.h"
#include "../platform/user/MessageBox.h"
#include "../platform/vcl/Graphics.h"
#include "../platform/vcl/Pictures.h"
#include "../platform/vcl/Memo.h"
#include "../platform/user/Messages.h"
#include "../platform/vcl/StdCtrls.h"

namespace tarvex {

namespace {

// The grid's value behind a sub-row of the Grid tab's composites.
bool GridValue(const TCustomRyxGrid* G, const WideString& Field, Variant& Value) {
    // Option names are tried first: an index of zero or more means Field is one of the grid's
    // options, and the answer is a Boolean telling whether the option set holds it. Any other name
    // falls through to the row table.
    const int option = GridOptionIndex(Field);
    if (option >= 0) {
        Value = Variant(G->GetOptions().Contains(TRyxGridOption(option)));
        return true;
    }
    // An unknown name, or a row that has no getter, returns false and leaves Value as the caller
    // passed it, so callers must test the result before using Value.
    const TGridRow* row = FindGridRow(Field);
    if (!row || !row->Get) return false;
    Value = row->Get(*G);
    return true;
}

// The print component's value behind a Report sub-row, named band, underscore, field.
bool ReportValue(const TRyxPrint* P, const WideString& Name, Variant& Value) {
    // The whole name, band included, is the lookup key. As in GridValue, false means Value was not
    // written.
    const TReportRow* row = FindReportRow(Name);
    if (!row || !row->Get) return false;
    Value = row->Get(*P);
    return true;
}

// Rows that show the password character: "#0" stands for none.
void WritePasswordRow(TInspector* Insp, AnsiChar C) {
    Insp->SetPropValueByName(u"PasswordChar", Variant(PasswordCharText(C)));
}

}  // namespace

// --- Composite rows ---------------------------------------------------------------------------

void TfrmDesign::OnClickSetsPropEvent(TObject* Sender, int Index, const WideString& Caption, TSetsState& CurrState) {
    // Sender must be a TInspector, since the cast does not check it. The tab is then found by
    // comparing it with the four inspectors of the property window, and any other inspector leaves
    // CurrState untouched.
    TInspector* insp = static_cast<TInspector*>(Sender);
    TDesignTab tab;
    if (insp == frmInspForm->GetCellInspector()) tab = tabCell;
    else if (insp == frmInspForm->GetColumnInspector()) tab = tabColumn;
    else if (insp == frmInspForm->GetGridInspector()) tab = tabGrid;
    else if (insp == frmInspForm->GetReportInspector()) tab = tabReport;
    else return;
    // The context borrows the two lists as raw pointers, so Lists has to keep them alive while
    // ToggleComposite runs. The unit type is read afresh on each click, so a change of unit shows
    // the next time a row is opened.
    TCompositeContext context;
    context.AlignList = Lists.AlignList.get();
    context.LineStyleList = Lists.LineStyleList.get();
    context.UnitType = RyxGrid1->GetUnitType();
    context.Editor = [this](std::u16string_view Name) { return EditorByName(Name); };
    // The sub-rows show the values of what the tab edits; an empty position is read through a
    // cell made for the purpose, so the grid gains none.
    std::unique_ptr<TCellInfo> temporary;
    // Only the Cell and Column tabs depend on a current cell. Without one they leave the switch
    // with Source unset, and ToggleComposite is still called, so it has to cope with an empty
    // Source.
    const bool current = HasCurrentCell();
    switch (tab) {
        case tabCell:
            if (!current) break;
            {
                TCellInfo* cell;
                if (RyxGrid1->PeekCell(RyxGrid1->GetRealRow(), RyxGrid1->GetRealCol())) {
                    cell = RyxGrid1->GetSelCell();
                } else {
                    temporary = std::make_unique<TCellInfo>(RyxGrid1, RyxGrid1->GetRealRow(), RyxGrid1->GetRealCol());
                    cell = temporary.get();
                }
                // The lambda keeps a bare pointer, which may point at the temporary cell. That
                // cell is declared outside the switch and so outlives the ToggleComposite call,
                // but Source must not be called after this handler returns.
                context.Source = [cell](const WideString& Field, Variant& Value) {
                    const TCellRow* row = FindCellRow(Field);
                    if (!row || !row->Get) return false;
                    Value = row->Get(*cell);
                    return true;
                };
            }
            break;
        case tabColumn:
            if (!current) break;
            // The column is looked up once, here, and its pointer is captured by value, so all
            // sub-rows of this toggle read the same column.
            context.Source = [column = RyxGrid1->Columns(RyxGrid1->GetRealCol())](const WideString& Field,
                                                                                  Variant& Value) {
                const TColumnRow* row = FindColumnRow(Field);
                if (!row || !row->Get) return false;
                Value = row->Get(*column);
                return true;
            };
            break;
        case tabGrid: context.Source = [this](const WideString& F, Variant& V) { return GridValue(RyxGrid1, F, V); }; break;
        case tabReport:
            context.Source = [this](const WideString& F, Variant& V) { return ReportValue(FRyxPrint, F, V); };
            break;
    }
    // The rows are changed between BeginUpdate and EndUpdate. EndUpdate sits in an exit guard so
    // that the pair stays balanced even if ToggleComposite throws.
    insp->BeginUpdate();
    TOnExit end([insp] { insp->EndUpdate(); });
    ToggleComposite(insp, tab, Index, Caption, CurrState, context);
}

// --- Dispatch ---------------------------------------------------------------------------------

void TfrmDesign::OnModify(int Item) {
    // RyxGrid1AfterSelectCell holds Updating while it fills the rows. A change reported during
    // that time is the program's own and must not be written back to the cells.
    if (Updating) return;
    TInspector* insp = frmInspForm->GetCellInspector();
    if (!HasCurrentCell()) {
        MessageBox(SNeedSelectACell(), SErrorCaption(), MB_ICONINFORMATION);
        // The row goes back to its text: nothing took the value.
        throw EAbort(u"");
    }
    // Modifing is raised only once the commit is accepted, and the scope object lowers it again
    // when the handler ends, also through an exception.
    TFlagScope modifying(Modifing);
    const TCellRow* row = FindCellRow(insp->GetItemName(Item));
    // The value is held in a local before the setter runs. A setter that rewrites its own row, as
    // PasswordCharChange does for an empty one, therefore still works from what the user
    // committed.
    const Variant value = insp->GetPropValue(Item);
    // The design is marked as modified before the lookup result is tested, so a committed row
    // without a setter marks it too.
    SetModifiedTrue();
    if (row && row->Set) row->Set(*this, value);
}

// --- Refresh ----------------------------------------------------------------------------------

void TfrmDesign::RyxGrid1AfterSelectCell(TObject*, Integer Row, Integer Col) {
    // UpdateObject comes before the check because it has to run even when the selection leaves no
    // current cell; the rest of the refresh needs one.
    UpdateObject();
    if (!HasCurrentCell()) return;
    // A position without a cell object is shown through a cell made for this refresh alone,
    // so selecting it creates nothing; it goes after Updating is cleared.
    std::unique_ptr<TCellInfo> temporary;
    // Locals are destroyed in reverse order, so this flag, declared after the temporary cell,
    // drops first. Swapping the two declarations would delete the cell while Updating is still
    // set.
    TFlagScope updating(Updating);
    TCellInfo* cell;
    if (RyxGrid1->PeekCell(RyxGrid1->GetRealRow(), RyxGrid1->GetRealCol())) {
        cell = RyxGrid1->GetSelCell();
    } else {
        temporary = std::make_unique<TCellInfo>(RyxGrid1, Row, Col);
        cell = temporary.get();
    }
    // The toolbar and the Cell tab are both fed from the same cell object, real or temporary, so
    // they cannot disagree about a position that has no cell yet.
    UpdateToolBarControl(cell);
    RefreshCellRows(cell);
    RefreshSizeBoxes();
    // Each inspector is invalidated after its rows are filled, so one repaint shows the finished
    // values.
    frmInspForm->GetCellInspector()->Invalidate();
    RefreshColumnRows();
    frmInspForm->GetColumnInspector()->Invalidate();
}

// Rows without a getter keep the text they already show. No flag is set here, so the caller must
// hold Updating, or the values written could come back through OnModify as if the user had entered
// them.
void TfrmDesign::RefreshCellRows(TCellInfo* Cell) {
    TInspector* insp = frmInspForm->GetCellInspector();
    for (const TCellRow& row : CellTabRows())
        if (row.Get) insp->SetPropValueByName(row.Look.Name, row.Get(*Cell));
}

// This needs a current position as well as the Updating flag, because the getters dereference the
// column found for it. RyxGrid1AfterSelectCell checks HasCurrentCell before calling.
void TfrmDesign::RefreshColumnRows() {
    TInspector* insp = frmInspForm->GetColumnInspector();
    const TRyxColumn* column = RyxGrid1->Columns(RyxGrid1->GetRealCol());
    for (const TColumnRow& row : ColumnTabRows())
        if (row.Get) insp->SetPropValueByName(row.Look.Name, row.Get(*column));
}

void TfrmDesign::RefreshSizeBoxes() {
    // TextChanging stays set across both writes, which lets code reacting to the boxes tell this
    // refresh from typing. It has to be cleared last, after the second SetText.
    TextChanging = true;
    const Integer row = RyxGrid1->GetRealRow(), col = RyxGrid1->GetRealCol();
    // Physical units are shown with two decimals and pixels as whole numbers: a height of 12.5
    // reads 12.50, while a pixel height of 20 reads 20. The getters differ too, so number and
    // format must be switched together.
    if (RyxGrid1->GetUnitType() != utPixel) {
        edtRowHeight->SetText(Format(u"%.2f", {RyxGrid1->GetPhyRowHeight(row)}));
        edtColWidth->SetText(Format(u"%.2f", {RyxGrid1->GetPhyColWidth(col)}));
    } else {
        edtRowHeight->SetText(IntToStr(RyxGrid1->GetRowHeight(row)));
        edtColWidth->SetText(IntToStr(RyxGrid1->GetColWidth(col)));
    }
    TextChanging = false;
}

void TfrmDesign::RyxGrid1KeyDown(TObject*, WORD&, TShiftState) {}

// --- Reaching the cells -------------------------------------------------------------------------

void TfrmDesign::ApplyToCells(TCellReach Reach, const std::function<void(TCellInfo*)>& Apply) {
    // This is the gate for the property handlers below: during a refresh it does nothing. The
    // dialog handlers call ReachCells directly, since a confirmed dialog is always a user's
    // change.
    if (!Updating) ReachCells(Reach, Apply);
}

// Apply runs on the current cell first and then on the block, row by row. A current cell inside
// the block is visited twice: with rows 2 to 3 and columns 1 to 2 selected and the current cell at
// 2,1, there are five calls for four cells. Apply must therefore give the same result when
// repeated on a cell.
void TfrmDesign::ReachCells(TCellReach Reach, const std::function<void(TCellInfo*)>& Apply) {
    const bool current = HasCurrentCell();
    // This reach ignores any selected block, and without a current cell it does nothing at all.
    if (Reach == crCurrentOnly) {
        if (current) Apply(RyxGrid1->GetSelCell());
        return;
    }
    // The area is copied before any cell changes, so the range stays fixed even if Apply alters
    // the selection. A Row1 of -1 means that no block is selected and must be tested before
    // looping, or -1 would be used as a cell index.
    const TCellArea block = RyxGrid1->GetSelectionArea();
    auto eachBlockCell = [&] {
        // Both ends are included, so Row1 = 2 and Row2 = 4 cover three rows.
        for (Integer r = block.Row1; r <= block.Row2; ++r)
            for (Integer c = block.Col1; c <= block.Col2; ++c) Apply(RyxGrid1->Cells(r, c));
    };
    // Here FModified is set directly, after the current cell and again after the block, and no
    // update bracket is opened. With neither a current cell nor a block, the flag is left alone.
    if (Reach == crMarkEach) {
        if (current) {
            Apply(RyxGrid1->GetSelCell());
            FModified = true;
        }
        if (block.Row1 != -1) {
            eachBlockCell();
            FModified = true;
        }
        return;
    }
    // Without a block at most one cell changes, so even crBracketed goes on without a bracket
    // here.
    if (block.Row1 == -1) {
        if (current) Apply(RyxGrid1->GetSelCell());
        return;
    }
    // The optional stays empty for crUnbracketed. For crBracketed it is filled before the first
    // Apply and destroyed on leaving the function, so the current cell and the whole block fall
    // inside a single bracket, which also closes if Apply throws.
    std::optional<TCustomRyxGrid::TUpdateBracket> bracket;
    if (Reach == crBracketed) bracket.emplace(RyxGrid1);
    if (current) Apply(RyxGrid1->GetSelCell());
    eachBlockCell();
}

// --- Cell property handlers ---------------------------------------------------------------------

void TfrmDesign::AlignmentChange(const Variant& Value) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) {
        C->SetHorAlignment(TAlignment(Value.AsInteger()));
        // The justify buttons follow the current cell at once.
        if (C == RyxGrid1->GetSelCell()) UpdateToolBarControl(C);
    });
}
// Capturing V by reference is sound here and in the handlers below because ApplyToCells runs the
// lambda before it returns and keeps no copy of it.
void TfrmDesign::AutoHeightChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetAutoHeight(V.AsBoolean()); });
}
void TfrmDesign::ColorChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetBackColor(TColor(V.AsInteger())); });
}
void TfrmDesign::BiasColorChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetBiasColor(TColor(V.AsInteger())); });
}
// The integer must already be the ordinal of a TBiasDirection value, since the cast takes it as it
// stands. The same holds for the other handlers that cast to an enumeration.
void TfrmDesign::BiasDirectionChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetBiasDirection(TBiasDirection(V.AsInteger())); });
}
void TfrmDesign::CheckedChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetChecked(V.AsBoolean()); });
}
// Cols, like Rows further down, goes to the current cell alone, even when a block is selected.
void TfrmDesign::ColsChange(const Variant& V) {
    ApplyToCells(crCurrentOnly, [&](TCellInfo* C) { C->SetCols(V.AsInteger()); });
}
void TfrmDesign::DigitsChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetDigits(V.AsInteger()); });
}
void TfrmDesign::DrawLeftLineChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetLeftLine(V.AsBoolean()); });
}
void TfrmDesign::DrawTopLineChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetTopLine(V.AsBoolean()); });
}
void TfrmDesign::DrawRightLineChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetRightLine(V.AsBoolean()); });
}
void TfrmDesign::DrawBottomLineChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetBottomLine(V.AsBoolean()); });
}
void TfrmDesign::EditTypeChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetCellType(TCellType(V.AsInteger())); });
}
void TfrmDesign::FixCellChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetFixCell(V.AsBoolean()); });
}
void TfrmDesign::GraphicAlignChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetGraphicHorAlignment(TAlignment(V.AsInteger())); });
}
void TfrmDesign::GraphicVerAlignChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetGraphicVerAlignment(TVerAlignment(V.AsInteger())); });
}
// Word holds 16 bits without a sign, so margins must lie between 0 and 65535; 65536 would arrive
// as 0. This applies to all eight margin handlers.
void TfrmDesign::GraphicLMarginChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetGraphicLMargin(Word(V.AsInteger())); });
}
void TfrmDesign::GraphicTMarginChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetGraphicTMargin(Word(V.AsInteger())); });
}
void TfrmDesign::GraphicRMarginChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetGraphicRMargin(Word(V.AsInteger())); });
}
void TfrmDesign::GraphicBMarginChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetGraphicBMargin(Word(V.AsInteger())); });
}
void TfrmDesign::TextLMarginChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetTextLMargin(Word(V.AsInteger())); });
}
void TfrmDesign::TextTMarginChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetTextTMargin(Word(V.AsInteger())); });
}
void TfrmDesign::TextRMarginChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetTextRMargin(Word(V.AsInteger())); });
}
void TfrmDesign::TextBMarginChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetTextBMargin(Word(V.AsInteger())); });
}
void TfrmDesign::TextChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetText(V.AsWideString()); });
}
void TfrmDesign::LeftTextChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetLeftText(V.AsWideString()); });
}
void TfrmDesign::MaskChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetMask(V.AsWideString()); });
}
void TfrmDesign::MaxLengthChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetMaxLength(V.AsInteger()); });
}
// Only the current cell is named, so one commit cannot give the same name to a whole block.
void TfrmDesign::NameChange(const Variant& V) {
    ApplyToCells(crCurrentOnly, [&](TCellInfo* C) { C->SetName(V.AsWideString()); });
}
void TfrmDesign::PasswordCharChange(const Variant& Value) {
    // ApplyToCells would check Updating anyway, but the row may be rewritten below before that
    // call, so both conditions have to be tested up front.
    if (Updating || !HasCurrentCell()) return;
    AnsiString s = Value.AsAnsiString();
    // An empty row means no password character, shown as "#0".
    if (s.empty()) {
        WritePasswordRow(frmInspForm->GetCellInspector(), 0);
        s = "#0";
    }
    // The text cannot be empty at this point, so s[0] exists. "#0" gives character 0, "*" gives
    // the asterisk, and of longer text such as "abc" only the "a" is used.
    const AnsiChar c = s == "#0" ? AnsiChar(0) : s[0];
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetPasswordChar(c); });
}
// The unbracketed reach visits the same cells as the bracketed one; it differs only in opening no
// update bracket around them.
void TfrmDesign::ReadOnlyChange(const Variant& V) {
    ApplyToCells(crUnbracketed, [&](TCellInfo* C) { C->SetReadOnly(V.AsBoolean()); });
}
void TfrmDesign::RightTextChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetRightText(V.AsWideString()); });
}
void TfrmDesign::RowsChange(const Variant& V) {
    ApplyToCells(crCurrentOnly, [&](TCellInfo* C) { C->SetRows(V.AsInteger()); });
}
void TfrmDesign::ThousandSeptChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetThousandSeparators(V.AsBoolean()); });
}
void TfrmDesign::WordWrapChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetWordWrap(V.AsBoolean()); });
}
void TfrmDesign::ValueTypeChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetValueType(TValueType(V.AsInteger())); });
}
void TfrmDesign::DirectInputChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetDirectInput(V.AsBoolean()); });
}
void TfrmDesign::LeftFrameChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetLeftFrame(V.AsBoolean()); });
}
void TfrmDesign::TopFrameChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetTopFrame(V.AsBoolean()); });
}
void TfrmDesign::RightFrameChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetRightFrame(V.AsBoolean()); });
}
void TfrmDesign::BottomFrameChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetBottomFrame(V.AsBoolean()); });
}
// Despite the handler's name, the value goes to the cell's TileGraphic attribute.
void TfrmDesign::TitleGraphicChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetTileGraphic(V.AsBoolean()); });
}
void TfrmDesign::StretchChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetStretch(V.AsBoolean()); });
}
void TfrmDesign::StretchFineChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetStretchFine(V.AsBoolean()); });
}
void TfrmDesign::TagChange(const Variant& V) {
    ApplyToCells(crUnbracketed, [&](TCellInfo* C) { C->SetTag(V.AsWideString()); });
}
void TfrmDesign::VerticalFontChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetVerticalText(V.AsBoolean()); });
}
void TfrmDesign::LeftFrameWidthChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetLeftFrameWidth(V.AsInteger()); });
}
void TfrmDesign::TopFrameWidthChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetTopFrameWidth(V.AsInteger()); });
}
void TfrmDesign::RightFrameWidthChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetRightFrameWidth(V.AsInteger()); });
}
void TfrmDesign::BottomFrameWidthChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetBottomFrameWidth(V.AsInteger()); });
}
void TfrmDesign::LeftFrameColorChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetLeftFrameColor(TColor(V.AsInteger())); });
}
void TfrmDesign::TopFrameColorChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetTopFrameColor(TColor(V.AsInteger())); });
}
void TfrmDesign::RightFrameColorChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetRightFrameColor(TColor(V.AsInteger())); });
}
void TfrmDesign::BottomFrameColorChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetBottomFrameColor(TColor(V.AsInteger())); });
}
void TfrmDesign::LeftFrameStyleChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetLeftFrameStyle(TPenStyle(V.AsInteger())); });
}
void TfrmDesign::TopFrameStyleChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetTopFrameStyle(TPenStyle(V.AsInteger())); });
}
void TfrmDesign::RightFrameStyleChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetRightFrameStyle(TPenStyle(V.AsInteger())); });
}
void TfrmDesign::BottomFrameStyleChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetBottomFrameStyle(TPenStyle(V.AsInteger())); });
}
void TfrmDesign::BiasStyleChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetBiasStyle(TPenStyle(V.AsInteger())); });
}
void TfrmDesign::BiasWidthChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetBiasWidth(V.AsInteger()); });
}
void TfrmDesign::TransparentColorChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetTransparentColor(TColor(V.AsInteger())); });
}
void TfrmDesign::VerAlignMentChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetVerAlignment(TVerAlignment(V.AsInteger())); });
}
void TfrmDesign::TransparentChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetTransparent(V.AsBoolean()); });
}
void TfrmDesign::ComboItemHeightChange(const Variant& V) {
    ApplyToCells(crUnbracketed, [&](TCellInfo* C) { C->SetComboItemHeight(V.AsInteger()); });
}
// The reach is chosen anew at each commit from the grid's present image list; either choice writes
// the index to the same cells.
void TfrmDesign::ImageIndexChange(const Variant& V) {
    // Without an image list nothing is drawn differently, so no repaint is deferred.
    ApplyToCells(RyxGrid1->GetImages() ? crBracketed : crUnbracketed,
                 [&](TCellInfo* C) { C->SetImageIndex(V.AsInteger()); });
}
void TfrmDesign::Ctl3DChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetCtl3D(V.AsBoolean()); });
}
void TfrmDesign::CursorChange(const Variant& V) {
    ApplyToCells(crUnbracketed, [&](TCellInfo* C) { C->SetCursor(TCursor(V.AsInteger())); });
}
void TfrmDesign::HintChange(const Variant& V) {
    ApplyToCells(crUnbracketed, [&](TCellInfo* C) { C->SetHint(V.AsWideString()); });
}
void TfrmDesign::ItemIndexChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetItemIndex(V.AsInteger()); });
}
// The value is read as a double, so a step such as 0.25 keeps its fraction.
void TfrmDesign::IncrementChange(const Variant& V) {
    ApplyToCells(crUnbracketed, [&](TCellInfo* C) { C->SetIncrement(V.AsDouble()); });
}
void TfrmDesign::BrushStyleChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetBrushStyle(TBrushStyle(V.AsInteger())); });
}
void TfrmDesign::TrimZeroChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetTrimZero(V.AsBoolean()); });
}
// crMarkEach sets FModified itself after the writes, so the change is recorded even if this
// handler is called without going through OnModify. ValueUnCheckedChange works the same way.
void TfrmDesign::ValueCheckedChange(const Variant& V) {
    ApplyToCells(crMarkEach, [&](TCellInfo* C) { C->SetValueChecked(V.AsWideString()); });
}
void TfrmDesign::ValueUnCheckedChange(const Variant& V) {
    ApplyToCells(crMarkEach, [&](TCellInfo* C) { C->SetValueUnChecked(V.AsWideString()); });
}
// The field name stays with the current cell; a selected block does not receive it.
void TfrmDesign::CellFieldNameChange(const Variant& V) {
    ApplyToCells(crCurrentOnly, [&](TCellInfo* C) { C->SetFieldName(V.AsWideString()); });
}
void TfrmDesign::FontAngleChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetFontAngle(V.AsInteger()); });
}
void TfrmDesign::ShrinkToFitChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetShrinkToFit(V.AsBoolean()); });
}
void TfrmDesign::VerticalTextSpaceChange(const Variant& V) {
    ApplyToCells(crBracketed, [&](TCellInfo* C) { C->SetVerticalTextSpace(V.AsInteger()); });
}
void TfrmDesign::PrintableChange(const Variant& V) {
    ApplyToCells(crUnbracketed, [&](TCellInfo* C) { C->SetPrintable(V.AsBoolean()); });
}
void TfrmDesign::PrintCurrencyLineChange(const Variant& V) {
    ApplyToCells(crUnbracketed, [&](TCellInfo* C) { C->SetPrintCurrencyLine(V.AsBoolean()); });
}
void TfrmDesign::ShowCurrencyLineChange(const Variant& V) {
    ApplyToCells(crUnbracketed, [&](TCellInfo* C) { C->SetShowCurrencyLine(V.AsBoolean()); });
}
void TfrmDesign::TabNextColChange(const Variant& V) {
    ApplyToCells(crUnbracketed, [&](TCellInfo* C) { C->SetTabNextCol(V.AsInteger()); });
}
void TfrmDesign::TabNextRowChange(const Variant& V) {
    ApplyToCells(crUnbracketed, [&](TCellInfo* C) { C->SetTabNextRow(V.AsInteger()); });
}
void TfrmDesign::DropDownCountChange(const Variant& V) {
    ApplyToCells(crUnbracketed, [&](TCellInfo* C) { C->SetDropDownCount(V.AsInteger()); });
}
void TfrmDesign::CharCaseChange(const Variant& V) {
    ApplyToCells(crUnbracketed, [&](TCellInfo* C) { C->SetCharCase(TEditCharCase(V.AsInteger())); });
}

// --- Editor buttons -----------------------------------------------------------------------------

void TfrmDesign::SelFont(TObject*) {
    if (!HasCurrentCell()) {
        MessageBox(SNeedSelectACell(), SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    // The dialog object is reused between calls, so it is loaded with the current cell's font
    // first. Otherwise it would open with the font left from its last use, and confirming would
    // spread that one.
    FontDialog->GetFont()->Assign(RyxGrid1->GetSelCell()->GetFont());
    // Cancelling skips the whole branch, so neither the cells nor the modified state change.
    if (FontDialog->Execute()) {
        SetModifiedTrue();
        TCellInfo* current = RyxGrid1->GetSelCell();
        // The complete font is assigned to each cell reached, so cells of the block lose whatever
        // differed in their own fonts, not just the attribute the user changed. The toolbar
        // follows only when the current cell is written.
        ReachCells(crBracketed, [&](TCellInfo* C) {
            C->GetFont()->Assign(FontDialog->GetFont());
            if (C == current) UpdateToolBarControl(C);
        });
    }
    // The focus goes back to the grid after both OK and Cancel.
    FocusGrid();
}

void TfrmDesign::SelGraphic(TObject*) {
    if (!HasCurrentCell()) {
        MessageBox(SNeedSelectACell(), SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    // The unique_ptr frees the editor on every way out. The lambda below reads its picture only
    // while ReachCells runs, when the editor still exists.
    auto editor = std::make_unique<TPictureEditor>(this);
    editor->SetPicture(RyxGrid1->GetSelCell()->GetGraphic());
    if (!editor->Execute()) return;
    SetModifiedTrue();
    // Assign copies the picture into each cell's own graphic object, so no cell depends on the
    // editor, which is gone once this handler returns.
    ReachCells(crBracketed, [&](TCellInfo* C) { C->GetGraphic()->Assign(editor->GetPicture()); });
}

void TfrmDesign::SelItems(TObject*) {
    if (!HasCurrentCell()) {
        MessageBox(SNeedSelectACell(), SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    auto form = std::make_unique<TItemEditForm>(this);
    form->SetCaption(SStringsEditor());
    // The memo starts with the current cell's items only; items that differ in other cells of the
    // block are not shown.
    form->Memo->GetLines()->Assign(RyxGrid1->GetSelCell()->GetItems());
    if (form->ShowModal() != mrOk) return;
    SetModifiedTrue();
    // After OK the memo's lines replace the whole item list of each cell reached. With the current
    // cell holding A and B and a block cell holding C, confirming unchanged leaves A and B in
    // both.
    ReachCells(crBracketed, [&](TCellInfo* C) { C->GetItems()->Assign(form->Memo->GetLines()); });
}

}  // namespace tarvex
