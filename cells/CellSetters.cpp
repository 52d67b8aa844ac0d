// Writing a cell's attributes: the setters make the record on demand, store, keep an
// editor open on the cell in step and repaint the cell; the border setters keep the side
// two cells share identical on both; the span setters merge; SetText runs the bound
// field, the formulas and the events.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "CellInfo.h"
#include "CellParts.h"
#include "CellReference.h"
#include "NameList.h"
#include "ObjList.h"
#include "RyxConsts.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "../grid/GridBoundFields.h"
#include "../grid/GridCellState.h"
#include "../grid/GridCellSupport.h"
#include "../grid/GridFormulaSteps.h"
#include "../grid/GridUpdateHold.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/FloatText.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/MessageBox.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

// Makes no comparison of its own. Most setters compare through the getter first, so writing a
// value the cell already answers makes no record and causes no repaint. Pass Repaint as false when
// more has to happen before the cell is drawn, as in SetFixCell and SetWordWrap.
void TCellInfo::StoreBool(TCellBits B, bool Value, bool Repaint) {
    CheckNil();
    FData->SetBool(B, Value);
    if (Repaint) DrawSelf();
}

// The value goes in as given, so limiting it to what the cell may hold is the caller's part, as
// SetBiasWidth does.
void TCellInfo::StorePacked(TCellBits B, uint32_t Value, bool Repaint) {
    CheckNil();
    FData->Set(B, Value);
    if (Repaint) DrawSelf();
}

// Field is a member pointer that picks which of the cell's texts is replaced. There is no repaint
// here; SetTag, SetMask and SetName use it without one.
void TCellInfo::StoreText(WideString TCellTexts::*Field, const WideString& Value) {
    CheckNil();
    FData->SetText(Field, Value);
}

bool TCellInfo::EditorOnCell(int Kind) const {
    return FOwner->Editors().EditorShowing(static_cast<TEditControlType>(Kind), FRow, FCol);
}

// Closes the editor when it is editing this very cell; an editor open on another cell stays as it
// is.
void TCellInfo::HideEditor() {
    if (TCustomRyxGrid::TCellState(*FOwner).EditingCell(FRow, FCol)) FOwner->HideEditor();
}

// --- Plain setters --------------------------------------------------------------------------

void TCellInfo::SetAlignment(TAlignment Value) {
    if (GetAlignment() != Value) StorePacked(cbHorAlignment, Value, true);
}
void TCellInfo::SetVerAlignment(TVerAlignment Value) {
    if (GetVerAlignment() != Value) StorePacked(cbVerAlignment, Value, true);
}
// A colour has a record field of its own rather than packed bits, so the setter repeats the steps
// of StorePacked by hand.
void TCellInfo::SetBiasColor(TColor Value) {
    if (GetBiasColor() == Value) return;
    CheckNil();
    FData->FBiasColor = Value;
    DrawSelf();
}
void TCellInfo::SetBiasDirection(TBiasDirection Value) {
    if (GetBiasDirection() != Value) StorePacked(cbBiasDirection, Value, true);
}
void TCellInfo::SetBiasStyle(TPenStyle Value) {
    if (GetBiasStyle() != Value) StorePacked(cbBiasStyle, Value, true);
}
void TCellInfo::SetStretch(bool Value) {
    if (GetStretch() != Value) StoreBool(cbStretch, Value, true);
}
void TCellInfo::SetStretchFine(bool Value) {
    if (GetStretchFine() != Value) StoreBool(cbStretchFine, Value, true);
}
void TCellInfo::SetTileGraphic(bool Value) {
    if (GetTileGraphic() != Value) StoreBool(cbTileGraphic, Value, true);
}
void TCellInfo::SetThousandSeparators(bool Value) {
    if (GetThousandSeparators() != Value) StoreBool(cbThousandSeparators, Value, true);
}
void TCellInfo::SetVerticalText(bool Value) {
    if (GetVerticalText() != Value) StoreBool(cbVerticalText, Value, true);
}

// The editor is closed while the cell still has its old flag, and the new one is stored
// afterwards. SetFixCell works the other way round: it stores, closes, then repaints once.
void TCellInfo::SetReadOnly(bool Value) {
    if (GetReadOnly() == Value) return;
    CheckNil();
    HideEditor();
    FData->SetBool(cbReadOnly, Value);
}

void TCellInfo::SetDirectInput(bool Value) {
    if (GetDirectInput() == Value) return;
    CheckNil();
    HideEditor();
    FData->SetBool(cbDirectInput, Value);
}

void TCellInfo::SetFixCell(bool Value) {
    if (GetFixCell() == Value) return;
    StoreBool(cbFixCell, Value, false);
    HideEditor();
    DrawSelf();
}

void TCellInfo::SetAutoHeight(bool Value) {
    if (GetAutoHeight() == Value) return;
    // A cell that is not drawn itself, such as one covered by a merged area, just keeps the flag;
    // there is nothing to repaint for it.
    if (!GetNeedDraw()) {
        StoreBool(cbAutoHeight, Value, false);
        return;
    }
    FOwner->RestoreFocus();
    StoreBool(cbAutoHeight, Value, true);
}

