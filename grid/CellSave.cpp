// Which positions the grid file keeps, and the record of a position without a cell object.
#include "../cells/CellInfo.h"
#include "../cells/CellRecord.h"
#include "../columns/RyxColumn.h"
#include "GridBoundFields.h"
#include "GridCellRecords.h"
#include "RyxGrid.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

bool HasText(const TCellInfo* C) { return !C->TextIsEmpty(); }

// Whether a cell differs from what a fresh grid shows, by the fixed defaults.
bool DiffersFromDefaults(const TCellInfo* C, TColor GridColor) {
    return C->GetReadOnly() || HasText(C) || C->GetAlignment() != taLeftJustify ||
           C->GetBackColor() != GridColor || C->GetRows() != 1 || C->GetCols() != 1 || C->GetFixCell() ||
           !C->GetLeftText().empty() || !C->GetRightText().empty() || C->GetWordWrap() || !C->GetName().empty() ||
           !C->GetMask().empty() || C->GetAutoHeight() || C->GetCellType() != ctEdit || C->GetBiasColor() != 0 ||
           C->GetChecked() || !C->InternalBottomLine() || !C->InternalTopLine() || !C->GetLeftLine() ||
           !C->GetRightLine() || C->GetValueType() != vtString || C->GetDigits() != 2 ||
           !C->GetThousandSeparators() || C->GetPasswordChar() != 0 || C->GetMaxLength() != 0 ||
           !C->GetDirectInput() || C->GetLeftFrame() || C->GetTopFrame() || C->GetRightFrame() ||
           C->GetBottomFrame() || C->GetTileGraphic() || C->GetStretch() || C->GetStretchFine() ||
           !C->GetTag().empty() || C->GetVerticalText() || C->GetLeftFrameWidth() != 1 ||
           C->GetTopFrameWidth() != 1 || C->GetRightFrameWidth() != 1 || C->GetBottomFrameWidth() != 1 ||
           C->GetLeftFrameColor() != 0 || C->GetTopFrameColor() != 0 || C->GetRightFrameColor() != 0 ||
           C->GetBottomFrameColor() != 0 || C->GetLeftFrameStyle() != psSolid || C->GetTopFrameStyle() != psSolid ||
           C->GetRightFrameStyle() != psSolid || C->GetBottomFrameStyle() != psSolid ||
           C->GetBiasDirection() != bdDown || C->GetBiasWidth() != 1 || C->GetBiasStyle() != psSolid ||
           C->GetVerAlignment() != vtaCenter || C->GetTransparentColor() != 0 || C->GetTransparent() ||
           C->GetComboItemHeight() != 13 || C->GetGraphicHorAlignment() != taCenter ||
           C->GetGraphicVerAlignment() != vtaCenter || C->GetTextLMargin() != 3 || C->GetTextTMargin() != 2 ||
           C->GetTextRMargin() != 4 || C->GetTextBMargin() != 2 || C->GetGraphicLMargin() != 4 ||
           C->GetGraphicTMargin() != 2 || C->GetGraphicRMargin() != 4 || C->GetGraphicBMargin() != 2 ||
           C->GetImageIndex() != -1 || C->GetCtl3D() || C->GetCursor() != crDefault || !C->GetHint().empty() ||
           C->GetItemIndex() != -1 || C->GetIncrement() != 1.0 || C->GetBrushStyle() != bsSolid ||
           !C->GetValueChecked().empty() || !C->GetValueUnChecked().empty() || C->GetFontAngle() != 0 ||
           C->GetTrimZero();
}

