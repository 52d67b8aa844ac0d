// Copy, cut and paste of cells: tab text for any program, quoted "CSV", and the grid's own
// "Cells" block followed by a flag byte (1 after a cut). A cut moves its cells only when the
// block comes back into the grid it was cut from with the clipboard unchanged since; any
// other paste of it is a copy.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "../cells/CellInfo.h"
#include "../cells/KeyFilter.h"
#include "../cells/RecordIO.h"
#include "../cells/RyxConsts.h"
#include "../columns/RyxColumn.h"
#include "CellBlock.h"
#include "ClipboardText.h"
#include "GridExchange.h"
#include "../grid/GridEditorSupport.h"
#include "../grid/InplaceEditorList.h"
#include "../grid/InplaceMemo.h"
#include "../grid/InplaceRichEdit.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Strings.h"
#include "../platform/rtl/Streams.h"
#include "../platform/gdi/Metafile.h"
#include "../platform/user/DesktopFormats.h"
#include "../platform/user/GlobalMemory.h"
#include "../platform/user/MessageBox.h"
#include "../platform/rtl/Format.h"
#include "../platform/vcl/Clipboard.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

// --- Texts ----------------------------------------------------------------------------------------

void AppendClipboardCell(const WideString& Text, const WideString& Shown, bool Last, WideString& Tab, WideString& Csv) {
    // Puts a block of cells on the clipboard as tab text, CSV and the grid's own block, and takes
    // blocks, tables, plain text or pictures back. CopyCells fills both texts in one pass, adds
    // the block with its flag byte and, after a cut, remembers the clipboard's sequence number in
    // FCutSequence. PasteFromClipBoard tries the grid's own block first, then an open editor, then
    // a text table, and last the single selected cell. PasteCellBlock compares the remembered
    // number with the current one to tell a move from a copy. The transfer functions open and
    // close the clipboard themselves, also inside a caller that already holds it open.
    Tab += Text;
    Tab += Last ? u"\r\n" : u"\t";
    AppendCsvField(Csv, Shown, Last);
}

// Each turn of the loop takes one field and the separator after it. For a TAB b CR LF, the first
// turn stores a and steps over the TAB, the second stores b, closes the row and steps over both
// line end characters, leaving one row of two fields.
std::vector<std::vector<WideString>> SplitClipboardText(std::u16string_view Text) {
    std::vector<std::vector<WideString>> rows;
    std::vector<WideString> row;
    const size_t n = Text.size();
    // Only the pair CR LF ends a row; a lone CR or LF stays in the field as an ordinary character.
    auto lineEnd = [&](size_t I) { return I + 1 < n && Text[I] == u'\r' && Text[I + 1] == u'\n'; };
    size_t i = 0, lineStart = 0;
    while (i < n) {
        WideString field;
        bool quoted = false;
        if (Text[i] == u'"') {
            // Quoted only when the closing quote ends the field.
            WideString inside;
            // Reads ahead with j and leaves i at the opening quote until the field proves to be
            // quoted. From "a""b" before a TAB comes a"b, with i then on the TAB.
            for (size_t j = i + 1; j < n; ++j) {
                if (Text[j] != u'"') {
                    inside += Text[j];
                } else if (j + 1 < n && Text[j + 1] == u'"') {
                    inside += u'"';
                    ++j;
                } else {
                    if (j + 1 == n || Text[j + 1] == u'\t' || lineEnd(j + 1)) {
                        field = std::move(inside);
                        quoted = true;
                        i = j + 1;
                    }
                    // The first single quote decides. In "a"b it is followed by b, so the attempt
                    // is dropped; a quote that is never closed ends the same way when the text
                    // runs out.
                    break;
                }
            }
        }
        // After a failed attempt i still stands on the opening quote, so the field is read again
        // as it is, quotes included.
        if (!quoted)
            for (; i < n && Text[i] != u'\t' && !lineEnd(i); ++i) field += Text[i];
        if (i < n && Text[i] == u'\t') {
            row.push_back(std::move(field));
            ++i;
            continue;
        }
        // The row's end: a TAB before it leaves no empty last field.
        if (quoted || !field.empty()) row.push_back(std::move(field));
        rows.push_back(std::move(row));
        // The vector was moved from, so it is emptied explicitly before the next row uses it.
        row.clear();
        if (i < n) i += 2;
        lineStart = i;
    }
    // Reached with an open row when the text ends in a TAB: for a TAB the loop stops before any
    // row end was handled, and the row with a is added here.
    if (lineStart < n) rows.push_back(std::move(row));
    return rows;
}

