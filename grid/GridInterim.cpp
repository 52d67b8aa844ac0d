// Routines of the subsystems built on top of the grid core, in the form they take until
// those subsystems replace them. Each section names the file that takes it over. Where
// the rule is small and fixed (the merge list, the selection block, cell names) it is
// already the real one; everything else does nothing visible.
#include <algorithm>

#include "cells/CellData.h"
#include "cells/CellInfo.h"
#include "cells/CellLook.h"
#include "cells/NameList.h"
#include "cells/ObjList.h"
#include "columns/InnerPanel.h"
#include "columns/RyxColumn.h"
#include "grid/RotatedText.h"
#include "grid/RyxGrid.h"
#include "grid/TextOutput.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Clipboard.h"

namespace tarvex {

// ===== Editor placement (grid/GridEditors.cpp) =========================================================

void TCustomRyxGrid::CellEditRect(Integer ACol, Integer ARow, TRect& Rect) {
    TCellInfo* c = PeekCell(ARow, ACol);
    Rect = c ? c->GetRect() : GetCellRect(ARow, ACol);
}

// ===== Automatic row height (grid/GridAutoHeight.cpp) ================================================
// Measures as the painted text lays out; rich text cells are measured by their plain text
// until the rich edit control exists.

Integer TCustomRyxGrid::GetRowAutoHeight(Integer ARow, Integer ACol, const WideString& Text) {
    if (ErrorRowCol(ARow, ACol)) return FDefaultRowHeight;
    TCellLook look;
    ResolveLook(look, PeekCell(ARow, ACol), ARow, ACol, nullptr);
    return MeasureAutoHeight(look, Text);
}

Integer TCustomRyxGrid::MeasureAutoHeight(const TCellLook& L, const WideString& Text) {
    TCellInfo* cell = L.Cell;
    TRect r = cell ? cell->GetRect() : GetCellRect(L.Row, L.Col);
    if (r.Right - r.Left == 0 || r.Bottom - r.Top == 0) return FDefaultRowHeight;

    TCanvas* canvas = FDrawBmp->GetCanvas();
    canvas->GetFont()->Assign(L.Font);
    ApplyCellDataFont(canvas->GetFont(), L.Data, true);
    const Word lm = L.TextMargins[0], tm = L.TextMargins[1], rm = L.TextMargins[2], bm = L.TextMargins[3];
    const TAlignment align = L.HorzOver ? L.OverAlignment : L.Alignment;
    const Integer angle = L.FontAngle;
    const Integer space = L.SpaceOver ? L.OverVerticalTextSpace : L.VerticalTextSpace;

    Integer total = tm + bm;
    if (!L.VerticalText || L.ShrinkToFit) {
        r.Left += lm;
        r.Right -= rm;
        if (angle % 360 == 0) {
            const UINT h = align == taRightJustify ? DT_RIGHT : align == taCenter ? DT_CENTER : DT_LEFT;
            TRect m = r;
            RyxDrawText(canvas->GetHandle(), Text.c_str(), Integer(Text.size()), m,
                        DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX | DT_EDITCONTROL | h);
            total += m.Bottom - m.Top;
        } else {
            Integer w = CanvasTextWidth(canvas, Text), h = CanvasTextHeight(canvas, Text), ox = 0, oy = 0;
            CalcRotatedExtent(w, h, angle, ox, oy);
            total += h;
        }
        if (cell && cell->GetRows() > 1)
            for (Integer i = L.Row + 1; i < L.Row + cell->GetRows() && i < FRows; ++i) total -= GetRowHeight(i);
        if (total < 0) total = FDefaultRowHeight;
    } else {
        for (WideChar c : Text) {
            const WideString one(1, c);
            if (IsTurnedVerticalChar(c)) {
                Integer w = CanvasTextWidth(canvas, one), h = CanvasTextHeight(canvas, one), ox = 0, oy = 0;
                CalcRotatedExtent(w, h, 270, ox, oy);
                total += h + space;
            } else if (c == u' ') {
                total += space + 1;
            } else {
                total += CanvasTextHeight(canvas, one) + space;
            }
        }
        if (!Text.empty()) total -= space;
    }
    return std::max(total, FDefaultRowHeight);
}

// Rows still grow while their text is drawn; measuring them ahead comes with this file.
void TCustomRyxGrid::CalAutoHeight_Row(Integer) {}

Integer TCustomRyxGrid::GetMaxRowAutoHeightIndex(Integer ARow) {
    if (ErrorRow(ARow)) return -1;
    Integer best = -1, bestHeight = 0;
    for (Integer c = 0; c < FCols; ++c) {
        TCellInfo* cell = PeekCell(ARow, c);
        if (cell ? !cell->GetNeedDraw() : !Columns(c)->GetAutoHeight()) continue;
        // Measured by the text as it is painted.
        TCellLook look;
        ResolveLook(look, cell, ARow, c, nullptr);
        const Integer h = MeasureAutoHeight(look, AutoHeightText(look));
        if (best < 0 || h > bestHeight) {
            best = c;
            bestHeight = h;
        }
    }
    return best;
}

// ===== In-place editors (grid/GridEditors.cpp) =========================================================

void TCustomRyxGrid::HideEditor() { FEditorMode = false; }
void TCustomRyxGrid::ShowEditor() {}
void TCustomRyxGrid::UpdateEdit() {}
void TCustomRyxGrid::OnSpinTimer(TObject*) {}
bool TCustomRyxGrid::EditorOnCell(TEditControlType, Integer, Integer) const { return false; }
WideString TCustomRyxGrid::GetEditorText(TEditControlType) const { return WideString(); }
void TCustomRyxGrid::SetEditorText(TEditControlType, const WideString&) {}
void TCustomRyxGrid::SetEditorColor(TEditControlType, TColor) {}
void TCustomRyxGrid::SetEditorFont(TEditControlType, TFont*) {}
void TCustomRyxGrid::SetEditorPasswordChar(AnsiChar) {}
void TCustomRyxGrid::SetEditorMaxLength(TEditControlType, Integer) {}
void TCustomRyxGrid::SetEditorEditMask(const WideString&) {}
void TCustomRyxGrid::SetEditorWordWrap(TEditControlType, bool) {}
void TCustomRyxGrid::SetEditorPickList(TStrings*) {}
void TCustomRyxGrid::UpdateEditorPos(TEditControlType, const TRect&) {}
void TCustomRyxGrid::LoadRichEditor(TMemoryStream*) {}
void TCustomRyxGrid::SaveRichEditor(TMemoryStream*) {}

// ===== Rich text controls (embedded/ with platform/richedit) ==========================================

void TCustomRyxGrid::TextToRichStream(const WideString&, TFont*, TMemoryStream*) {}
bool TCustomRyxGrid::RichStreamToText(TMemoryStream*, WideString&) { return false; }
void TCustomRyxGrid::PasteClipboardToRichStream(TMemoryStream*) {}

WideString TCustomRyxGrid::ReadClipboardText() { return Clipboard()->GetAsText(); }

// ===== Keyboard searches (grid/GridKeyboard.cpp) ======================================================

bool TCustomRyxGrid::CellFixed(TCellInfo* Cell) const {
    if (!Cell) return false;
    if (!Cell->GetNeedDraw())
        if (TCellInfo* m = PeekCell(Cell->GetMergeRow(), Cell->GetMergeCol())) return m->GetFixCell();
    return Cell->GetFixCell();
}

bool TCustomRyxGrid::FindRightEnterCell(Integer& ARow, Integer& ACol) {
    if (ErrorRowCol(ARow, ACol)) return false;
    const Integer start = ARow * FCols + ACol;
    TCellInfo* own = PeekCell(ARow, ACol);
    const Integer mergeRow = own && !own->GetNeedDraw() ? own->GetMergeRow() : ARow;
    for (Integer c = ACol + 1; c < FCols; ++c) {
        TCellInfo* cell = PeekCell(ARow, c);
        const Integer index = ARow * FCols + c;
        if ((!cell || !CellFixed(cell)) && !EqualCellRect(start, index) && CellCanSetFocus(index, true)) {
            ACol = c;
            return true;
        }
    }
    if (!FOptions.Contains(agoAutoNextRowCol)) return false;
    while (ARow < FRows - 1) {
        ++ARow;
        for (Integer c = 0; c < FCols; ++c) {
            TCellInfo* cell = PeekCell(ARow, c);
            if (cell && !cell->GetNeedDraw() && cell->GetMergeRow() == mergeRow) continue;
            if (cell && CellFixed(cell)) continue;
            const Integer index = ARow * FCols + c;
            if (!EqualCellRect(start, index) && CellCanSetFocus(index, true)) {
                ACol = c;
                return true;
            }
        }
    }
    return false;
}

// ===== Title panels (columns/) ==========================================================================

void TCustomRyxGrid::TitleChange(TObject*) {}
bool TCustomRyxGrid::CalAutoHeight_Col(Integer) { return false; }

// ===== Embedded objects (embedded/) ====================================================================

void TCustomRyxGrid::UpdateControlPos() {}
void TCustomRyxGrid::ClearOleObject() {
    if (FOleObjectList) FOleObjectList->Clear();
}
void TCustomRyxGrid::ClearChart() {
    if (FChartList) FChartList->Clear();
}
void TCustomRyxGrid::ClearUserControl() {
    if (FControlList) FControlList->Clear();
}
void TCustomRyxGrid::ClearRichList(TObjList* List) {
    if (List) List->Clear();
}
void TCustomRyxGrid::EndUpdateOle() {}
void TCustomRyxGrid::EndUpdateUserControl() {}
void TCustomRyxGrid::EndUpdateChart() {}

// ===== Rows bound to a dataset's records (exchange/) =====================================================

bool TCustomRyxGrid::IsBodyDBCell(Integer, Integer) const { return false; }
bool TCustomRyxGrid::InDBBody(Integer, Integer) const { return false; }
Integer TCustomRyxGrid::GetDBNo(Integer, Integer) const { return -1; }
WideString TCustomRyxGrid::ReadBodyFieldText(Integer, Integer) { return WideString(); }
bool TCustomRyxGrid::ReadBodyFieldChecked(Integer, Integer, bool Stored) { return Stored; }
void TCustomRyxGrid::WriteBodyFieldText(Integer, Integer, const WideString&) {}
void TCustomRyxGrid::WriteBodyFieldChecked(Integer, Integer, bool) {}

Integer TCustomRyxGrid::GetActiveRow(Integer ARow) const { return ARow - FTitleRows + 1; }
void TCustomRyxGrid::SetActiveRecNo(Integer) {}
void TCustomRyxGrid::ShowBlob() {}
void TCustomRyxGrid::InternalDataChanged(TDataLink*, Integer, Integer) {}

WideString TCustomRyxGrid::GetCellText(Integer ARow, Integer ACol) {
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetText();
    return WideString();
}

}  // namespace tarvex
