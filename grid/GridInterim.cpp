// Routines of the subsystems built on top of the grid core, in the form they take until
// those subsystems replace them. Each section names the file that takes it over. Where
// the rule is small and fixed (the merge list, the selection block, cell names) it is
// already the real one; everything else does nothing visible.
#include <algorithm>

#include "cells/CellData.h"
#include "cells/CellInfo.h"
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

// ===== Merged cells and fixed areas (grid/GridMerge.cpp) =============================================

bool TCustomRyxGrid::CheckFixRowCount() const { return FGridType != gtInvoice && FFixRowCount > 0; }
bool TCustomRyxGrid::CheckFixColCount() const { return FGridType != gtInvoice && FFixColCount > 0; }

void TCustomRyxGrid::SetFixRowCount(Integer Value) {
    if (Value < 0 || Value == FFixRowCount) return;
    FFixRowCount = Value;
    if (FGridType == gtInvoice) return;
    SetPosition(0, sbHorizontal);
    SetPosition(0, sbVertical);
    FLeftOff = FLeftSpace;
    FTopOff = FTopSpace;
    CalViewRegion();
    Invalidate();
    UpdateControlPos();
}

void TCustomRyxGrid::SetFixColCount(Integer Value) {
    if (Value < 0 || Value == FFixColCount) return;
    FFixColCount = Value;
    if (FGridType == gtInvoice) return;
    SetPosition(0, sbHorizontal);
    SetPosition(0, sbVertical);
    FLeftOff = FLeftSpace;
    FTopOff = FTopSpace;
    CalViewRegion();
    Invalidate();
    UpdateControlPos();
}

void TCustomRyxGrid::SetTitleRows(Integer Value) {
    FTitleRows = std::clamp(Value, 0, std::max(FRows - FFooterRows, 0));
    FColumnUserDefined = FColumnUserDefined || FTitleRows >= 1;
}

void TCustomRyxGrid::SetFooterRows(Integer Value) {
    FFooterRows = std::clamp(Value, 0, std::max(FRows - FTitleRows, 0));
    FColumnUserDefined = FColumnUserDefined || FFooterRows >= 1;
}

void TCustomRyxGrid::SetMovingOnRow(Integer Value) {
    if (Value != FMovingOnRow) FMovingOnRow = std::max(Value, 0);
}

void TCustomRyxGrid::SetMovingOnCol(Integer Value) {
    if (Value != FMovingOnCol) FMovingOnCol = std::max(Value, 0);
}

void TCustomRyxGrid::AddMergeCell(TCellInfo* Cell) {
    if (Cell && FMergeCells->IndexOf(Cell) < 0) FMergeCells->Add(Cell);
}

void TCustomRyxGrid::DeleteMergeCell(TCellInfo* Cell) {
    if (!FMergeCells) return;
    for (Integer i = FMergeCells->GetCount() - 1; i >= 0; --i)
        if (FMergeCells->Get(i) == Cell) {
            FMergeCells->Delete(i);
            return;
        }
}

void TCustomRyxGrid::CalMergeCell() {
    for (Integer i = FMergeCells->GetCount() - 1; i >= 0; --i) {
        if (i >= FMergeCells->GetCount()) continue;
        auto* m = static_cast<TCellInfo*>(FMergeCells->Get(i));
        if (!m || (m->GetRows() < 2 && m->GetCols() < 2)) {
            FMergeCells->Delete(i);
            continue;
        }
        m->SetCols(m->GetCols());
        m->SetRows(m->GetRows());
    }
}

void TCustomRyxGrid::DelRowOfMergeCell(Integer, Integer) {}
void TCustomRyxGrid::DelColOfMergeCell(Integer, Integer) {}

void TCustomRyxGrid::ResetCellFrame(TCellInfo* Cell) {
    if (!Cell) return;
    ++FUpdateCount;
    try {
        if (!Cell->GetTopLine()) { Cell->SetTopLine(true); Cell->SetTopLine(false); }
        if (!Cell->GetLeftLine()) { Cell->SetLeftLine(true); Cell->SetLeftLine(false); }
        if (!Cell->GetBottomLine()) { Cell->SetBottomLine(true); Cell->SetBottomLine(false); }
        if (!Cell->GetRightLine()) { Cell->SetRightLine(true); Cell->SetRightLine(false); }
        if (Cell->GetTopFrame()) { Cell->SetTopFrame(false); Cell->SetTopFrame(true); }
        if (Cell->GetLeftFrame()) { Cell->SetLeftFrame(false); Cell->SetLeftFrame(true); }
        if (Cell->GetRightFrame()) { Cell->SetRightFrame(false); Cell->SetRightFrame(true); }
        if (Cell->GetBottomFrame()) { Cell->SetBottomFrame(false); Cell->SetBottomFrame(true); }
    } catch (...) {
        --FUpdateCount;
        throw;
    }
    --FUpdateCount;
}

