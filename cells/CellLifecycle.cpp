// A cell's life: creation and destruction, copying one cell onto another, repainting
// itself, the change handlers of its own font, items and picture, marking the cells a
// merged area covers, and the rectangle it takes on screen.
#include <algorithm>

#include "CellInfo.h"
#include "CellColumn.h"
#include "CellReference.h"
#include "CellParts.h"
#include "NameList.h"
#include "ObjList.h"
#include "../columns/RyxColumn.h"
#include "../grid/GridCellState.h"
#include "../grid/GridCellSupport.h"
#include "../grid/GridUpdateHold.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

// Carries a cell from construction to the return of its memory, and keeps the grid's tables,
// screen and merged areas in step with it. A new cell has only an owner, a position and an empty
// text; the record FData and the parts behind FParts are added when needed, and the copy functions
// choose between a light and a full copy partly by whether records are there. FullCopy fills the
// record under an update hold, goes through setters where other cells are concerned, and repaints
// once at the end. Destruction and MoveTo both start with LeaveOwner, which needs the old
// position, text and record intact.
TCellInfo::TCellInfo(TCustomRyxGrid* AOwner, Integer ARow, Integer ACol)
    : FOwner(AOwner), FRow(ARow), FCol(ACol), FText() {}

TCellInfo::~TCellInfo() {
    // This has to be first: it looks the cell up by its position, text and name, all of which are
    // still whole here.
    LeaveOwner();
    if (TCellParts* p = FParts.Parts()) {
        // The parts are freed only after this body, with FParts. Clearing the handlers first keeps
        // a font, list or picture that changes while it is being freed from calling into a cell
        // that is half gone.
        if (p->Font) p->Font->OnChange = nullptr;
        if (p->Items) p->Items->OnChange = nullptr;
        if (p->Graphic) p->Graphic->OnChange = nullptr;
    }
    // Only an own font is unhooked. A shared one does not belong to the cell and outlives it.
    if (TFont* own = FParts.Own()) own->OnChange = nullptr;
    DropShared();
    // The text is ended by hand and last, because LeaveOwner above still reads it.
    FText.~WideString();
}

void TCellInfo::Free(TCellInfo* Cell, TBlockReturns& Blocks) noexcept {
    if (!Cell) return;
    // Every cell is a block of the pool: the class has no larger kind (operator new).
    Cell->~TCellInfo();
    // Only raw memory is handed over here, as the destructor has already run; the caller must not
    // use the pointer again.
    Blocks.Give(Cell);
}

void TCellInfo::LeaveOwner() {
    TCustomRyxGrid* g = FOwner;
    // A grid that is being destroyed skips these removals from its merge and formula lists. The
    // removal of the cell's name below stands outside the test and runs in both cases.
    if (!g->GetDestroying()) {
        g->DeleteMergeCell(this);
        g->DeleteFormulaCell(this);
        // A text of the cell's own goes as it lies, uncopied: every cell of a sheet being freed
        // passes here.
        if (FSharedText) g->DeleteFormulaCellList(FRow, FCol, StoredText(), false);
        else g->DeleteFormulaCellList(FRow, FCol, FText, false);
    }
    if (FData) TCustomRyxGrid::TCellSupport(*g).RemoveCellName(FData->Text(&TCellTexts::Name), this);
}

// --- Copy into another grid ----------------------------------------------------------------------

bool TCellInfo::CopiesPlain() const {
    // The record of a bare cell holds its column's values past the texts, and no font, items,
    // picture or rich text: the reader then takes the text alone when the other texts are
    // empty and the text is no formula. Without bound fields and an open editor, the record's
    // text is the stored one and its mask the column's. An empty text, which the grid's
    // OnGetText may fill, is left to the record.
    if (!IsBare() || FSharedText || FText.empty() || IsFormulaText(FText)) return false;
    if (FOwner->GetBinding() || FOwner->GetEditorMode()) return false;
    const TRyxColumn* c = DefaultsColumn();
    return c->GetTag().empty() && c->GetMask().empty();
}

TCellInfo* TCellInfo::PlainCopy(TCustomRyxGrid* AOwner, Integer ARow, Integer ACol, TBlockBatch& Blocks) const {
    // A block of the pool, which TCellInfo's operator delete gives back.
    return CopyPlainInto(::new (Blocks.Take()) TCellInfo(AOwner, ARow, ACol));
}