void TCellInfo::SetBackColor(TColor Value) {
    if (GetBackColor() == Value) return;
    CheckNil();
    FData->FBackColor = Value;
    // The loop stops at the first kind of editor showing on the cell. An open editor paints its
    // own background, so it needs the colour as well as the record.
    for (TEditControlType k : {ectEdit, ectMemo, ectRichEdit})
        if (EditorOnCell(k)) {
            FOwner->Editors().SetEditorColor(k, Value);
            break;
        }
    DrawSelf();
}

void TCellInfo::SetWordWrap(bool Value) {
    if (GetWordWrap() == Value) return;
    StoreBool(cbWordWrap, Value, false);
    if (EditorOnCell(ectRichEdit)) FOwner->Editors().SetEditorWordWrap(ectRichEdit, Value);
    else if (EditorOnCell(ectMemo)) FOwner->Editors().SetEditorWordWrap(ectMemo, Value);
    DrawSelf();
}

void TCellInfo::SetPasswordChar(AnsiChar Value) {
    if (GetPasswordChar() == Value) return;
    // The cast to an unsigned byte comes before the widening to 32 bits. With a signed AnsiChar,
    // 0xE9 would otherwise widen to 0xFFFFFFE9 instead of 0xE9 and spill over the other bits of
    // the value.
    StorePacked(cbPasswordChar, static_cast<uint8_t>(Value), false);
    // With the single-line editor open the change goes to the editor and the cell is not
    // repainted; otherwise the cell is.
    if (EditorOnCell(ectEdit)) FOwner->Editors().SetEditorPasswordChar(Value);
    else DrawSelf();
}

void TCellInfo::SetMaxLength(Integer Value) {
    // Negative lengths are ignored. A text already longer than the new limit is not shortened
    // here, which is why no repaint follows.
    if (Value < 0 || GetMaxLength() == Value) return;
    CheckNil();
    FData->FMaxLength = static_cast<uint32_t>(Value);
    for (TEditControlType k : {ectEdit, ectMemo, ectRichEdit})
        if (EditorOnCell(k)) {
            FOwner->Editors().SetEditorMaxLength(k, Value);
            break;
        }
}

// In a bound cell the mask belongs to the field: the master field is tried first, then the field
// of the body column, and the cell's own record stays untouched. A body cell whose column has no
// field drops the mask. An unbound cell stores it and passes it on to an open single-line editor.
void TCellInfo::SetMask(const WideString& Value) {
    if (GetMask() == Value) return;
    TCustomRyxGrid* g = FOwner;
    TCustomRyxGrid::TBoundFields fields(*g);
    if (TField* f = g->MasterDBField(FRow, FCol)) {
        fields.SetFieldEditMask(f, Value);
        return;
    }
    if (g->IsBodyDBCell(FRow, FCol)) {
        if (TField* f = fields.BodyField(FCol)) fields.SetFieldEditMask(f, Value);
        return;
    }
    StoreText(&TCellTexts::Mask, Value);
    if (EditorOnCell(ectEdit)) g->Editors().SetEditorEditMask(Value);
}

void TCellInfo::SetBiasWidth(Integer Value) {
    if (Value < 0) return;
    // Capped before the comparison, so 7 becomes 3 and does nothing on a cell that already has 3.
    Value = std::min(Value, 3);
    if (GetBiasWidth() != Value) StorePacked(cbBiasWidth, static_cast<uint32_t>(Value), true);
}

namespace {
// False for a missing picture, one without a graphic, or one with no width or height. The two
// transparency setters then store their value and skip a repaint that could show no difference.
bool HasDrawnPicture(TPicture* P) {
    return P && P->GetGraphic() && P->GetWidth() != 0 && P->GetHeight() != 0;
}
}  // namespace

void TCellInfo::SetTransparent(bool Value) {
    if (GetTransparent() == Value) return;
    StoreBool(cbTransparent, Value, false);
    if (HasDrawnPicture(GraphicPart())) DrawSelf();
}

void TCellInfo::SetTransparentColor(TColor Value) {
    if (GetTransparentColor() == Value) return;
    CheckNil();
    FData->FTransparentColor = Value;
    if (HasDrawnPicture(GraphicPart())) DrawSelf();
}

// The side texts and the main text exclude each other. A non-empty side text empties the main one
// through SetText, with its field write and events; a non-empty main text clears both side texts.
// The SetText call here passes an empty text, which leaves the side texts alone, so the value just
// stored survives.
void TCellInfo::SetLeftText(const WideString& Value) {
    if (GetLeftText() == Value) return;
    CheckNil();
    HideEditor();
    FData->SetText(&TCellTexts::LeftText, Value);
    if (!Value.empty()) SetText(WideString());
    DrawSelf();
}

void TCellInfo::SetRightText(const WideString& Value) {
    if (GetRightText() == Value) return;
    CheckNil();
    HideEditor();
    FData->SetText(&TCellTexts::RightText, Value);
    if (!Value.empty()) SetText(WideString());
    DrawSelf();
}

