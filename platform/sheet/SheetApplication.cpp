/*
 * Puts a spreadsheet automation interface over the workbook data, with books, sheets, ranges,
 * fonts, borders, comments and pictures reached as small objects. A range or one of its parts
 * holds only a sheet pointer and a position, so several can look at the same cells and each sees
 * what another changed. Reads take the area's top left cell, while writes go through the area cell
 * by cell, and format changes go through the book's shared styles. The workbook keeps its own list
 * of sheet objects for the shown order, apart from the book's list of sheet data, and SaveAs
 * brings the two together. Refused arguments end in ESheetError.
 */
#include "SheetApplication.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "../rtl/Strings.h"

namespace tarvex {

namespace {

// Attribute numbers of the style change table.
enum : uint32_t {
    // Border attributes take four numbers each, one for an edge, and the setters add the edge
    // index 0 to 3. The style numbers start at 13, so the weights start at 17 and the bottom
    // edge's weight (index 2) is 19. A new attribute placed among these must leave those gaps of
    // four.
    saNumberFormat, saFontName, saFontSize, saFontColor, saBold, saItalic, saStrike, saUnderline, saHAlign,
    saVAlign, saWrap, saShrink, saFill, saBorderStyle, saBorderWeight = saBorderStyle + 4,
    saBorderColor = saBorderWeight + 4, saStyleName = saBorderColor + 4,
};

// 16 << 20 is 16,777,216 cells.
constexpr int64_t kMaxRangeCells = 16 << 20;

// Callers run this before they change the first cell, so a refused range is left wholly as it was.
// Both corners belong to the area, hence the + 1 on each side.
void CheckArea(const TSheetArea& A) {
    // The row count is widened to 64 bits before the multiplication, since the cell count of a
    // large area does not fit into 32 bits.
    if (int64_t(A.Row2 - A.Row1 + 1) * (A.Col2 - A.Col1 + 1) > kMaxRangeCells)
        throw ESheetError("The range is too large to change cell by cell");
}

// Gives each cell of the area the index of a style that differs from its present one by Change.
// Cells keep their other formats, as the new style is derived from each cell's own. Attr and Value
// go along to describe the change to the book, so a Value must tell apart any two settings of the
// same attribute.
template <class F>
void ChangeStyle(TSheetData* Sheet, const TSheetArea& A, uint32_t Attr, uint64_t Value, F&& Change) {
    CheckArea(A);
    TSheetBook* book = Sheet->Book();
    for (int32_t r = A.Row1; r <= A.Row2; ++r)
        for (int32_t c = A.Col1; c <= A.Col2; ++c) {
            TSheetCell& cell = Sheet->Cell(r, c);
            cell.Style = book->ChangedStyle(cell.Style, Attr, Value, Change);
        }
}

// Change runs on the formula cells of the area; other cells stay as they are.
template <class F>
void ChangeFormulas(TSheetData* Sheet, const TSheetArea& A, F&& Change) {
    // Peek looks at a cell without asking for it to be written, and may give null. Cell is called
    // only once a formula is known to be there.
    CheckArea(A);
    for (int32_t r = A.Row1; r <= A.Row2; ++r)
        for (int32_t c = A.Col1; c <= A.Col2; ++c)
            if (const TSheetCell* cell = Sheet->Peek(r, c); cell && cell->Kind == skFormula) Change(Sheet->Cell(r, c));
}

// A cell the sheet does not hold has style 0, the same index a missing cell reports through
// StyleIndex.
const TSheetStyle& StyleAt(const TSheetData* Sheet, int32_t Row, int32_t Col) {
    const TSheetCell* c = Sheet->Peek(Row, Col);
    return Sheet->Book()->Style(c ? c->Style : 0);
}

// The formats of an area are those of its top left cell, even where other cells differ; no getter
// reports a mixture.
const TSheetStyle& FirstStyle(const TSheetData* Sheet, const TSheetArea& A) { return StyleAt(Sheet, A.Row1, A.Col1); }

// Setters call this before they cast the colour to an unsigned key, so a negative number never
// gets that far.
void CheckColor(int32_t Value) {
    if (Value < 0 || Value > 0xFFFFFF) throw ESheetError("The colour is not a red, green and blue value");
}

// A plain decimal number with optional blanks around it, as a value put becomes a number.
bool ParseNumber(const std::string& Text, double& Value) {
    const char* p = Text.c_str();
    while (*p == ' ') ++p;
    // Text of blanks alone is no number, so it stays a text when put into a cell.
    if (!*p) return false;
    // strtod would also take "inf", "nan" and hexadecimal such as "0x1F". Letting through only
    // digits, signs, points, exponent letters and blanks keeps those as texts; "1,000" stays a
    // text too because of its comma.
    for (const char* q = p; *q; ++q)
        if (!std::isdigit(static_cast<unsigned char>(*q)) && !std::strchr("+-.eE ", *q)) return false;
    char* end = nullptr;
    Value = std::strtod(p, &end);
    if (end == p) return false;
    while (*end == ' ') ++end;
    // The whole text must be used up: " 12.5 " gives 12.5, but "1 2" stops at the 2 and fails.
    // "1e999" overflows to infinity and is refused as well, so it is kept as text.
    return !*end && std::isfinite(Value);
}

// The unformatted text of a cell. A missing cell, an empty one and a formula give an empty text;
// callers that want a formula's result first turn it into a cell of the result's kind, as GetText
// does.
std::string CellValueText(const TSheetBook* Book, const TSheetCell* C) {
    if (!C) return "";
    switch (C->Kind) {
        case skNumber: return SheetNumberText(C->Number);
        case skBoolean: return C->Number != 0 ? "TRUE" : "FALSE";
        case skString:
        case skError: return Book->Text(C->Text);
        default: return "";
    }
}

}  // namespace

// ----- Font, fill, edges -----------------------------------------------------------------------

WideString TSheetFont::GetName() const { return Utf8ToWide(FirstStyle(FSheet, FArea).FontName); }
void TSheetFont::SetName(const WideString& Value) {
    std::string name = WideToUtf8(Value);
    // The length is counted in UTF-8 bytes, at most four for a character, so 31 characters always
    // fit into the 124 allowed.
    if (name.empty() || name.size() > 31 * 4) throw ESheetError("The font name cannot be used");
    ChangeStyle(FSheet, FArea, saFontName, FSheet->Book()->ValueKey(name),
                [&](TSheetStyle& S) { S.FontName = name; });
}
double TSheetFont::GetSize() const { return FirstStyle(FSheet, FArea).FontSize; }
void TSheetFont::SetSize(double Value) {
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(Value >= 1 && Value <= 409)) throw ESheetError("The font size lies outside 1 to 409 points");
    uint64_t bits;
    // The bits of the double serve as the key, so 10.25 and 10.5 stay different; a conversion to
    // an integer would make both 10.
    std::memcpy(&bits, &Value, sizeof bits);
    ChangeStyle(FSheet, FArea, saFontSize, bits, [&](TSheetStyle& S) { S.FontSize = Value; });
}
// An automatic font colour reads as black, so a caller cannot tell it from a black that was set.
int32_t TSheetFont::GetColor() const {
    const int32_t c = FirstStyle(FSheet, FArea).FontColor;
    return c == kSheetAutomatic ? 0 : c;
}
void TSheetFont::SetColor(int32_t Value) {
    CheckColor(Value);
    ChangeStyle(FSheet, FArea, saFontColor, uint32_t(Value), [&](TSheetStyle& S) { S.FontColor = Value; });
}
bool TSheetFont::GetBold() const { return FirstStyle(FSheet, FArea).Bold; }
void TSheetFont::SetBold(bool Value) {
    ChangeStyle(FSheet, FArea, saBold, Value, [&](TSheetStyle& S) { S.Bold = Value; });
}
bool TSheetFont::GetItalic() const { return FirstStyle(FSheet, FArea).Italic; }
void TSheetFont::SetItalic(bool Value) {
    ChangeStyle(FSheet, FArea, saItalic, Value, [&](TSheetStyle& S) { S.Italic = Value; });
}
bool TSheetFont::GetStrikethrough() const { return FirstStyle(FSheet, FArea).Strikethrough; }
void TSheetFont::SetStrikethrough(bool Value) {
    ChangeStyle(FSheet, FArea, saStrike, Value, [&](TSheetStyle& S) { S.Strikethrough = Value; });
}
int32_t TSheetFont::GetUnderline() const {
    return FirstStyle(FSheet, FArea).Underline ? xlUnderlineStyleSingle : xlUnderlineStyleNone;
}
// Only a single underline is kept; any other value, a double underline included, turns underlining
// off without an error.
void TSheetFont::SetUnderline(int32_t Value) {
    const bool on = Value == xlUnderlineStyleSingle;
    ChangeStyle(FSheet, FArea, saUnderline, on, [&](TSheetStyle& S) { S.Underline = on; });
}

