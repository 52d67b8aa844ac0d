// The grid written into one sheet of a workbook through the spreadsheet application: sizes,
// titles, then every exported cell's value or formula, number format, font, alignment, fill,
// merged area, comment and frame lines.
#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "../cells/CellInfo.h"
#include "../cells/CellReference.h"
#include "../cells/FormulaErrors.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "SpreadsheetFormulas.h"
#include "GridExchange.h"
#include "SpreadsheetRun.h"
#include "../grid/GridCellPictures.h"
#include "../grid/GridUtils.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/DateTime.h"
#include "../platform/rtl/Files.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/FormatSettings.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"
#include "../platform/rtl/Variant.h"
#include "../platform/sheet/NumberFormat.h"
#include "../platform/sheet/SheetDates.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

namespace {

// ----- Text tests of the number path ------------------------------------------------------------

// A signed 64-bit integer: blanks, one sign, then "$" and hexadecimal digits or decimal digits,
// nothing after them.
bool TryTextToInt64(std::string_view S, int64_t& Value) {
    size_t i = 0;
    while (i < S.size() && S[i] == ' ') ++i;
    bool negative = false;
    if (i < S.size() && (S[i] == '-' || S[i] == '+')) negative = S[i++] == '-';
    uint64_t v = 0;
    if (i < S.size() && S[i] == '$') {
        for (++i; i < S.size() && std::isxdigit(static_cast<unsigned char>(S[i])); ++i) {
            if (v >> 60) return false;
            const char c = char(std::tolower(static_cast<unsigned char>(S[i])));
            v = v << 4 | uint64_t(c <= '9' ? c - '0' : c - 'a' + 10);
        }
    } else {
        const size_t start = i;
        for (; i < S.size() && std::isdigit(static_cast<unsigned char>(S[i])); ++i) {
            if (v > (UINT64_MAX - 9) / 10) return false;
            v = v * 10 + uint64_t(S[i] - '0');
        }
        if (i == start) return false;
    }
    if (i != S.size()) return false;
    if (v > uint64_t(INT64_MAX) + (negative ? 1 : 0)) return false;
    Value = negative ? int64_t(0 - v) : int64_t(v);
    return true;
}

bool Int64TextInRange(std::string_view S, int64_t Lo, int64_t Hi) {
    int64_t v;
    return TryTextToInt64(S, v) && v >= Lo && v <= Hi;
}

bool AllDigits(std::string_view S) {
    return !S.empty() && std::all_of(S.begin(), S.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view SkipBlanks(std::string_view S) {
    while (!S.empty() && S[0] == ' ') S.remove_prefix(1);
    return S;
}

bool IsCardinalText(std::string_view S) {
    const std::string_view t = SkipBlanks(S);
    if (t.size() >= 1 && t.size() <= 9 && AllDigits(t)) return true;
    if (t.size() == 10 && AllDigits(t) && t[0] <= '3') return true;
    if ((t.size() == 10 && t[0] == '4') || (!t.empty() && t[0] == '$')) return Int64TextInRange(S, 0, 4294967295ll);
    return false;
}

bool IsIntegerText(std::string_view S) {
    std::string_view t = SkipBlanks(S);
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
    if (t.size() >= 1 && t.size() <= 9 && AllDigits(t)) return true;
    if (t.size() == 10 && AllDigits(t) && t[0] <= '1') return true;
    if (t.size() == 10 && t[0] == '2') return Int64TextInRange(S, -2147483648ll, 2147483647ll);
    return false;
}

// A number as typed with the separators in force, thousand separators where they group.
bool IsFloatText(std::u16string_view S) {
    double v;
    return ReadGroupedNumber(S, v);
}

bool ExceedsPrecision(std::u16string_view S) {
    return S.size() > 15 && !(S.size() == 16 && (S[0] == u'-' || S[0] == u'+'));
}

// Decimals are counted after the decimal separator in force, as the number was typed.
int DecimalPlaces(std::u16string_view S) {
    const size_t dot = S.find(FormatSettings.DecimalSeparator);
    return dot == std::u16string_view::npos ? 2 : std::max<int>(2, int(S.size() - dot - 1));
}

int SignificantDecimals(std::u16string_view S) {
    const size_t dot = S.find(FormatSettings.DecimalSeparator);
    if (dot == std::u16string_view::npos) return 0;
    size_t end = S.size();
    while (end > dot + 1 && S[end - 1] == u'0') --end;
    return int(end - dot - 1);
}

// The code that shows a number typed into a text cell as it was typed, which is what the grid
// shows: General where that shows it so, else its decimals (their zeros kept) and its grouping;
// a text no such code shows alike (leading zeros, a plus, an exponent) stays a text.
// Whether General shows a typed number as it stands: a minus, no leading zero, decimals ending
// in a digit other than zero, at most 15 significant digits, at least 1E-09. The usual number
// is told so without being read.
bool GeneralAsTyped(std::u16string_view S) {
    if (!S.empty() && S[0] == u'-') S.remove_prefix(1);
    const size_t point = S.find(FormatSettings.DecimalSeparator);
    const std::u16string_view whole = S.substr(0, point);
    const std::u16string_view part = point == S.npos ? std::u16string_view() : S.substr(point + 1);
    auto digits = [](std::u16string_view D) {
        return std::all_of(D.begin(), D.end(), [](char16_t C) { return C >= u'0' && C <= u'9'; });
    };
    if (whole.empty() || !digits(whole) || !digits(part) || (whole.size() > 1 && whole[0] == u'0')) return false;
    if (point != S.npos && (part.empty() || part.back() == u'0')) return false;
    const bool zero = whole == u"0";
    const size_t leading = zero ? std::min(part.find_first_not_of(u'0'), part.size()) : 0;
    return (zero ? part.size() - leading : whole.size() + part.size()) <= 15 && leading <= 8;
}

WideString TypedNumberCode(const WideString& Text) {
    const WideString typed = Trim(Text);
    if (GeneralAsTyped(typed)) return u"General";
    double v = 0;
    if (!ReadGroupedNumber(typed, v)) return u"@";
    // The text in the sheet's separators, as the codes show it.
    std::string shown = WideToUtf8(typed);
    for (char& c : shown) {
        if (char16_t(c) == FormatSettings.DecimalSeparator) c = '.';
        else if (char16_t(c) == FormatSettings.ThousandSeparator) c = ',';
    }
    if (FormatSheetNumber(v, "General") == shown) return u"General";
    const size_t point = shown.find('.');
    std::string code = shown.find(',') != std::string::npos ? "#,##0" : "0";
    if (point != std::string::npos && point + 1 < shown.size()) code += "." + std::string(shown.size() - point - 1, '0');
    return FormatSheetNumber(v, code) == shown ? Utf8ToWide(code) : WideString(u"@");
}

// ----- Values of the application's members ------------------------------------------------------

int32_t HorzOf(TAlignment A) {
    switch (A) {
        case taLeftJustify: return xlLeft;
        case taRightJustify: return xlRight;
        default: return xlCenter;
    }
}

int32_t VertOf(TVerAlignment A) {
    switch (A) {
        case vtaTop: return xlTop;
        case vtaBottom: return xlBottom;
        default: return xlCenter;
    }
}

int32_t LineStyleOf(TPenStyle S) {
    switch (S) {
        case psDash: return xlDash;
        case psDot: return xlDot;
        case psDashDot: return xlDashDot;
        case psDashDotDot: return xlDashDotDot;
        default: return xlContinuous;
    }
}

// Colours reach the sheet as red, green and blue; system colours are resolved first.
int32_t RgbOf(TColor C) { return int32_t(ColorToRGB(C) & 0xFFFFFF); }

void PutFont(TSheetFont F, TFont* Font) {
    F.SetName(Font->GetName());
    F.SetSize(std::clamp(Font->GetSize(), 1, 409));
    F.SetColor(RgbOf(Font->GetColor()));
    const TFontStyles s = Font->GetStyle();
    F.SetBold(s.Contains(fsBold));
    F.SetItalic(s.Contains(fsItalic));
    F.SetStrikethrough(s.Contains(fsStrikeOut));
}

void PutFill(const TSheetRange& R, TColor Color) {
    if (Color == clWhite) return;
    R.Interior().SetColor(Color == clBtnFace ? 0xC0C0C0 : RgbOf(Color));
    R.Interior().SetPattern(xlSolid);
}

// One side of a cell as the sheet's edge sets: a colour (none when Color is -1), a line style
// and a weight (none when 0), in that order.
struct TEdgeOut {
    int32_t Color = -1, LineStyle = xlNone, Weight = 0;
    bool operator==(const TEdgeOut&) const = default;
};

// The sheet's edge for one side of a cell: frames always, grid lines only when asked for.
TEdgeOut EdgeOf(TCellInfo* Cell, int32_t Edge, bool ExportGridLine) {
    bool line = false, frame = false;
    Integer frameWidth = 1;
    TPenStyle frameStyle = psSolid;
    TColor frameColor = clBlack;
    switch (Edge) {
        case xlEdgeLeft:
            line = Cell->GetLeftLine(), frame = Cell->GetLeftFrame();
            if (frame) frameWidth = Cell->GetLeftFrameWidth(), frameStyle = Cell->GetLeftFrameStyle(),
                       frameColor = Cell->GetLeftFrameColor();
            break;
        case xlEdgeTop:
            line = Cell->GetTopLine(), frame = Cell->GetTopFrame();
            if (frame) frameWidth = Cell->GetTopFrameWidth(), frameStyle = Cell->GetTopFrameStyle(),
                       frameColor = Cell->GetTopFrameColor();
            break;
        case xlEdgeRight:
            line = Cell->GetRightLine(), frame = Cell->GetRightFrame();
            if (frame) frameWidth = Cell->GetRightFrameWidth(), frameStyle = Cell->GetRightFrameStyle(),
                       frameColor = Cell->GetRightFrameColor();
            break;
        default:
            line = Cell->GetBottomLine(), frame = Cell->GetBottomFrame();
            if (frame) frameWidth = Cell->GetBottomFrameWidth(), frameStyle = Cell->GetBottomFrameStyle(),
                       frameColor = Cell->GetBottomFrameColor();
            break;
    }
    TEdgeOut out;
    Integer width = 0;
    TPenStyle style = psSolid;
    bool framed = false;
    if (line && frame) {
        width = frameWidth;
        style = frameStyle;
        out.Color = RgbOf(frameColor);
        framed = true;
    } else if (line) {
        width = 1;
        if (ExportGridLine) out.Color = 0;
    }
    if (ExportGridLine) {
        if (width == 0) width = 1, style = psSolid;
        framed = true;
    }
    if (width == 0 || !framed) return out;
    out.LineStyle = LineStyleOf(style);
    out.Weight = width == 1 ? xlThin : width == 2 ? xlMedium : width == 3 ? xlThick : 0;
    return out;
}

void PutEdge(const TSheetRange& Range, int32_t Edge, const TEdgeOut& Out) {
    TSheetBorder border = Range.Borders(Edge);
    if (Out.Color >= 0) border.SetColor(Out.Color);
    border.SetLineStyle(Out.LineStyle);
    if (Out.Weight != 0) border.SetWeight(Out.Weight);
}

constexpr int32_t kEdges[4] = {xlEdgeLeft, xlEdgeTop, xlEdgeRight, xlEdgeBottom};

// Everything of a one-cell look the sheet's formats take, but the number format: cells of equal
// looks starting from equal formats end in equal formats, so the sheet is asked once per look.
struct TLookKey {
    uint32_t From = 0;
    int32_t Horz = 0, Vert = 0;
    bool Wrap = false, Shrink = false;
    WideString FontName;
    int FontSize = 0;
    TColor FontColor = 0, Back = 0;
    TFontStyles FontStyle;
    TEdgeOut Edges[4];
    bool operator==(const TLookKey&) const = default;
};

struct TLookHash {
    size_t operator()(const TLookKey& K) const {
        uint64_t h = std::hash<std::u16string>()(K.FontName);
        auto mix = [&h](uint64_t V) { h = (h ^ V) * 0x100000001B3ull; };
        mix(K.From), mix(uint32_t(K.Horz)), mix(uint32_t(K.Vert)), mix(K.Wrap | K.Shrink << 1);
        mix(uint32_t(K.FontSize)), mix(uint32_t(K.FontColor)), mix(uint32_t(K.Back));
        mix(K.FontStyle.Bits());
        for (const TEdgeOut& e : K.Edges) mix(uint32_t(e.Color)), mix(uint32_t(e.LineStyle)), mix(uint32_t(e.Weight));
        return size_t(h);
    }
};

// What the grid computed for a formula, for readers of the file that do not compute.
void FormulaResult(TSheetRange& Cell, const Variant& Value) {
    if (const TFormulaErrorKind error = FormulaErrorOf(Value); error != fekNone) {
        Cell.SetFormulaError(FormulaErrorText(error));
        return;
    }
    if (TCustomRyxGrid::IsStringValue(Value)) {
        Cell.SetFormulaResult(Value.AsWideString());
        return;
    }
    if (!Value.IsPlain() || Value.Type() == varEmpty || Value.Type() == varNull) return;
    try {
        Cell.SetFormulaResult(Value.AsDouble());
    } catch (const Exception&) {
        // A value without a number leaves the reader to compute.
    }
}

// What the grid computed, as the cell's value, where the sheet cannot compute it alike.
void ComputedValue(TSheetRange& Cell, const Variant& Value) {
    if (TCustomRyxGrid::IsStringValue(Value)) {
        Cell.SetValue(Value.AsWideString());
        return;
    }
    if (!Value.IsPlain() || Value.Type() == varEmpty || Value.Type() == varNull) return;
    try {
        const double v = Value.AsDouble();
        if (std::isfinite(v)) Cell.SetNumberValue(v);
    } catch (const Exception&) {
        // A value without a number leaves the cell empty, as the grid shows it.
    }
}

// The codes a date cell's text is read through, in turn: the grid's own date and time texts
// first, then the built-in codes of workbooks, whose texts an imported date keeps. The first
// that shows the text as it is gives the cell its number and code.
constexpr const char* kDateCodes[] = {
    "yyyy-mm-dd", "yyyy-m-d", "yyyy-mm-dd h:mm:ss", "yyyy-m-d h:mm:ss", "yyyy-mm-dd h:mm",
    "mmmm d yyyy", "yyyy\"年\"m\"月\"d\"日\"", "yyyy\"年\"m\"月\"",
    "h:mm:ss", "[h]:mm:ss", "h:mm", "[h]:mm", "h:mm AM/PM", "h:mm:ss AM/PM", "mm:ss",
    "h\"时\"mm\"分\"", "h\"时\"mm\"分\"ss\"秒\"", "上午/下午h\"时\"mm\"分\"", "上午/下午h\"时\"mm\"分\"ss\"秒\"",
    "m/d/yyyy", "m/d/yyyy h:mm", "d-mmm-yy", "mmm-yy", "m-d-yy",
};
// The code of Chinese dates, which the grid writes in Chinese numerals.
constexpr const char* kChineseDateCode = "yyyy\"年\"m\"月\"d\"日\"";

class TGridExport {
public:
    TGridExport(TCustomRyxGrid* Grid, TSpreadsheetRun& Run, bool ExportPicture)
        : G(Grid), FRun(Run), FExportPicture(ExportPicture) {}

    void Run(const WideString& FileName, const WideString& Title, TFont* TitleFont, bool ExportGridLine,
             Integer SheetIndex, const WideString& SheetName);

private:
    TSheetWorksheet* TargetSheet(TSheetApplication* App, TSheetWorkbook* Book, bool Existed, Integer SheetIndex);
    void Sizes(TSheetWorksheet* Sheet, const WideString& Title);
    void Titles(TSheetWorksheet* Sheet, const WideString& Title, TFont* TitleFont);
    void Body(TSheetWorksheet* Sheet, bool ExportGridLine);
    // The cell's look, value and frames.
    void BodyCell(TSheetWorksheet* Sheet, TCellInfo* Cell, Integer Row, Integer Col, int32_t SheetRow, int32_t SheetCol,
                  bool ExportGridLine);
    // The look of a merged area, or of a one-cell area of a look not met before.
    void PutLook(TSheetRange& Range, TCellInfo* Cell, TColor Background);
    WideString NumberFormat(TCellInfo* Cell, Integer Row, Integer Col, const WideString& Text);
    // A date or time of a date cell (its cell type ctDate, or value type vtChineseDate): the
    // number and the code a sheet shows it by; false for any other cell or text.
    bool DateValue(TCellInfo* Cell, Integer Row, Integer Col, const WideString& Text, double& Value,
                   WideString& Format);
    void Picture(TSheetWorksheet* Sheet, const TSheetRange& Range, Integer Row, Integer Col, TColor Background);
    // How many exported rows or columns a span starting at First covers.
    static int32_t ExportedIn(const std::vector<int32_t>& Index, Integer First, Integer Count);

    TCustomRyxGrid* G;
    TSpreadsheetRun& FRun;
    bool FExportPicture;
    // The cell drawn with its picture, and the picture cut from it: one pair for the run.
    TBitmap FScratch, FPicture;
    double FPPI = 96;
    int32_t FRowOffset = 0;
    bool FDate1904 = false;
    std::optional<TSheetFormulaWriter> FFormulas;
    std::vector<Integer> FRows, FCols;           // exported grid rows and columns in order
    std::vector<int32_t> FRowIndex, FColIndex;   // grid -> exported position, -1 when left out
    std::unordered_map<TLookKey, uint32_t, TLookHash> FLooks;   // -> the formats it ends in
    TLookKey FKey;
    // Per exported column, the last number format put: from which formats, to which.
    static constexpr uint32_t kNoStyle = UINT32_MAX;
    struct TFormatRun {
        uint32_t From = kNoStyle, To = kNoStyle;
        WideString Format;
    };
    std::vector<TFormatRun> FFormatRuns;
};

TSheetWorksheet* TGridExport::TargetSheet(TSheetApplication* App, TSheetWorkbook* Book, bool Existed,
                                          Integer SheetIndex) {
    const int32_t sheetNo = std::max<Integer>(SheetIndex, 0) + 1;
    int32_t count = Book->SheetsCount();
    if (count > 1) {
        if (Existed && sheetNo <= count) {
            App->SetDisplayAlerts(false);
            TSheetWorksheet* old = Book->Sheets(sheetNo);
            old->Select();
            TSheetWorksheet* fresh = Book->SheetsAdd();
            const WideString name = old->GetName();
            old->Delete();
            fresh->SetName(name);
        }
        count = Book->SheetsCount();
        const int32_t passes = sheetNo - count;
        if (passes > 0) {
            TSheetWorksheet* last = Book->Sheets(count);
            last->Select();
            for (int32_t i = 0; i < passes; ++i) {
                Book->SheetsAdd();
                const int32_t n = Book->SheetsCount();
                last->Move(Book->Sheets(n - 1));
                last = Book->Sheets(n);
                last->Select();
            }
        }
    } else {
        for (int32_t i = 0; i < sheetNo - count; ++i) Book->SheetsAdd();
    }
    return Book->Sheets(sheetNo);
}

void TGridExport::Sizes(TSheetWorksheet* Sheet, const WideString& Title) {
    // The application's character unit, measured on the first column.
    TSheetColumn first = Sheet->Columns(1);
    first.SetColumnWidth(1);
    const double w1 = first.GetWidth() / 72 * FPPI;
    first.SetColumnWidth(2);
    const double w2 = first.GetWidth() / 72 * FPPI;
    const double perChar = w2 - w1, pad = w1 - perChar;

    const Integer cols = G->GetCols(), rows = G->GetRows();
    FColIndex.assign(size_t(std::max<Integer>(cols, 0)), -1);
    for (Integer c = 0; c < cols; ++c) {
        const bool visible = G->GetColVisible(c);
        if (visible || G->GetExportHiddenCol()) {
            const double wc = G->GetColWidth(c);
            const auto k = int32_t(FCols.size());
            // Wider than the sheet allows is written at the sheet's widest.
            Sheet->Columns(k + 1).SetColumnWidth(visible && wc - pad > 0 ? std::min((wc - pad) / perChar, 255.0) : 0);
            FColIndex[size_t(c)] = k;
            FCols.push_back(c);
        }
        FRun.Step();
    }
    FRowOffset = Title.empty() ? 0 : 1;
    if (G->GetGridType() == gtGrid) {
        if (TInnerPanel* panel = G->GetTopPanel())
            Sheet->Rows(FRowOffset + 1).SetRowHeight(std::min(panel->GetHeight() / FPPI * 72, 409.0));
        ++FRowOffset;
    }
    FRowIndex.assign(size_t(std::max<Integer>(rows, 0)), -1);
    for (Integer r = 0; r < rows; ++r) {
        const bool visible = G->GetRowVisible(r);
        if (visible || G->GetExportHiddenRow()) {
            const auto k = int32_t(FRows.size());
            const double height = visible ? std::min<double>(std::round(G->GetRowHeight(r) / FPPI * 72), 400) : 0;
            Sheet->Rows(k + 1 + FRowOffset).SetRowHeight(height);
            FRowIndex[size_t(r)] = k;
            FRows.push_back(r);
        }
        FRun.Step();
    }
}

void TGridExport::Titles(TSheetWorksheet* Sheet, const WideString& Title, TFont* TitleFont) {
    const auto expCols = std::max<int32_t>(int32_t(FCols.size()), 1);
    if (!Title.empty()) {
        TSheetRange cell = Sheet->Cells(1, 1);
        cell.SetNumberFormatLocal(u"@");
        cell.SetValue(Title);
        if (TitleFont) {
            PutFont(cell.Font(), TitleFont);
            cell.Font().SetUnderline(TitleFont->GetStyle().Contains(fsUnderline) ? xlUnderlineStyleSingle
                                                                                   : xlUnderlineStyleNone);
        }
        TSheetRange all = Sheet->Range(G->GetCellLabel(0, 0) + u":" + G->GetCellLabel(0, expCols - 1));
        all.SetHorizontalAlignment(xlCenter);
        all.SetVerticalAlignment(xlCenter);
        all.Merge();
    }
    if (G->GetGridType() != gtGrid) return;
    for (size_t k = 0; k < FCols.size(); ++k) {
        TRyxColumn* column = G->Columns(FCols[k]);
        TRyxColumnTitle* title = column ? column->GetTitle() : nullptr;
        if (!title) continue;
        TSheetRange cell = Sheet->Cells(FRowOffset, int32_t(k) + 1);
        cell.SetNumberFormatLocal(u"@");
        cell.SetValue(title->GetCaption());
        PutFont(cell.Font(), title->GetFont());
        cell.Font().SetUnderline(title->GetFont()->GetStyle().Contains(fsUnderline) ? xlUnderlineStyleSingle
                                                                                     : xlUnderlineStyleNone);
        cell.SetHorizontalAlignment(HorzOf(title->GetAlignment()));
        cell.SetVerticalAlignment(xlCenter);
        PutFill(cell, title->GetColor());
    }
}

int32_t TGridExport::ExportedIn(const std::vector<int32_t>& Index, Integer First, Integer Count) {
    int32_t n = 0;
    for (Integer i = First; i < First + Count && i < Integer(Index.size()); ++i)
        if (Index[size_t(i)] >= 0) ++n;
    return std::max(n, 1);
}

WideString TGridExport::NumberFormat(TCellInfo* Cell, Integer Row, Integer Col, const WideString& Text) {
    const bool formula = IsFormulaText(Text);
    const AnsiString ansi = WideToAnsi(Text);
    const TValueType vt = Cell->GetValueType();
    // An empty cell with a number's look keeps it, so that a number typed there stays a number.
    const bool blank = Text.empty() && (!Cell->GetNumberFormat().empty() || (vt >= vtWord && vt <= vtPercent));
    if (!formula && !blank &&
        (ExceedsPrecision(Text) || !(IsFloatText(Text) || IsCardinalText(ansi) || IsIntegerText(ansi))))
        return u"@";
    bool isString = false;
    if (G->OnExportCell) G->OnExportCell(G, Row, Col, isString);
    if (isString) return u"@";
    // A workbook's format the cell keeps goes back with its number.
    if (const WideString& code = Cell->GetNumberFormat(); !code.empty()) return code;
    const Integer digits = Cell->GetDigits();
    const bool trim = Cell->GetTrimZero();
    const WideString base = Cell->GetThousandSeparators() && vt >= vtWord && vt <= vtCurrency ? u"#,##0" : u"0";
    const WideString s = formula ? VarToWideStr(Cell->GetFormulaValue()) : Text;
    auto zeros = [](Integer N) { return WideString(size_t(std::max<Integer>(N, 0)), u'0'); };
    WideString f;
    if (vt == vtFloat || vt == vtPosFloat || vt == vtNegFloat || vt == vtCurrency) {
        const WideString pad = vt == vtCurrency ? u"" : u"_ ";
        if (digits <= 0) {
            f = base + pad;
        } else if (!trim) {
            f = base + u"." + zeros(digits) + pad;
        } else {
            const int n = SignificantDecimals(s);
            f = n > 0 ? base + u"." + zeros(n) + pad : base;
        }
    } else if (vt == vtPercent) {
        // As the grid shows it: a hundred times the number, Digits - 2 decimals.
        const double v = ReadTypedNumberDef(s, 0.0) * 100;
        const Integer places = std::max<Integer>(digits - 2, 0);
        const int n = trim ? SignificantDecimals(Format(u"%.*f", {places, v})) : int(places);
        f = (Cell->GetThousandSeparators() ? u"#,##0" : u"0") + (n > 0 ? u"." + zeros(n) : WideString()) + u"%";
    } else if (vt == vtString) {
        // A number typed in a text cell shows as typed.
        f = formula || blank ? WideString(u"General") : TypedNumberCode(Text);
    } else {
        if (blank || IsCardinalText(ansi) || IsIntegerText(ansi)) f = base + u"_ ";
        else f = base + u"." + zeros(DecimalPlaces(Text)) + u"_ ";
    }
    const WideString& symbol = G->GetCurrencySymbol();
    if (vt == vtCurrency && !symbol.empty()) f = u"[$" + symbol + u"]" + f + u";[$" + symbol + u"]-" + f;
    return f;
}

bool TGridExport::DateValue(TCellInfo* Cell, Integer Row, Integer Col, const WideString& Text, double& Value,
                            WideString& Format) {
    const bool chinese = Cell->GetValueType() == vtChineseDate;
    if ((!chinese && G->GetCellType(Row, Col) != ctDate) || Text.empty() || IsFormulaText(Text)) return false;
    WideString code;
    const std::string own = WideToUtf8(Cell->GetNumberFormat());
    if (chinese) {
        TDateTime day = 0;
        if (!TryStrToDate(Text, day) ||
            !ReadSheetDate(WideToUtf8(FormatDateTime(u"yyyy-mm-dd", day)), "yyyy-mm-dd", Value, FDate1904))
            return false;
        code = Utf8ToWide(kChineseDateCode);
    } else if ((SheetDateParts(own).Day || SheetDateParts(own).Time) && ReadDateText(Text, own, Value, FDate1904)) {
        // A workbook's date keeps its code: the same serial leaves under it.
        code = Cell->GetNumberFormat();
    } else {
        const std::string text = WideToUtf8(Text);
        for (const char* c : kDateCodes)
            if (ReadSheetDate(text, c, Value, FDate1904)) {
                code = Utf8ToWide(c);
                break;
            }
        if (code.empty()) return false;
    }
    bool isString = false;
    if (G->OnExportCell) G->OnExportCell(G, Row, Col, isString);
    if (isString) return false;
    Format = code;
    return true;
}

void TGridExport::PutLook(TSheetRange& Range, TCellInfo* Cell, TColor Background) {
    Range.SetHorizontalAlignment(HorzOf(Cell->GetAlignment()));
    Range.SetVerticalAlignment(VertOf(Cell->GetVerAlignment()));
    TFont* font = Cell->ShownFont();
    Range.SetWrapText(Cell->GetWordWrap() || Cell->GetAutoHeight());
    PutFont(Range.Font(), font);
    Range.SetShrinkToFit(Cell->GetShrinkToFit());
    Range.Font().SetUnderline(font->GetStyle().Contains(fsUnderline) ? xlUnderlineStyleSingle : xlUnderlineStyleNone);
    PutFill(Range, Background);
}

void TGridExport::BodyCell(TSheetWorksheet* Sheet, TCellInfo* Cell, Integer Row, Integer Col, int32_t SheetRow,
                           int32_t SheetCol, bool ExportGridLine) {
    TSheetRange one = Sheet->Cells(SheetRow, SheetCol);
    TEdgeOut edges[4];
    for (int e = 0; e < 4; ++e) edges[e] = EdgeOf(Cell, kEdges[e], ExportGridLine);
    if (!Cell->GetNeedDraw()) {
        for (int e = 0; e < 4; ++e) PutEdge(one, kEdges[e], edges[e]);
        return;
    }
    const TColor background = G->GetCellDrawColor(Cell);
    const int32_t cols = ExportedIn(FColIndex, Col, Cell->GetCols());
    const int32_t rows = ExportedIn(FRowIndex, Row, Cell->GetRows());
    TSheetRange range = one;
    if (cols > 1 || rows > 1) {
        const WideString area = G->ColToText(SheetCol - 1) + IntToStr(SheetRow) + u":" +
                                G->ColToText(SheetCol - 1 + cols - 1) + IntToStr(SheetRow + rows - 1);
        range = Sheet->Range(area);
        range.Merge();
        PutLook(range, Cell, background);
        for (int e = 0; e < 4; ++e) PutEdge(one, kEdges[e], edges[e]);
    } else {
        range.Merge();
        TFont* font = Cell->ShownFont();
        FKey.From = one.StyleIndex();
        FKey.Horz = HorzOf(Cell->GetAlignment());
        FKey.Vert = VertOf(Cell->GetVerAlignment());
        FKey.Wrap = Cell->GetWordWrap() || Cell->GetAutoHeight();
        FKey.Shrink = Cell->GetShrinkToFit();
        FKey.FontName = font->GetName();
        FKey.FontSize = font->GetSize();
        FKey.FontColor = font->GetColor();
        FKey.FontStyle = font->GetStyle();
        FKey.Back = background;
        std::copy(std::begin(edges), std::end(edges), FKey.Edges);
        const auto known = FLooks.find(FKey);
        if (known != FLooks.end()) {
            one.SetStyleIndex(known->second);
        } else {
            PutLook(one, Cell, background);
            for (int e = 0; e < 4; ++e) PutEdge(one, kEdges[e], edges[e]);
            FLooks.emplace(FKey, one.StyleIndex());
        }
    }
    const WideString hint = Cell->GetHint();
    if (!hint.empty()) {
        one.AddComment();
        auto comment = one.Comment();
        comment->SetVisible(false);
        comment->Text(hint);
    }
    WideString text = G->GetCellText(Row, Col);
    if (G->OnGetText) G->OnGetText(G, Row, Col, text);
    if (const AnsiChar p = Cell->GetPasswordChar()) text.assign(text.size(), char16_t(uint8_t(p)));
    TSheetRange cell = one;
    // A check box leaves as its state: the column's own texts for it, else TRUE or FALSE.
    enum { kText, kChecked, kUnchecked } state = kText;
    if (G->GetCellType(Row, Col) == ctCheckBox) {
        const bool checked = G->GetCellChecked(Row, Col);
        const WideString on = Cell->GetValueChecked(), off = Cell->GetValueUnChecked();
        if (on != off && !(checked ? on : off).empty()) text = checked ? on : off;
        else state = checked ? kChecked : kUnchecked;
    }
    // Down a column the same formats mostly take the same number format: the sheet is asked
    // once for each change, and the cells after it take the formats it answered.
    double date = 0;
    WideString dateFormat;
    const bool isDate = state == kText && DateValue(Cell, Row, Col, text, date, dateFormat);
    const WideString format = state != kText ? WideString(u"General")
                              : isDate       ? dateFormat
                                             : NumberFormat(Cell, Row, Col, text);
    TFormatRun& run = FFormatRuns[size_t(SheetCol - 1)];
    const uint32_t from = one.StyleIndex();
    if (run.To != kNoStyle && run.From == from && run.Format == format) {
        one.SetStyleIndex(run.To);
    } else {
        cell.SetNumberFormatLocal(format);
        run = {from, one.StyleIndex(), format};
    }
    if (state != kText) cell.SetStyleName(kCheckBoxStyle);
    double number = 0;
    WideString formula;
    if (state != kText) {
        cell.SetBooleanValue(state == kChecked);
    } else if (isDate) {
        cell.SetNumberValue(date);
    } else if (IsFormulaText(text)) {
        if (FFormulas->Write(text, Row, Col, formula)) {
            cell.SetFormula(formula);
            FormulaResult(cell, Cell->GetFormulaValue());
        } else {
            ComputedValue(cell, Cell->GetFormulaValue());
        }
    } else if (format != u"@" && ReadGroupedNumber(text, number)) {
        // A number typed with the separators in force is the number, not its text.
        cell.SetNumberValue(number);
    } else {
        cell.SetValue(text);
    }
    if (FExportPicture) Picture(Sheet, range, Row, Col, background);
}

// The cell's picture, as drawn over its background, placed over the merged range at the
// picture's offset in the cell; the picture travels through a temporary bitmap file.
void TGridExport::Picture(TSheetWorksheet* Sheet, const TSheetRange& Range, Integer Row, Integer Col,
                          TColor Background) {
    TRect place{};
    if (!TCustomRyxGrid::TCellPictures(*G).GetCellPictureBitmap(Row, Col, &FScratch, Background, &FPicture, place))
        return;
    Range.Select();
    const TTempFileGuard file{AnsiToWide(GetTempFile("Ryx", ".bmp"))};
    FPicture.SaveToFile(file.Name);
    Sheet->Pictures().Insert(file.Name).Select();
    TSheetShapeRange shape = FRun.App()->Selection().ShapeRange();
    shape.IncrementTop(place.Top * 72 / FPPI);
    shape.IncrementLeft(place.Left * 72 / FPPI);
}

void TGridExport::Body(TSheetWorksheet* Sheet, bool ExportGridLine) {
    TCellInfo transient(G, 0, 0);
    FFormatRuns.assign(FCols.size(), TFormatRun());
    Sheet->Data()->ReserveRows(std::min<int32_t>(int32_t(FRows.size()) + FRowOffset + 1, kSheetMaxRows));
    for (size_t ri = 0; ri < FRows.size(); ++ri) {
        const Integer row = FRows[ri];
        const auto sheetRow = int32_t(ri) + FRowOffset + 1;
        for (size_t ki = 0; ki < FCols.size(); ++ki) {
            const Integer col = FCols[ki];
            const auto sheetCol = int32_t(ki) + 1;
            TCellInfo* cell = G->PeekCell(row, col);
            if (!cell) {
                transient.SetRow(row);
                transient.SetCol(col);
                cell = &transient;
            }
            BodyCell(Sheet, cell, row, col, sheetRow, sheetCol, ExportGridLine);
            FRun.Step();
        }
    }
}

void TGridExport::Run(const WideString& FileName, const WideString& Title, TFont* TitleFont, bool ExportGridLine,
                      Integer SheetIndex, const WideString& SheetName) {
    TSpreadsheetRun::ProcessMessages();
    FRun.Hold(CreateAutomationObject(u"Excel.Application"));
    TSheetApplication* app = FRun.App();
    // A file that holds no workbook is replaced: the caller asked for this name.
    const bool existed = FileExists(FileName) && LooksLikeWorkbook(FileName);
    TSheetWorkbook* book = existed ? app->WorkBooks()->Open(FileName) : app->WorkBooks()->Add();
    if (existed) book = app->ActiveWorkBook();
    TSheetWorksheet* sheet = TargetSheet(app, book, existed, SheetIndex);
    sheet->Cells().Delete();
    if (!SheetName.empty()) sheet->SetName(SheetName);

    const Integer cols = G->GetCols(), rows = G->GetRows();
    FRun.Start(cols + rows + rows * cols);
    FPPI = TSpreadsheetRun::ScreenPPI(nullptr);
    FDate1904 = book->Book()->Date1904;
    Sizes(sheet, Title);
    FFormulas.emplace(G, FRowIndex, FColIndex, FRowOffset);
    Titles(sheet, Title, TitleFont);
    Body(sheet, ExportGridLine);
    if (existed) book->Save();
    else book->SaveAs(FileName);
}

}  // namespace

bool TGridExchange::ExportToExcel(const WideString& FileName, const WideString& Title, TFont* TitleFont,
                                  bool ExportGridLine, TProgressBar* ProgressBar, bool ExportPicture,
                                  Integer SheetIndex, const WideString& SheetName) {
    static constexpr char16_t What[] = u"Cannot export to %s";
    TSpreadsheetRun run(&G, ProgressBar);
    if (!run.Begin(FExchanging)) {
        FLastExchangeError = TSpreadsheetRun::BusyReason(What, FileName);
        return false;
    }
    try {
        TGridExport(&G, run, ExportPicture).Run(FileName, Title, TitleFont, ExportGridLine, SheetIndex, SheetName);
        run.Finish();
        FLastExchangeError.clear();
        return true;
    } catch (...) {
        FLastExchangeError = TSpreadsheetRun::FailureReason(What, FileName);
        return false;
    }
}

}  // namespace tarvex