// Copies the contents of Value into the cell's font, so the caller's object is not kept. The edit
// and memo editors then get the cell's resulting font, not Value itself.
void TCellInfo::SetFont(TFont* Value) {
    GetFont()->Assign(Value);
    if (EditorOnCell(ectEdit)) FOwner->Editors().SetEditorFont(ectEdit, FontPart());
    else if (EditorOnCell(ectMemo)) FOwner->Editors().SetEditorFont(ectMemo, FontPart());
    DrawSelf();
}

// Hands over the font object itself instead of copying its contents. That is done just for a cell
// without parts or an own font; otherwise it falls back to the copying SetFont.
void TCellInfo::ShareFont(TFont* Font) {
    if (FParts.Parts() || FParts.Own()) {
        SetFont(Font);
        return;
    }
    FParts.SetShared(Font);
    if (EditorOnCell(ectEdit)) FOwner->Editors().SetEditorFont(ectEdit, FontPart());
    else if (EditorOnCell(ectMemo)) FOwner->Editors().SetEditorFont(ectMemo, FontPart());
    DrawSelf();
}

void TCellInfo::SetGraphic(TPicture* Value) {
    GetGraphic()->Assign(Value);
    DrawSelf();
}

// Assign copies the strings, so the caller keeps its own list. Nothing is repainted here.
void TCellInfo::SetItems(TStrings* Value) { GetItems()->Assign(Value); }

void TCellInfo::SetTabNextRow(Integer Value) {
    if (GetTabNextRow() == Value) return;
    CheckNil();
    // The first argument picks the half of the tab target: true for the row here, false for the
    // column in SetTabNextCol.
    FData->SetTabNext(true, Value);
}

void TCellInfo::SetTabNextCol(Integer Value) {
    if (GetTabNextCol() == Value) return;
    CheckNil();
    FData->SetTabNext(false, Value);
}

void TCellInfo::SetTag(const WideString& Value) {
    if (GetTag() != Value) StoreText(&TCellTexts::Tag, Value);
}

void TCellInfo::SetAdded(bool Value) {
    if (GetAdded() != Value) StoreBool(cbAdded, Value, false);
}

void TCellInfo::SetParent_Font(bool Value) {
    if (GetSetParentFont() != Value) StoreBool(cbParentFont, Value, false);
}

// --- Shared borders ---------------------------------------------------------------------------

namespace {

// A side is numbered 0 left, 1 top, 2 right, 3 bottom. These tables, ColorField, Opposite, and the
// switch and offsets in SetBorder all rely on this order, so a change to it has to reach each of
// them.
constexpr TCellBits LineBits[4] = {cbLeftLine, cbTopLine, cbRightLine, cbBottomLine};
constexpr TCellBits FrameBits[4] = {cbLeftFrame, cbTopFrame, cbRightFrame, cbBottomFrame};
constexpr TCellBits WidthBits[4] = {cbLeftFrameWidth, cbTopFrameWidth, cbRightFrameWidth, cbBottomFrameWidth};
constexpr TCellBits StyleBits[4] = {cbLeftFrameStyle, cbTopFrameStyle, cbRightFrameStyle, cbBottomFrameStyle};
constexpr TCellBits MarkBits[4] = {cbLeftLineR, cbTopLineR, cbRightLineR, cbBottomLineR};

TColor& ColorField(TCellRec& R, int Side) {
    switch (Side) {
        case 0: return R.FLeftFrameColor;
        case 1: return R.FTopFrameColor;
        case 2: return R.FRightFrameColor;
        default: return R.FBottomFrameColor;
    }
}

// Works because facing sides are two apart: left 0 gives 2, bottom 3 gives (3 + 2) % 4 = 1, the
// top.
int Opposite(int Side) { return (Side + 2) % 4; }

}  // namespace

// Answers without making a record. The defaults given here for a cell that has none must stay
// equal to EmptyValue in SetBorder, which decides from them whether a neighbour has to be made.
uint32_t TCellInfo::BorderValue(int Side, TBorderKind Kind) const {
    switch (Kind) {
        case bkLine: return Bool(LineBits[Side], true);
        case bkFrame: return Bool(FrameBits[Side], false);
        case bkWidth: return Packed(WidthBits[Side], 1);
        case bkColor: return FData ? static_cast<uint32_t>(ColorField(*FData, Side)) : 0;
        default: return Packed(StyleBits[Side], psSolid);
    }
}

// Writes one side of one cell, with no comparison, repaint or look at neighbours. SetBorder uses
// it for both cells of a shared side; calling SetBorder on the neighbour instead would come
// straight back to this cell.
void TCellInfo::StoreBorder(int Side, TBorderKind Kind, uint32_t Value) {
    CheckNil();
    switch (Kind) {
        case bkLine: FData->SetBool(LineBits[Side], Value != 0); break;
        case bkFrame: FData->SetBool(FrameBits[Side], Value != 0); break;
        case bkWidth: FData->Set(WidthBits[Side], Value); break;
        case bkColor: ColorField(*FData, Side) = static_cast<TColor>(Value); break;
        case bkStyle: FData->Set(StyleBits[Side], Value); break;
    }
}