// No fill reads as white. GetColorIndex tells a cell without a fill from one filled white.
int32_t TSheetInterior::GetColor() const {
    const int32_t c = FirstStyle(FSheet, FArea).FillColor;
    return c == kSheetAutomatic ? 0xFFFFFF : c;
}
void TSheetInterior::SetColor(int32_t Value) {
    CheckColor(Value);
    ChangeStyle(FSheet, FArea, saFill, uint32_t(Value), [&](TSheetStyle& S) { S.FillColor = Value; });
}
// Says only whether there is a fill: xlNone without one and 1 for a fill of any colour.
int32_t TSheetInterior::GetColorIndex() const {
    return FirstStyle(FSheet, FArea).FillColor == kSheetAutomatic ? xlNone : 1;
}
// xlSolid is accepted but changes nothing, as a fill comes from setting its colour. The key 1 <<
// 32 for no fill lies above the largest colour, 0xFFFFFF, so it cannot be taken for a colour under
// the same attribute.
void TSheetInterior::SetPattern(int32_t Value) {
    // Only solid fills are kept; no pattern takes the fill away.
    if (Value == xlNone)
        ChangeStyle(FSheet, FArea, saFill, uint64_t(1) << 32, [&](TSheetStyle& S) { S.FillColor = kSheetAutomatic; });
    else if (Value != xlSolid)
        throw ESheetError("Only solid fills are kept");
}