// --- Raw transfer ----------------------------------------------------------------------------------

void CopyToClipbrd(TMemoryStream* Stream, Word Format) {
    TClipboard* clip = Clipboard();
    clip->Open();
    TOnExit close([clip] { clip->Close(); });
    const size_t n = size_t(Stream->GetSize());
    // The clipboard takes only movable global memory, hence the copy out of the stream's own
    // buffer.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, n);
    if (!h) return;
    if (void* p = GlobalLock(h)) {
        if (n) std::memcpy(p, Stream->GetMemory(), n);
        GlobalUnlock(h);
    }
    // From here the block belongs to the clipboard, so it is not freed in this function.
    clip->SetAsHandle(Format, h);
}

void LoadFromClipBoard(TMemoryStream* Stream, Word Format) {
    TClipboard* clip = Clipboard();
    clip->Open();
    TOnExit close([clip] { clip->Close(); });
    HGLOBAL h = static_cast<HGLOBAL>(clip->GetAsHandle(Format));
    // A missing format leaves the stream untouched; PasteCellBlock relies on this when it tests
    // for size 0.
    if (!h) return;
    // The size of a global block may be larger than what was asked for, so readers find the real
    // end themselves: the CSV by its null, the cell block by counting its entries.
    const size_t n = GlobalSize(h);
    if (const void* p = GlobalLock(h)) {
        if (n) Stream->WriteBuffer(p, Integer(n));
        GlobalUnlock(h);
    }
}

// Unicode text, else ANSI text converted, up to the terminator or the data's end.
WideString TGridExchange::ReadClipboardText() {
    TClipboard* clip = Clipboard();
    clip->Open();
    TOnExit close([clip] { clip->Close(); });
    const bool wide = clip->HasFormat(CF_UNICODETEXT);
    HGLOBAL h = static_cast<HGLOBAL>(clip->GetAsHandle(wide ? CF_UNICODETEXT : CF_TEXT));
    if (!h) return WideString();
    const size_t bytes = GlobalSize(h);
    const void* p = GlobalLock(h);
    if (!p) return WideString();
    // Declared after the closing guard and therefore run before it: the memory is unlocked while
    // the clipboard is still open.
    TOnExit unlock([h] { GlobalUnlock(h); });
    if (wide) {
        const auto* w = static_cast<const WideChar*>(p);
        // The limit is in whole 16-bit units, so an odd last byte is not touched: 7 bytes allow 3
        // characters. It also ends text that has no terminator.
        size_t n = 0;
        while (n < bytes / 2 && w[n]) ++n;
        return WideString(w, n);
    }
    const auto* a = static_cast<const char*>(p);
    size_t n = 0;
    while (n < bytes && a[n]) ++n;
    return AnsiToWide(AnsiString(a, n));
}

// --- Copy and cut ----------------------------------------------------------------------------------