TCellInfo* TCellInfo::PlainCopy(TCustomRyxGrid* AOwner, Integer ARow, Integer ACol) const {
    return CopyPlainInto(new TCellInfo(AOwner, ARow, ACol));
}

// Carries over the text and nothing else, so CopiesPlain must have said yes for this cell
// beforehand, as TCellList::Settle makes sure. For another cell its attributes would be lost
// without notice.
TCellInfo* TCellInfo::CopyPlainInto(TCellInfo* Cell) const {
    if (!FText.empty()) Cell->FText.assign(FText.data(), FText.size());
    return Cell;
}

void TCellInfo::MoveTo(TCustomRyxGrid* AOwner, Integer ARow, Integer ACol) {
    // The old grid is left before the three fields change, since LeaveOwner finds the entries to
    // remove through them. Nothing is entered in the new grid's tables here.
    LeaveOwner();
    FOwner = AOwner;
    FRow = ARow;
    FCol = ACol;
}

// The slot is one word holding one of three things, told apart by its low bits: parts with no
// mark, a shared font with 1, an own font with 2. At most one of the two deletes therefore has
// something to free, and a shared font is never freed here.
TCellPartsSlot::~TCellPartsSlot() {
    delete Parts();
    delete Own();
}

void TCellPartsSlot::SetParts(std::unique_ptr<TCellParts> Value) {
    // What the slot held is freed before the new value goes in. Anything that is to survive must
    // be taken out first, which is what TakeOwn is for.
    delete Parts();
    delete Own();
    FBits = reinterpret_cast<uintptr_t>(Value.release());
}

void TCellPartsSlot::SetShared(TFont* Value) {
    delete Parts();
    delete Own();
    // The mark uses a bit that is zero in an aligned pointer: a font at 0x1000 is kept as 0x1001
    // here and as 0x1002 by SetOwn. A null font leaves the slot empty, without a mark.
    FBits = Value ? reinterpret_cast<uintptr_t>(Value) | 1 : 0;
}

void TCellPartsSlot::SetOwn(std::unique_ptr<TFont> Value) {
    delete Parts();
    delete Own();
    FBits = Value ? reinterpret_cast<uintptr_t>(Value.release()) | 2 : 0;
}

std::unique_ptr<TFont> TCellPartsSlot::TakeOwn() {
    std::unique_ptr<TFont> own(Own());
    // The slot is emptied only if it held an own font, so parts or a shared font stay in place.
    // Without the reset, the slot and the caller would both free the same font.
    if (own) FBits = 0;
    return own;
}

void TCellInfo::SetCellAdapter(std::shared_ptr<ICellAdapter> Value) {
    // Clearing the adapter of a cell without parts returns here, so that no parts are made just to
    // hold a null.
    if (!FParts.Parts() && !Value) return;
    std::shared_ptr<ICellAdapter>& adapter = Parts().Adapter;
    // The old adapter is let go before the new one is stored, and the new one is already in its
    // place when Attach is called.
    if (adapter) adapter->Detach();
    adapter = std::move(Value);
    if (adapter) adapter->Attach(this);
}

TCellParts& TCellInfo::Parts() {
    if (TCellParts* p = FParts.Parts()) return *p;
    // A shared font becomes the cell's own here; an own font moves, and stays where it is.
    if (FParts.Shared()) GetFont();
    auto parts = std::make_unique<TCellParts>();
    // The own font must leave the slot before SetParts, which would otherwise delete it. The same
    // TFont object goes on inside the parts, so pointers to it stay valid.
    parts->Font = FParts.TakeOwn();
    FParts.SetParts(std::move(parts));
    return *FParts.Parts();
}
TFont* TCellInfo::FontPart() const {
    // Once there are parts, their font is the answer even if it is null: the slot cannot hold a
    // separate font beside them.
    if (const TCellParts* p = FParts.Parts()) return p->Font.get();
    if (TFont* own = FParts.Own()) return own;
    return FParts.Shared();
}
TRyxStrings* TCellInfo::ItemsPart() const { return FParts.Parts() ? FParts.Parts()->Items.get() : nullptr; }
TPicture* TCellInfo::GraphicPart() const { return FParts.Parts() ? FParts.Parts()->Graphic.get() : nullptr; }
TMemoryStream* TCellInfo::RichPart() const { return FParts.Parts() ? FParts.Parts()->RichStream.get() : nullptr; }
TMemoryStream* TCellInfo::GetRichStream() const { return RichPart(); }
TObject* TCellInfo::GetObj() const { return FParts.Parts() ? FParts.Parts()->Object : nullptr; }
void TCellInfo::SetObj(TObject* Value) {
    // Setting null on a cell without parts does nothing, which saves making them.
    if (FParts.Parts() || Value) Parts().Object = Value;
}