// Turns the edge constant into an index 0 to 3, which serves both as the place in a style's
// Borders and as the offset to the border attribute numbers. The range check comes first because
// the constant indexes the table.
TSheetBorder::TSheetBorder(TSheetData* Sheet, TSheetArea Area, int32_t Edge) : FSheet(Sheet), FArea(Area) {
    static const int order[4] = {0, 1, 2, 3};   // left 7, top 8, bottom 9, right 10
    if (Edge < xlEdgeLeft || Edge > xlEdgeRight) throw ESheetError("The edge index is not one of the four sides");
    FEdge = order[Edge - xlEdgeLeft];
}
int32_t TSheetBorder::GetLineStyle() const { return FirstStyle(FSheet, FArea).Borders[FEdge].LineStyle; }
void TSheetBorder::SetLineStyle(int32_t Value) {
    static const int32_t styles[] = {xlNone, xlContinuous, xlDash, xlDot, xlDashDot, xlDashDotDot, xlDouble,
                                     xlSlantDashDot};
    // The list is searched rather than a range compared, as the constants need not follow one
    // another.
    if (std::find(std::begin(styles), std::end(styles), Value) == std::end(styles))
        throw ESheetError("The line style is not one the sheet knows");
    ChangeStyle(FSheet, FArea, saBorderStyle + uint32_t(FEdge), uint32_t(Value),
                [&](TSheetStyle& S) { S.Borders[FEdge].LineStyle = Value; });
}
int32_t TSheetBorder::GetWeight() const { return FirstStyle(FSheet, FArea).Borders[FEdge].Weight; }
void TSheetBorder::SetWeight(int32_t Value) {
    if (Value != xlHairline && Value != xlThin && Value != xlMedium && Value != xlThick)
        throw ESheetError("The line weight is not one the sheet knows");
    // Giving a weight draws the edge, as it does in the application.
    ChangeStyle(FSheet, FArea, saBorderWeight + uint32_t(FEdge), uint32_t(Value), [&](TSheetStyle& S) {
        S.Borders[FEdge].Weight = Value;
        // An edge that already has a line keeps its style, so a dashed edge made thick stays
        // dashed. The result depends on the starting style as well as on the weight.
        if (S.Borders[FEdge].LineStyle == xlNone) S.Borders[FEdge].LineStyle = xlContinuous;
    });
}
int32_t TSheetBorder::GetColor() const {
    const int32_t c = FirstStyle(FSheet, FArea).Borders[FEdge].Color;
    return c == kSheetAutomatic ? 0 : c;
}
void TSheetBorder::SetColor(int32_t Value) {
    CheckColor(Value);
    ChangeStyle(FSheet, FArea, saBorderColor + uint32_t(FEdge), uint32_t(Value),
                [&](TSheetStyle& S) { S.Borders[FEdge].Color = Value; });
}

// Looks the comment up by its position on each call, so an object whose comment has been removed
// gives an empty text.
WideString TSheetComment::GetText() const {
    const auto it = FSheet->Comments.find({FRow, FCol});
    return it == FSheet->Comments.end() ? WideString() : Utf8ToWide(it->second);
}
// Replaces the whole text, and creates the comment if the cell has none.
void TSheetComment::Text(const WideString& Value) { FSheet->Comments[{FRow, FCol}] = WideToUtf8(Value); }

// ----- Ranges ----------------------------------------------------------------------------------

void TSheetRange::SetNumberFormatLocal(const WideString& Value) {
    std::string code = WideToUtf8(Value);
    // General is kept as an empty code, which GetNumberFormatLocal turns back into the name. Cells
    // set to General and cells never formatted thus agree.
    if (code == "General") code.clear();
    if (code.size() > 255) throw ESheetError("The number format is too long");
    ChangeStyle(FSheet, FArea, saNumberFormat, FSheet->Book()->ValueKey(code),
                [&](TSheetStyle& S) { S.NumberFormat = code; });
}

WideString TSheetRange::GetNumberFormatLocal() const {
    const auto& f = FirstStyle(FSheet, FArea).NumberFormat;
    return f.empty() ? u"General" : Utf8ToWide(f);
}

void TSheetRange::SetStyleName(const WideString& Value) {
    std::string name = WideToUtf8(Value);
    // As with General, the default style name is kept empty and given back as "Normal".
    if (name == "Normal") name.clear();
    if (name.size() > 255) throw ESheetError("The style name is too long");
    ChangeStyle(FSheet, FArea, saStyleName, FSheet->Book()->ValueKey(name), [&](TSheetStyle& S) { S.Name = name; });
}

WideString TSheetRange::GetStyleName() const {
    const auto& n = FirstStyle(FSheet, FArea).Name;
    return n.empty() ? u"Normal" : Utf8ToWide(n);
}

// Puts one text into all cells of the area, as a number where it reads as one. The formats of the
// cells stay, and an empty text empties them. The kind says which of a cell's fields count, so the
// fields left over from an earlier value are not cleared.
void TSheetRange::SetValue(const WideString& Value) {
    CheckArea(FArea);
    const std::string text = WideToUtf8(Value);
    if (text.size() > 32767 * 4 || Value.size() > 32767) throw ESheetError("A cell holds at most 32767 characters");
    TSheetBook* book = FSheet->Book();
    for (int32_t r = FArea.Row1; r <= FArea.Row2; ++r)
        for (int32_t c = FArea.Col1; c <= FArea.Col2; ++c) {
            TSheetCell& cell = FSheet->Cell(r, c);
            double number;
            if (text.empty()) {
                cell.Kind = skEmpty;
            } else if (book->Style(cell.Style).NumberFormat != "@" && ParseNumber(text, number)) {
                cell.Kind = skNumber;
                cell.Number = number;
            } else {
                cell.Kind = skString;
                cell.Text = book->InternText(text);
            }
        }
}

