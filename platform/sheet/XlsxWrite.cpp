// Writes a book as an .xlsx file. libxlsxwriter writes the frame of the workbook (styles, one
// format per distinct style, sizes, merges, comments, pictures, the package); the cells of
// the sheets and the table of their texts are written here as the library writes them and
// put into its package in their place: a cell becomes its XML at once, streamed into the
// zip, where the library keeps an object per cell until it closes the book.
#include <unzip.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../rtl/Files.h"
#include "../rtl/Strings.h"
#include "SheetModel.h"

namespace tarvex {

namespace {

// libxlsxwriter takes 0xRRGGBB; plain 0 would mean "no colour", black has its own value.
lxw_color_t RgbOf(int32_t Color) {
    const uint32_t c = uint32_t(Color);
    const lxw_color_t rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

uint8_t BorderOf(const TSheetBorderLine& B) {
    const bool heavy = B.Weight == xlMedium || B.Weight == xlThick;
    switch (B.LineStyle) {
        case xlNone: return LXW_BORDER_NONE;
        case xlDash: return heavy ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
        case xlDot: return LXW_BORDER_DOTTED;   // the file format has no heavier dotted line
        case xlDashDot: return heavy ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
        case xlDashDotDot: return heavy ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
        case xlDouble: return LXW_BORDER_DOUBLE;
        case xlSlantDashDot: return LXW_BORDER_SLANT_DASH_DOT;
        default:
            switch (B.Weight) {
                case xlHairline: return LXW_BORDER_HAIR;
                case xlMedium: return LXW_BORDER_MEDIUM;
                case xlThick: return LXW_BORDER_THICK;
                default: return LXW_BORDER_THIN;
            }
    }
}

void Check(lxw_error Error) {
    if (Error != LXW_NO_ERROR) throw ESheetError(lxw_strerror(Error));
}

// Where a cell's write failed: "Cell B3: " and the library's reason.
void Check(lxw_error Error, size_t Row, size_t Col) {
    if (Error != LXW_NO_ERROR)
        throw ESheetError("Cell " + SheetCellLabel(int32_t(Row), int32_t(Col)) + ": " + lxw_strerror(Error));
}

bool IsHex(char C) { return std::isxdigit(static_cast<unsigned char>(C)) != 0; }

// Characters XML cannot carry: controls other than tab and line feed (a carriage return
// would come back as a line feed), and U+FFFE and U+FFFF.
size_t UnwritableAt(std::string_view T, size_t I) {
    const auto c = static_cast<unsigned char>(T[I]);
    if (c < 0x20) return c == '\t' || c == '\n' ? 0 : 1;
    if (c == 0xEF && I + 2 < T.size() && T[I + 1] == '\xBF' && (T[I + 2] == '\xBE' || T[I + 2] == '\xBF')) return 3;
    return 0;
}

// A text as the file carries it: what XML cannot carry as "_xHHHH_", and the underscore of
// anything that would read as such an escape as "_x005F_", so that a reader gets back the
// text itself. The result holds no NUL, so it passes whole where the library takes C strings.
std::string EscapedText(std::string_view T) {
    std::string out;
    out.reserve(T.size());
    char buf[8];
    for (size_t i = 0; i < T.size(); ++i) {
        if (const size_t n = UnwritableAt(T, i)) {
            const unsigned code = n == 1 ? static_cast<unsigned char>(T[i]) : T[i + 2] == '\xBE' ? 0xFFFE : 0xFFFF;
            std::snprintf(buf, sizeof buf, "_x%04X_", code);
            out += buf;
            i += n - 1;
        } else if (T[i] == '_' && i + 6 < T.size() && T[i + 1] == 'x' && IsHex(T[i + 2]) && IsHex(T[i + 3]) &&
                   IsHex(T[i + 4]) && IsHex(T[i + 5]) && (T[i + 6] == '_' || UnwritableAt(T, i + 6))) {
            // The character after the digits is an underscore, or is escaped into one.
            out += "_x005F_";
        } else {
            out += T[i];
        }
    }
    return out;
}

lxw_format* MakeFormat(lxw_workbook* Wb, const TSheetStyle& S) {
    const TSheetStyle plain;
    lxw_format* f = workbook_add_format(Wb);
    if (!f) throw ESheetError("Out of memory for a cell format");
    if (!S.NumberFormat.empty()) format_set_num_format(f, S.NumberFormat.c_str());
    if (S.FontName != plain.FontName) format_set_font_name(f, S.FontName.c_str());
    if (S.FontSize != plain.FontSize) format_set_font_size(f, S.FontSize);
    if (S.FontColor != kSheetAutomatic) format_set_font_color(f, RgbOf(S.FontColor));
    if (S.Bold) format_set_bold(f);
    if (S.Italic) format_set_italic(f);
    if (S.Strikethrough) format_set_font_strikeout(f);
    if (S.Underline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
    switch (S.HorizontalAlignment) {
        case xlLeft: format_set_align(f, LXW_ALIGN_LEFT); break;
        case xlRight: format_set_align(f, LXW_ALIGN_RIGHT); break;
        case xlCenter: format_set_align(f, LXW_ALIGN_CENTER); break;
        default: break;
    }
    switch (S.VerticalAlignment) {
        case xlTop: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
        case xlCenter: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
        default: break;
    }
    if (S.WrapText) format_set_text_wrap(f);
    if (S.ShrinkToFit) format_set_shrink(f);
    if (S.FillColor != kSheetAutomatic) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, RgbOf(S.FillColor));
    }
    using TSetLine = void (*)(lxw_format*, uint8_t);
    using TSetColor = void (*)(lxw_format*, lxw_color_t);
    static const TSetLine lines[4] = {format_set_left, format_set_top, format_set_bottom, format_set_right};
    static const TSetColor colors[4] = {format_set_left_color, format_set_top_color, format_set_bottom_color,
                                        format_set_right_color};
    for (int e = 0; e < 4; ++e) {
        const auto& b = S.Borders[e];
        const uint8_t kind = BorderOf(b);
        if (kind == LXW_BORDER_NONE) continue;
        lines[e](f, kind);
        if (b.Color != kSheetAutomatic) colors[e](f, RgbOf(b.Color));
    }
    return f;
}

// The formats of the book's styles, made on first use; none for the default style. Their
// numbers in the file are taken while the library's book is open (Number) and kept, for the
// library frees its formats when it closes the book.
class TFormats {
public:
    TFormats(lxw_workbook* Wb, const TSheetBook& Book)
        : FWb(Wb), FBook(Book), FFormats(Book.StyleCount(), nullptr), FNumbers(Book.StyleCount(), -1) {}
    static bool Formatted(uint32_t Style, size_t Count) { return Style != 0 && Style < Count; }
    bool Formatted(uint32_t Style) const { return Formatted(Style, FFormats.size()); }
    lxw_format* Of(uint32_t Style) {
        if (!Formatted(Style)) return nullptr;
        if (!FFormats[Style]) FFormats[Style] = MakeFormat(FWb, FBook.Style(Style));
        return FFormats[Style];
    }
    // The style's number in the file, made now.
    void Number(uint32_t Style) {
        if (lxw_format* f = Of(Style); f && FNumbers[Style] < 0) {
            FNumbers[Style] = lxw_format_get_xf_index(f);
            if (!FBook.Style(Style).Name.empty()) FNamed.push_back(Style);
        }
    }
    bool HasNamed() const { return !FNamed.empty(); }
    // The library knows no named cell styles and gives a named style the number of its look
    // alone: the styles part written by the library, with a copy of that format for each
    // named style used, after the library's formats and of the named style, which it then
    // numbers.
    std::string WithNamedStyles(const std::string& Xml);
    // After the book is closed: the number taken before.
    int32_t NumberOf(uint32_t Style) const {
        if (!Formatted(Style)) return 0;
        if (FNumbers[Style] < 0) throw ESheetError("A cell format of the workbook was not prepared");
        return FNumbers[Style];
    }

private:
    lxw_workbook* FWb;
    const TSheetBook& FBook;
    std::vector<lxw_format*> FFormats;
    std::vector<int32_t> FNumbers;
    std::vector<uint32_t> FNamed;   // styles with a name, in the order their numbers were taken
};

std::string TFormats::WithNamedStyles(const std::string& Xml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(Xml.data(), Xml.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8))
        throw ESheetError("The frame of the workbook's styles cannot be read");
    const pugi::xml_node root = doc.child("styleSheet");
    pugi::xml_node parents = root.child("cellStyleXfs"), formats = root.child("cellXfs"),
                   styles = root.child("cellStyles");
    if (!parents || !formats || !styles) throw ESheetError("The frame of the workbook's styles lacks its lists");
    std::vector<pugi::xml_node> library;
    for (const pugi::xml_node x : formats.children("xf")) library.push_back(x);
    auto parentCount = uint32_t(std::distance(parents.children("xf").begin(), parents.children("xf").end()));
    auto formatCount = uint32_t(library.size());
    auto styleCount = uint32_t(std::distance(styles.children().begin(), styles.children().end()));
    std::unordered_map<std::string, uint32_t> parentOf;
    for (const uint32_t style : FNamed) {
        const std::string& name = FBook.Style(style).Name;
        if (std::any_of(name.begin(), name.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20; }))
            throw ESheetError("The cell style \"" + name + "\" holds characters a workbook cannot carry");
        const auto [parent, added] = parentOf.try_emplace(name, parentCount);
        if (added) {
            pugi::xml_node x = parents.append_child("xf");
            for (const char* a : {"numFmtId", "fontId", "fillId", "borderId"}) x.append_attribute(a) = 0;
            pugi::xml_node n = styles.append_child("cellStyle");
            n.append_attribute("name") = name.c_str();
            n.append_attribute("xfId") = parent->second;
            ++parentCount, ++styleCount;
        }
        if (size_t(FNumbers[style]) >= library.size()) throw ESheetError("A cell format of the workbook was not written");
        pugi::xml_node copy = formats.append_copy(library[size_t(FNumbers[style])]);
        (copy.attribute("xfId") ? copy.attribute("xfId") : copy.append_attribute("xfId")) = parent->second;
        FNumbers[style] = int32_t(formatCount++);
    }
    parents.attribute("count") = parentCount;
    formats.attribute("count") = formatCount;
    styles.attribute("count") = styleCount;
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

// What a cell becomes in the file: nothing, or an element of one of these kinds.
enum TWritten : uint8_t { wNone, wBlank, wNumber, wBoolean, wFormula, wString };

TWritten WrittenAs(const TSheetBook& Book, const TSheetCell& C, bool Formatted) {
    switch (C.Kind) {
        case skNumber: return wNumber;
        case skBoolean: return wBoolean;
        case skFormula: return wFormula;
        case skString:
        case skError:
            if (!Book.Text(C.Text).empty()) return wString;
            break;
        default: break;
    }
    return Formatted ? wBlank : wNone;
}

// The most characters a cell's text may have in the file.
constexpr size_t kMaxTextLength = 32767;

// Characters of UTF-8 text.
size_t Utf8Length(std::string_view T) {
    size_t n = 0;
    for (const char c : T) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The area of a sheet's cells, as the library keeps it: rows and columns seen by any write.
struct TExtent {
    lxw_row_t RowMin = LXW_ROW_MAX, RowMax = 0;
    lxw_col_t ColMin = LXW_COL_MAX, ColMax = 0;
    void Take(lxw_row_t R, lxw_col_t C) {
        RowMin = std::min(RowMin, R), RowMax = std::max(RowMax, R);
        ColMin = std::min(ColMin, C), ColMax = std::max(ColMax, C);
    }
};

// What the frame cannot say about a sheet's cells and the writing of its XML needs: every
// cell's text as it goes into the file, the columns each block of 16 rows spans, the area.
struct TSheetPlan {
    lxw_worksheet* Sheet = nullptr;
    TExtent Extent;
    // Lowest and highest column of the cells of each block of 16 rows ("spans").
    std::vector<std::pair<lxw_col_t, lxw_col_t>> Spans;
    std::vector<lxw_col_t> RowMin, RowMax;   // per row with cells (comments count)
};

// The table of shared texts: each text once, in the order the cells first name them. A text
// is hashed once, as its cell is planned; the cells then find theirs by the book's number of
// the text. The table is open addressing over plain arrays, so planning a cell allocates nothing.
class TSharedTexts {
public:
    explicit TSharedTexts(const TSheetBook& Book) : FBook(Book), FOf(Book.TextCount(), kNone) {}
    void Add(uint32_t Text) {
        ++FCount;
        if (FOf[Text] != kNone) return;
        if ((FOrder.size() + 1) * 2 > FSlots.size()) Grow();
        const std::string_view t = FBook.Text(Text);
        const size_t h = std::hash<std::string_view>()(t), mask = FSlots.size() - 1;
        size_t i = h & mask;
        for (; FSlots[i] != kNone; i = (i + 1) & mask) {
            const uint32_t s = FSlots[i];
            if (FHashes[s] == h && FBook.Text(FOrder[s]) == t) {
                FOf[Text] = s;
                return;
            }
        }
        const auto s = uint32_t(FOrder.size());
        FSlots[i] = FOf[Text] = s;
        FOrder.push_back(Text);
        FHashes.push_back(h);
    }
    // The number in the table of the book's text Text, which a planned cell named.
    uint32_t Find(uint32_t Text) const {
        if (FOf[Text] == kNone) throw ESheetError("A text of the workbook was not prepared");
        return FOf[Text];
    }
    bool Empty() const { return FOrder.empty(); }
    size_t Count() const { return FCount; }
    // The book's numbers of the texts, in the table's order.
    const std::vector<uint32_t>& Order() const { return FOrder; }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    void Grow() {
        FSlots.assign(std::max<size_t>(1024, FSlots.size() * 2), kNone);
        const size_t mask = FSlots.size() - 1;
        for (uint32_t s = 0; s < FOrder.size(); ++s) {
            size_t i = FHashes[s] & mask;
            while (FSlots[i] != kNone) i = (i + 1) & mask;
            FSlots[i] = s;
        }
    }
    const TSheetBook& FBook;
    std::vector<uint32_t> FOf;        // book text -> table number
    std::vector<uint32_t> FSlots;     // hash slots -> table number
    std::vector<uint32_t> FOrder;     // table number -> book text
    std::vector<size_t> FHashes;      // table number -> hash of its text
    size_t FCount = 0;
};

// What the library makes of a row's height: its size and whether it is hidden.
using TRowLook = std::pair<uint64_t, bool>;
TRowLook RowLookOf(const TSheetSize& H) {
    uint64_t bits;
    std::memcpy(&bits, &H.Size, sizeof bits);
    return {bits, H.Hidden || H.Size <= 0};
}

// The frame of one sheet: everything but its cells, as the library writes it.
lxw_worksheet* WriteFrame(lxw_workbook* Wb, const TSheetData& Sheet) {
    lxw_worksheet* ws = workbook_add_worksheet(Wb, Sheet.Name.c_str());
    if (!ws) throw ESheetError("The sheet name \"" + Sheet.Name + "\" cannot be used");
    for (const auto& [col, w] : Sheet.ColWidths) {
        lxw_row_col_options o = {};
        o.hidden = w.Hidden || w.Size <= 0;
        Check(worksheet_set_column_opt(ws, lxw_col_t(col), lxw_col_t(col), w.Size, nullptr, &o));
    }
    // A row's attributes follow from its height alone: the library is given the first row of
    // each height, and the sheet's XML gives the others that row's attributes. Comments and
    // pictures are placed by the heights of the rows they span: with them it gets every row.
    const bool placed = !Sheet.Comments.empty() || !Sheet.Pictures.empty();
    std::set<TRowLook> seen;
    for (const auto& [row, h] : Sheet.RowHeights) {
        if (lxw_row_t(row) >= LXW_ROW_MAX) Check(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE);
        if (!seen.insert(RowLookOf(h)).second && !placed) continue;
        lxw_row_col_options o = {};
        o.hidden = h.Hidden || h.Size <= 0;
        Check(worksheet_set_row_opt(ws, lxw_row_t(row), h.Size, nullptr, &o));
    }
    for (const auto& m : Sheet.GetMerges())
        Check(worksheet_merge_range(ws, lxw_row_t(m.Row1), lxw_col_t(m.Col1), lxw_row_t(m.Row2),
                                    lxw_col_t(m.Col2), "", nullptr));
    return ws;
}

void WriteFrameObjects(lxw_worksheet* Ws, const TSheetData& Sheet) {
    for (const auto& [rc, text] : Sheet.Comments)
        Check(worksheet_write_comment(Ws, lxw_row_t(rc.first), lxw_col_t(rc.second), EscapedText(text).c_str()),
              size_t(rc.first), size_t(rc.second));
    for (const auto& p : Sheet.Pictures) {
        lxw_image_options o = {};
        o.x_offset = int32_t(std::lround(std::min(p.OffsetX, 1e6)));
        o.y_offset = int32_t(std::lround(std::min(p.OffsetY, 1e6)));
        Check(worksheet_insert_image_buffer_opt(Ws, lxw_row_t(p.Row), lxw_col_t(p.Col),
                                                reinterpret_cast<const unsigned char*>(p.Bytes.data()), p.Bytes.size(),
                                                &o));
    }
}

// Goes through a sheet's cells as the library would take them, row by row: refuses what it
// would refuse, gives formats their numbers in the order of their first cell, collects the
// texts and the spans of the rows.
void PlanCells(const TSheetBook& Book, const TSheetData& Sheet, TFormats& Formats, TSharedTexts& Texts,
               TSheetPlan& Plan) {
    Plan.RowMin.assign(Sheet.RowCount(), LXW_COL_MAX);
    Plan.RowMax.assign(Sheet.RowCount(), 0);
    std::string escaped;
    for (size_t r = 0; r < Sheet.RowCount(); ++r) {
        const auto& row = Sheet.Row(int32_t(r));
        for (size_t c = 0; c < row.size(); ++c) {
            const TSheetCell& cell = row[c];
            lxw_format* f = Formats.Of(cell.Style);
            const TWritten w = WrittenAs(Book, cell, f != nullptr);
            if (w == wNone) continue;
            if (w == wNumber && !std::isfinite(cell.Number))
                throw ESheetError("Cell " + SheetCellLabel(int32_t(r), int32_t(c)) + " holds no finite number");
            if (w == wString) {
                const std::string& text = Book.Text(cell.Text);
                // The library counts the characters of the text as the file carries it.
                bool plain = true;
                for (size_t i = 0; i < text.size() && plain; ++i) plain = !UnwritableAt(text, i) && text[i] != '_';
                if (Utf8Length(plain ? std::string_view(text) : (escaped = EscapedText(text), escaped)) > kMaxTextLength)
                    Check(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED, r, c);
                Texts.Add(cell.Text);
            }
            Formats.Number(cell.Style);
            Plan.Extent.Take(lxw_row_t(r), lxw_col_t(c));
            Plan.RowMin[r] = std::min(Plan.RowMin[r], lxw_col_t(c));
            Plan.RowMax[r] = std::max(Plan.RowMax[r], lxw_col_t(c));
        }
    }
    // Comments sit in the rows as cells that write nothing.
    for (const auto& [rc, text] : Sheet.Comments) {
        const auto r = size_t(rc.first);
        if (r >= Plan.RowMin.size()) Plan.RowMin.resize(r + 1, LXW_COL_MAX), Plan.RowMax.resize(r + 1, 0);
        Plan.RowMin[r] = std::min(Plan.RowMin[r], lxw_col_t(rc.second));
        Plan.RowMax[r] = std::max(Plan.RowMax[r], lxw_col_t(rc.second));
    }
    Plan.Spans.assign((Plan.RowMin.size() + 15) / 16, {LXW_COL_MAX, 0});
    for (size_t r = 0; r < Plan.RowMin.size(); ++r) {
        auto& span = Plan.Spans[r / 16];
        span.first = std::min(span.first, Plan.RowMin[r]);
        span.second = std::max(span.second, Plan.RowMax[r]);
    }
}

// ----- XML into the package ----------------------------------------------------------------

// Text into one part of the package, deflated as it goes.
class TPartWriter {
public:
    TPartWriter(zipFile Zip, const char* Name, const zip_fileinfo& Info, int Level, bool Zip64) : FZip(Zip) {
        if (zipOpenNewFileInZip3_64(Zip, Name, &Info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Level, 0,
                                    -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, Zip64 ? 1 : 0) != ZIP_OK)
            throw ESheetError(std::string("Cannot write the workbook part ") + Name);
        FBuf.reserve(kFlush + 4096);
    }
    void Put(std::string_view S) {
        FBuf.append(S);
        if (FBuf.size() >= kFlush) Flush();
    }
    void Put(char C) { FBuf += C; }
    // Text with the characters XML reserves as references.
    void PutEscaped(std::string_view S) {
        for (size_t i = 0;;) {
            const size_t at = S.find_first_of("&<>", i);
            if (at == std::string_view::npos) {
                Put(S.substr(i));
                return;
            }
            Put(S.substr(i, at - i));
            Put(S[at] == '&' ? "&amp;" : S[at] == '<' ? "&lt;" : "&gt;");
            i = at + 1;
        }
    }
    void PutNumber(uint64_t V) {
        char buf[24];
        Put(std::string_view(buf, size_t(std::to_chars(buf, buf + sizeof buf, V).ptr - buf)));
    }
    // The shortest text that reads back as the number, exponent in capitals.
    void PutDouble(double V) {
        char buf[40];
        const auto r = std::to_chars(buf, buf + sizeof buf, V);
        for (char* p = buf; p < r.ptr; ++p)
            if (*p == 'e') *p = 'E';
        Put(std::string_view(buf, size_t(r.ptr - buf)));
    }
    void Close() {
        Flush();
        if (zipCloseFileInZip(FZip) != ZIP_OK) throw ESheetError("Cannot finish a part of the workbook");
    }

private:
    static constexpr size_t kFlush = size_t(1) << 20;
    void Flush() {
        if (!FBuf.empty() && zipWriteInFileInZip(FZip, FBuf.data(), unsigned(FBuf.size())) != ZIP_OK)
            throw ESheetError("Cannot write the workbook");
        FBuf.clear();
    }
    zipFile FZip;
    std::string FBuf;
};

// "A1" or "A1:B2", as the library names areas.
std::string AreaLabel(lxw_row_t R1, lxw_col_t C1, lxw_row_t R2, lxw_col_t C2) {
    std::string s = SheetCellLabel(int32_t(R1), int32_t(C1));
    if (R1 != R2 || C1 != C2) s += ":" + SheetCellLabel(int32_t(R2), int32_t(C2));
    return s;
}

// What the library wrote for a sheet, cut where its cells go: before <sheetData>, the rows
// it wrote (their attributes after the number, spans left out), after </sheetData>.
struct TFramePart {
    std::string Head, Tail;
    std::vector<std::pair<lxw_row_t, std::string>> Rows;
};

TFramePart CutFrame(const std::string& Xml, const std::string& Name) {
    auto damaged = [&] { return ESheetError("The frame of the workbook part " + Name + " is not as expected"); };
    TFramePart f;
    size_t data = Xml.find("<sheetData");
    if (data == std::string::npos) throw damaged();
    f.Head = Xml.substr(0, data);
    size_t end;
    if (Xml.compare(data, 12, "<sheetData/>") == 0) {
        end = data + 12;
    } else {
        const size_t close = Xml.find("</sheetData>", data);
        if (close == std::string::npos) throw damaged();
        end = close + 12;
        for (size_t at = Xml.find("<row ", data); at != std::string::npos && at < close; at = Xml.find("<row ", at + 1)) {
            const size_t gt = Xml.find('>', at);
            if (gt == std::string::npos || Xml.compare(at, 8, "<row r=\"") != 0) throw damaged();
            const size_t q = Xml.find('"', at + 8);
            lxw_row_t row = 0;
            if (std::from_chars(Xml.data() + at + 8, Xml.data() + q, row).ptr != Xml.data() + q || row == 0)
                throw damaged();
            std::string attrs = Xml.substr(q + 1, gt - q - 1);
            if (!attrs.empty() && attrs.back() == '/') attrs.pop_back();
            if (attrs.compare(0, 8, " spans=\"") == 0) attrs.erase(0, attrs.find('"', 8) + 1);
            f.Rows.emplace_back(row - 1, std::move(attrs));
        }
    }
    f.Tail = Xml.substr(end);
    return f;
}

// The sheet's XML: the frame's, with the area of the cells and the rows of the cells.
void WriteSheetPart(TPartWriter& Out, const TFramePart& Frame, const TSheetBook& Book, const TSheetData& Sheet,
                    const TSheetPlan& Plan, TFormats& Formats, const TSharedTexts& Texts, bool Placeholder) {
    std::string_view head = Frame.Head;
    const size_t dim = head.find("<dimension ref=\"");
    if (dim == std::string_view::npos) throw ESheetError("The frame of a sheet has no dimension");
    const size_t dimEnd = head.find('"', dim + 16);
    Out.Put(head.substr(0, dim + 16));
    const TExtent& e = Plan.Extent;
    if (e.RowMin == LXW_ROW_MAX && e.ColMin == LXW_COL_MAX) Out.Put("A1");
    else if (e.RowMin == LXW_ROW_MAX) Out.Put(AreaLabel(0, e.ColMin, 0, e.ColMax));
    else Out.Put(AreaLabel(e.RowMin, e.ColMin, e.RowMax, e.ColMax));
    Out.Put(head.substr(dimEnd));

    // Rows the frame wrote, those the placeholder of the texts made aside.
    size_t next = 0;
    auto frameRow = [&](lxw_row_t R) -> const std::string* {
        while (next < Frame.Rows.size() && Frame.Rows[next].first < R) ++next;
        return next < Frame.Rows.size() && Frame.Rows[next].first == R ? &Frame.Rows[next].second : nullptr;
    };
    // A row of a height takes the attributes the frame wrote for the first row of that height.
    auto height = Sheet.RowHeights.begin();
    std::map<TRowLook, const std::string*> looks;
    auto rowAttrs = [&](lxw_row_t R) -> const std::string* {
        const std::string* attrs = frameRow(R);
        while (height != Sheet.RowHeights.end() && lxw_row_t(height->first) < R) ++height;
        if (height == Sheet.RowHeights.end() || lxw_row_t(height->first) != R) return attrs;
        const auto [look, first] = looks.try_emplace(RowLookOf(height->second), attrs);
        if (first && !attrs) throw ESheetError("The frame of a sheet lacks a row of a height");
        return look->second;
    };
    const size_t rows = std::max<size_t>({Plan.RowMin.size(), Frame.Rows.empty() ? 0 : Frame.Rows.back().first + 1,
                                          Sheet.RowHeights.empty() ? 0 : size_t(Sheet.RowHeights.rbegin()->first) + 1});
    std::vector<std::string> letters;
    std::string number;
    bool any = false;
    auto open = [&] {
        if (!any) Out.Put("<sheetData>");
        any = true;
    };
    for (size_t r = 0; r < rows; ++r) {
        const bool cells = r < Plan.RowMin.size() && Plan.RowMin[r] != LXW_COL_MAX;
        const std::string* attrs = rowAttrs(lxw_row_t(r));
        if (attrs && Placeholder && r == 0 && !cells && !Sheet.RowHeights.count(0)) attrs = nullptr;
        if (!cells && !attrs) continue;
        open();
        number.clear();
        char buf[16];
        number.append(buf, size_t(std::to_chars(buf, buf + sizeof buf, r + 1).ptr - buf));
        Out.Put("<row r=\"");
        Out.Put(number);
        Out.Put('"');
        if (cells) {
            const auto& span = Plan.Spans[r / 16];
            Out.Put(" spans=\"");
            Out.PutNumber(span.first + 1);
            Out.Put(':');
            Out.PutNumber(span.second + 1);
            Out.Put('"');
        }
        if (attrs) Out.Put(*attrs);
        static const TSheetRowCells none;
        const TSheetRowCells& row = r < Sheet.RowCount() ? Sheet.Row(int32_t(r)) : none;
        bool written = false;
        for (size_t c = 0; c < row.size(); ++c) {
            const TSheetCell& cell = row[c];
            const TWritten w = WrittenAs(Book, cell, Formats.Formatted(cell.Style));
            if (w == wNone) continue;
            if (!written) Out.Put('>');
            written = true;
            if (c >= letters.size()) letters.resize(c + 1);
            if (letters[c].empty()) letters[c] = SheetColumnLetters(int32_t(c));
            Out.Put("<c r=\"");
            Out.Put(letters[c]);
            Out.Put(number);
            Out.Put('"');
            if (const int32_t xf = Formats.NumberOf(cell.Style)) {
                Out.Put(" s=\"");
                Out.PutNumber(uint64_t(xf));
                Out.Put('"');
            }
            switch (w) {
                case wBlank: Out.Put("/>"); break;
                case wNumber:
                    Out.Put("><v>");
                    Out.PutDouble(cell.Number);
                    Out.Put("</v></c>");
                    break;
                case wBoolean: Out.Put(cell.Number != 0 ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>"); break;
                case wString:
                    Out.Put(" t=\"s\"><v>");
                    Out.PutNumber(Texts.Find(cell.Text));
                    Out.Put("</v></c>");
                    break;
                case wFormula: {
                    // What the formula computed goes with it, for readers that do not compute.
                    const bool number = (cell.ResultKind == skNumber || cell.ResultKind == skBoolean) &&
                                        std::isfinite(cell.Number);
                    const bool text = !number && (cell.ResultKind == skString || cell.ResultKind == skError);
                    // A Boolean or an error keeps its kind, so that a reader sees TRUE or
                    // #DIV/0! rather than 1 or a text. A failure no spreadsheet names goes
                    // as its text: a file that says "error" of anything else is damaged
                    // to every reader.
                    const char* kind = "><f>";
                    if (number && cell.ResultKind == skBoolean) kind = " t=\"b\"><f>";
                    else if (cell.ResultKind == skError && IsSheetErrorText(Book.Text(cell.Result)))
                        kind = " t=\"e\"><f>";
                    else if (text) kind = " t=\"str\"><f>";
                    Out.Put(kind);
                    Out.PutEscaped(EscapedText(Book.Text(cell.Text)));
                    Out.Put("</f><v>");
                    if (number && cell.ResultKind == skBoolean) Out.Put(cell.Number != 0 ? '1' : '0');
                    else if (number) Out.PutDouble(cell.Number);
                    else if (text) Out.PutEscaped(EscapedText(Book.Text(cell.Result)));
                    else Out.Put('0');
                    Out.Put("</v></c>");
                    break;
                }
                default: break;
            }
        }
        Out.Put(written ? "</row>" : "/>");
    }
    Out.Put(any ? "</sheetData>" : "<sheetData/>");
    Out.Put(Frame.Tail);
}

void WriteSharedTexts(TPartWriter& Out, const TSheetBook& Book, const TSharedTexts& Texts) {
    Out.Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"");
    Out.PutNumber(Texts.Count());
    Out.Put("\" uniqueCount=\"");
    Out.PutNumber(Texts.Order().size());
    Out.Put("\">");
    std::string escaped;
    for (const uint32_t text : Texts.Order()) {
        escaped = EscapedText(Book.Text(text));
        const bool blanks = std::isspace(static_cast<unsigned char>(escaped.front())) ||
                            std::isspace(static_cast<unsigned char>(escaped.back()));
        Out.Put(blanks ? "<si><t xml:space=\"preserve\">" : "<si><t>");
        Out.PutEscaped(escaped);
        Out.Put("</t></si>");
    }
    Out.Put("</sst>");
}

// ----- The package -------------------------------------------------------------------------

struct TUnzip {
    unzFile Handle = nullptr;
    ~TUnzip() {
        if (Handle) unzClose(Handle);
    }
};
struct TZip {
    zipFile Handle = nullptr;
    ~TZip() {
        if (Handle) zipClose(Handle, nullptr);
    }
};

std::string ReadEntry(unzFile Frame, const std::string& Name) {
    if (unzOpenCurrentFile(Frame) != UNZ_OK) throw ESheetError("Cannot read the frame part " + Name);
    std::string out;
    char buf[65536];
    int n;
    while ((n = unzReadCurrentFile(Frame, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    if (unzCloseCurrentFile(Frame) != UNZ_OK || n < 0) throw ESheetError("Cannot read the frame part " + Name);
    return out;
}

// An entry taken over as it is packed.
void CopyEntry(unzFile Frame, zipFile Out, const std::string& Name, const unz_file_info64& Info,
               const zip_fileinfo& ZipInfo) {
    int method = 0, level = 0;
    if (unzOpenCurrentFile2(Frame, &method, &level, 1) != UNZ_OK) throw ESheetError("Cannot read the frame part " + Name);
    if (zipOpenNewFileInZip2_64(Out, Name.c_str(), &ZipInfo, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                                Info.uncompressed_size >= 0xFFFFFFFFu ? 1 : 0) != ZIP_OK)
        throw ESheetError("Cannot write the workbook part " + Name);
    char buf[65536];
    int n;
    while ((n = unzReadCurrentFile(Frame, buf, sizeof buf)) > 0)
        if (zipWriteInFileInZip(Out, buf, unsigned(n)) != ZIP_OK) throw ESheetError("Cannot write the workbook");
    unzCloseCurrentFile(Frame);
    if (n < 0 || zipCloseFileInZipRaw64(Out, Info.uncompressed_size, Info.crc) != ZIP_OK)
        throw ESheetError("Cannot write the workbook part " + Name);
}

// ----- Kept sheets --------------------------------------------------------------------------

std::string XmlAttr(std::string_view T) {
    std::string out;
    for (const char c : T) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// The kept sheets of a book with the names their parts take in the file written: each sheet's
// parts in a folder of its own, "xl/kept<k>/", under the name they had below "xl/" (and below
// the kept folder of an earlier writing), so that writing a read file again keeps the names.
struct TKeptPlan {
    const TSheetData* Sheet;
    std::string Id;                               // of the workbook's relationship
    std::unordered_map<std::string, std::string> Names;   // "/" old name -> new name
};

std::vector<TKeptPlan> PlanKept(const TSheetBook& Book) {
    std::vector<TKeptPlan> plans;
    for (const auto& s : Book.Sheets) {
        if (s->Type == stWorksheet || !s->Kept) continue;
        TKeptPlan p{s.get(), "rIdKept" + std::to_string(plans.size() + 1), {}};
        const std::string folder = "xl/kept" + std::to_string(plans.size() + 1) + "/";
        for (const TKeptPart& part : s->Kept->Parts) {
            std::string_view rest = part.Name;
            if (rest.substr(0, 3) == "xl/") rest.remove_prefix(3);
            if (rest.substr(0, 4) == "kept") {
                const size_t slash = rest.find('/');
                if (slash != std::string_view::npos && slash > 4 &&
                    std::all_of(rest.begin() + 4, rest.begin() + long(slash), [](char c) { return c >= '0' && c <= '9'; }))
                    rest.remove_prefix(slash + 1);
            }
            p.Names["/" + part.Name] = folder + std::string(rest);
        }
        plans.push_back(std::move(p));
    }
    return plans;
}

// A kept part's relationships with their targets named as written.
std::string KeptRels(const TKeptPart& Part, const TKeptPlan& Plan) {
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t t = Part.Rels.find("Target=\"", at);
        if (t == std::string::npos) break;
        const size_t start = t + 8, end = Part.Rels.find('"', start);
        if (end == std::string::npos) break;
        out.append(Part.Rels, at, start - at);
        const std::string target = Part.Rels.substr(start, end - start);
        const auto it = Plan.Names.find(target);
        out += it == Plan.Names.end() ? target : "/" + XmlAttr(it->second);
        at = end;
    }
    out.append(Part.Rels, at);
    return out;
}

std::string RelsNameOf(const std::string& Part) {
    const size_t slash = Part.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : Part.substr(0, slash + 1);
    return folder + "_rels/" + Part.substr(slash + 1) + ".rels";
}

// The library's workbook part with the kept sheets among its worksheets, in the book's order.
std::string WithKeptSheets(const std::string& Xml, const TSheetBook& Book, const std::vector<TKeptPlan>& Kept) {
    const size_t open = Xml.find("<sheets>"), close = Xml.find("</sheets>");
    if (open == std::string::npos || close == std::string::npos || close < open)
        throw ESheetError("The frame of the workbook part has no sheets");
    std::vector<std::string> written;
    for (size_t at = Xml.find("<sheet ", open); at != std::string::npos && at < close; at = Xml.find("<sheet ", at + 1))
        written.push_back(Xml.substr(at, Xml.find("/>", at) + 2 - at));
    std::string sheets;
    size_t worksheet = 0, kept = 0;
    for (const auto& s : Book.Sheets) {
        if (s->Type == stWorksheet) {
            if (worksheet >= written.size()) throw ESheetError("The frame of the workbook part lacks a sheet");
            sheets += written[worksheet++];
        } else if (s->Kept) {
            sheets += "<sheet name=\"" + XmlAttr(s->Name) + "\" sheetId=\"" + std::to_string(written.size() + kept + 1) +
                      "\" r:id=\"" + Kept[kept].Id + "\"/>";
            ++kept;
        }
    }
    return Xml.substr(0, open + 8) + sheets + Xml.substr(close);
}

std::string Inserted(const std::string& Xml, const char* Before, const std::string& What) {
    const size_t at = Xml.rfind(Before);
    if (at == std::string::npos) throw ESheetError(std::string("The frame of the workbook lacks ") + Before);
    return Xml.substr(0, at) + What + Xml.substr(at);
}

void PutPart(zipFile Out, const std::string& Name, const zip_fileinfo& Info, const std::string& Bytes);

// Deflate level of the parts written here: level 5 packs the cells of a large sheet within 1%
// of the library's level 6 in about half the time.
constexpr int kLevel = 4;

// The frame's package with the sheets' cells and the shared texts put in.
void Assemble(const std::string& FramePath, const std::string& OutPath, const TSheetBook& Book,
              const std::vector<const TSheetData*>& Worksheets, const std::vector<TSheetPlan>& Plans,
              TFormats& Formats, const TSharedTexts& Texts) {
    const std::vector<TKeptPlan> kept = PlanKept(Book);
    zip_fileinfo keptInfo = {};
    TUnzip frame{unzOpen64(FramePath.c_str())};
    if (!frame.Handle) throw ESheetError("Cannot read the frame of the workbook");
    // The sheets name the named styles' numbers, which the styles part gives them first.
    const std::string stylesPart = "xl/styles.xml";
    std::string styles;
    if (Formats.HasNamed()) {
        if (unzLocateFile(frame.Handle, stylesPart.c_str(), 1) != UNZ_OK)
            throw ESheetError("The frame of the workbook lacks its styles");
        styles = Formats.WithNamedStyles(ReadEntry(frame.Handle, stylesPart));
    }
    TZip out{zipOpen64(OutPath.c_str(), APPEND_STATUS_CREATE)};
    if (!out.Handle) throw ESheetError("Cannot write the workbook");
    for (int rc = unzGoToFirstFile(frame.Handle); rc == UNZ_OK; rc = unzGoToNextFile(frame.Handle)) {
        char name[512];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(frame.Handle, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw ESheetError("Cannot read the frame of the workbook");
        zip_fileinfo zi = {};
        zi.tmz_date = {info.tmu_date.tm_sec, info.tmu_date.tm_min, info.tmu_date.tm_hour,
                       info.tmu_date.tm_mday, info.tmu_date.tm_mon, info.tmu_date.tm_year};
        zi.dosDate = info.dosDate;
        zi.internal_fa = info.internal_fa;
        zi.external_fa = info.external_fa;
        const std::string part = name;
        size_t sheet = 0;
        if ((!kept.empty() || Book.Date1904) && part == "xl/workbook.xml") {
            keptInfo = zi;
            std::string xml = ReadEntry(frame.Handle, part);
            if (!kept.empty()) xml = WithKeptSheets(xml, Book, kept);
            // The library knows one date system; the book's numbers count in the other.
            if (Book.Date1904) {
                const size_t at = xml.find("<workbookPr");
                if (at == std::string::npos) throw ESheetError("The frame of the workbook part has no properties");
                xml.insert(at + 11, " date1904=\"1\"");
            }
            PutPart(out.Handle, part, zi, xml);
        } else if (!kept.empty() && part == "xl/_rels/workbook.xml.rels") {
            std::string rels;
            for (const TKeptPlan& k : kept)
                rels += "<Relationship Id=\"" + k.Id + "\" Type=\"" + XmlAttr(k.Sheet->Kept->RelType) + "\" Target=\"/" +
                        XmlAttr(k.Names.at("/" + k.Sheet->Kept->Parts[0].Name)) + "\"/>";
            PutPart(out.Handle, part, zi, Inserted(ReadEntry(frame.Handle, part), "</Relationships>", rels));
        } else if (!kept.empty() && part == "[Content_Types].xml") {
            std::string types;
            for (const TKeptPlan& k : kept)
                for (const TKeptPart& p : k.Sheet->Kept->Parts)
                    if (!p.ContentType.empty())
                        types += "<Override PartName=\"/" + XmlAttr(k.Names.at("/" + p.Name)) + "\" ContentType=\"" +
                                 XmlAttr(p.ContentType) + "\"/>";
            PutPart(out.Handle, part, zi, Inserted(ReadEntry(frame.Handle, part), "</Types>", types));
        } else if (part == stylesPart && !styles.empty()) {
            PutPart(out.Handle, part, zi, styles);
        } else if (part == "xl/sharedStrings.xml" && !Texts.Empty()) {
            TPartWriter w(out.Handle, name, zi, kLevel, false);
            WriteSharedTexts(w, Book, Texts);
            w.Close();
        } else if (std::sscanf(name, "xl/worksheets/sheet%zu.xml", &sheet) == 1 && sheet >= 1 &&
                   sheet <= Plans.size() && part == "xl/worksheets/sheet" + std::to_string(sheet) + ".xml") {
            const TFramePart cut = CutFrame(ReadEntry(frame.Handle, part), part);
            const TSheetData& data = *Worksheets[sheet - 1];
            // Cells of many characters each pass 4 GB long before a sheet holds that many.
            const bool big = data.SlotCount() > (size_t(16) << 20);
            TPartWriter w(out.Handle, name, zi, kLevel, big);
            WriteSheetPart(w, cut, Book, data, Plans[sheet - 1], Formats, Texts, sheet == 1 && !Texts.Empty());
            w.Close();
        } else {
            CopyEntry(frame.Handle, out.Handle, part, info, zi);
        }
    }
    for (const TKeptPlan& k : kept)
        for (const TKeptPart& p : k.Sheet->Kept->Parts) {
            const std::string& name = k.Names.at("/" + p.Name);
            PutPart(out.Handle, name, keptInfo, p.Bytes);
            if (!p.Rels.empty()) PutPart(out.Handle, RelsNameOf(name), keptInfo, KeptRels(p, k));
        }
    const int closed = zipClose(out.Handle, nullptr);
    out.Handle = nullptr;
    if (closed != ZIP_OK) throw ESheetError("Cannot write the workbook");
}

void PutPart(zipFile Out, const std::string& Name, const zip_fileinfo& Info, const std::string& Bytes) {
    TPartWriter w(Out, Name.c_str(), Info, kLevel, false);
    w.Put(Bytes);
    w.Close();
}

}  // namespace

void WriteXlsxFile(const TSheetBook& Book, const std::string& FileName) {
    if (!Book.CarriesAll) throw ESheetError("The workbook holds parts that would be lost: it is not written");
    if (Book.Sheets.empty()) throw ESheetError("A workbook needs at least one sheet");
    std::set<std::string> names;
    for (const auto& s : Book.Sheets)
        if (!names.insert(s->Name).second) throw ESheetError("Two sheets are named \"" + s->Name + "\"");

    // Written beside the file and put in its place whole, with the mode the file had or a new
    // one gets; a failed write leaves the old file as it was. The frame goes beside it too.
    TTempFileGuard temp{CreateFileBeside(Utf8ToWide(FileName))};
    if (temp.Name.empty()) throw ESheetError("Cannot write beside \"" + FileName + "\": " + std::strerror(errno));
    TTempFileGuard frame{CreateFileBeside(Utf8ToWide(FileName))};
    if (frame.Name.empty()) throw ESheetError("Cannot write beside \"" + FileName + "\": " + std::strerror(errno));
    const std::string framePath = WideToUtf8(frame.Name);

    lxw_workbook_options options = {};
    // Freed unwritten when a sheet fails; workbook_close writes and frees it.
    std::unique_ptr<lxw_workbook, void (*)(lxw_workbook*)> wb(workbook_new_opt(framePath.c_str(), &options),
                                                              lxw_workbook_free);
    if (!wb) throw ESheetError("Cannot create the workbook \"" + FileName + "\"");
    TFormats formats(wb.get(), Book);
    TSharedTexts texts(Book);
    // The library writes the worksheets; the kept sheets are put in among them afterwards.
    std::vector<const TSheetData*> worksheets;
    for (const auto& s : Book.Sheets)
        if (s->Type == stWorksheet) worksheets.push_back(s.get());
        else if (!s->Kept) throw ESheetError("The sheet \"" + s->Name + "\" has nothing to be written");
    if (worksheets.empty()) throw ESheetError("A workbook needs at least one worksheet");
    std::vector<TSheetPlan> plans(worksheets.size());
    for (size_t i = 0; i < worksheets.size(); ++i) {
        const TSheetData& sheet = *worksheets[i];
        TSheetPlan& plan = plans[i];
        plan.Sheet = WriteFrame(wb.get(), sheet);
        PlanCells(Book, sheet, formats, texts, plan);
        WriteFrameObjects(plan.Sheet, sheet);
        // The library's area so far, with the cells it does not see.
        const TExtent cells = plan.Extent;
        plan.Extent = {plan.Sheet->dim_rowmin, plan.Sheet->dim_rowmax, plan.Sheet->dim_colmin, plan.Sheet->dim_colmax};
        if (cells.RowMin != LXW_ROW_MAX) {
            plan.Extent.Take(cells.RowMin, cells.ColMin);
            plan.Extent.Take(cells.RowMax, cells.ColMax);
        }
    }
    // One text makes the library write the table of texts and name it in the package; the
    // table is then written here.
    if (!texts.Empty()) Check(worksheet_write_string(plans[0].Sheet, 0, 0, "-", nullptr));
    Check(workbook_close(wb.release()));
    Assemble(framePath, WideToUtf8(temp.Name), Book, worksheets, plans, formats, texts);
    if (!ReplaceFile(temp.Name, Utf8ToWide(FileName)))
        throw ESheetError("Cannot replace \"" + FileName + "\": " + std::strerror(errno));
    temp.Name.clear();
}

}  // namespace tarvex