// The sides of a cell along the edge of its merged area. A file read gives the whole edge the
// side the area's first cell has there, so a covered cell whose side differs must be written
// to get its own back, even when it looks like a fresh cell.
bool DiffersOnAreaEdge(TCustomRyxGrid* G, const TCellInfo* C, Integer R, Integer Col) {
    if (C->GetNeedDraw()) return false;
    const TCellInfo* m = G->PeekCell(C->GetMergeRow(), C->GetMergeCol());
    if (!m || m == C) return false;
    const Integer mr = m->GetRow(), mc = m->GetCol();
    if (Col == mc && (C->GetLeftLine() != m->GetLeftLine() || C->GetLeftFrame() != m->GetLeftFrame() ||
                      C->GetLeftFrameWidth() != m->GetLeftFrameWidth() ||
                      C->GetLeftFrameColor() != m->GetLeftFrameColor() ||
                      C->GetLeftFrameStyle() != m->GetLeftFrameStyle()))
        return true;
    if (Col == mc + m->GetCols() - 1 &&
        (C->GetRightLine() != m->GetRightLine() || C->GetRightFrame() != m->GetRightFrame() ||
         C->GetRightFrameWidth() != m->GetRightFrameWidth() || C->GetRightFrameColor() != m->GetRightFrameColor() ||
         C->GetRightFrameStyle() != m->GetRightFrameStyle()))
        return true;
    if (R == mr && (C->InternalTopLine() != m->InternalTopLine() || C->GetTopFrame() != m->GetTopFrame() ||
                    C->GetTopFrameWidth() != m->GetTopFrameWidth() ||
                    C->GetTopFrameColor() != m->GetTopFrameColor() ||
                    C->GetTopFrameStyle() != m->GetTopFrameStyle()))
        return true;
    return R == mr + m->GetRows() - 1 &&
           (C->InternalBottomLine() != m->InternalBottomLine() || C->GetBottomFrame() != m->GetBottomFrame() ||
            C->GetBottomFrameWidth() != m->GetBottomFrameWidth() ||
            C->GetBottomFrameColor() != m->GetBottomFrameColor() ||
            C->GetBottomFrameStyle() != m->GetBottomFrameStyle());
}

}  // namespace

bool TCustomRyxGrid::CellChanged(TCellInfo* Cell, Integer ARow, Integer ACol) {
    if (!Cell) return MasterDBField(ARow, ACol) || IsBodyDBCell(ARow, ACol) || OnGetText;
    // A text alone keeps a cell (DiffersFromDefaults): asked first, as most kept cells have one.
    if (HasText(Cell)) return true;
    // A workbook number format is no field of the record (it follows in a frame of its own),
    // so the record alone cannot tell a cell formatted ahead of its value from a fresh one.
    if (Cell->PeekFont() || Cell->HasOwnItems() || !Cell->GetNumberFormat().empty()) return true;
    if (Cell->PeekGraphic()) {
        const TPicture* p = Cell->GetGraphic();
        if (p->GetGraphic() && (p->GetWidth() != 0 || p->GetHeight() != 0)) return true;
    }
    if (DiffersFromDefaults(Cell, GetColor()) || Cell->HasRichText() || DiffersOnAreaEdge(this, Cell, ARow, ACol))
        return true;
    if (!Cell->HasRecordOrValue()) return false;
    // A cell with its own record or formula value may hold a value the fixed defaults do not
    // show (one equal to a default but not to its column's, or one the defaults leave out):
    // it is kept unless it looks exactly like a fresh cell at its place.
    return !TCellRecords(*this).RecordAsFresh(Cell, ARow, ACol);
}

bool TCustomRyxGrid::TCellRecords::RecordAsFresh(TCellInfo* Cell, Integer ARow, Integer ACol) {
    TCellRecordValues own, fresh;
    Cell->GetRecordValues(own);
    TCellInfo blank(&G, ARow, ACol);
    blank.GetRecordValues(fresh);
    fresh.HasRecord = own.HasRecord;
    return own == fresh;
}

void TCustomRyxGrid::TCellRecords::SaveCellRecord(Integer ARow, Integer ACol, std::string& Out) {
    TCellRecordValues v;
    if (GetCellRecordValues(ARow, ACol, v)) WriteCellRecord(v, Out);
}