void TSheetRange::SetNumberValue(double Value) {
    // Infinity and NaN are turned away here, just as ParseNumber refuses them in texts.
    if (!std::isfinite(Value)) throw ESheetError("The value is no finite number");
    CheckArea(FArea);
    for (int32_t r = FArea.Row1; r <= FArea.Row2; ++r)
        for (int32_t c = FArea.Col1; c <= FArea.Col2; ++c) {
            TSheetCell& cell = FSheet->Cell(r, c);
            cell.Kind = skNumber;
            cell.Number = Value;
        }
}

void TSheetRange::SetBooleanValue(bool Value) {
    CheckArea(FArea);
    for (int32_t r = FArea.Row1; r <= FArea.Row2; ++r)
        for (int32_t c = FArea.Col1; c <= FArea.Col2; ++c) {
            TSheetCell& cell = FSheet->Cell(r, c);
            cell.Kind = skBoolean;
            // Booleans share the number field, as 1 or 0, and readers take anything but 0 as true.
            cell.Number = Value;
        }
}

// Only a number put into the cell counts. A formula with a number as its result gives false, and
// Value is then left alone; GetFormulaResult reads that one.
bool TSheetRange::GetNumberValue(double& Value) const {
    const TSheetCell* c = FSheet->Peek(FArea.Row1, FArea.Col1);
    if (!c || c->Kind != skNumber) return false;
    Value = c->Number;
    return true;
}

bool TSheetRange::GetBooleanValue(bool& Value) const {
    const TSheetCell* c = FSheet->Peek(FArea.Row1, FArea.Col1);
    if (!c || c->Kind != skBoolean) return false;
    Value = c->Number != 0;
    return true;
}

WideString TSheetRange::GetValue() const {
    return Utf8ToWide(CellValueText(FSheet->Book(), FSheet->Peek(FArea.Row1, FArea.Col1)));
}

// Text without a leading "=", or a lone "=", is put as a plain value. Otherwise the formula is
// kept without its "=", which GetFormula puts back in front. Nothing is calculated here, and the
// same text goes into all cells, with no shifting of references from one to the next.
void TSheetRange::SetFormula(const WideString& Value) {
    if (Value.size() < 2 || Value[0] != u'=') {
        SetValue(Value);
        return;
    }
    if (Value.size() > 8192) throw ESheetError("A formula holds at most 8192 characters");
    CheckArea(FArea);
    const std::string text = WideToUtf8(Value.substr(1));
    for (int32_t r = FArea.Row1; r <= FArea.Row2; ++r)
        for (int32_t c = FArea.Col1; c <= FArea.Col2; ++c) {
            TSheetCell& cell = FSheet->Cell(r, c);
            cell.Kind = skFormula;
            cell.Text = FSheet->Book()->AddText(text);
            // Clearing the result kind keeps the result of an earlier formula, or a number the
            // cell held before, from showing as this formula's result.
            cell.ResultKind = skEmpty;   // computed by no one yet
        }
}

WideString TSheetRange::GetFormula() const {
    const TSheetCell* c = FSheet->Peek(FArea.Row1, FArea.Col1);
    if (c && c->Kind == skFormula) return u"=" + Utf8ToWide(FSheet->Book()->Text(c->Text));
    return Utf8ToWide(CellValueText(FSheet->Book(), c));
}

// Stores a result calculated elsewhere. The cell stays a formula, and cells of the area without
// one are passed over, so SetFormula has to come first.
void TSheetRange::SetFormulaResult(double Value) {
    ChangeFormulas(FSheet, FArea, [&](TSheetCell& C) {
        C.ResultKind = skNumber;
        C.Number = Value;
    });
}

void TSheetRange::SetFormulaResult(const WideString& Value) {
    const uint32_t text = FSheet->Book()->AddText(WideToUtf8(Value));
    ChangeFormulas(FSheet, FArea, [&](TSheetCell& C) {
        C.ResultKind = skString;
        // The result has a text field of its own, because Text holds the formula itself.
        C.Result = text;
    });
}

void TSheetRange::SetFormulaError(const WideString& Value) {
    const uint32_t text = FSheet->Book()->AddText(WideToUtf8(Value));
    ChangeFormulas(FSheet, FArea, [&](TSheetCell& C) {
        C.ResultKind = skError;
        C.Result = text;
    });
}

bool TSheetRange::GetHasFormula() const {
    const TSheetCell* c = FSheet->Peek(FArea.Row1, FArea.Col1);
    return c && c->Kind == skFormula;
}

// skEmpty means either no formula or one without a result yet. Number is a meaningful result only
// when skNumber comes back.
TSheetCellKind TSheetRange::GetFormulaResult(double& Number) const {
    const TSheetCell* c = FSheet->Peek(FArea.Row1, FArea.Col1);
    if (!c || c->Kind != skFormula) return skEmpty;
    Number = c->Number;
    return c->ResultKind;
}