// --- Copy ----------------------------------------------------------------------------------------

void TCellInfo::CopyRich(TCellInfo* Source) {
    // A source without a rich stream changes nothing: a stream the target already has is kept.
    if (!Source->RichPart()) return;
    if (!RichPart()) {
        // An empty source stream is no reason to make parts and a stream for a target that has
        // none. A target that has a stream is still cleared below.
        if (Source->RichPart()->GetSize() == 0) return;
        Parts().RichStream = std::make_unique<TMemoryStream>();
    }
    RichPart()->Clear();
    // A count of 0 asks a VCL stream for the whole source from its start, wherever its position
    // was.
    RichPart()->CopyFrom(Source->RichPart(), 0);
}

void TCellInfo::CopyParts(TCellInfo* Source) {
    // Font, items and picture follow one pattern: what the source has is copied, what only the
    // target has is put back to the grid's font, an empty list or no picture, and what neither has
    // is not created. The object and the adapter in the parts are not copied.
    if (Source->PeekFont()) GetFont()->Assign(Source->FontPart());
    else if (PeekFont()) GetFont()->Assign(FOwner->GetFont());
    if (Source->PeekItems()) GetItems()->Assign(Source->ItemsPart());
    else if (PeekItems()) ItemsPart()->Clear();
    if (Source->PeekGraphic()) SetGraphic(Source->GraphicPart());
    else if (PeekGraphic()) GraphicPart()->SetGraphic(nullptr);
}

// Brings over text, rich text and parts only. Record attributes, borders and spans of the target
// stay, so Assign and InternalAssign use it where the target has no record or has just been reset.
void TCellInfo::LightCopy(TCellInfo* Source) {
    SetText(Source->GetText());
    CopyRich(Source);
    CopyParts(Source);
}

