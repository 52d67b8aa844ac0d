// Writes a book as an .xlsx file through libxlsxwriter: one format per distinct style, the
// merges first so that every cell written afterwards keeps its own style.
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string_view>

#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/sheet/SheetModel.h"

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

void WriteSheet(lxw_workbook* Wb, const TSheetBook& Book, const TSheetData& Sheet,
                std::vector<lxw_format*>& Formats) {
    lxw_worksheet* ws = workbook_add_worksheet(Wb, Sheet.Name.c_str());
    if (!ws) throw ESheetError("The sheet name \"" + Sheet.Name + "\" cannot be used");
    auto format = [&](uint32_t Style) -> lxw_format* {
        if (Style == 0 || Style >= Formats.size()) return nullptr;
        if (!Formats[Style]) Formats[Style] = MakeFormat(Wb, Book.Style(Style));
        return Formats[Style];
    };
    for (const auto& [col, w] : Sheet.ColWidths) {
        lxw_row_col_options o = {};
        o.hidden = w.Hidden || w.Size <= 0;
        Check(worksheet_set_column_opt(ws, lxw_col_t(col), lxw_col_t(col), w.Size, nullptr, &o));
    }
    for (const auto& [row, h] : Sheet.RowHeights) {
        lxw_row_col_options o = {};
        o.hidden = h.Hidden || h.Size <= 0;
        Check(worksheet_set_row_opt(ws, lxw_row_t(row), h.Size, nullptr, &o));
    }
    for (const auto& m : Sheet.Merges)
        Check(worksheet_merge_range(ws, lxw_row_t(m.Row1), lxw_col_t(m.Col1), lxw_row_t(m.Row2),
                                    lxw_col_t(m.Col2), "", nullptr));
    for (size_t r = 0; r < Sheet.RowCount(); ++r) {
        const auto& row = Sheet.Row(int32_t(r));
        for (size_t c = 0; c < row.size(); ++c) {
            const TSheetCell& cell = row[c];
            lxw_format* f = format(cell.Style);
            const auto R = lxw_row_t(r);
            const auto C = lxw_col_t(c);
            switch (cell.Kind) {
                case skEmpty:
                    if (f) Check(worksheet_write_blank(ws, R, C, f), r, c);
                    break;
                case skNumber:
                    if (!std::isfinite(cell.Number))
                        throw ESheetError("Cell " + SheetCellLabel(int32_t(r), int32_t(c)) + " holds no finite number");
                    Check(worksheet_write_number(ws, R, C, cell.Number, f), r, c);
                    break;
                case skBoolean: Check(worksheet_write_boolean(ws, R, C, cell.Number != 0, f), r, c); break;
                case skFormula: {
                    const std::string formula = "=" + EscapedText(Book.Text(cell.Text));
                    // What the formula computed goes with it, for readers that do not compute.
                    if ((cell.ResultKind == skNumber || cell.ResultKind == skBoolean) && std::isfinite(cell.Number))
                        Check(worksheet_write_formula_num(ws, R, C, formula.c_str(), f, cell.Number), r, c);
                    else if (cell.ResultKind == skString || cell.ResultKind == skError)
                        Check(worksheet_write_formula_str(ws, R, C, formula.c_str(), f,
                                                          EscapedText(Book.Text(cell.Result)).c_str()),
                              r, c);
                    else
                        Check(worksheet_write_formula(ws, R, C, formula.c_str(), f), r, c);
                    break;
                }
                case skString:
                case skError:
                    if (Book.Text(cell.Text).empty()) {
                        if (f) Check(worksheet_write_blank(ws, R, C, f), r, c);
                    } else {
                        Check(worksheet_write_string(ws, R, C, EscapedText(Book.Text(cell.Text)).c_str(), f), r, c);
                    }
                    break;
            }
        }
    }
    for (const auto& [rc, text] : Sheet.Comments)
        Check(worksheet_write_comment(ws, lxw_row_t(rc.first), lxw_col_t(rc.second), EscapedText(text).c_str()),
              size_t(rc.first), size_t(rc.second));
    for (const auto& p : Sheet.Pictures) {
        lxw_image_options o = {};
        o.x_offset = int32_t(std::lround(std::min(p.OffsetX, 1e6)));
        o.y_offset = int32_t(std::lround(std::min(p.OffsetY, 1e6)));
        Check(worksheet_insert_image_buffer_opt(ws, lxw_row_t(p.Row), lxw_col_t(p.Col),
                                                reinterpret_cast<const unsigned char*>(p.Bytes.data()), p.Bytes.size(),
                                                &o));
    }
}

}  // namespace

void WriteXlsxFile(const TSheetBook& Book, const std::string& FileName) {
    if (!Book.CarriesAll) throw ESheetError("The workbook holds parts that would be lost: it is not written");
    if (Book.Sheets.empty()) throw ESheetError("A workbook needs at least one sheet");
    std::set<std::string> names;
    for (const auto& s : Book.Sheets)
        if (!names.insert(s->Name).second) throw ESheetError("Two sheets are named \"" + s->Name + "\"");

    // Written beside the file and put in its place whole, with the mode the file had or a new
    // one gets; a failed write leaves the old file as it was.
    TTempFileGuard temp{CreateFileBeside(Utf8ToWide(FileName))};
    if (temp.Name.empty()) throw ESheetError("Cannot write beside \"" + FileName + "\": " + std::strerror(errno));
    const std::string pattern = WideToUtf8(temp.Name);

    lxw_workbook_options options = {};
    // Freed unwritten when a sheet fails; workbook_close writes and frees it.
    std::unique_ptr<lxw_workbook, void (*)(lxw_workbook*)> wb(workbook_new_opt(pattern.c_str(), &options),
                                                              lxw_workbook_free);
    if (!wb) throw ESheetError("Cannot create the workbook \"" + FileName + "\"");
    std::vector<lxw_format*> formats(Book.StyleCount(), nullptr);
    for (const auto& s : Book.Sheets) WriteSheet(wb.get(), Book, *s, formats);
    Check(workbook_close(wb.release()));
    if (!ReplaceFile(temp.Name, Utf8ToWide(FileName)))
        throw ESheetError("Cannot replace \"" + FileName + "\": " + std::strerror(errno));
    temp.Name.clear();
}

}  // namespace tarvex