WideString TSheetRange::GetText() const {
    const TSheetCell* c = FSheet->Peek(FArea.Row1, FArea.Col1);
    // A formula shows what it computed when its file was written.
    TSheetCell result;
    // The copy poses as a plain cell holding the result, so the code below needs no case for
    // formulas. It keeps the formula cell's style, so a number result shows through the right
    // format. The copy is declared outside this block because c points to it until the end.
    if (c && c->Kind == skFormula) {
        result = *c;
        result.Kind = c->ResultKind;
        result.Text = c->Result;
        c = &result;
    }
    // Only numbers pass through the format; texts, booleans and errors show as they are.
    if (c && c->Kind == skNumber)
        return Utf8ToWide(FormatSheetNumber(c->Number, FSheet->Book()->Style(c->Style).NumberFormat, FSheet->Book()->Date1904));
    return Utf8ToWide(CellValueText(FSheet->Book(), c));
}

WideString TSheetRange::GetPlainText() const {
    const TSheetCell* c = FSheet->Peek(FArea.Row1, FArea.Col1);
    // Numbers that are formula results do not come this way but get their formatted text from
    // GetText.
    if (c && c->Kind == skNumber)
        return Utf8ToWide(SheetNumberValueText(c->Number, FSheet->Book()->Style(c->Style).NumberFormat));
    return GetText();
}

// Texts, booleans and errors, and formulas with such results, give the default look, General. A
// formula without a result is judged as 0, like an empty cell.
TSheetNumberLook TSheetRange::GetNumberLook() const {
    const TSheetCell* c = FSheet->Peek(FArea.Row1, FArea.Col1);
    if (!c) return {};
    const std::string& format = FSheet->Book()->Style(c->Style).NumberFormat;
    if (c->Kind == skNumber) return SheetNumberLook(c->Number, format);
    if (c->Kind == skEmpty) return SheetNumberLook(0, format);   // what a number typed there shows as
    if (c->Kind != skFormula || (c->ResultKind != skNumber && c->ResultKind != skEmpty)) return {};
    return SheetNumberLook(c->ResultKind == skNumber ? c->Number : 0, format);
}

uint32_t TSheetRange::StyleIndex() const {
    const TSheetCell* c = FSheet->Peek(FArea.Row1, FArea.Col1);
    return c ? c->Style : 0;
}

void TSheetRange::SetStyleIndex(uint32_t Index) {
    // A style index has meaning only within its own book. Checking it here keeps cells from
    // pointing past the book's styles.
    if (Index >= FSheet->Book()->StyleCount()) throw ESheetError("The book has no such formats");
    CheckArea(FArea);
    for (int32_t r = FArea.Row1; r <= FArea.Row2; ++r)
        for (int32_t c = FArea.Col1; c <= FArea.Col2; ++c) FSheet->Cell(r, c).Style = Index;
}

int32_t TSheetRange::GetHorizontalAlignment() const { return FirstStyle(FSheet, FArea).HorizontalAlignment; }
void TSheetRange::SetHorizontalAlignment(int32_t Value) {
    if (Value != xlLeft && Value != xlRight && Value != xlCenter && Value != xlGeneral)
        throw ESheetError("The horizontal alignment is not one the sheet knows");
    ChangeStyle(FSheet, FArea, saHAlign, uint32_t(Value), [&](TSheetStyle& S) { S.HorizontalAlignment = Value; });
}
int32_t TSheetRange::GetVerticalAlignment() const { return FirstStyle(FSheet, FArea).VerticalAlignment; }
void TSheetRange::SetVerticalAlignment(int32_t Value) {
    if (Value != xlTop && Value != xlBottom && Value != xlCenter)
        throw ESheetError("The vertical alignment is not one the sheet knows");
    ChangeStyle(FSheet, FArea, saVAlign, uint32_t(Value), [&](TSheetStyle& S) { S.VerticalAlignment = Value; });
}
bool TSheetRange::GetWrapText() const { return FirstStyle(FSheet, FArea).WrapText; }
void TSheetRange::SetWrapText(bool Value) {
    ChangeStyle(FSheet, FArea, saWrap, Value, [&](TSheetStyle& S) { S.WrapText = Value; });
}
bool TSheetRange::GetShrinkToFit() const { return FirstStyle(FSheet, FArea).ShrinkToFit; }
void TSheetRange::SetShrinkToFit(bool Value) {
    ChangeStyle(FSheet, FArea, saShrink, Value, [&](TSheetStyle& S) { S.ShrinkToFit = Value; });
}

void TSheetRange::Merge() { FSheet->AddMerge(FArea); }

TSheetRange TSheetRange::MergeArea() const {
    TSheetArea a;
    // A cell outside any merged area is its own area of one cell, so callers always get a range.
    if (!FSheet->MergeAt(FArea.Row1, FArea.Col1, a)) a = {FArea.Row1, FArea.Col1, FArea.Row1, FArea.Col1};
    return TSheetRange(FSheet, a);
}

void TSheetRange::AddComment() {
    if (FSheet->Comments.count({FArea.Row1, FArea.Col1})) throw ESheetError("The cell has a comment already");
    // Naming the key is enough to create the comment, with an empty text; TSheetComment::Text
    // fills it in later.
    FSheet->Comments[{FArea.Row1, FArea.Col1}];
}

