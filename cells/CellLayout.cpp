// The cell's layout and presentation attributes (margins, picture alignment, list and
// hint attributes, printing flags, the 3-D look), its printed rectangle, and the indexes
// of its neighbours in the grid's cell list.
#include "CellInfo.h"
#include "CellColumn.h"
#include "ObjList.h"
#include "../columns/RyxColumn.h"
#include "../grid/GridUpdateHold.h"
#include "../grid/RyxGrid.h"
#include "../platform/vcl/ImgList.h"

namespace tarvex {

// Reads a cell's presentation attributes from its own record FData or, while there is none, from
// the column that DefaultsColumn() returns, and writes them through setters that first compare
// with the value in effect. A write that changes nothing therefore gives the cell no record, while
// a real change makes sure of one before storing and repaints where the look on screen depends on
// it. The rest is about position. The printed rectangle of a covered cell is that of its merge
// master, and neighbours are found as indexes counted row by row, with -1 for a place outside the
// grid.
TAlignment TCellInfo::GetGraphicHorAlignment() const {
    return static_cast<TAlignment>(Packed(cbGraphicHorAlign, DefaultsColumn()->GetGraphicHorAlignment()));
}
void TCellInfo::SetGraphicHorAlignment(TAlignment Value) {
    if (GetGraphicHorAlignment() != Value) StorePacked(cbGraphicHorAlign, Value, true);
}

TVerAlignment TCellInfo::GetGraphicVerAlignment() const {
    return static_cast<TVerAlignment>(Packed(cbGraphicVerAlign, DefaultsColumn()->GetGraphicVerAlignment()));
}
void TCellInfo::SetGraphicVerAlignment(TVerAlignment Value) {
    if (GetGraphicVerAlignment() != Value) StorePacked(cbGraphicVerAlign, Value, true);
}

// The eight margins: two to a 32-bit word, low half first.
Word TCellInfo::GetTextLMargin() const { return FData ? TCellRec::Lo(FData->tmData1) : DefaultsColumn()->GetTextLMargin(); }
// Left and top share tmData1, right and bottom share tmData2, and the picture margins lie the same
// way in gmData1 and gmData2. Once FData exists the column is no longer asked, so a later change
// of the column's margins does not reach such a cell.
Word TCellInfo::GetTextTMargin() const { return FData ? TCellRec::Hi(FData->tmData1) : DefaultsColumn()->GetTextTMargin(); }
Word TCellInfo::GetTextRMargin() const { return FData ? TCellRec::Lo(FData->tmData2) : DefaultsColumn()->GetTextRMargin(); }
Word TCellInfo::GetTextBMargin() const { return FData ? TCellRec::Hi(FData->tmData2) : DefaultsColumn()->GetTextBMargin(); }
Word TCellInfo::GetGraphicLMargin() const { return FData ? TCellRec::Lo(FData->gmData1) : DefaultsColumn()->GetGraphicLMargin(); }
Word TCellInfo::GetGraphicTMargin() const { return FData ? TCellRec::Hi(FData->gmData1) : DefaultsColumn()->GetGraphicTMargin(); }
Word TCellInfo::GetGraphicRMargin() const { return FData ? TCellRec::Lo(FData->gmData2) : DefaultsColumn()->GetGraphicRMargin(); }
Word TCellInfo::GetGraphicBMargin() const { return FData ? TCellRec::Hi(FData->gmData2) : DefaultsColumn()->GetGraphicBMargin(); }

namespace {
// Get reads the margin in effect and Store writes one half of a record word; CheckNil has to run
// before GetData is dereferenced. With a left margin of 3 and a top margin of 2, tmData1 is
// 0x00020003; setting the top to 5 makes it 0x00050003 and leaves the left alone.
template <class Get, class Store>
void SetMargin(TCellInfo* C, Word Value, Get G, Store S) {
    if (G() == Value) return;
    C->CheckNil();
    S(*C->GetData());
    C->DrawSelf();
}
}  // namespace

// The lambdas capture by reference, which holds because SetMargin runs them before it returns and
// keeps neither.
void TCellInfo::SetTextLMargin(Word V) { SetMargin(this, V, [&] { return GetTextLMargin(); }, [&](TCellRec& r) { TCellRec::SetLo(r.tmData1, V); }); }
void TCellInfo::SetTextTMargin(Word V) { SetMargin(this, V, [&] { return GetTextTMargin(); }, [&](TCellRec& r) { TCellRec::SetHi(r.tmData1, V); }); }
void TCellInfo::SetTextRMargin(Word V) { SetMargin(this, V, [&] { return GetTextRMargin(); }, [&](TCellRec& r) { TCellRec::SetLo(r.tmData2, V); }); }
void TCellInfo::SetTextBMargin(Word V) { SetMargin(this, V, [&] { return GetTextBMargin(); }, [&](TCellRec& r) { TCellRec::SetHi(r.tmData2, V); }); }
void TCellInfo::SetGraphicLMargin(Word V) { SetMargin(this, V, [&] { return GetGraphicLMargin(); }, [&](TCellRec& r) { TCellRec::SetLo(r.gmData1, V); }); }
void TCellInfo::SetGraphicTMargin(Word V) { SetMargin(this, V, [&] { return GetGraphicTMargin(); }, [&](TCellRec& r) { TCellRec::SetHi(r.gmData1, V); }); }
void TCellInfo::SetGraphicRMargin(Word V) { SetMargin(this, V, [&] { return GetGraphicRMargin(); }, [&](TCellRec& r) { TCellRec::SetLo(r.gmData2, V); }); }
void TCellInfo::SetGraphicBMargin(Word V) { SetMargin(this, V, [&] { return GetGraphicBMargin(); }, [&](TCellRec& r) { TCellRec::SetHi(r.gmData2, V); }); }

Integer TCellInfo::GetComboItemHeight() const {
    return FData ? FData->FComboItemHeight : DefaultsColumn()->GetComboItemHeight();
}
void TCellInfo::SetComboItemHeight(Integer Value) {
    if (GetComboItemHeight() == Value) return;
    CheckNil();
    // The record keeps 16 bits of the height, so only values from 0 to 65535 read back as they
    // were given.
    FData->FComboItemHeight = static_cast<uint16_t>(Value);
}

Integer TCellInfo::GetImageIndex() const { return FData ? FData->FImageIndex : DefaultsColumn()->GetImageIndex(); }
void TCellInfo::SetImageIndex(Integer Value) {
    if (GetImageIndex() == Value) return;
    CheckNil();
    FData->FImageIndex = Value;
    // Without an image list in the grid the index is only stored, and no repaint is asked for.
    if (FOwner->GetImages()) DrawSelf();
}

TCursor TCellInfo::GetCursor() const { return FData ? FData->FCursor : DefaultsColumn()->GetCursor(); }
void TCellInfo::SetCursor(TCursor Value) {
    if (GetCursor() == Value) return;
    CheckNil();
    FData->FCursor = Value;
}

TBrushStyle TCellInfo::GetBrushStyle() const {
    return static_cast<TBrushStyle>(Packed(cbBrushStyle, DefaultsColumn()->GetBrushStyle()));
}
void TCellInfo::SetBrushStyle(TBrushStyle Value) {
    if (GetBrushStyle() != Value) StorePacked(cbBrushStyle, Value, true);
}

Integer TCellInfo::GetFontAngle() const { return FData ? FData->FFontAngle : DefaultsColumn()->GetFontAngle(); }
void TCellInfo::SetFontAngle(Integer Value) {
    if (GetFontAngle() == Value) return;
    CheckNil();
    FData->FFontAngle = Value;
    DrawSelf();
}

Integer TCellInfo::GetVerticalTextSpace() const {
    return FData ? FData->FVerticalTextSpace : DefaultsColumn()->GetVerticalTextSpace();
}
void TCellInfo::SetVerticalTextSpace(Integer Value) {
    if (GetVerticalTextSpace() == Value) return;
    CheckNil();
    FData->FVerticalTextSpace = Value;
    DrawSelf();
}

bool TCellInfo::GetShrinkToFit() const { return Bool(cbShrinkToFit, DefaultsColumn()->GetShrinkToFit()); }
void TCellInfo::SetShrinkToFit(bool Value) {
    if (GetShrinkToFit() != Value) StoreBool(cbShrinkToFit, Value, true);
}
bool TCellInfo::GetShowCurrencyLine() const { return Bool(cbShowCurrencyLine, DefaultsColumn()->GetShowCurrencyLine()); }
void TCellInfo::SetShowCurrencyLine(bool Value) {
    if (GetShowCurrencyLine() != Value) StoreBool(cbShowCurrencyLine, Value, true);
}
bool TCellInfo::GetPrintable() const { return Bool(cbPrintable, DefaultsColumn()->GetPrintable()); }
void TCellInfo::SetPrintable(bool Value) {
    if (GetPrintable() != Value) StoreBool(cbPrintable, Value, false);
}
bool TCellInfo::GetPrintCurrencyLine() const { return Bool(cbPrintCurrencyLine, DefaultsColumn()->GetPrintCurrencyLine()); }
void TCellInfo::SetPrintCurrencyLine(bool Value) {
    if (GetPrintCurrencyLine() != Value) StoreBool(cbPrintCurrencyLine, Value, false);
}

Integer TCellInfo::GetDropDownCount() const { return FData ? FData->FDropDownCount : DefaultsColumn()->GetDropDownCount(); }
void TCellInfo::SetDropDownCount(Integer Value) {
    if (GetDropDownCount() == Value) return;
    CheckNil();
    FData->FDropDownCount = Value;
}

TEditCharCase TCellInfo::GetCharCase() const {
    return static_cast<TEditCharCase>(Packed(cbCharCase, DefaultsColumn()->GetCharCase()));
}
void TCellInfo::SetCharCase(TEditCharCase Value) {
    if (GetCharCase() == Value) return;
    // The editor is hidden while the cell still has its old case; only then is the new one stored.
    HideEditor();
    StorePacked(cbCharCase, Value, false);
}

// Switching the look rewrites borders, frames and background in both directions. Off does not
// bring back what the cell had before: the four lines stay on, the frames go off but still get
// width 1 and their colours, and the background becomes white.
void TCellInfo::SetCtl3D(bool Value) {
    if (GetCtl3D() == Value) return;
    CheckNil();
    FData->SetBool(cbCtl3D, Value);
    FData->Set(cbBrushStyle, bsSolid);
    {
        // The hold covers all the setters below, and its block closes before DrawSelf, which
        // returns at once while the grid is updating. One repaint then shows the whole change.
        TCustomRyxGrid::TUpdateHold hold(FOwner);
        SetLeftLine(true);
        SetTopLine(true);
        SetRightLine(true);
        SetBottomLine(true);
        SetLeftFrame(Value);
        SetTopFrame(Value);
        SetRightFrame(Value);
        SetBottomFrame(Value);
        SetLeftFrameWidth(1);
        SetTopFrameWidth(1);
        SetRightFrameWidth(1);
        SetBottomFrameWidth(1);
        // White on the left and top and grey on the right and bottom make the cell look raised, as
        // if lit from the upper left.
        SetLeftFrameColor(0xFFFFFF);
        SetTopFrameColor(0xFFFFFF);
        SetRightFrameColor(0x808080);
        SetBottomFrameColor(0x808080);
        SetBackColor(Value ? clBtnFace : TColor(0xFFFFFF));
    }
    DrawSelf();
}

// --- Printed rectangle and neighbours ---------------------------------------------------------------

TRect TCellInfo::GetPrintRect() const {
    const TCustomRyxGrid* g = FOwner;
    if (GetNeedDraw()) {
        TRect r = g->GetCellPrintRect(FRow, FCol);
        // Left and top stay those of the cell itself, right and bottom come from the last cell of
        // its area. A cell at row 2, column 1 with 3 rows and 2 columns takes them from row 4,
        // column 2.
        if (GetRows() > 1 || GetCols() > 1) {
            const TRect last = g->GetCellPrintRect(FRow + GetRows() - 1, FCol + GetCols() - 1);
            r.Right = last.Right;
            r.Bottom = last.Bottom;
        }
        return r;
    }
    TCellInfo* m = g->PeekCell(GetMergeRow(), GetMergeCol());
    // A covered cell falls back to its own rectangle when its master is absent, is the cell itself
    // or is covered too. The last test also limits the recursion to one step, since the master
    // called below takes the branch above.
    if (!m || m == this || !m->GetNeedDraw()) return g->GetCellPrintRect(FRow, FCol);
    return m->GetPrintRect();
}

namespace {
// The range check must come before the arithmetic. In a grid of 5 columns, row 2, column 3 gives
// 13, but row 2, column -1 would give 9, which is the last cell of row 1 and no neighbour.
Integer IndexOf(const TCustomRyxGrid* G, Integer R, Integer C) {
    return G->ErrorRowCol(R, C) ? -1 : R * G->GetCols() + C;
}
}  // namespace

Integer TCellInfo::LeftCell() const { return IndexOf(FOwner, FRow, FCol - 1); }
Integer TCellInfo::TopCell() const { return IndexOf(FOwner, FRow - 1, FCol); }
// Right and bottom step over the cell's whole merged area: from column 1 with 3 columns the right
// neighbour is in column 4. Left and top need a single step, as the cell is the upper left corner
// of its area.
Integer TCellInfo::RightCell() const { return IndexOf(FOwner, FRow, FCol + GetCols()); }
Integer TCellInfo::BottomCell() const { return IndexOf(FOwner, FRow + GetRows(), FCol); }

// The ByIndex forms use this cell only to reach the grid. They start from the place Index stands
// for and step by one, whatever area the cell there spans.
Integer TCellInfo::LeftCellByIndex(Integer Index) const {
    return IndexOf(FOwner, FOwner->GetRowByIndex(Index), FOwner->GetColByIndex(Index) - 1);
}
Integer TCellInfo::TopCellByIndex(Integer Index) const {
    return IndexOf(FOwner, FOwner->GetRowByIndex(Index) - 1, FOwner->GetColByIndex(Index));
}
Integer TCellInfo::RightCellByIndex(Integer Index) const {
    return IndexOf(FOwner, FOwner->GetRowByIndex(Index), FOwner->GetColByIndex(Index) + 1);
}
Integer TCellInfo::BottomCellByIndex(Integer Index) const {
    return IndexOf(FOwner, FOwner->GetRowByIndex(Index) + 1, FOwner->GetColByIndex(Index));
}

TCellInfo* TCellInfo::GetLeftCell() const { return FOwner->GetCellByIndex(LeftCell()); }
TCellInfo* TCellInfo::GetTopCell() const { return FOwner->GetCellByIndex(TopCell()); }
TCellInfo* TCellInfo::GetRightCell() const { return FOwner->GetCellByIndex(RightCell()); }
TCellInfo* TCellInfo::GetBottomCell() const { return FOwner->GetCellByIndex(BottomCell()); }

}  // namespace tarvex