// Copies the values in effect, as the source's getters give them, so what the source takes from
// its column ends up in the target's own record. With Internal set, the target keeps its row and
// column span, and the top and bottom lines are read through InternalTopLine and
// InternalBottomLine. The name is not copied in either case.
void TCellInfo::FullCopy(TCellInfo* Source, bool Internal) {
    TCustomRyxGrid* g = FOwner;
    // The record must exist before FData is dereferenced for r below.
    CheckNil();
    {
        TCustomRyxGrid::TUpdateHold hold(g, true);
        TCellRec& r = *FData;
        r.SetBool(cbReadOnly, Source->GetReadOnly());
        r.SetBool(cbFixCell, Source->GetFixCell());
        r.SetBool(cbWordWrap, Source->GetWordWrap());
        r.SetBool(cbAutoHeight, Source->GetAutoHeight());
        r.SetBool(cbParentFont, Source->GetSetParentFont());
        r.SetBool(cbChecked, Source->GetChecked());
        r.SetBool(cbThousandSeparators, Source->GetThousandSeparators());
        r.SetBool(cbDirectInput, Source->GetDirectInput());
        r.SetBool(cbTileGraphic, Source->GetTileGraphic());
        r.SetBool(cbStretchFine, Source->GetStretchFine());
        r.SetBool(cbStretch, Source->GetStretch());
        r.SetBool(cbVerticalText, Source->GetVerticalText());
        r.SetBool(cbTransparent, Source->GetTransparent());

        r.Set(cbPasswordChar, static_cast<uint8_t>(Source->GetPasswordChar()));
        r.Set(cbHorAlignment, Source->GetAlignment());
        r.Set(cbCellType, Source->GetCellType());
        r.Set(cbGraphicHorAlign, Source->GetGraphicHorAlignment());
        r.Set(cbGraphicVerAlign, Source->GetGraphicVerAlignment());
        TCellRec::SetLo(r.tmData1, Source->GetTextLMargin());
        TCellRec::SetHi(r.tmData1, Source->GetTextTMargin());
        TCellRec::SetLo(r.tmData2, Source->GetTextRMargin());
        TCellRec::SetHi(r.tmData2, Source->GetTextBMargin());
        TCellRec::SetLo(r.gmData1, Source->GetGraphicLMargin());
        TCellRec::SetHi(r.gmData1, Source->GetGraphicTMargin());
        TCellRec::SetLo(r.gmData2, Source->GetGraphicRMargin());
        TCellRec::SetHi(r.gmData2, Source->GetGraphicBMargin());
        r.Set(cbValueType, Source->GetValueType());
        r.Set(cbBiasDirection, Source->GetBiasDirection());
        r.Set(cbBiasStyle, Source->GetBiasStyle());
        r.Set(cbVerAlignment, Source->GetVerAlignment());
        r.FBackColor = Source->GetBackColor();
        r.FBiasColor = Source->GetBiasColor();
        r.FTransparentColor = Source->GetTransparentColor();
        // Values are brought into the range of their field before the cast to unsigned: digits of
        // -1 become 0 and 300 becomes 255, a negative maximum length becomes 0, and a bias width
        // of 5 becomes 3.
        r.Set(cbDigits, static_cast<uint32_t>(std::clamp(Source->GetDigits(), 0, 255)));
        r.FMaxLength = static_cast<uint32_t>(std::max(Source->GetMaxLength(), 0));
        r.Set(cbBiasWidth, static_cast<uint32_t>(std::clamp(Source->GetBiasWidth(), 0, 3)));

        if (!Internal) {
            SetRows(Source->GetRows());
            SetCols(Source->GetCols());
        }
        SetText(Source->GetText());
        CopyRich(Source);

        // The record is fetched afresh, because the setters since r was taken run code of their
        // own; r is not used after them.
        TCellRec& q = *FData;
        q.SetText(&TCellTexts::LeftText, Source->GetLeftText());
        q.SetText(&TCellTexts::RightText, Source->GetRightText());
        q.SetText(&TCellTexts::Mask, Source->GetMask());
        q.SetText(&TCellTexts::Tag, Source->GetTag());
        q.FComboItemHeight = static_cast<uint16_t>(Source->GetComboItemHeight());
        q.FImageIndex = Source->GetImageIndex();
        q.SetBool(cbCtl3D, Source->GetCtl3D());
        q.FCursor = Source->GetCursor();
        q.SetText(&TCellTexts::Hint, Source->GetHint());
        q.FItemIndex = Source->GetItemIndex();
        q.FIncrement = Source->GetIncrement();
        q.FFormulaValue = Source->GetFormulaValue();
        q.Set(cbBrushStyle, Source->GetBrushStyle());
        q.SetText(&TCellTexts::ValueChecked, Source->GetValueChecked());
        q.SetText(&TCellTexts::ValueUnChecked, Source->GetValueUnChecked());
        q.SetText(&TCellTexts::NumberFormat, Source->GetNumberFormat());
        q.SetBool(cbTrimZero, Source->GetTrimZero());
        q.FFontAngle = Source->GetFontAngle();
        if (!Internal) SetNumber(Source->GetIsNumber());
        q.SetBool(cbShrinkToFit, Source->GetShrinkToFit());
        q.SetBool(cbPrintable, Source->GetPrintable());
        q.SetBool(cbPrintCurrencyLine, Source->GetPrintCurrencyLine());
        q.FVerticalTextSpace = Source->GetVerticalTextSpace();
        // The first argument picks the half: true stores the next row, false the next column.
        q.SetTabNext(true, Source->GetTabNextRow());
        q.SetTabNext(false, Source->GetTabNextCol());
        q.SetBool(cbShowCurrencyLine, Source->GetShowCurrencyLine());
        q.FDropDownCount = Source->GetDropDownCount();
        q.Set(cbCharCase, Source->GetCharCase());
        if (Internal) SetNumber(Source->GetIsNumber());
        SetFieldName(Source->GetFieldName());

        CopyParts(Source);

        // Through the border setters, so that the neighbours take the shared sides.
        SetBottomLine(Internal ? Source->InternalBottomLine() : Source->GetBottomLine());
        SetLeftLine(Source->GetLeftLine());
        SetTopLine(Internal ? Source->InternalTopLine() : Source->GetTopLine());
        SetRightLine(Source->GetRightLine());
        SetTopFrame(Source->GetTopFrame());
        SetBottomFrame(Source->GetBottomFrame());
        SetRightFrame(Source->GetRightFrame());
        SetLeftFrame(Source->GetLeftFrame());
        SetTopFrameStyle(Source->GetTopFrameStyle());
        SetLeftFrameStyle(Source->GetLeftFrameStyle());
        SetRightFrameStyle(Source->GetRightFrameStyle());
        SetBottomFrameStyle(Source->GetBottomFrameStyle());
        SetRightFrameColor(Source->GetRightFrameColor());
        SetLeftFrameColor(Source->GetLeftFrameColor());
        SetTopFrameColor(Source->GetTopFrameColor());
        SetBottomFrameColor(Source->GetBottomFrameColor());
        SetLeftFrameWidth(Source->GetLeftFrameWidth());
        SetBottomFrameWidth(Source->GetBottomFrameWidth());
        SetRightFrameWidth(Source->GetRightFrameWidth());
        SetTopFrameWidth(Source->GetTopFrameWidth());
    }
    // This stands outside the block because DrawSelf does nothing while the grid is updating; it
    // shows all the changes at once.
    DrawSelf();
}