// Writes the side along the whole outer edge of the merged area and mirrors each value to the
// facing side of the cell next to it. Line, frame, width, colour and style all travel as 32 bits,
// so one loop serves every kind.
void TCellInfo::SetBorder(int Side, TBorderKind Kind, uint32_t Value) {
    TCustomRyxGrid* g = FOwner;
    // The cast to signed lets a negative width clamp to 1 instead of counting as a huge number; 9
    // becomes 3.
    if (Kind == bkWidth) Value = static_cast<uint32_t>(std::clamp(static_cast<Integer>(Value), 1, 3));
    CheckNil();
    uint32_t old = BorderValue(Side, Kind);
    if (old != Value) {
        g->RestoreFocus();
        // The mark has to be worked out before StoreBorder, as it reads the values still in force.
        // With line and frame on and width 3, switching the frame off sets the mark; switching it
        // on again finds the frame off and clears it. A width change sets it when going from 2 or
        // 3 down to 1, and clears it otherwise.
        if (Kind == bkLine || Kind == bkFrame)
            FData->SetBool(MarkBits[Side], BorderValue(Side, bkLine) && BorderValue(Side, bkFrame) &&
                                               BorderValue(Side, bkWidth) == 3);
        else if (Kind == bkWidth)
            FData->SetBool(MarkBits[Side], old >= 2 && Value < 2);
        StoreBorder(Side, Kind, Value);
    }
    // What an empty slot answers; a missing neighbour is made only to hold something else.
    static constexpr uint32_t EmptyValue[5] = {1, 0, 1, 0, psSolid};
    // Switching a line on needs no new neighbour, since a missing cell already answers 1 for it;
    // switching the line off does. A neighbour that already exists is written in either case.
    const bool needNeighbour = Value != EmptyValue[Kind];
    // A grid file being read gives each position whose sides differ from a blank one's a
    // record of its own: a side read from one record gives no record to another position
    // that has none, which then shows what it showed when it was written.
    const bool reading = TCustomRyxGrid::TCellState(*g).GetAssigning();
    auto holdsRecord = [this](TCellInfo* Cell) { return Cell == this || !Cell->FData.Empty(); };
    const Integer rows = GetRows(), cols = GetCols();
    // Left and right sides run down the rows of the area, top and bottom across its columns. For
    // an area at row 5, column 2 with 2 rows and 3 columns, the right side visits (5, 4) and (6,
    // 4), and their neighbours are (5, 5) and (6, 5).
    const Integer count = (Side == 0 || Side == 2) ? rows : cols;
    // Runs even when this cell already had the value, because the other cells along the edge and
    // their neighbours may still hold a different one.
    for (Integer i = 0; i < count; ++i) {
        Integer r, c;
        switch (Side) {
            case 0: r = FRow + i; c = FCol; break;
            case 1: r = FRow; c = FCol + i; break;
            case 2: r = FRow + i; c = FCol + cols - 1; break;
            default: r = FRow + rows - 1; c = FCol + i; break;
        }
        if (reading) {
            if (TCellInfo* cell = g->PeekCell(r, c); cell && holdsRecord(cell)) cell->StoreBorder(Side, Kind, Value);
        } else {
            TCellInfo* cell = g->Cells(r, c);
            if (!cell) continue;
            cell->StoreBorder(Side, Kind, Value);
        }
        static constexpr int dr[4] = {0, -1, 0, 1}, dc[4] = {-1, 0, 1, 0};
        const Integer nr = r + dr[Side], nc = c + dc[Side];
        // A side on the grid's outer edge has no cell beyond it, so there is nothing to mirror.
        if (g->ErrorRowCol(nr, nc)) continue;
        TCellInfo* n = g->PeekCell(nr, nc);
        // During a read, a neighbour without a record is treated as absent, and the second branch
        // must not make one either.
        if (reading && n && !holdsRecord(n)) n = nullptr;
        else if (!n && needNeighbour && !reading) n = g->Cells(nr, nc);
        if (n) n->StoreBorder(Opposite(Side), Kind, Value);
    }
    DrawSelf();
}