namespace {

// A cut cell as its column would make it, in the order its attributes are reset.
void ResetCutCell(TCustomRyxGrid* G, TCellInfo* C) {
    // The cell's column must exist, as its settings are read without a test; PasteCellBlock checks
    // both corners of the block before it resets anything.
    const TRyxColumn* col = G->Columns(C->GetCol());
    C->SetText(WideString());
    C->SetLeftText(WideString());
    C->SetRightText(WideString());
    C->SetName(WideString());
    C->SetTag(WideString());
    C->SetMask(col->GetMask());
    // The list is emptied only where the cell already has one.
    if (C->PeekItems()) C->GetItems()->Clear();
    if (C->PeekGraphic()) C->SetGraphic(nullptr);
    C->SetFont(G->GetFont());
    C->SetReadOnly(col->GetReadOnly());
    C->SetAlignment(col->GetAlignment());
    C->SetVerAlignment(col->GetVerAlignment());
    C->SetBackColor(col->GetBackColor());
    // Back to one row and one column, so a merged cell gives up the area it covered.
    C->SetRows(1);
    C->SetCols(1);
    C->SetFixCell(col->GetFixCell());
    C->SetWordWrap(col->GetWordWrap());
    C->SetAutoHeight(col->GetAutoHeight());
    C->SetCellType(col->GetCellType());
    C->SetGraphicHorAlignment(col->GetGraphicHorAlignment());
    C->SetBiasColor(col->GetBiasColor());
    C->SetChecked(false);
    // Lines and frames take fixed values here, not column settings. They are the ones
    // DiffersFromDefaults compares with (lines on, frames off, width 1, color 0, solid), so the
    // two lists have to stay in step.
    C->SetTopLine(true);
    C->SetLeftLine(true);
    C->SetRightLine(true);
    C->SetBottomLine(true);
    C->SetValueType(col->GetValueType());
    C->SetDigits(col->GetDigits());
    C->SetThousandSeparators(col->GetThousandSeparators());
    C->SetPasswordChar(col->GetPasswordChar());
    C->SetMaxLength(col->GetMaxLength());
    C->SetDirectInput(col->GetDirectInput());
    C->SetLeftFrame(false);
    C->SetTopFrame(false);
    C->SetRightFrame(false);
    C->SetBottomFrame(false);
    C->SetTileGraphic(col->GetTileGraphic());
    C->SetStretch(col->GetStretch());
    C->SetStretchFine(col->GetStretchFine());
    C->SetVerticalText(col->GetVerticalText());
    C->SetLeftFrameWidth(1);
    C->SetTopFrameWidth(1);
    C->SetRightFrameWidth(1);
    C->SetBottomFrameWidth(1);
    C->SetLeftFrameColor(0);
    C->SetTopFrameColor(0);
    C->SetRightFrameColor(0);
    C->SetBottomFrameColor(0);
    C->SetLeftFrameStyle(psSolid);
    C->SetTopFrameStyle(psSolid);
    C->SetRightFrameStyle(psSolid);
    C->SetBottomFrameStyle(psSolid);
    C->SetBiasDirection(col->GetBiasDirection());
    C->SetBiasWidth(col->GetBiasWidth());
    C->SetBiasStyle(col->GetBiasStyle());
    C->SetTransparentColor(col->GetTransparentColor());
    C->SetTransparent(col->GetTransparent());
    C->SetComboItemHeight(col->GetComboItemHeight());
    C->SetGraphicVerAlignment(col->GetGraphicVerAlignment());
    C->SetGraphicLMargin(col->GetGraphicLMargin());
    C->SetGraphicTMargin(col->GetGraphicTMargin());
    C->SetGraphicRMargin(col->GetGraphicRMargin());
    C->SetGraphicBMargin(col->GetGraphicBMargin());
    C->SetTextLMargin(col->GetTextLMargin());
    C->SetTextTMargin(col->GetTextTMargin());
    C->SetTextRMargin(col->GetTextRMargin());
    C->SetTextBMargin(col->GetTextBMargin());
    C->SetImageIndex(col->GetImageIndex());
    C->SetCtl3D(false);
    C->SetCursor(col->GetCursor());
    C->SetHint(col->GetHint());
    C->SetItemIndex(-1);
    C->SetIncrement(col->GetIncrement());
    if (TMemoryStream* rich = C->GetRichStream()) rich->Clear();
    C->SetBrushStyle(col->GetBrushStyle());
    C->SetNumber(false);
    C->SetValueChecked(col->GetValueChecked());
    C->SetValueUnChecked(col->GetValueUnChecked());
    C->SetFieldName(WideString());
    C->SetTrimZero(false);
    C->SetNumberFormat(WideString());
    C->SetFontAngle(0);
    C->SetShrinkToFit(false);
    C->SetPrintable(true);
    C->SetPrintCurrencyLine(true);
    C->SetVerticalTextSpace(3);
    C->SetTabNextRow(-1);
    C->SetTabNextCol(-1);
    C->SetShowCurrencyLine(true);
    C->SetDropDownCount(7);
    C->SetCharCase(ecNormal);
}

}  // namespace