// Tells whether C differs from a plain cell in a tested attribute, using the values in effect. A
// cell without a record whose column sets a left text margin of 5 instead of 3 therefore counts as
// different. The background is compared with the colour of this cell's grid, not of C's. The text
// is not tested, since the light copy carries it as well, and a null C gives false.
bool TCellInfo::notDefaultCell(const TCellInfo* C) const {
    if (!C) return false;
    const TColor GridColor = FOwner->GetColor();
    return C->GetReadOnly() || C->GetAlignment() != taLeftJustify || C->GetBackColor() != GridColor ||
           C->GetRows() != 1 || C->GetCols() != 1 || C->GetFixCell() || !C->GetLeftText().empty() ||
           !C->GetRightText().empty() || C->GetWordWrap() || !C->GetName().empty() || !C->GetMask().empty() ||
           C->GetAutoHeight() || C->GetCellType() != ctEdit || C->GetBiasColor() != 0 || C->GetChecked() ||
           !C->GetBottomLine() || !C->GetTopLine() || !C->GetLeftLine() || !C->GetRightLine() ||
           C->GetValueType() != vtString || C->GetDigits() != 2 || !C->GetThousandSeparators() ||
           C->GetPasswordChar() != 0 || C->GetMaxLength() != 0 || !C->GetDirectInput() || C->GetLeftFrame() ||
           C->GetTopFrame() || C->GetRightFrame() || C->GetBottomFrame() || C->GetTileGraphic() ||
           C->GetStretch() || C->GetStretchFine() || !C->GetTag().empty() || C->GetVerticalText() ||
           C->GetLeftFrameWidth() != 1 || C->GetTopFrameWidth() != 1 || C->GetRightFrameWidth() != 1 ||
           C->GetBottomFrameWidth() != 1 || C->GetLeftFrameColor() != 0 || C->GetTopFrameColor() != 0 ||
           C->GetRightFrameColor() != 0 || C->GetBottomFrameColor() != 0 || C->GetLeftFrameStyle() != psSolid ||
           C->GetTopFrameStyle() != psSolid || C->GetRightFrameStyle() != psSolid ||
           C->GetBottomFrameStyle() != psSolid || C->GetBiasDirection() != bdDown || C->GetBiasWidth() != 1 ||
           C->GetBiasStyle() != psSolid || C->GetVerAlignment() != vtaCenter || C->GetTransparentColor() != 0 ||
           C->GetTransparent() || C->GetComboItemHeight() != 13 || C->GetGraphicHorAlignment() != taCenter ||
           C->GetGraphicVerAlignment() != vtaCenter || C->GetTextLMargin() != 3 || C->GetTextTMargin() != 2 ||
           C->GetTextRMargin() != 4 || C->GetTextBMargin() != 2 || C->GetGraphicLMargin() != 4 ||
           C->GetGraphicTMargin() != 2 || C->GetGraphicRMargin() != 4 || C->GetGraphicBMargin() != 2 ||
           C->GetImageIndex() != -1 || C->GetCtl3D() || C->GetCursor() != crDefault || !C->GetHint().empty() ||
           C->GetItemIndex() != -1 || C->GetIncrement() != 1.0 || C->GetBrushStyle() != bsSolid ||
           !C->GetValueChecked().empty() || !C->GetValueUnChecked().empty();
}