void TCellInfo::SetLeftLine(bool Value) { SetBorder(0, bkLine, Value); }
void TCellInfo::SetTopLine(bool Value) { SetBorder(1, bkLine, Value); }
void TCellInfo::SetRightLine(bool Value) { SetBorder(2, bkLine, Value); }
void TCellInfo::SetBottomLine(bool Value) { SetBorder(3, bkLine, Value); }
void TCellInfo::SetLeftFrame(bool Value) { SetBorder(0, bkFrame, Value); }
void TCellInfo::SetTopFrame(bool Value) { SetBorder(1, bkFrame, Value); }
void TCellInfo::SetRightFrame(bool Value) { SetBorder(2, bkFrame, Value); }
void TCellInfo::SetBottomFrame(bool Value) { SetBorder(3, bkFrame, Value); }
// Clamped while still signed, before the conversion to the unsigned value SetBorder takes: -2
// gives 1, 8 gives 3.
void TCellInfo::SetLeftFrameWidth(Integer Value) { SetBorder(0, bkWidth, static_cast<uint32_t>(std::clamp(Value, 1, 3))); }
void TCellInfo::SetTopFrameWidth(Integer Value) { SetBorder(1, bkWidth, static_cast<uint32_t>(std::clamp(Value, 1, 3))); }
void TCellInfo::SetRightFrameWidth(Integer Value) { SetBorder(2, bkWidth, static_cast<uint32_t>(std::clamp(Value, 1, 3))); }
void TCellInfo::SetBottomFrameWidth(Integer Value) { SetBorder(3, bkWidth, static_cast<uint32_t>(std::clamp(Value, 1, 3))); }
// The colour is carried as its bit pattern and turned back into a TColor by StoreBorder, so no
// clamping or conversion may touch it on the way.
void TCellInfo::SetLeftFrameColor(TColor Value) { SetBorder(0, bkColor, static_cast<uint32_t>(Value)); }
void TCellInfo::SetTopFrameColor(TColor Value) { SetBorder(1, bkColor, static_cast<uint32_t>(Value)); }
void TCellInfo::SetRightFrameColor(TColor Value) { SetBorder(2, bkColor, static_cast<uint32_t>(Value)); }
void TCellInfo::SetBottomFrameColor(TColor Value) { SetBorder(3, bkColor, static_cast<uint32_t>(Value)); }
void TCellInfo::SetLeftFrameStyle(TPenStyle Value) { SetBorder(0, bkStyle, Value); }
void TCellInfo::SetTopFrameStyle(TPenStyle Value) { SetBorder(1, bkStyle, Value); }
void TCellInfo::SetRightFrameStyle(TPenStyle Value) { SetBorder(2, bkStyle, Value); }
void TCellInfo::SetBottomFrameStyle(TPenStyle Value) { SetBorder(3, bkStyle, Value); }

// --- Merge spans ------------------------------------------------------------------------------

void TCellInfo::SetCols(Integer Value) { SetSpan(true, Value); }
void TCellInfo::SetRows(Integer Value) { SetSpan(false, Value); }

// Sets one dimension of the merged area and may change the other, or pass the whole area to
// another cell. The order is: cut to the grid, widen over touched areas, store, recalculate which
// cells are drawn, repaint, then move an open editor. Zero and negative spans are ignored.
void TCellInfo::SetSpan(bool Columns, Integer Value) {
    if (Value <= 0) return;
    TCustomRyxGrid* g = FOwner;
    const Integer gridRows = g->GetRows(), gridCols = g->GetCols();
    Integer n = Value;
    CheckNil();
    RestoreNeedDraw();
    // The area stops at the grid's edge.
    if (Columns) {
        // In a grid of 10 columns, a span of 5 asked for at column 8 becomes 2. The other
        // dimension is cut in the same way, as its stored span may reach past the edge too.
        if (FCol + n > gridCols) n = gridCols - FCol;
        if (FRow + static_cast<Integer>(FData->FRows) > gridRows) FData->FRows = static_cast<uint32_t>(std::max(gridRows - FRow, 1));
    } else {
        if (FRow + n > gridRows) n = gridRows - FRow;
        if (FCol + static_cast<Integer>(FData->FCols) > gridCols) FData->FCols = static_cast<uint32_t>(std::max(gridCols - FCol, 1));
    }
    // A cell at or beyond the edge would come out with 0 or less; a span is at least the cell
    // itself.
    n = std::max(n, 1);
    if (n > 1) g->AddMergeCell(this);
    const Integer current = Columns ? GetCols() : GetRows();
    // Shrinking skips this block, as a smaller area touches nothing new.
    if (current < n) {
        // A growing area swallows every merged area it touches.
        TCellArea a = Columns ? g->InternalGetSelection(FRow, FCol, FRow + GetRows() - 1, FCol + n - 1)
                              : g->InternalGetSelection(FRow, FCol, FRow + n - 1, FCol + GetCols() - 1);
        n = Columns ? a.Col2 - a.Col1 + 1 : a.Row2 - a.Row1 + 1;
        // The widened area begins above or left of this cell, so the cell at its top left corner
        // has to own it. If a request at (2, 2) widens to rows 1 to 2 and columns 2 to 5, the cell
        // at (1, 2) gets 2 rows and 4 columns through its own setters, which do the storing and
        // repainting. This call then stops before storing a new span here.
        if (a.Row1 != FRow || a.Col1 != FCol) {
            TCellInfo* master = g->Cells(a.Row1, a.Col1);
            if (master) {
                master->SetRows(a.Row2 - a.Row1 + 1);
                master->SetCols(a.Col2 - a.Col1 + 1);
            }
            TCustomRyxGrid::TCellSupport(*g).DropSwallowedMasters(this);
            return;
        }
        // Swallowing can also stretch the dimension that was not asked for: widening a one-row
        // cell into a neighbour two rows high makes this cell two rows high. The field is written
        // directly, since SetRows would start the whole procedure again.
        if (Columns && a.Row2 - a.Row1 + 1 > GetRows()) FData->FRows = static_cast<uint32_t>(a.Row2 - a.Row1 + 1);
        if (!Columns && a.Col2 - a.Col1 + 1 > GetCols()) FData->FCols = static_cast<uint32_t>(a.Col2 - a.Col1 + 1);
    }
    if (Columns) {
        FData->FCols = static_cast<uint32_t>(n);
    } else {
        g->RestoreFocus();
        FData->FRows = static_cast<uint32_t>(n);
    }
    TRect r;
    {
        // The hold lasts until the end of this block, which is why r is declared outside it. Were
        // it still in force at the IsUpdating checks below, the repaint and the cross flag update
        // would be skipped.
        TCustomRyxGrid::TUpdateHold hold(g);
        CalNeedDraw();
        TCustomRyxGrid::TCellSupport(*g).DropSwallowedMasters(this);
        if (Columns) g->RestoreFocus();
        g->UpdateTitlePanelSize();
        // A changed span can alter everything after it, so the rectangle runs from where this
        // column or row begins to the grid's right and bottom edges, not just over the area.
        if (Columns)
            r = Rect(g->GetMinColsW(FCol - 1) + TCustomRyxGrid::TCellState(*g).SheetLeft(), 0, g->GetWidth(),
                     g->GetHeight());
        else
            r = Rect(0, g->GetMinRowsH(FRow - 1) + TCustomRyxGrid::TCellState(*g).SheetTop(), g->GetWidth(),
                     g->GetHeight());
    }
    if (!TCustomRyxGrid::TCellState(*g).IsUpdating()) g->InvalidateRect(r, false);
    // Back at a single cell, it leaves the list of merged cells that AddMergeCell above had put it
    // on.
    if (GetRows() < 2 && GetCols() < 2) g->DeleteMergeCell(this);
    if (!TCustomRyxGrid::TCellState(*g).IsUpdating()) g->UpdateCrossFlag();
    if (g->GetEditorMode()) {
        for (TEditControlType k : {ectEdit, ectMemo, ectRichEdit}) {
            Integer er = FRow, ec = FCol;
            bool on = g->Editors().EditorShowing(k, er, ec);
            // If this cell is covered by another area, the editor may be showing on the cell that
            // owns that area, so the position is tried there as well.
            if (!on && !GetNeedDraw()) {
                er = GetMergeRow();
                ec = GetMergeCol();
                on = g->Editors().EditorShowing(k, er, ec);
            }
            if (on) {
                TRect e;
                // Takes the column before the row, the reverse of EditorShowing.
                g->Editors().CellEditRect(ec, er, e);
                g->Editors().UpdateEditorPos(k, e);
                break;
            }
        }
    }
}