void TGridExchange::CopyCells(bool Cut) {
    bool editor = false;
    TCellArea a = BlockSelectionArea(editor);
    // With the editor flag set, the text in the open editor is meant, not cells, and the grid's
    // own formats are not written.
    if (editor) {
        if (TCustomEdit* e = G.Editors().ShownEditor()) e->CopyToClipboard();
        return;
    }
    // Without a selection the current cell is taken. If a merged cell covers it, the area moves to
    // the cell that owns the merge, since that one holds the content.
    if (const TCellArea sel = G.GetSelectionArea();
        sel.Row1 == -1 || sel.Col1 == -1 || sel.Row2 == -1 || sel.Col2 == -1) {
        if (G.ErrorRowCol(G.CurrentRow(), G.CurrentCol())) return;
        TCellInfo* cell = G.Cells(G.CurrentRow(), G.CurrentCol());
        if (!cell->GetNeedDraw()) a = {cell->GetMergeRow(), cell->GetMergeCol(), cell->GetMergeRow(), cell->GetMergeCol()};
    }
    // The corners are checked before the clipboard is cleared, so an invalid area leaves its old
    // content in place.
    if (G.ErrorRowCol(a.Row1, a.Col1) || G.ErrorRowCol(a.Row2, a.Col2)) return;

    WideString tab, csv, text;
    for (Integer r = a.Row1; r <= a.Row2; ++r)
        for (Integer c = a.Col1; c <= a.Col2; ++c) {
            // A cell shown through a workbook's code goes as it shows: its stored text is the
            // number the code shows ("-1" for a day no calendar has, shown ###).
            if (const TCellInfo* coded = G.PeekCell(r, c);
                coded && !coded->GetNumberFormat().empty() && !coded->TextIsFormula()) {
                text = G.CellDisplayText(r, c);
                AppendClipboardCell(text, text, c == a.Col2, tab, csv);
                continue;
            }
            text = G.GetCellText(r, c);
            if (G.OnGetText) G.OnGetText(&G, r, c, text);
            // The table other programs read (the CSV, and the HTML made of it) holds the figure
            // a formula shows: a spreadsheet would compute the formula over cells of its own.
            const TCellInfo* cell = TCustomRyxGrid::IsFormulaText(text) ? G.PeekCell(r, c) : nullptr;
            // The shown figure replaces the text only if the text is still the cell's own formula.
            // A formula that OnGetText supplied goes out unchanged, because the cell's figure does
            // not belong to it.
            const bool formula = cell && cell->GetText() == text;
            AppendClipboardCell(text, formula ? cell->GetDisplayText() : text, c == a.Col2, tab, csv);
        }

    TClipboard* clip = Clipboard();
    clip->Open();
    {
        TOnExit close([clip] { clip->Close(); });
        clip->Clear();
        TMemoryStream s;
        if (!csv.empty()) {
            // Written without a terminator, two bytes per character; ReadClipboardCsv accepts both
            // a null and the plain end of the data.
            s.WriteBuffer(csv.data(), Integer(csv.size() * 2));
            CopyToClipbrd(&s, Word(TCustomRyxGrid::CF_CSV));
        }
        if (!tab.empty()) {
            s.Clear();
            // This format has to end in a null, which the extra character provides: "ab" takes (2
            // + 1) * 2 = 6 bytes.
            s.WriteBuffer(tab.c_str(), Integer((tab.size() + 1) * 2));
            CopyToClipbrd(&s, CF_UNICODETEXT);
        }
        s.Clear();
        // Both corners are inclusive, hence the + 1: rows 2 to 4 are 3 rows.
        SaveCellsToStream(a.Row1, a.Col1, a.Row2 - a.Row1 + 1, a.Col2 - a.Col1 + 1, &s);
        if (s.GetSize() > 0) {
            const Byte flag = Cut ? 1 : 0;
            // The flag must follow the last entry directly, as PasteCellBlock reads it there, so
            // the position is set to the end whatever the save left.
            s.SetPosition(s.GetSize());
            s.WriteBuffer(&flag, 1);
            CopyToClipbrd(&s, Word(TCustomRyxGrid::ClipFormat));
        }
    }
    // Read after the clipboard is closed, because writing the formats changes the number itself. A
    // copy stores 0, which PasteCellBlock never accepts as a move.
    FCutSequence = Cut ? GetClipboardSequenceNumber() : 0;
}