std::unique_ptr<TSheetComment> TSheetRange::Comment() const {
    if (!FSheet->Comments.count({FArea.Row1, FArea.Col1})) return nullptr;
    return std::make_unique<TSheetComment>(FSheet, FArea.Row1, FArea.Col1);
}

// Accepts only the area that Cells() without arguments gives, from the first cell to the last.
void TSheetRange::Delete() {
    if (FArea.Row1 == 0 && FArea.Col1 == 0 && FArea.Row2 == kSheetMaxRows - 1 && FArea.Col2 == kSheetMaxCols - 1) {
        FSheet->Clear();
        return;
    }
    throw ESheetError("Only all cells of a sheet can be deleted");
}

// ----- Columns and rows ------------------------------------------------------------------------

void TSheetColumn::SetColumnWidth(double Value) {
    if (!(Value >= 0 && Value <= 255)) throw ESheetError("A column width lies between 0 and 255 characters");
    // A width of 0 hides the column, and a later width above 0 shows it again. Row heights work
    // the same way.
    FSheet->ColWidths[FCol] = {Value, Value == 0};
}
double TSheetColumn::GetColumnWidth() const {
    const auto it = FSheet->ColWidths.find(FCol);
    if (it == FSheet->ColWidths.end()) return 8.43;
    // A hidden column reads as 0 whatever size is stored with it.
    return it->second.Hidden ? 0 : it->second.Size;
}
// The width in points, by way of whole pixels at 96 to the inch. From one character up, a
// character takes 7 pixels and the column 5 more: 8.43 gives 59 + 5 = 64 pixels, or 48 points.
// Below one character it is 12 pixels a character, so 0.5 gives 6 pixels, or 4.5 points.
double TSheetColumn::GetWidth() const {
    const double chars = GetColumnWidth();
    const double pixels = chars <= 0 ? 0 : chars < 1 ? std::round(chars * 12) : std::round(chars * 7) + 5;
    return pixels * 72 / 96;
}

void TSheetRow::SetRowHeight(double Value) {
    if (!(Value >= 0 && Value <= 409)) throw ESheetError("A row height lies between 0 and 409 points");
    FSheet->RowHeights[FRow] = {Value, Value == 0};
}
double TSheetRow::GetRowHeight() const {
    const auto it = FSheet->RowHeights.find(FRow);
    if (it == FSheet->RowHeights.end()) return 15;
    return it->second.Hidden ? 0 : it->second.Size;
}

// ----- Pictures --------------------------------------------------------------------------------

TSheetPicture& TSheetShapeRange::Picture() const {
    // The shape holds an index, not a reference, as the list of pictures can move in memory when
    // one is added. The index is therefore checked on each use.
    if (FIndex >= FSheet->Pictures.size()) throw ESheetError("The picture is no longer on the sheet");
    return FSheet->Pictures[FIndex];
}
void TSheetShapeRange::IncrementTop(double Points) {
    if (!std::isfinite(Points)) throw ESheetError("The distance is not a number");
    // Offsets are kept in pixels, so 15 points move the picture by 20. The offset stops at 0, and
    // a picture cannot move above the top of its anchor cell this way.
    Picture().OffsetY = std::max(0.0, Picture().OffsetY + Points * 96 / 72);
}
void TSheetShapeRange::IncrementLeft(double Points) {
    if (!std::isfinite(Points)) throw ESheetError("The distance is not a number");
    Picture().OffsetX = std::max(0.0, Picture().OffsetX + Points * 96 / 72);
}

void TSheetPictureObject::Select() { FBook->SelectShape(FSheet, FIndex); }

TSheetPictureObject TSheetPictures::Insert(const WideString& FileName) {
    std::string bytes = ReadSheetFileBytes(WideToUtf8(FileName));
    // The kind of picture is judged from the bytes, not from the file name, and before anything is
    // added to the sheet.
    if (SheetPictureExtension(bytes).empty()) throw ESheetError("The file is no picture the sheet can hold");
    if (FSheet->Pictures.size() >= 100000) throw ESheetError("The sheet holds too many pictures");
    TSheetPicture p;
    p.Bytes = std::move(bytes);
    // The picture is anchored at the top left cell of the sheet's selection, with the new entry at
    // the end of the list, which is why its index is the size less one.
    p.Row = FSheet->Selection.Row1;
    p.Col = FSheet->Selection.Col1;
    FSheet->Pictures.push_back(std::move(p));
    return TSheetPictureObject(FBook, FSheet, FSheet->Pictures.size() - 1);
}

// ----- Sheets ----------------------------------------------------------------------------------