// --- Text --------------------------------------------------------------------------------------

std::exception_ptr TCellInfo::ChangeFormulaText(const WideString& OldText, const WideString& NewText,
                                                const std::function<void()>& Store) {
    TCustomRyxGrid* g = FOwner;
    const bool oldFormula = IsFormulaText(OldText);
    const bool newFormula = IsFormulaText(NewText);
    // All work on OldText is done before Store runs. SetText may pass a reference to the cell's
    // own stored text, which Store replaces, so OldText must not be read after it.
    if (oldFormula) {
        if (!newFormula) g->DeleteFormulaCell(this);
        g->DeleteFormulaCellList(FRow, FCol, OldText, false);
    }
    Store();
    // A failed evaluation is kept and returned instead of thrown, so SetText can finish its events
    // and then raise it. While the grid is updating, the new formula is registered but not
    // evaluated.
    std::exception_ptr failed;
    if (newFormula) {
        g->AddFormulaCell(this);
        g->AddFormulaCellList(FRow, FCol, NewText);
        // The formula keeps its error value; its dependants and the events still follow.
        if (!TCustomRyxGrid::TCellState(*g).IsUpdating()) failed = TCustomRyxGrid::TFormulaSteps(*g).EvaluateEnteredFormula(this);
    }
    // Needed for plain texts as well: when "5" becomes "6", formulas that refer to this cell have
    // to follow.
    TCustomRyxGrid::TCellSupport(*g).FormulaTextChanged(FRow, FCol);
    return failed;
}

// A master field takes precedence over the body field of the column. The dataset is put into edit
// mode before the master text is written. The single-line editor is reset just when something was
// written, so a cell without a writable field leaves it alone.
void TCellInfo::WriteBoundText(const WideString& Value) {
    TCustomRyxGrid* g = FOwner;
    TCustomRyxGrid::TBoundFields fields(*g);
    bool written = false;
    if (TField* f = g->MasterDBField(FRow, FCol)) {
        fields.EditFieldDataSet(f);
        g->SetFieldText(f, Value);
        written = true;
    } else if (g->GetDBNo(FRow, FCol) != -1 && fields.FieldCanModify(fields.BodyField(FCol))) {
        fields.WriteBodyFieldText(FRow, FCol, Value);
        written = true;
    }
    if (written && EditorOnCell(ectEdit)) g->Editors().ResetEditorText(ectEdit, Value);
}