// --- Paste -----------------------------------------------------------------------------------------

namespace {

// The bytes of a picture format: a metafile's own bits, else its global memory.
std::vector<uint8_t> ClipboardPictureBytes(UINT Format) {
    // The clipboard must be open already; PasteClipboardPicture holds it open around the call. The
    // handle stays the clipboard's, so only a copy of the bytes is returned.
    HANDLE h = GetClipboardData(Format);
    if (!h) return {};
    if (Format == CF_ENHMETAFILE) {
        auto* mf = static_cast<HENHMETAFILE>(static_cast<HGDIOBJ>(h));
        // The first call, without a buffer, only asks for the size; the second fills the vector.
        std::vector<uint8_t> bits(GetEnhMetaFileBits(mf, 0, nullptr));
        if (bits.empty() || !GetEnhMetaFileBits(mf, UINT(bits.size()), bits.data())) return {};
        return bits;
    }
    auto* g = static_cast<HGLOBAL>(h);
    const auto* p = static_cast<const uint8_t*>(GlobalLock(g));
    if (!p) return {};
    std::vector<uint8_t> bytes(p, p + GlobalSize(g));
    GlobalUnlock(g);
    return bytes;
}

// The first picture on the clipboard a picture class reads (GIF ahead of a bitmap, as the
// clipboard lists them) becomes the cell's picture.
void PasteClipboardPicture(TCellInfo* Cell) {
    TClipboard* clip = Clipboard();
    clip->Open();
    TOnExit close([clip] { clip->Close(); });
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) {
        // CF_BITMAP is a GDI handle and not global memory, so the byte reader could not lock it.
        if (f == CF_BITMAP || !TPicture::SupportsClipboardFormat(f)) continue;
        const std::vector<uint8_t> bytes = ClipboardPictureBytes(f);
        // A format whose data cannot be had does not end the search; the next one listed gets its
        // turn.
        if (bytes.empty()) continue;
        TPicture picture;
        picture.LoadFromClipboardFormat(f, bytes, nullptr);
        Cell->SetGraphic(&picture);
        return;
    }
}

// The block's header and every entry its rectangle names, the reader left right after them.
bool ReadWholeCellBlock(TRecordReader& Rd, TCellBlockHeader& H) {
    if (!ReadCellBlockHeader(Rd, H)) return false;
    // Counted in 64 bits, since the corners come from outside and their product may exceed 32:
    // rows 0 to 2 and columns 1 to 4 give 3 * 4 = 12.
    const int64_t count = (int64_t(H.Bottom) - H.Top + 1) * (int64_t(H.Right) - H.Left + 1);
    // The product alone does not reveal a rectangle reversed both ways: top 5, bottom 2, left 5,
    // right 2 give -2 * -2 = 4. Hence the separate test of the rows.
    if (count <= 0 || H.Bottom < H.Top) return false;
    // Stepping over the entries shows that all of them are present and brings the reader to the
    // flag byte.
    for (int64_t i = 0; i < count; ++i)
        if (!SkipCellBlockEntry(Rd)) return false;
    return true;
}

// The "CSV" data up to its first null (the block may be longer than the text).
WideString ReadClipboardCsv() {
    TMemoryStream s;
    LoadFromClipBoard(&s, Word(TCustomRyxGrid::CF_CSV));
    WideString csv(size_t(s.GetSize()) / 2, u'\0');
    if (!csv.empty()) std::memcpy(csv.data(), s.GetMemory(), csv.size() * 2);
    if (const size_t nul = csv.find(u'\0'); nul != WideString::npos) csv.resize(nul);
    return csv;
}

// The cell takes the text when it could be typed there; otherwise it keeps its value and the
// answer is the grid's own message for data it cannot take, naming the cell and the text.
WideString PasteCellText(TCustomRyxGrid* G, TCellInfo* Cell, const WideString& Text) {
    // The type is the one the editor would use at this cell, so pasting and typing obey the same
    // rule.
    const TValueType type = G->EditorSupport().TypedValueType(Cell->GetRow(), Cell->GetCol());
    if (MxFormatAccepts(Text, type, Cell->GetDigits())) {
        Cell->SetText(Text);
        return {};
    }
    return Format(SInvalidDataAt(), {G->GetCellLabel(Cell->GetRow(), Cell->GetCol()), Text});
}

}  // namespace