bool TCustomRyxGrid::TCellRecords::GetCellRecordValues(Integer ARow, Integer ACol, TCellRecordValues& V) {
    if (TCellInfo* c = G.PeekCell(ARow, ACol)) {
        c->GetRecordValues(V);
        return true;
    }
    const TRyxColumn* col = G.Columns(ACol);
    if (!col) return false;
    // The fields not set below keep a fresh record's values; the texts keep their room.
    V = TCellRecordValues();
    V.HasRecord = true;
    V.Text = G.GetCellText(ARow, ACol);
    if (G.OnGetText) G.OnGetText(&G, ARow, ACol, V.Text);
    V.Tag = col->GetTag();
    V.Mask = col->GetMask();
    // No font of its own: an empty name, so that a load does not give the cell one.
    FontToRecord(G.GetFont(), V.Font);
    V.Font.Name.clear();
    V.ReadOnly = col->GetReadOnly();
    V.HorAlignment = G.GetDefaultAlignment(ARow, ACol);
    V.VerAlignment = col->GetVerAlignment();
    V.BackColor = G.GetCellBackColor(ARow, ACol);
    V.FixCell = col->GetFixCell();
    V.WordWrap = col->GetWordWrap();
    V.AutoHeight = col->GetAutoHeight();
    V.CellType = G.GetCellType(ARow, ACol);
    V.GraphicHorAlign = col->GetGraphicHorAlignment();
    V.BiasColor = col->GetBiasColor();
    V.Checked = G.IsBodyDBCell(ARow, ACol) && TBoundFields(G).ReadBodyFieldChecked(ARow, ACol, false);
    V.ValueType = col->GetValueType();
    V.Digits = col->GetDigits();
    V.ThousandSeparators = col->GetThousandSeparators();
    V.PasswordChar = col->GetPasswordChar();
    V.MaxLength = col->GetMaxLength();
    V.DirectInput = col->GetDirectInput();
    V.TileGraphic = col->GetTileGraphic();
    V.Stretch = col->GetStretch();
    V.StretchFine = col->GetStretchFine();
    V.VerticalText = col->GetVerticalText();
    V.BiasDirection = col->GetBiasDirection();
    V.BiasWidth = col->GetBiasWidth();
    V.BiasStyle = col->GetBiasStyle();
    V.TransparentColor = col->GetTransparentColor();
    V.Transparent = col->GetTransparent();
    V.ColWidth = G.GetColWidth(ACol);
    V.RowHeight = G.GetRowHeight(ARow);
    V.ComboItemHeight = col->GetComboItemHeight();
    V.GraphicVerAlign = col->GetGraphicVerAlignment();
    V.GraphicLMargin = col->GetGraphicLMargin();
    V.GraphicTMargin = col->GetGraphicTMargin();
    V.GraphicRMargin = col->GetGraphicRMargin();
    V.GraphicBMargin = col->GetGraphicBMargin();
    V.TextLMargin = col->GetTextLMargin();
    V.TextTMargin = col->GetTextTMargin();
    V.TextRMargin = col->GetTextRMargin();
    V.TextBMargin = col->GetTextBMargin();
    V.ImageIndex = col->GetImageIndex();
    V.Cursor = col->GetCursor();
    V.Hint = col->GetHint();
    V.Increment = col->GetIncrement();
    V.BrushStyle = col->GetBrushStyle();
    V.ValueChecked = col->GetValueChecked();
    V.ValueUnChecked = col->GetValueUnChecked();
    // The record is read as the cell's own: every value the column gives the cell goes in,
    // or the load would give the cell the fixed defaults over its column's.
    V.TrimZero = col->GetTrimZero();
    V.FontAngle = col->GetFontAngle();
    V.ShrinkToFit = col->GetShrinkToFit();
    V.Printable = col->GetPrintable();
    V.PrintCurrencyLine = col->GetPrintCurrencyLine();
    V.VerticalTextSpace = col->GetVerticalTextSpace();
    V.ShowCurrencyLine = col->GetShowCurrencyLine();
    V.DropDownCount = col->GetDropDownCount();
    V.CharCase = col->GetCharCase();
    V.PhyColWidth = G.GetPhyColWidth(ACol);
    V.PhyRowHeight = G.GetPhyRowHeight(ARow);
    return true;
}

void TCustomRyxGrid::SaveCellToStream(Integer ARow, Integer ACol, TStream* Stream) {
    std::string record;
    TCellRecords(*this).SaveCellRecord(ARow, ACol, record);
    Stream->SetSize(0);
    Stream->WriteBuffer(record.data(), static_cast<Integer>(record.size()));
    Stream->SetPosition(0);
}

}  // namespace tarvex