void TSheetWorksheet::Select() { FBook->SelectSheet(this); }
void TSheetWorksheet::Delete() { FBook->DeleteSheet(this); }
WideString TSheetWorksheet::GetName() const { return Utf8ToWide(FData->Name); }
void TSheetWorksheet::SetName(const WideString& Value) {
    if (Value.empty() || Value.size() > 31 || Value.find_first_of(u"[]:*?/\\") != WideString::npos)
        throw ESheetError("The sheet name cannot be used");
    // Goes through the shown sheets only, so the name of a deleted sheet is free again. The sheet
    // itself is left out, so giving it its present name is no error.
    for (int32_t i = 1; i <= FBook->SheetsCount(); ++i) {
        const auto* other = FBook->Sheets(i);
        if (other != this && CompareText(other->GetName(), Value) == 0)
            throw ESheetError("Another sheet has that name");
    }
    FData->Name = WideToUtf8(Value);
}
void TSheetWorksheet::Move(TSheetWorksheet* Before) { FBook->MoveSheet(this, Before); }
// Ranges, columns and rows all get their data here, so a sheet of another type is refused before a
// cell of it is touched.
TSheetData* TSheetWorksheet::CellsData() const {
    if (FData->Type == stWorksheet) return FData;
    throw ESheetError("The sheet \"" + FData->Name + "\" is a " + SheetTypeName(FData->Type) + ", which holds no cells");
}
TSheetRange TSheetWorksheet::Cells() const { return TSheetRange(CellsData(), {0, 0, kSheetMaxRows - 1, kSheetMaxCols - 1}); }
TSheetRange TSheetWorksheet::Cells(int32_t Row, int32_t Col) const {
    if (Row < 1 || Col < 1 || Row > kSheetMaxRows || Col > kSheetMaxCols) throw ESheetError("The cell lies outside the sheet");
    // Callers count rows and columns from 1, the data from 0: Cells(1, 1) is the area {0, 0, 0,
    // 0}.
    return TSheetRange(CellsData(), {Row - 1, Col - 1, Row - 1, Col - 1});
}
TSheetRange TSheetWorksheet::Range(const WideString& Address) const {
    TSheetArea a;
    if (!ParseSheetArea(WideToUtf8(Address), a)) throw ESheetError("The range address is not valid");
    return TSheetRange(CellsData(), a);
}
TSheetRange TSheetWorksheet::UsedRange() const {
    TSheetArea a;
    // A sheet with nothing in use gives its first cell rather than an error.
    if (!CellsData()->UsedArea(a)) a = {0, 0, 0, 0};
    return TSheetRange(CellsData(), a);
}
TSheetColumn TSheetWorksheet::Columns(int32_t Col) const {
    if (Col < 1 || Col > kSheetMaxCols) throw ESheetError("The column lies outside the sheet");
    return TSheetColumn(CellsData(), Col - 1);
}
TSheetRow TSheetWorksheet::Rows(int32_t Row) const {
    if (Row < 1 || Row > kSheetMaxRows) throw ESheetError("The row lies outside the sheet");
    return TSheetRow(CellsData(), Row - 1);
}

// ----- Workbooks -------------------------------------------------------------------------------

TSheetWorkbook::TSheetWorkbook(std::unique_ptr<TSheetBook> Book, WideString FileName)
    : FBook(std::move(Book)), FFileName(std::move(FileName)) {
    // A workbook has at least one sheet from the start, and DeleteSheet keeps it so.
    if (FBook->Sheets.empty()) FBook->Sheets.push_back(std::make_unique<TSheetData>(FBook.get(), "Sheet1"));
    // The sheet objects point at data the book owns. Both lists hold their entries by pointer, so
    // those addresses stay good when either list grows or is put in another order.
    for (auto& s : FBook->Sheets) FSheets.push_back(std::make_unique<TSheetWorksheet>(this, s.get()));
}

TSheetWorkbook::~TSheetWorkbook() = default;

int32_t TSheetWorkbook::IndexOf(const TSheetWorksheet* Sheet) const {
    for (size_t i = 0; i < FSheets.size(); ++i)
        if (FSheets[i].get() == Sheet) return int32_t(i);
    throw ESheetError("The sheet is no longer in the workbook");
}

TSheetWorksheet* TSheetWorkbook::Sheets(int32_t Index) const {
    if (Index < 1 || Index > SheetsCount()) throw ESheetError("The sheet index lies outside the workbook");
    return FSheets[size_t(Index - 1)].get();
}

TSheetWorksheet* TSheetWorkbook::SheetsAdd() {
    if (FSheets.size() >= 4096) throw ESheetError("The workbook holds too many sheets");
    std::string name;
    // Starts one past the number of sheets and goes on until a name is free: with "Sheet1" and
    // "Sheet3" present, "Sheet3" is taken and the new sheet becomes "Sheet4".
    for (int n = SheetsCount() + 1;; ++n) {
        name = "Sheet" + std::to_string(n);
        bool used = false;
        for (const auto& s : FSheets) used = used || CompareText(Utf8ToWide(s->Data()->Name), Utf8ToWide(name)) == 0;
        if (!used) break;
    }
    FBook->Sheets.push_back(std::make_unique<TSheetData>(FBook.get(), name));
    auto sheet = std::make_unique<TSheetWorksheet>(this, FBook->Sheets.back().get());
    auto* result = sheet.get();
    // The sheet object goes in front of the active one while FActive stays the same, so the new
    // sheet becomes the active one. Its data went to the end of the book's list, whose order does
    // not matter until SaveAs.
    FSheets.insert(FSheets.begin() + FActive, std::move(sheet));
    return result;
}

void TSheetWorkbook::SelectSheet(TSheetWorksheet* Sheet) { FActive = IndexOf(Sheet); }