std::vector<std::vector<WideString>> TGridExchange::ReadClipboardTable() {
    TClipboard* clip = Clipboard();
    // CSV comes first, but a CSV without rows does not end the search: the plain text still gets
    // its chance.
    if (clip->HasFormat(TCustomRyxGrid::CF_CSV))
        if (auto rows = ReadCsvRows(ReadClipboardCsv()); !rows.empty()) return rows;
    if (clip->HasFormat(CF_TEXT) || clip->HasFormat(CF_UNICODETEXT)) {
        const WideString t = ReadClipboardText();
        // A TAB is what makes text a table. Text without one, even of several lines, gives no rows
        // and goes whole into one cell.
        if (t.find(u'\t') != WideString::npos) return SplitClipboardText(t);
    }
    return {};
}

bool TGridExchange::ClipboardTableSize(Integer& ARows, Integer& ACols) {
    // Set first, so a caller has 0 by 0 on failure too.
    ARows = ACols = 0;
    TClipboard* clip = Clipboard();
    if (clip->HasFormat(TCustomRyxGrid::ClipFormat)) {
        TMemoryStream s;
        LoadFromClipBoard(&s, Word(TCustomRyxGrid::ClipFormat));
        TRecordReader rd(static_cast<const Byte*>(s.GetMemory()), size_t(s.GetSize()));
        TCellBlockHeader h;
        if (!ReadWholeCellBlock(rd, h)) return false;
        // A block from row 0 to the largest 32-bit number has one row more than an Integer holds,
        // so the result is capped.
        ARows = Integer(std::min<int64_t>(int64_t(h.Bottom) - h.Top + 1, INT32_MAX));
        ACols = Integer(std::min<int64_t>(int64_t(h.Right) - h.Left + 1, INT32_MAX));
        return true;
    }
    const auto rows = ReadClipboardTable();
    // Rows may differ in length; the widest gives the column count.
    for (const auto& row : rows) ACols = std::max(ACols, Integer(std::min<size_t>(row.size(), INT32_MAX)));
    ARows = Integer(std::min<size_t>(rows.size(), INT32_MAX));
    return !rows.empty();
}

void TGridExchange::PasteFromClipBoard(bool OnlyText) {
    if (G.CurrentRow() == -1 || G.CurrentCol() == -1 || !G.GetOptions().Contains(agoEditing)) return;
    TClipboard* clip = Clipboard();
    // Tested ahead of the editor, so a block of cells is pasted as cells even while a cell is
    // being edited.
    if (clip->HasFormat(TCustomRyxGrid::ClipFormat)) {
        PasteCellBlock(OnlyText);
        return;
    }
    if (G.GetEditorMode()) {
        if (TCustomEdit* e = G.Editors().ShownEditor()) e->PasteFromClipboard();
        return;
    }
    if (const auto rows = ReadClipboardTable(); !rows.empty()) {
        PasteTextGrid(rows);
        return;
    }
    TCellInfo* cell = G.GetSelCell();
    if (!cell || G.InternalCellReadOnly(cell->GetRow(), cell->GetCol())) return;
    // A rich text cell takes rich text or plain text, as its rich edit accepts it.
    if (cell->GetCellType() == ctRichEdit) {
        cell->PasteFromClipboard();
    } else if (clip->HasFormat(CF_TEXT) || clip->HasFormat(CF_UNICODETEXT)) {
        const WideString refused = PasteCellText(&G, cell, ReadClipboardText());
        if (!refused.empty()) G.MessageBox(refused, SErrorCaption(), MB_ICONINFORMATION);
    } else {
        PasteClipboardPicture(cell);
    }
}