void TCellInfo::SetText(const WideString& Value) {
    // The text before any change: the bound field below may already answer the new one.
    // A stored text is read in place (it is only read before the new one is stored).
    WideString copy;
    const WideString* stored = PeekText(copy);
    // Both branches are lvalues, so old refers either to the cell's text or to copy, and no
    // temporary is involved. An equal text returns here, before any field, formula or event is
    // touched.
    const WideString& old = stored ? *stored : (copy = GetText());
    if (old == Value) return;
    TCustomRyxGrid* g = FOwner;
    SetNumber(false);
    // While the grid is being filled from a file, neither the dataset nor the event handlers hear
    // of the text.
    if (!TCustomRyxGrid::TCellState(*g).GetAssigning()) WriteBoundText(Value);
    // The store captures only the cell and the text, which std::function keeps without
    // allocating.
    const std::exception_ptr failed = ChangeFormulaText(old, Value, [this, &Value] {
        TCustomRyxGrid* grid = FOwner;
        KeepText(Value);
        // The side texts are cleared directly because SetLeftText and SetRightText would also
        // close an editor open on this cell. Without a record there are no side texts to clear,
        // and none is made for it.
        if (!Value.empty() && FData) {
            FData->SetText(&TCellTexts::LeftText, WideString());
            FData->SetText(&TCellTexts::RightText, WideString());
        }
        if (!TCustomRyxGrid::TCellState(*grid).GetAssigning()) {
            const TCellType t = GetCellType();
            if (t == ctCombo && ItemsPart()) {
                // Keeps the combo's index in step with the text; a text that is not in the list
                // gives whatever IndexOf answers for a missing item.
                CheckNil();
                FData->FItemIndex = ItemsPart()->IndexOf(Value);
            } else if (t == ctRichEdit) {
                // An open rich text editor receives the new text itself; without one the cell's
                // rich text is replaced directly.
                if (EditorOnCell(ectRichEdit)) grid->Editors().ResetEditorText(ectRichEdit, Value);
                else SetRichText(Value);
            }
        }
        DrawSelf();
        if (EditorOnCell(ectEdit)) grid->Editors().ResetEditorText(ectEdit, Value);
        else if (EditorOnCell(ectMemo)) grid->Editors().ResetEditorText(ectMemo, Value);
        if (!TCustomRyxGrid::TCellState(*grid).GetAssigning()) TCustomRyxGrid::TCellSupport(*grid).SortBroken(FCol);
        SetNumber(false);
    });
    // The handlers run after the store and the formula work, so they read the new text. OnChange
    // comes before OnUpdateData.
    if (!TCustomRyxGrid::TCellState(*g).GetAssigning()) {
        if (g->OnChange) g->OnChange(g, FRow, FCol);
        if (g->OnUpdateData) g->OnUpdateData(g, FRow, FCol);
    }
    // Raised last, so a caller that catches a formula error finds the new text already stored and
    // the handlers already run.
    if (failed) std::rethrow_exception(failed);
}

namespace {

// A whole number as typed: plain, or grouped with the separators in force ("1.234" under a
// comma point); 0 for what is no whole number of 32 bits, as a plain integer read gives.
Integer TypedInteger(const WideString& Text) {
    Integer i = 0;
    if (TryStrToInt(Text, i)) return i;
    double v = 0;
    // "2.5" gives 0, not 2, and "3000000000" gives 0 for being out of range. The range has to be
    // checked before the cast, as converting a double that does not fit an Integer is undefined.
    // NaN fails the comparison with its truncated value and gives 0 too.
    if (!ReadTypedNumber(Trim(Text), v) || v != std::trunc(v) || v < INT32_MIN || v > INT32_MAX) return 0;
    return static_cast<Integer>(v);
}

}  // namespace

// Rewrites an existing text to fit the new type. FText is changed directly, so no field is written
// and no event runs, unlike SetText. Empty texts, formulas and cells being read keep their text.
void TCellInfo::SetValueType(TValueType Value) {
    if (GetValueType() == Value) return;
    StorePacked(cbValueType, Value, false);
    // A record being read holds the text as the cell kept it.
    // A shared text is a formula.
    if (FSharedText || FText.empty() || TCustomRyxGrid::TCellState(*FOwner).GetAssigning() || FLoading ||
        IsFormulaText(FText))
        return;
    switch (Value) {
        case vtWord: {
            WideString s = IntToStr(TypedInteger(FText));
            // A negative number becomes the empty text rather than 0: "-5" gives "", "7" stays "7"
            // and "abc" gives "0".
            FText = !s.empty() && s[0] == u'-' ? WideString() : s;
            break;
        }
        case vtInteger: FText = IntToStr(TypedInteger(FText)); break;
        case vtFloat:
        // A text that is no number reads as 0 and is replaced by "0".
        case vtCurrency: FText = FloatToStr(ReadTypedNumberDef(FText, 0)); break;
        case vtNegInt: {
            Integer v = TypedInteger(FText);
            // Positive values become 0: "5" gives "0", "-5" stays "-5".
            FText = IntToStr(v > 0 ? 0 : v);
            break;
        }
        case vtPosFloat: {
            double v = ReadTypedNumberDef(FText, 0);
            // The mirror case: "-2.5" gives "0", "2.5" stays as it is.
            FText = FloatToStr(v >= 0 ? v : 0);
            break;
        }
        case vtNegFloat: {
            double v = ReadTypedNumberDef(FText, 0);
            FText = FloatToStr(v > 0 ? 0 : v);
            break;
        }
        default: break;
    }
    DrawSelf();
}

