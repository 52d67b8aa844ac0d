// Which positions the grid file keeps, and the record of a position without a cell object.
#include "cells/CellInfo.h"
#include "cells/CellRecord.h"
#include "columns/RyxColumn.h"
#include "grid/RyxGrid.h"
#include "platform/vcl/Pictures.h"

namespace tarvex {

namespace {

// Decides which grid positions are worth writing to a grid file and produces the record bytes for
// one position. CellChanged runs cheap tests first (font, items, picture, fixed defaults) and
// compares whole records only when none of them has settled the matter. SaveCellRecord lets an
// existing cell write itself; for a position without one it fills the same kind of record from the
// grid, the column and the bound field. SaveCellToStream hands that record over in a stream ready
// to be read.
bool HasText(const TCellInfo* C) {
    if (const WideString* t = C->PeekText()) return !t->empty();
    return !C->GetText().empty();
}

// Whether a cell differs from what a fresh grid shows, by the fixed defaults.
bool DiffersFromDefaults(const TCellInfo* C, TColor GridColor) {
    // One difference is enough, and the chain stops at the first. Apart from the grid color the
    // defaults are literals, not the column's values: in a column with 3 digits, a cell that
    // merely follows it has 3 != 2 and counts as changed.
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

}  // namespace

bool TCustomRyxGrid::CellChanged(TCellInfo* Cell, Integer ARow, Integer ACol) {
    // A position without a cell object still matters when its text comes from elsewhere, a master
    // field, a body field or the OnGetText handler. With a handler assigned this holds for every
    // such position.
    if (!Cell) return MasterDBField(ARow, ACol) || IsBodyDBCell(ARow, ACol) || OnGetText;
    if (Cell->PeekFont() || Cell->HasOwnItems()) return true;
    if (Cell->PeekGraphic()) {
        const TPicture* p = Cell->GetGraphic();
        // A picture holder without a graphic, or with one of 0 by 0, is no content, so the tests
        // go on.
        if (p->GetGraphic() && (p->GetWidth() != 0 || p->GetHeight() != 0)) return true;
    }
    if (DiffersFromDefaults(Cell, GetColor()) || Cell->HasRichText()) return true;
    // Without a record of its own the cell has nothing left that the tests above could have
    // missed.
    if (!Cell->GetData()) return false;
    // A cell with its own record may hold a value the fixed defaults do not show (one equal
    // to a default but not to its column's, or one the defaults leave out): it is kept
    // unless it looks exactly like a fresh cell at its place.
    TCellRecordValues own, fresh;
    Cell->GetRecordValues(own);
    // A temporary cell built for the same row and column gives the values to compare with, so
    // column settings appear on both sides and cancel out.
    TCellInfo blank(this, ARow, ACol);
    blank.GetRecordValues(fresh);
    // Having a record is no visible difference. Without this line a mismatch in the flag alone
    // would make the comparison fail and keep the cell.
    fresh.HasRecord = own.HasRecord;
    return !(own == fresh);
}

void TCustomRyxGrid::SaveCellRecord(Integer ARow, Integer ACol, std::string& Out) {
    if (TCellInfo* c = PeekCell(ARow, ACol)) {
        c->SaveToRecord(Out);
        return;
    }
    const TRyxColumn* col = Columns(ACol);
    // With no column there is nothing to build from: Out stays as it came, and SaveCellToStream
    // then delivers an empty stream.
    if (!col) return;
    TCellRecordValues v;
    v.HasRecord = true;
    v.Text = GetCellText(ARow, ACol);
    // The handler receives the text already read and may replace it, so it has to run after
    // GetCellText.
    if (OnGetText) OnGetText(this, ARow, ACol, v.Text);
    v.Mask = col->GetMask();
    // No font of its own: an empty name, so that a load does not give the cell one.
    FontToRecord(GetFont(), v.Font);
    v.Font.Name.clear();
    v.ReadOnly = col->GetReadOnly();
    v.HorAlignment = GetDefaultAlignment(ARow, ACol);
    v.VerAlignment = col->GetVerAlignment();
    v.BackColor = GetCellBackColor(ARow, ACol);
    v.FixCell = col->GetFixCell();
    v.WordWrap = col->GetWordWrap();
    v.AutoHeight = col->GetAutoHeight();
    v.CellType = GetCellType(ARow, ACol);
    v.GraphicHorAlign = col->GetGraphicHorAlignment();
    v.BiasColor = col->GetBiasColor();
    // The field is read only for a body cell; elsewhere the mark is saved as unchecked.
    v.Checked = IsBodyDBCell(ARow, ACol) && ReadBodyFieldChecked(ARow, ACol, false);
    v.ValueType = col->GetValueType();
    v.Digits = col->GetDigits();
    v.ThousandSeparators = col->GetThousandSeparators();
    v.PasswordChar = col->GetPasswordChar();
    v.MaxLength = col->GetMaxLength();
    v.DirectInput = col->GetDirectInput();
    v.TileGraphic = col->GetTileGraphic();
    v.Stretch = col->GetStretch();
    v.StretchFine = col->GetStretchFine();
    v.VerticalText = col->GetVerticalText();
    v.BiasDirection = col->GetBiasDirection();
    v.BiasWidth = col->GetBiasWidth();
    v.BiasStyle = col->GetBiasStyle();
    v.TransparentColor = col->GetTransparentColor();
    v.Transparent = col->GetTransparent();
    v.ColWidth = GetColWidth(ACol);
    v.RowHeight = GetRowHeight(ARow);
    v.ComboItemHeight = col->GetComboItemHeight();
    v.GraphicVerAlign = col->GetGraphicVerAlignment();
    v.GraphicLMargin = col->GetGraphicLMargin();
    v.GraphicTMargin = col->GetGraphicTMargin();
    v.GraphicRMargin = col->GetGraphicRMargin();
    v.GraphicBMargin = col->GetGraphicBMargin();
    v.TextLMargin = col->GetTextLMargin();
    v.TextTMargin = col->GetTextTMargin();
    v.TextRMargin = col->GetTextRMargin();
    v.TextBMargin = col->GetTextBMargin();
    v.ImageIndex = col->GetImageIndex();
    v.Cursor = col->GetCursor();
    v.Hint = col->GetHint();
    v.Increment = col->GetIncrement();
    v.BrushStyle = col->GetBrushStyle();
    v.ValueChecked = col->GetValueChecked();
    v.ValueUnChecked = col->GetValueUnChecked();
    v.PhyColWidth = GetPhyColWidth(ACol);
    v.PhyRowHeight = GetPhyRowHeight(ARow);
    WriteCellRecord(v, Out);
}

void TCustomRyxGrid::SaveCellToStream(Integer ARow, Integer ACol, TStream* Stream) {
    std::string record;
    SaveCellRecord(ARow, ACol, record);
    // Whatever the caller's stream held is dropped first, as a shorter record would otherwise be
    // followed by old bytes.
    Stream->SetSize(0);
    Stream->WriteBuffer(record.data(), static_cast<Integer>(record.size()));
    // Writing left the position at the end; the caller can now read from the start.
    Stream->SetPosition(0);
}

}  // namespace tarvex