bool TGridExchange::PasteCellBlock(bool OnlyText) {
    G.HideEditor();
    // Read-only targets keep their content while the paste runs.
    G.SetPasteReadOnly(false);
    // Runs on every way out, the early return for empty data included.
    TOnExit readOnly([this] { G.SetPasteReadOnly(true); });
    TMemoryStream s;
    LoadFromClipBoard(&s, Word(TCustomRyxGrid::ClipFormat));
    if (s.GetSize() == 0) return false;
    // The flag is the byte right after the block's last entry (the clipboard's block may be
    // longer than what was placed).
    const auto* data = static_cast<const Byte*>(s.GetMemory());
    TRecordReader rd(data, size_t(s.GetSize()));
    TCellBlockHeader h;
    Byte flag = 0;
    // The conditions build on each other: the flag can be read only after the whole block was
    // walked. A move also needs an unchanged clipboard since the cut in this grid, and source
    // corners that still exist.
    const bool move = ReadWholeCellBlock(rd, h) && rd.U8(flag) && flag == 1 && FCutSequence != 0 &&
                      FCutSequence == GetClipboardSequenceNumber() && !G.ErrorRowCol(h.Top, h.Left) &&
                      !G.ErrorRowCol(h.Bottom, h.Right);
    // The sources are emptied before the load because the target may overlap them: rows 1 and 2
    // pasted at row 2 would lose their first row if the reset came last. The data itself is
    // already in the stream.
    if (move) {
        TCustomRyxGrid::TUpdateBracket bracket(&G);
        for (Integer r = h.Top; r <= h.Bottom; ++r)
            for (Integer c = h.Left; c <= h.Right; ++c)
                if (TCellInfo* cell = G.PeekCell(r, c)) ResetCutCell(&G, cell);
    }
    // The reader above worked on the memory directly; the stream still stands at its end from
    // being filled.
    s.SetPosition(0);
    if (OnlyText) LoadCellsFromStream_OnlyText(&s, G.CurrentRow(), G.CurrentCol());
    else LoadCellsFromStream(&s, G.CurrentRow(), G.CurrentCol(), true, true);
    if (move) {
        // A move happens once: neither the clipboard nor the remembered number allows a second
        // one.
        Clipboard()->Clear();
        FCutSequence = 0;
    }
    return true;
}

void TGridExchange::PasteTextGrid(const std::vector<std::vector<WideString>>& Rows) {
    WideString refused;
    {
        TCustomRyxGrid::TUpdateBracket bracket(&G);
        auto covered = [this](Integer R, Integer C) {
            const TCellInfo* cell = G.PeekCell(R, C);
            return cell && !cell->GetNeedDraw();
        };
        auto rowUsable = [this](Integer R) { return G.GetRowHeight(R) > 0 && G.GetRowVisible(R); };
        auto colUsable = [this](Integer C) { return G.GetColWidth(C) > 0 && G.GetColVisible(C); };
        Integer r = G.CurrentRow();
        for (const std::vector<WideString>& fields : Rows) {
            if (G.ErrorRow(r)) break;
            const bool oneField = fields.size() == 1;
            // Looks for the next row that can be seen. With rows 3 and 4 hidden and r at 3, the
            // line goes to row 5. A line with one field also passes over rows where a merge covers
            // the current column.
            for (Integer i = r; i < G.GetRows(); ++i)
                if (rowUsable(i) && !(oneField && covered(i, G.CurrentCol()))) {
                    r = i;
                    break;
                }
            // The search leaves r alone when it finds nothing, so the row is tested again before
            // it is used.
            if (!rowUsable(r)) break;
            Integer c = G.CurrentCol();
            for (const WideString& field : fields) {
                for (Integer j = c; j < G.GetCols(); ++j)
                    if (colUsable(j) && !(Rows.size() == 1 && covered(r, j))) {
                        c = j;
                        break;
                    }
                if (G.ErrorRowCol(r, c) || !colUsable(c)) break;
                // A read-only cell uses up its field without taking it, which keeps later fields
                // in their columns. Elsewhere the paste is tried for each field, while only the
                // first refusal is kept for the message.
                if (!G.InternalCellReadOnly(r, c))
                    if (WideString why = PasteCellText(&G, G.Cells(r, c), field); refused.empty())
                        refused = std::move(why);
                ++c;
            }
            ++r;
        }
    }
    // Said once, when the cells show what they now hold.
    if (!refused.empty()) G.MessageBox(refused, SErrorCaption(), MB_ICONINFORMATION);
}

}  // namespace tarvex