// Makes the record before comparing, since the digits are read straight from it. The comparison
// uses the clamped value, so 300 counts as 255.
void TCellInfo::SetDigits(Integer Value) {
    CheckNil();
    // The record keeps digits in one byte.
    const Integer d = std::clamp(Value, 0, 255);
    if (static_cast<Integer>(FData->Get(cbDigits)) == d) return;
    FData->Set(cbDigits, static_cast<uint32_t>(d));
    const TValueType vt = GetValueType();
    // vtInteger and vtWord are left out, so their text is not reformatted with decimals.
    const bool numeric = vt == vtFloat || vt == vtNegInt || vt == vtPosFloat || vt == vtNegFloat || vt == vtCurrency;
    // An empty cell stays empty: formatting it would invent a value. A record being read
    // holds the text as the cell kept it.
    if (numeric && !FLoading && !FSharedText && !FText.empty() && !IsFormulaText(FText)) {
        // The stored text itself is rounded, not just its display. With 2 digits "3.14159" becomes
        // "3.14", and raising the digits to 4 later gives "3.1400", as the dropped decimals are
        // gone.
        WideString fmt = d == 0 ? WideString(u"%.f") : u"%." + IntToStr(d) + u"f";
        FText = Format(fmt, {ReadTypedNumberDef(FText, 0)});
    }
    DrawSelf();
}

void TCellInfo::SetCellType(TCellType Value) {
    if (GetCellType() == Value) return;
    // Remembered before the record changes, because GetCellType answers the new type afterwards
    // and the conversion below needs the old one.
    const TCellType old = GetCellType();
    CheckNil();
    HideEditor();
    FData->Set(cbCellType, Value);
    TCustomRyxGrid* g = FOwner;
    // During a read the text stays as it comes in; otherwise it is converted when the cell enters
    // or leaves the rich text type.
    if (!TCustomRyxGrid::TCellState(*g).GetAssigning()) {
        if (Value == ctRichEdit) ConvertPlainToRich();
        else if (old == ctRichEdit) ConvertRichToPlain();
    }
    DrawSelf();
}

void TCellInfo::SetChecked(bool Value) {
    if (GetChecked() == Value) return;
    StoreBool(cbChecked, Value, false);
    TCustomRyxGrid* g = FOwner;
    TCustomRyxGrid::TBoundFields fields(*g);
    if (TField* f = g->MasterDBField(FRow, FCol)) {
        if (fields.FieldCanModify(f)) {
            fields.EditFieldDataSet(f);
            // A field that is not boolean gets the cell's checked or unchecked text, for example
            // "Y" or "N". If the two texts are equal they could not tell the states apart, so the
            // value is written as a boolean instead, as it is for a boolean field.
            WideString on = GetValueChecked(), off = GetValueUnChecked();
            if (!fields.FieldIsBoolean(f) && on != off) g->SetFieldText(f, Value ? on : off);
            else fields.SetFieldAsBoolean(f, Value);
        }
    } else if (g->GetDBNo(FRow, FCol) != -1 && fields.FieldCanModify(fields.BodyField(FCol))) {
        fields.WriteBodyFieldChecked(FRow, FCol, Value);
    }
    // The flag is stored for a cell of any type, but just a check box shows it, so other types
    // neither repaint nor raise events.
    if (GetCellType() == ctCheckBox) {
        DrawSelf();
        if (!TCustomRyxGrid::TCellState(*g).GetAssigning()) {
            if (g->OnChange) g->OnChange(g, FRow, FCol);
            if (g->OnUpdateData) g->OnUpdateData(g, FRow, FCol);
        }
    }
}

void TCellInfo::SetName(const WideString& Value) {
    // A copy, because the old name is still needed to remove its entry.
    const WideString current = GetName();
    if (Value == current) return;
    TCustomRyxGrid* g = FOwner;
    if (!Value.empty()) {
        // The cell's own name in another letter case is no duplicate.
        TCellInfo* holder = g->CellByName(Value);
        // A name held by another cell is refused with a message and this cell keeps its old name.
        // During loading the later cell wins instead: the holder is renamed to the empty text,
        // which skips this block and so ends the recursion.
        if (holder && holder != this) {
            if (!FLoading) {
                g->MessageBox(Format(SDuplicateCellName(), {Value}), SErrorCaption(), MB_ICONINFORMATION);
                return;
            }
            holder->SetName(WideString());
        }
    }
    // The old entry goes before the new one is added. When just the letter case changes, as from
    // "Total" to "TOTAL", both names find the same cell, and removing second could take out the
    // new entry. An empty name gets no entry at all.
    TCustomRyxGrid::TCellSupport(*g).RemoveCellName(current, nullptr);
    if (!Value.empty()) TCustomRyxGrid::TCellSupport(*g).AddCellName(Value, this);
    StoreText(&TCellTexts::Name, Value);
}

}  // namespace tarvex