Integer TCustomRyxGrid::GetMinRowsH(Integer ARow) const {
    Integer top = ARow;
    auto scan = [&](Integer From, Integer To) {
        for (Integer c = From; c <= To; ++c) {
            TCellInfo* cell = PeekCell(ARow, c);
            if (cell && !cell->GetNeedDraw() && cell->GetMergeRow() < top) top = cell->GetMergeRow();
        }
    };
    scan(FFixLeftTop.Col, FFixRightBottom.Col);
    scan(FLeftTop.Col, FRightBottom.Col);
    return GetRowsH(top - 1);
}

Integer TCustomRyxGrid::GetMinColsW(Integer ACol) const {
    Integer left = ACol;
    auto scan = [&](Integer From, Integer To) {
        for (Integer r = From; r <= To; ++r) {
            TCellInfo* cell = PeekCell(r, ACol);
            if (cell && !cell->GetNeedDraw() && cell->GetMergeCol() < left) left = cell->GetMergeCol();
        }
    };
    scan(FFixLeftTop.Row, FFixRightBottom.Row);
    scan(FLeftTop.Row, FRightBottom.Row);
    return GetColsW(left - 1);
}

void TCustomRyxGrid::UpdateCrossFlag() {
    FCrossFixRow = FCrossFixCol = false;
    if (FGridType == gtInvoice || (FFixRowCount <= 0 && FFixColCount <= 0)) return;
    for (Integer i = 0; i < FMergeCells->GetCount(); ++i) {
        auto* m = static_cast<TCellInfo*>(FMergeCells->Get(i));
        if (!m) continue;
        if (FFixRowCount > 0 && m->GetRow() + m->GetRows() - 1 > FFixRowCount - 1) FCrossFixRow = true;
        if (FFixColCount > 0 && m->GetCol() + m->GetCols() - 1 > FFixColCount - 1) FCrossFixCol = true;
        if ((FCrossFixRow || FFixRowCount <= 0) && (FCrossFixCol || FFixColCount <= 0)) break;
    }
}

Integer TCustomRyxGrid::GetMergeCount() const { return FMergeCells ? FMergeCells->GetCount() : 0; }

// ===== Scrolling and view region (grid/GridScroll.cpp) ===============================================

void TCustomRyxGrid::SetPosition(Integer, TScrollBarKind) {}
void TCustomRyxGrid::UpdateScrollRange() {}
bool TCustomRyxGrid::CalPosition(TScrollBarKind) { return false; }
bool TCustomRyxGrid::ShowCell(Integer, Integer) { return false; }

// The rows and columns at least partly inside the client area.
void TCustomRyxGrid::CalViewRegion() {
    if (FRows <= 0 || FCols <= 0) {
        FLeftTop = FRightBottom = RowCol(0, 0);
        return;
    }
    const Integer w = GetClientWidth(), h = GetClientHeight();
    Integer first = CheckFixRowCount() ? std::min(FFixRowCount, FRows - 1) : 0;
    while (first < FRows - 1 && GetCellRect(first, 0).Bottom <= 0) ++first;
    Integer last = first;
    while (last < FRows - 1 && GetCellRect(last + 1, 0).Top < h) ++last;
    Integer firstCol = CheckFixColCount() ? std::min(FFixColCount, FCols - 1) : 0;
    while (firstCol < FCols - 1 && GetCellRect(0, firstCol).Right <= 0) ++firstCol;
    Integer lastCol = firstCol;
    while (lastCol < FCols - 1 && GetCellRect(0, lastCol + 1).Left < w) ++lastCol;
    FLeftTop = RowCol(first, firstCol);
    FRightBottom = RowCol(last, lastCol);
}

// ===== Selection and focus (grid/GridSelection.cpp) ==================================================