void TCellInfo::Assign(TCellInfo* Source) {
    if (!Source || Source == this) return;
    // A cell holding a formula value is copied whole, value and number mark with it.
    if (!Source->FData.Empty() || !FData.Empty() || notDefaultCell(Source)) FullCopy(Source, false);
    else LightCopy(Source);
}

void TCellInfo::InternalAssign(TCellInfo* Source) {
    if (!Source || Source == this) return;
    // Unlike Assign, this does not ask notDefaultCell, so values that the source merely takes from
    // its column are not written into the target.
    if (Source->FData.Empty() && FData.Empty()) {
        LightCopy(Source);
        return;
    }
    if (Source->FData.Empty()) {
        {
            TCustomRyxGrid::TUpdateHold hold(FOwner, true);
            // The reset below forgets the name; the name table must forget it too.
            SetName(WideString());
            SetDefault();
            // The object lies in the parts and not in the record, so it is cleared separately.
            SetObj(nullptr);
            // This comes after the reset, so that what it brings is not wiped again.
            LightCopy(Source);
        }
        DrawSelf();
        return;
    }
    FullCopy(Source, true);
}

// --- Repaint ------------------------------------------------------------------------------------

void TCellInfo::DrawSelf() {
    TCustomRyxGrid* g = FOwner;
    // This test is what lets callers change many attributes under an update hold without flicker.
    // Drawing skipped here is not remembered, so such callers call DrawSelf again once the hold
    // has ended.
    if (TCustomRyxGrid::TCellState(*g).IsUpdating() || !g->HandleAllocated() || g->GetDestroying()) return;
    // RestoreFocus before the painting and DrawFocusRect after it belong together; no path below
    // leaves between them.
    g->RestoreFocus();
    TRect r = GetRect();
    TRect client = g->GetClientRect();
    // The part of the cell inside the client area: a cell from 90 to 150 in a client area 120 wide
    // gives 90 to 120. For a cell scrolled out of view the edges cross, the rectangle is empty and
    // UpdateCell is skipped.
    TRect vis = Rect(std::max(r.Left, client.Left), std::max(r.Top, client.Top), std::min(r.Right, client.Right),
                     std::min(r.Bottom, client.Bottom));
    if (!vis.IsEmpty()) g->UpdateCell(g->GetCanvas(), this, 0, 0, false, true);
    DrawOutCell();
    g->DrawFocusRect(g->GetCanvas());
}

void TCellInfo::ObjectChanged(TObject*) {
    // A cell that follows the parent font ignores changes of its own font object, and none are
    // shown while the grid is assigning. A cell without a record passes the first test.
    if ((FData && FData->GetBool(cbParentFont)) || TCustomRyxGrid::TCellState(*FOwner).GetAssigning()) return;
    DrawSelf();
    if (EditorOnCell(ectEdit)) FOwner->Editors().SetEditorFont(ectEdit, FontPart());
    else if (EditorOnCell(ectMemo)) FOwner->Editors().SetEditorFont(ectMemo, FontPart());
}

void TCellInfo::ItemsChange(TObject*) {
    const TCellType t = GetCellType();
    if (t == ctCombo) {
        // The index pointed into the old list and may mean another item now, so a combo cell loses
        // its choice. A radio button cell keeps its index and is only repainted.
        if (FData) FData->FItemIndex = -1;
        if (TCustomRyxGrid::TCellState(*FOwner).EditingCell(FRow, FCol))
            FOwner->Editors().SetEditorPickList(ItemsPart());
    }
    if (t == ctCombo || t == ctRadioButton) DrawSelf();
}

void TCellInfo::bmpChange(TObject*) {
    if (!TCustomRyxGrid::TCellState(*FOwner).GetAssigning()) DrawSelf();
}

// --- Merged areas -----------------------------------------------------------------------------

void TCellInfo::CalNeedDraw() {
    const Integer rows = GetRows(), cols = GetCols();
    if (cols < 2 && rows < 2) return;
    TCustomRyxGrid* g = FOwner;
    for (Integer j = 0; j < rows; ++j)
        for (Integer i = 0; i < cols; ++i) {
            // The master keeps its own marks and span; only the others are covered. For a master
            // at row 2, column 1 with 2 rows and 3 columns these are five cells, from row 2,
            // column 2 to row 3, column 3.
            if (i == 0 && j == 0) continue;
            // An area may reach past the grid's last row or column; those places have no cell to
            // mark.
            if (g->ErrorRowCol(FRow + j, FCol + i)) continue;
            TCellInfo* c = g->Cells(FRow + j, FCol + i);
            // The mark and the master's position live in the record, so each covered cell needs
            // one even if it had nothing of its own.
            c->CheckNil();
            c->FData->SetBool(cbNeedDraw, false);
            c->FData->FMergeRow = FRow;
            c->FData->FMergeCol = FCol;
            // A covered cell spans only itself, so that it does not act as the master of another
            // area.
            c->FData->FRows = 1;
            c->FData->FCols = 1;
        }
}