TSheetPictureObject TSheetWorkbook::SelectedShape() {
    if (!FShapeSheet) throw ESheetError("No shape is selected");
    return TSheetPictureObject(this, FShapeSheet, FShapeIndex);
}

void TSheetWorkbook::DeleteSheet(TSheetWorksheet* Sheet) {
    if (FSheets.size() == 1) throw ESheetError("A workbook keeps at least one sheet");
    const int32_t i = IndexOf(Sheet);
    // The sheet object is set aside rather than destroyed, and its data stays in the book, so
    // pointers and ranges a caller still holds remain valid. Passing the sheet to the workbook
    // again fails in IndexOf.
    FDeleted.push_back(std::move(FSheets[size_t(i)]));
    FSheets.erase(FSheets.begin() + i);
    if (FActive >= SheetsCount()) FActive = SheetsCount() - 1;
}

void TSheetWorkbook::MoveSheet(TSheetWorksheet* Sheet, TSheetWorksheet* Before) {
    const int32_t from = IndexOf(Sheet);
    auto moved = std::move(FSheets[size_t(from)]);
    FSheets.erase(FSheets.begin() + from);
    FSheets.insert(FSheets.begin() + IndexOf(Before), std::move(moved));
}

void TSheetWorkbook::Save() { SaveAs(FFileName); }

// Sorts the book's sheet data for the time of writing, then puts the deleted sheets back at the
// end. With A, B and C, where B was deleted and C moved to the front, the file gets C and A, and
// the book is left with C, A, B.
void TSheetWorkbook::SaveAs(const WideString& FileName) {
    if (FileName.empty()) throw ESheetError("The workbook has no file name");
    // The book writes its sheets in the order the workbook shows them; deleted ones stay behind.
    std::vector<std::unique_ptr<TSheetData>> ordered, rest;
    for (const auto& s : FSheets)
        for (auto& d : FBook->Sheets)
            if (d.get() == s->Data()) ordered.push_back(std::move(d));
    // Entries moved out above are null by now, so what remains belongs to deleted sheets.
    for (auto& d : FBook->Sheets)
        if (d) rest.push_back(std::move(d));
    const size_t shown = ordered.size();
    for (auto& d : rest) ordered.push_back(std::move(d));
    FBook->Sheets = std::move(ordered);
    std::vector<std::unique_ptr<TSheetData>> hidden(std::make_move_iterator(FBook->Sheets.begin() + long(shown)),
                                                    std::make_move_iterator(FBook->Sheets.end()));
    FBook->Sheets.resize(shown);
    // Returns the deleted sheets to the book when the function is left, also when writing throws;
    // their sheet objects still point at that data. It has to be declared after the list it refers
    // to, so that it is destroyed first.
    struct TRestore {
        TSheetBook* Book;
        std::vector<std::unique_ptr<TSheetData>>& Hidden;
        ~TRestore() {
            for (auto& d : Hidden) Book->Sheets.push_back(std::move(d));
        }
    } restore{FBook.get(), hidden};
    WriteXlsxFile(*FBook, WideToUtf8(FileName));
    // Reached only after the file was written, so a failed save leaves the earlier name for Save.
    FFileName = FileName;
}

// The file is read before anything joins the list, so a failed read leaves no half-open workbook
// behind. The list owns the workbook; the caller's pointer is only borrowed.
TSheetWorkbook* TSheetWorkbooks::Open(const WideString& FileName) {
    FBooks.push_back(std::make_unique<TSheetWorkbook>(ReadWorkbookFile(WideToUtf8(FileName)), FileName));
    return FBooks.back().get();
}

// The new workbook has no file name, so Save throws until SaveAs has given it one.
TSheetWorkbook* TSheetWorkbooks::Add() {
    FBooks.push_back(std::make_unique<TSheetWorkbook>(std::make_unique<TSheetBook>(), WideString()));
    return FBooks.back().get();
}

// Judges a file by its first bytes: the signature of a ZIP archive or of a compound document. Any
// ZIP archive passes, so true does not promise a workbook. A file that cannot be opened or read
// also gives true; only bytes actually read can lead to false.
bool LooksLikeWorkbook(const WideString& FileName) {
    static constexpr unsigned char Zip[4] = {'P', 'K', 3, 4};
    static constexpr unsigned char Compound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    const int fd = ::open(WideToUtf8(FileName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    unsigned char head[8];
    ssize_t n;
    // A read broken off by a signal is tried again.
    do n = ::read(fd, head, sizeof head);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n < 0) return true;
    // n is checked before comparing, as a short or empty file leaves the rest of the buffer unset.
    return (n >= 4 && std::memcmp(head, Zip, 4) == 0) || (n == 8 && std::memcmp(head, Compound, 8) == 0);
}

// The selection is always a picture here, never a range of cells; without a selected one
// SelectedShape throws.
TSheetPictureObject TSheetApplication::Selection() const {
    if (!ActiveWorkBook()) throw ESheetError("No workbook is open");
    return ActiveWorkBook()->SelectedShape();
}

// Takes the one class name it knows and makes the application object within this process; any
// other name throws.
std::unique_ptr<TSheetApplication> CreateAutomationObject(const WideString& ClassName) {
    if (CompareText(ClassName, u"Excel.Application") != 0) throw ESheetError("Invalid class string");
    return std::make_unique<TSheetApplication>();
}

}  // namespace tarvex