TCellArea TCustomRyxGrid::InternalGetSelection(Integer ARow1, Integer ACol1, Integer ARow2, Integer ACol2) const {
    Integer top = std::min(ARow1, ARow2), bottom = std::max(ARow1, ARow2);
    Integer left = std::min(ACol1, ACol2), right = std::max(ACol1, ACol2);
    bool moved = true;
    while (moved) {
        moved = false;
        for (Integer i = 0; i < FMergeCells->GetCount() && !moved; ++i) {
            auto* m = static_cast<TCellInfo*>(FMergeCells->Get(i));
            if (!m) continue;
            const Integer r1 = m->GetRow(), c1 = m->GetCol();
            const Integer r2 = r1 + m->GetRows() - 1, c2 = c1 + m->GetCols() - 1;
            if (r2 < top || r1 > bottom || c2 < left || c1 > right) continue;
            const Integer nt = std::min(top, r1), nb = std::max(bottom, r2);
            const Integer nl = std::min(left, c1), nr = std::max(right, c2);
            if (nt != top || nb != bottom || nl != left || nr != right) {
                top = nt;
                bottom = nb;
                left = nl;
                right = nr;
                moved = true;
            }
        }
    }
    if (FOptions.Contains(agoRowSelect) && !Assigning) {
        left = 0;
        right = FCols - 1;
    }
    return {top, left, bottom, right};
}

bool TCustomRyxGrid::Selected(Integer ARow, Integer ACol) const {
    return FMultiSelBegin.Row != -1 && ARow >= FMultiSelBegin.Row && ARow <= FMultiSelEnd.Row &&
           ACol >= FMultiSelBegin.Col && ACol <= FMultiSelEnd.Col;
}

void TCustomRyxGrid::ClearSelection() {
    if (FMultiSelBegin == RowCol(-1, -1) && FMultiSelEnd == RowCol(-1, -1)) return;
    const TRect r = GetSelRect();
    MinMoveSelRowCol = MaxMoveSelRowCol = RowCol(-1, -1);
    FMultiSelBegin = FMultiSelEnd = RowCol(-1, -1);
    State = gsNormal;
    InvalidateRect(r, false);
}

void TCustomRyxGrid::InternalClearSelection() { ClearSelection(); }

void TCustomRyxGrid::SetFocusCell(Integer ARow, Integer ACol) {
    if (ErrorRowCol(ARow, ACol)) return;
    const Integer oldIndex = FFocusIndex;
    const Integer newIndex = ARow * FCols + ACol;
    if (FRow >= 0 && FCol >= 0 && FOnUnSelectCell) FOnUnSelectCell(this, FRow, FCol);
    if (FOnBeforeSelectCell) {
        bool can = true;
        FOnBeforeSelectCell(this, ARow, ACol, can);
        if (!can) return;
    }
    ClearSelection();
    if (oldIndex >= 0) RestoreFocus();
    if (newIndex != oldIndex) HideEditor();
    FFocusIndex = newIndex;
    FRow = ARow;
    FCol = ACol;
    SelectRow();
    if (newIndex != oldIndex && FOnAfterSelectCell) FOnAfterSelectCell(this, FRow, FCol);
}

// ===== Formulas (cells/CellFormula.cpp) ==============================================================

void TCustomRyxGrid::UpdateFormula(bool Force) {
    if (FUpdateCount > 0 || (!Force && !FOptions.Contains(agoAutoCalFormula))) return;
    ++FFormulaPasses;
}

void TCustomRyxGrid::AddFormulaCell(TCellInfo* Cell) {
    if (Cell && FFormulaList->IndexOf(Cell) < 0) FFormulaList->Add(Cell);
}

void TCustomRyxGrid::DeleteFormulaCell(TCellInfo* Cell) {
    if (!FFormulaList) return;
    for (Integer i = FFormulaList->GetCount() - 1; i >= 0; --i)
        if (FFormulaList->Get(i) == Cell) {
            FFormulaList->Delete(i);
            return;
        }
}

void TCustomRyxGrid::AddFormulaCellList(Integer, Integer, const WideString&) {}
void TCustomRyxGrid::DeleteFormulaCellList(Integer, Integer, const WideString&, bool) {}
void TCustomRyxGrid::UpdateFormulaFromCell(Integer, Integer) {}
void TCustomRyxGrid::ResetFormula(Integer, Integer, Integer, bool, bool) {}