void TCellInfo::RestoreNeedDraw() {
    // The span is read from the cell itself, so this must run before its rows and columns are
    // changed; otherwise cells of the old area would stay covered.
    const Integer rows = GetRows(), cols = GetCols();
    if (cols < 2 && rows < 2) return;
    TCustomRyxGrid* g = FOwner;
    for (Integer j = 0; j < rows; ++j)
        for (Integer i = 0; i < cols; ++i) {
            // Places without a cell are passed over, as there is nothing to undo. The master is
            // not skipped here as it is in CalNeedDraw; it gets the same uncovered state.
            TCellInfo* c = g->PeekCell(FRow + j, FCol + i);
            if (!c) continue;
            c->CheckNil();
            c->FData->SetBool(cbNeedDraw, true);
            c->FData->FMergeRow = -1;
            c->FData->FMergeCol = -1;
        }
}

// --- Geometry -------------------------------------------------------------------------------------

TRect TCellInfo::GetFR() const { return FOwner->GetCellRect(FRow, FCol); }

TRect TCellInfo::GetRect() const {
    const TCustomRyxGrid* g = FOwner;
    if (!GetNeedDraw()) {
        TCellInfo* m = g->PeekCell(GetMergeRow(), GetMergeCol());
        // The own rectangle serves when no usable master is found. Requiring a master that draws
        // itself keeps two cells that name each other from calling back and forth without end.
        if (!m || m == this || !m->GetNeedDraw()) return g->GetCellRect(FRow, FCol);
        return m->GetRect();
    }
    TRect r = g->GetCellRect(FRow, FCol);
    const Integer rows = GetRows(), cols = GetCols();
    if (cols < 2 && rows < 2) return r;
    Integer lr = FRow + rows - 1, lc = FCol + cols - 1;
    const bool fixRows = g->CheckFixRowCount(), fixCols = g->CheckFixColCount();
    // A frozen master whose area reaches into the scrolled part ends at the frozen edge
    // while the rows (columns) it covers there are scrolled away.
    const Integer fixRowCount = g->GetFixRowCount(), fixColCount = g->GetFixColCount();
    const Integer top = g->GetTopRow(), left = g->GetLeftCol();
    // With 2 frozen rows, a master in row 1 spanning 3 rows ends in row 3. If the top scrolled row
    // is 6, row 3 is out of view and the area is cut to row 1; if it is 3, row 3 is visible and
    // the area keeps its end.
    if (fixRows && FRow <= fixRowCount - 1 && lr > fixRowCount - 1 && lr < top) lr = fixRowCount - 1;
    if (fixCols && FCol <= fixColCount - 1 && lc > fixColCount - 1 && lc < left) lc = fixColCount - 1;
    const TRect last = g->GetCellRect(lr, lc);
    r.Right = last.Right;
    r.Bottom = last.Bottom;
    Integer fr = FRow, fc = FCol;
    // A master below the frozen rows that is itself scrolled away starts at the first visible row.
    // From row 4 with 5 rows it ends in row 8, so with a top row of 6 the rectangle begins at row
    // 6.
    if (fixRows && FRow > fixRowCount - 1 && FRow < top && lr >= top) fr = top;
    if (fixCols && FCol > fixColCount - 1 && FCol < left && lc >= left) fc = left;
    if (fr != FRow || fc != FCol) {
        // Both edges come from one cell: an axis that needed no shift still has the master's own
        // row or column in fr or fc, so its edge does not move.
        const TRect first = g->GetCellRect(fr, fc);
        r.Left = first.Left;
        r.Top = first.Top;
    }
    return r;
}

bool TCellInfo::GetSelected() const { return TCustomRyxGrid::TCellState(*FOwner).InMultiSelection(FRow, FCol); }

}  // namespace tarvex