void TCustomRyxGrid::DoEvaluate(TObject* Sender, const WideString& Eval, const TVariantArray& Args,
                                Integer ArgCount, Variant& Value, bool& Done) {
    Done = false;
    if (OnEvaluate) OnEvaluate(Sender, Eval, Args, ArgCount, Value, Done);
}

TCellInfo* TCustomRyxGrid::CellByName(const WideString& Name) const {
    TCellInfo* cell = nullptr;
    if (Name.empty() || !FNameList->Find(AnsiUpperCase(Name), cell)) return nullptr;
    return cell;
}

TRyxColumn* TCustomRyxGrid::ColumnByName(const WideString& Name) const {
    TRyxColumn* column = nullptr;
    if (Name.empty() || !FColumnNameList->Find(AnsiUpperCase(Name), column)) return nullptr;
    return column;
}

Integer TCustomRyxGrid::GetFormulaCount() const { return FFormulaList ? FFormulaList->GetCount() : 0; }

void TCellInfo::EvaluateFormula() {}

// ===== Painting (grid/GridPaint*.cpp) ===============================================================

void TCustomRyxGrid::Paint() {}
void TCustomRyxGrid::DrawCell(TCanvas*, TCellInfo*, Integer, Integer, bool, bool) {}
void TCustomRyxGrid::DrawFocusSelectCell(TCanvas*, TCellInfo*, Integer, Integer, bool, bool) {}
void TCustomRyxGrid::DrawEmptyCell(TCanvas*, Integer, Integer, Integer, Integer, bool, bool) {}
void TCustomRyxGrid::DrawFocusRect(TCanvas*) {}
void TCustomRyxGrid::DrawPagesLine(TCanvas*) {}
void TCustomRyxGrid::GetPages() {}
void TCustomRyxGrid::ClearPagesList() {
    if (FPagesList) FPagesList->Clear();
}
void TCustomRyxGrid::BackGroundChange(TObject*) {}
void TCustomRyxGrid::ColumnTitleFontChange(TObject*) {}
void TCustomRyxGrid::Scroll16BitmapChange(TObject*) {}
void TCustomRyxGrid::Scroll18BitmapChange(TObject*) {}

void TCustomRyxGrid::LineTo(TCanvas* Canvas, TPoint P1, TPoint P2, Integer) {
    if (!Canvas) return;
    Canvas->MoveTo(P1.X, P1.Y);
    Canvas->LineTo(P2.X, P2.Y);
}

TRect TCustomRyxGrid::GetSelRect() {
    if (FMultiSelBegin.Row != -1)
        return RegionRect(FMultiSelBegin.Row, FMultiSelBegin.Col, FMultiSelEnd.Row, FMultiSelEnd.Col);
    if (ErrorRowCol(FRow, FCol)) return TRect{};
    return RegionRect(FRow, FCol, FRow, FCol);
}

void TCustomRyxGrid::CellEditRect(Integer ACol, Integer ARow, TRect& Rect) {
    TCellInfo* c = PeekCell(ARow, ACol);
    Rect = c ? c->GetRect() : GetCellRect(ARow, ACol);
}

// ===== Automatic row height (grid/GridAutoHeight.cpp) ================================================
// Measures as the painted text lays out; rich text cells are measured by their plain text
// until the rich edit control exists.

Integer TCustomRyxGrid::GetRowAutoHeight(Integer ARow, Integer ACol, const WideString& Text) {
    if (ErrorRowCol(ARow, ACol)) return FDefaultRowHeight;
    TCellInfo* cell = PeekCell(ARow, ACol);
    TRyxColumn* column = Columns(ACol);
    TRect r = cell ? cell->GetRect() : GetCellRect(ARow, ACol);
    if (r.Right - r.Left == 0 || r.Bottom - r.Top == 0) return FDefaultRowHeight;

    TCanvas* canvas = FDrawBmp->GetCanvas();
    canvas->GetFont()->Assign(cell && cell->PeekFont() ? cell->GetFont() : GetFont());
    Word lm = cell ? cell->GetTextLMargin() : column->GetTextLMargin();
    Word tm = cell ? cell->GetTextTMargin() : column->GetTextTMargin();
    Word rm = cell ? cell->GetTextRMargin() : column->GetTextRMargin();
    Word bm = cell ? cell->GetTextBMargin() : column->GetTextBMargin();
    TAlignment align = cell ? cell->GetAlignment() : column->GetAlignment();
    bool vertical = cell ? cell->GetVerticalText() : column->GetVerticalText();
    bool shrink = cell ? cell->GetShrinkToFit() : column->GetShrinkToFit();
    Integer angle = cell ? cell->GetFontAngle() : column->GetFontAngle();
    Integer space = cell ? cell->GetVerticalTextSpace() : column->GetVerticalTextSpace();
    if (OnGetCellData) {
        TCellData* d = FTempCellData.get();
        d->Init();
        OnGetCellData(this, ARow, ACol, d);
        TFont* f = canvas->GetFont();
        if (d->TestSet(cdFontSize)) f->SetSize(d->GetFontSize());
        TFontStyles style = f->GetStyle();
        auto flag = [&](TCellDataAttr A, TFontStyle S, bool On) {
            if (!d->TestSet(A)) return;
            if (On) style.Include(S);
            else style.Exclude(S);
        };
        flag(cdFontBold, fsBold, d->GetFontBold());
        flag(cdFontItalic, fsItalic, d->GetFontItalic());
        flag(cdFontStrikethrough, fsStrikeOut, d->GetFontStrikethrough());
        flag(cdFontUnderline, fsUnderline, d->GetFontUnderline());
        f->SetStyle(style);
        if (d->TestSet(cdFontCharset)) f->SetCharset(d->GetFontCharset());
        if (d->TestSet(cdFontName)) f->SetName(AnsiToWide(d->GetFontName()));
        if (d->TestSet(cdFontColor)) f->SetColor(d->GetFontColor());
        if (d->TestSet(cdTextLMargin)) lm = d->GetTextLMargin();
        if (d->TestSet(cdTextTMargin)) tm = d->GetTextTMargin();
        if (d->TestSet(cdTextRMargin)) rm = d->GetTextRMargin();
        if (d->TestSet(cdTextBMargin)) bm = d->GetTextBMargin();
        if (d->TestSet(cdHorAlignment)) align = d->GetHorAlignment();
        if (d->TestSet(cdVerticalText)) vertical = d->GetVerticalText();
        if (d->TestSet(cdShrinkToFit)) shrink = d->GetShrinkToFit();
        if (d->TestSet(cdFontAngle)) angle = d->GetFontAngle();
        if (d->TestSet(cdVerticalTextSpace)) space = d->GetVerticalTextSpace();
    }

    Integer total = tm + bm;
    if (!vertical || shrink) {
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
            for (Integer i = ARow + 1; i < ARow + cell->GetRows() && i < FRows; ++i) total -= GetRowHeight(i);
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

Integer TCustomRyxGrid::GetMaxRowAutoHeightIndex(Integer ARow) {
    if (ErrorRow(ARow)) return -1;
    Integer best = -1, bestHeight = 0;
    for (Integer c = 0; c < FCols; ++c) {
        TCellInfo* cell = PeekCell(ARow, c);
        if (cell ? !cell->GetNeedDraw() : !Columns(c)->GetAutoHeight()) continue;
        const Integer h = GetRowAutoHeight(ARow, c, CellDisplayText(ARow, c));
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

// ===== Title panels, grouping and find (columns/) ======================================================

void TCustomRyxGrid::TitleChange(TObject*) {}
void TCustomRyxGrid::DoFind(TObject*) {}
void TCustomRyxGrid::ReGroup() {}
bool TCustomRyxGrid::CalAutoHeight_Col(Integer) { return false; }

void TCustomRyxGrid::SetGroupedFalse() {
    FGrouped = false;
    for (Integer i = 0; i < FColumns->GetCount(); ++i) {
        TRyxColumn* c = Columns(i);
        c->FColGrouped = false;
        c->FOriGroupCol = -1;
    }
}

bool TCustomRyxGrid::Expanded(Integer ARow) const {
    const TRowInfo* r = GetRowInfo(ARow);
    return r && r->RowType == 1 && (r->State & 1) != 0;
}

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

WideString TCustomRyxGrid::GetCellText(Integer ARow, Integer ACol) {
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetText();
    return WideString();
}

}  // namespace tarvex
