// A formula is stored as its tokens in reverse Polish order; each token is one byte of type,
// then its operands. Token types from 0x20 on come in three classes (reference 0x2n/0x3n,
// value 0x4n/0x5n, array 0x6n/0x7n) of the same layout; the class only matters to a
// calculator. The layouts read here (all little-endian):
//   0x01 shared/array formula  row(2) col(2)       0x02 data table       row(2) col(2)
//   0x03..0x11 binary operators + - * / ^ & < <= = >= > <> (space) , :
//   0x12 unary +  0x13 unary -  0x14 percent  0x15 parentheses  0x16 missing argument
//   0x17 text     count(1) flags(1) chars       (flags bit 0: two bytes a character)
//   0x19 attribute  flags(1) data(2)  [0x04 choose: (data + 1) offsets of 2 bytes follow;
//                                       0x10 sum of the one operand; others only steer a calculator]
//   0x1C error(1)  0x1D Boolean(1)  0x1E integer(2)  0x1F number(8)
//   0x20 array constant  7 unused bytes; its values follow the tokens: columns - 1 (1),
//        rows - 1 (2), then each value: type(1) and 8 bytes (0 empty, 1 number, 4 Boolean,
//        16 error) or, for type 2, a text as count(2) flags(1) chars
//   0x21 function  index(2)            0x22 function of several arguments  count(1) index(2)
//   0x23 name  index(2) unused(2)
//   0x24 reference  row(2) col(2)      0x25 area  row(2) row(2) col(2) col(2)
//        col: bits 0-13 the column, bit 14 the column relative, bit 15 the row relative
//   0x26 memory area  unused(4) size(2), its areas after the tokens: count(2), 8 bytes each
//   0x27 0x28 memory error/no memory  unused(4) size(2)   0x29 memory function  size(2)
//   0x2A reference error  4 bytes   0x2B area error  8 bytes
//   0x2C 0x2D reference, area in a shared formula: a relative row is a signed 16-bit offset
//        from the cell's, a relative column a signed 8-bit one
//   0x2E 0x2F memory area / no memory in a shared formula  size(2)
//   0x39 external name  sheet reference(2) name index(2) unused(2)
//   0x3A 0x3B reference, area with a sheet reference(2) before it (in a shared formula
//        relative as 0x2C 0x2D are)
//   0x3C 0x3D their errors  sheet reference(2) then 4 or 8 bytes
#include "XlsFormula.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../rtl/Strings.h"
#include "SheetModel.h"

namespace tarvex {

namespace {

// The functions by their index: name and argument count (-1: given with the call).
struct TXlsFunction {
    uint16_t Index;
    const char* Name;
    int8_t Args;
};

constexpr TXlsFunction kFunctions[] = {
    {0, "COUNT", -1},        {1, "IF", -1},           {2, "ISNA", 1},          {3, "ISERROR", 1},
    {4, "SUM", -1},          {5, "AVERAGE", -1},      {6, "MIN", -1},          {7, "MAX", -1},
    {8, "ROW", -1},          {9, "COLUMN", -1},       {10, "NA", 0},           {11, "NPV", -1},
    {12, "STDEV", -1},       {13, "DOLLAR", -1},      {14, "FIXED", -1},       {15, "SIN", 1},
    {16, "COS", 1},          {17, "TAN", 1},          {18, "ATAN", 1},         {19, "PI", 0},
    {20, "SQRT", 1},         {21, "EXP", 1},          {22, "LN", 1},           {23, "LOG10", 1},
    {24, "ABS", 1},          {25, "INT", 1},          {26, "SIGN", 1},         {27, "ROUND", 2},
    {28, "LOOKUP", -1},      {29, "INDEX", -1},       {30, "REPT", 2},         {31, "MID", 3},
    {32, "LEN", 1},          {33, "VALUE", 1},        {34, "TRUE", 0},         {35, "FALSE", 0},
    {36, "AND", -1},         {37, "OR", -1},          {38, "NOT", 1},          {39, "MOD", 2},
    {40, "DCOUNT", 3},       {41, "DSUM", 3},         {42, "DAVERAGE", 3},     {43, "DMIN", 3},
    {44, "DMAX", 3},         {45, "DSTDEV", 3},       {46, "VAR", -1},         {47, "DVAR", 3},
    {48, "TEXT", 2},         {49, "LINEST", -1},      {50, "TREND", -1},       {51, "LOGEST", -1},
    {52, "GROWTH", -1},      {56, "PV", -1},          {57, "FV", -1},          {58, "NPER", -1},
    {59, "PMT", -1},         {60, "RATE", -1},        {61, "MIRR", 3},         {62, "IRR", -1},
    {63, "RAND", 0},         {64, "MATCH", -1},       {65, "DATE", 3},         {66, "TIME", 3},
    {67, "DAY", 1},          {68, "MONTH", 1},        {69, "YEAR", 1},         {70, "WEEKDAY", -1},
    {71, "HOUR", 1},         {72, "MINUTE", 1},       {73, "SECOND", 1},       {74, "NOW", 0},
    {75, "AREAS", 1},        {76, "ROWS", 1},         {77, "COLUMNS", 1},      {78, "OFFSET", -1},
    {82, "SEARCH", -1},      {83, "TRANSPOSE", 1},    {86, "TYPE", 1},         {97, "ATAN2", 2},
    {98, "ASIN", 1},         {99, "ACOS", 1},         {100, "CHOOSE", -1},     {101, "HLOOKUP", -1},
    {102, "VLOOKUP", -1},    {105, "ISREF", 1},       {109, "LOG", -1},        {111, "CHAR", 1},
    {112, "LOWER", 1},       {113, "UPPER", 1},       {114, "PROPER", 1},      {115, "LEFT", -1},
    {116, "RIGHT", -1},      {117, "EXACT", 2},       {118, "TRIM", 1},        {119, "REPLACE", 4},
    {120, "SUBSTITUTE", -1}, {121, "CODE", 1},        {124, "FIND", -1},       {125, "CELL", -1},
    {126, "ISERR", 1},       {127, "ISTEXT", 1},      {128, "ISNUMBER", 1},    {129, "ISBLANK", 1},
    {130, "T", 1},           {131, "N", 1},           {140, "DATEVALUE", 1},   {141, "TIMEVALUE", 1},
    {142, "SLN", 3},         {143, "SYD", 4},         {144, "DDB", -1},        {148, "INDIRECT", -1},
    {162, "CLEAN", 1},       {163, "MDETERM", 1},     {164, "MINVERSE", 1},    {165, "MMULT", 2},
    {167, "IPMT", -1},       {168, "PPMT", -1},       {169, "COUNTA", -1},     {183, "PRODUCT", -1},
    {184, "FACT", 1},        {189, "DPRODUCT", 3},    {190, "ISNONTEXT", 1},   {193, "STDEVP", -1},
    {194, "VARP", -1},       {195, "DSTDEVP", 3},     {196, "DVARP", 3},       {197, "TRUNC", -1},
    {198, "ISLOGICAL", 1},   {199, "DCOUNTA", 3},     {204, "USDOLLAR", -1},   {205, "FINDB", -1},
    {206, "SEARCHB", -1},    {207, "REPLACEB", 4},    {208, "LEFTB", -1},      {209, "RIGHTB", -1},
    {210, "MIDB", 3},        {211, "LENB", 1},        {212, "ROUNDUP", 2},     {213, "ROUNDDOWN", 2},
    {214, "ASC", 1},         {215, "DBCS", 1},        {216, "RANK", -1},       {219, "ADDRESS", -1},
    {220, "DAYS360", -1},    {221, "TODAY", 0},       {222, "VDB", -1},        {227, "MEDIAN", -1},
    {228, "SUMPRODUCT", -1}, {229, "SINH", 1},        {230, "COSH", 1},        {231, "TANH", 1},
    {232, "ASINH", 1},       {233, "ACOSH", 1},       {234, "ATANH", 1},       {235, "DGET", 3},
    {244, "INFO", 1},        {247, "DB", -1},         {252, "FREQUENCY", 2},   {261, "ERROR.TYPE", 1},
    {269, "AVEDEV", -1},     {270, "BETADIST", -1},   {271, "GAMMALN", 1},     {272, "BETAINV", -1},
    {273, "BINOMDIST", 4},   {274, "CHIDIST", 2},     {275, "CHIINV", 2},      {276, "COMBIN", 2},
    {277, "CONFIDENCE", 3},  {278, "CRITBINOM", 3},   {279, "EVEN", 1},        {280, "EXPONDIST", 3},
    {281, "FDIST", 3},       {282, "FINV", 3},        {283, "FISHER", 1},      {284, "FISHERINV", 1},
    {285, "FLOOR", 2},       {286, "GAMMADIST", 4},   {287, "GAMMAINV", 3},    {288, "CEILING", 2},
    {289, "HYPGEOMDIST", 4}, {290, "LOGNORMDIST", 3}, {291, "LOGINV", 3},      {292, "NEGBINOMDIST", 3},
    {293, "NORMDIST", 4},    {294, "NORMSDIST", 1},   {295, "NORMINV", 3},     {296, "NORMSINV", 1},
    {297, "STANDARDIZE", 3}, {298, "ODD", 1},         {299, "PERMUT", 2},      {300, "POISSON", 3},
    {301, "TDIST", 3},       {302, "WEIBULL", 4},     {303, "SUMXMY2", 2},     {304, "SUMX2MY2", 2},
    {305, "SUMX2PY2", 2},    {306, "CHITEST", 2},     {307, "CORREL", 2},      {308, "COVAR", 2},
    {309, "FORECAST", 3},    {310, "FTEST", 2},       {311, "INTERCEPT", 2},   {312, "PEARSON", 2},
    {313, "RSQ", 2},         {314, "STEYX", 2},       {315, "SLOPE", 2},       {316, "TTEST", 4},
    {317, "PROB", -1},       {318, "DEVSQ", -1},      {319, "GEOMEAN", -1},    {320, "HARMEAN", -1},
    {321, "SUMSQ", -1},      {322, "KURT", -1},       {323, "SKEW", -1},       {324, "ZTEST", -1},
    {325, "LARGE", 2},       {326, "SMALL", 2},       {327, "QUARTILE", 2},    {328, "PERCENTILE", 2},
    {329, "PERCENTRANK", -1}, {330, "MODE", -1},      {331, "TRIMMEAN", 2},    {332, "TINV", 2},
    {336, "CONCATENATE", -1}, {337, "POWER", 2},      {342, "RADIANS", 1},     {343, "DEGREES", 1},
    {344, "SUBTOTAL", -1},   {345, "SUMIF", -1},      {346, "COUNTIF", 2},     {347, "COUNTBLANK", 1},
    {350, "ISPMT", 4},       {351, "DATEDIF", 3},     {352, "DATESTRING", 1},  {353, "NUMBERSTRING", 2},
    {354, "ROMAN", -1},      {358, "GETPIVOTDATA", -1}, {359, "HYPERLINK", -1}, {360, "PHONETIC", 1},
    {361, "AVERAGEA", -1},   {362, "MAXA", -1},       {363, "MINA", -1},       {364, "STDEVPA", -1},
    {365, "VARPA", -1},      {366, "STDEVA", -1},     {367, "VARA", -1},
};

const TXlsFunction* FunctionOf(uint16_t Index) {
    const auto it = std::lower_bound(std::begin(kFunctions), std::end(kFunctions), Index,
                                     [](const TXlsFunction& F, uint16_t I) { return F.Index < I; });
    return it != std::end(kFunctions) && it->Index == Index ? it : nullptr;
}

}  // namespace

const char* XlsErrorText(uint8_t Code) {
    switch (Code) {
        case 0x00: return "#NULL!";
        case 0x07: return "#DIV/0!";
        case 0x0F: return "#VALUE!";
        case 0x17: return "#REF!";
        case 0x1D: return "#NAME?";
        case 0x24: return "#NUM!";
        case 0x2A: return "#N/A";
        default: return nullptr;
    }
}

namespace {

// Damage or a token the text cannot hold ends the decoding with its reason.
struct TNoText {
    std::string Why;
};

// The fewest digits that read back as the same number.
std::string NumberText(double V) {
    if (!std::isfinite(V)) throw TNoText{"a number of the formula is damaged"};
    char buf[40];
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*G", digits, V);
        if (std::strtod(buf, nullptr) == V) break;
    }
    return buf;
}

// A sheet name as a formula writes it: in single quotes (doubled inside) unless it is a plain
// name that could not be read as anything else.
std::string SheetPrefixName(const std::string& Name) {
    bool plain = !Name.empty() && !(Name[0] >= '0' && Name[0] <= '9');
    for (const char c : Name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) plain = false;
    // Letters then digits, or R and C with digits, read as a cell.
    if (plain) {
        size_t i = 0;
        while (i < Name.size() && std::isalpha(static_cast<unsigned char>(Name[i]))) ++i;
        if (i > 0 && i < Name.size() && i <= 3 && Name.find_first_not_of("0123456789", i) == std::string::npos)
            plain = false;
        const char first = char(std::toupper(static_cast<unsigned char>(Name[0])));
        if ((first == 'R' || first == 'C') && Name.find_first_not_of("RrCc0123456789") == std::string::npos)
            plain = false;
        if (Name == "TRUE" || Name == "FALSE") plain = false;
    }
    if (plain) return Name;
    std::string q = "'";
    for (const char c : Name) q += c == '\'' ? std::string("''") : std::string(1, c);
    return q + "'";
}

std::string Quoted(const std::string& Text) {
    std::string q = "\"";
    for (const char c : Text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

class TDecoder {
public:
    TDecoder(const TXlsFormulaBook& Book, std::string_view Tokens, std::string_view Extra, uint32_t Row, uint32_t Col,
             bool Shared)
        : B(Book), T(Tokens), X(Extra), FRow(Row), FCol(Col), FShared(Shared) {}
    std::string Run();

private:
    uint8_t U8() {
        if (FAt + 1 > T.size()) throw TNoText{"the formula is cut short"};
        return uint8_t(T[FAt++]);
    }
    uint16_t U16() {
        const uint16_t lo = U8();
        return uint16_t(lo | U8() << 8);
    }
    uint8_t X8() {
        if (FExtra + 1 > X.size()) throw TNoText{"the formula's constants are cut short"};
        return uint8_t(X[FExtra++]);
    }
    uint16_t X16() {
        const uint16_t lo = X8();
        return uint16_t(lo | X8() << 8);
    }
    double X64() {
        if (FExtra + 8 > X.size()) throw TNoText{"the formula's constants are cut short"};
        double v;
        std::memcpy(&v, X.data() + FExtra, 8);
        FExtra += 8;
        return v;
    }
    void Skip(size_t N) {
        if (N > T.size() - FAt) throw TNoText{"the formula is cut short"};
        FAt += N;
    }
    // Count characters as the flags byte before them says.
    std::string Chars(size_t Count, bool Wide, bool Extra);
    std::string Pop() {
        if (FStack.empty()) throw TNoText{"the formula is damaged"};
        std::string s = std::move(FStack.back());
        FStack.pop_back();
        return s;
    }
    void Push(std::string S) {
        if (S.size() > 8192) throw TNoText{"the formula is longer than a cell's formula may be"};
        FStack.push_back(std::move(S));
    }
    void Call(const std::string& Name, size_t Args);
    std::string Cell(uint32_t Row, uint32_t ColField, bool Shared) const;
    std::string Area(uint32_t Row1, uint32_t Row2, uint32_t Col1, uint32_t Col2, bool Shared) const;
    std::string SheetPrefix(uint16_t Ref) const;
    std::string ArrayConstant();

    const TXlsFormulaBook& B;
    std::string_view T, X;
    size_t FAt = 0, FExtra = 0;
    uint32_t FRow, FCol;
    bool FShared;
    std::vector<std::string> FStack;
};

std::string TDecoder::Chars(size_t Count, bool Wide, bool Extra) {
    std::u16string w;
    for (size_t i = 0; i < Count; ++i) w += Wide ? char16_t(Extra ? X16() : U16()) : char16_t(Extra ? X8() : U8());
    return WideToUtf8(w);
}

void TDecoder::Call(const std::string& Name, size_t Args) {
    if (Args > FStack.size()) throw TNoText{"the formula is damaged"};
    std::string text = Name + "(";
    for (size_t i = FStack.size() - Args; i < FStack.size(); ++i) text += (i > FStack.size() - Args ? "," : "") + FStack[i];
    FStack.resize(FStack.size() - Args);
    Push(text + ")");
}

// A cell of a reference token: its row and its column field with the relative flags; in a
// shared formula the relative parts are offsets from the cell read.
std::string TDecoder::Cell(uint32_t Row, uint32_t ColField, bool Shared) const {
    const bool rowRel = ColField & 0x8000, colRel = ColField & 0x4000;
    uint32_t col = ColField & 0x3FFF;
    if (Shared && rowRel) Row = (FRow + uint32_t(int32_t(int16_t(Row)))) & 0xFFFF;
    if (Shared && colRel) col = (FCol + uint32_t(int32_t(int8_t(col & 0xFF)))) & 0xFF;
    if (col >= uint32_t(kSheetMaxCols)) throw TNoText{"a reference of the formula is damaged"};
    return (colRel ? "" : "$") + SheetColumnLetters(int32_t(col)) + (rowRel ? "" : "$") + std::to_string(Row + 1);
}

std::string TDecoder::Area(uint32_t Row1, uint32_t Row2, uint32_t Col1, uint32_t Col2, bool Shared) const {
    const std::string a = Cell(Row1, Col1, Shared), b = Cell(Row2, Col2, Shared);
    // Whole columns and whole rows are written as such.
    const bool rowsRel = (Col1 & 0x8000) && (Col2 & 0x8000), colsRel = (Col1 & 0x4000) && (Col2 & 0x4000);
    if (!Shared && Row1 == 0 && Row2 == 0xFFFF && (Col1 & 0x8000) == (Col2 & 0x8000))
        return (colsRel ? "" : "$") + SheetColumnLetters(int32_t(Col1 & 0x3FFF)) + ":" + (colsRel ? "" : "$") +
               SheetColumnLetters(int32_t(Col2 & 0x3FFF));
    if (!Shared && (Col1 & 0x3FFF) == 0 && (Col2 & 0x3FFF) == 0xFF && (Col1 & 0x4000) == (Col2 & 0x4000))
        return (rowsRel ? "" : "$") + std::to_string(Row1 + 1) + ":" + (rowsRel ? "" : "$") + std::to_string(Row2 + 1);
    return a + ":" + b;
}

std::string TDecoder::SheetPrefix(uint16_t Ref) const {
    if (Ref >= B.SheetRefs.size()) throw TNoText{"the formula names a sheet reference the book lacks"};
    const TXlsFormulaBook::TSheetRef& r = B.SheetRefs[Ref];
    if (r.Book >= B.Books.size() || B.Books[r.Book].Kind != TXlsFormulaBook::bkOwn)
        throw TNoText{"the formula refers to another workbook"};
    // A sheet deleted since the formula was written.
    if (r.First >= B.SheetNames.size() || r.Last >= B.SheetNames.size()) return "";
    if (r.First == r.Last) return SheetPrefixName(B.SheetNames[r.First]) + "!";
    const std::string both = SheetPrefixName(B.SheetNames[r.First] + ":" + B.SheetNames[r.Last]);
    return both + "!";
}

std::string TDecoder::ArrayConstant() {
    const size_t cols = size_t(X8()) + 1, rows = size_t(X16()) + 1;
    if (cols * rows > X.size()) throw TNoText{"the formula's constants are damaged"};
    std::string text = "{";
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < cols; ++c) {
            if (r > 0 || c > 0) text += c == 0 ? ";" : ",";
            const uint8_t type = X8();
            if (type == 0x02) {
                const size_t count = X16();
                const bool wide = X8() & 1;
                text += Quoted(Chars(count, wide, true));
                continue;
            }
            if (FExtra + 8 > X.size()) throw TNoText{"the formula's constants are cut short"};
            if (type == 0x01) {
                text += NumberText(X64());
                continue;
            }
            const uint8_t v = uint8_t(X[FExtra]);
            FExtra += 8;
            if (type == 0x04) text += v ? "TRUE" : "FALSE";
            else if (type == 0x10 && XlsErrorText(v)) text += XlsErrorText(v);
            else if (type != 0x00) throw TNoText{"the formula's constants are damaged"};
        }
    return text + "}";
}

std::string TDecoder::Run() {
    static const char* const kBinary[] = {"+", "-", "*", "/", "^", "&", "<", "<=", "=", ">=", ">", "<>", " ", ",", ":"};
    while (FAt < T.size()) {
        const uint8_t raw = U8();
        // The three classes of operand tokens share one layout.
        const uint8_t id = raw >= 0x20 ? uint8_t((raw & 0x1F) | 0x20) : raw;
        if (raw >= 0x80) throw TNoText{"the formula holds a token of no known meaning"};
        switch (id) {
            case 0x01: throw TNoText{"the formula is part of a shared formula the sheet lacks"};
            case 0x02: throw TNoText{"the cell belongs to a data table, which a formula cannot state"};
            case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x08: case 0x09: case 0x0A:
            case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x0F: case 0x10: case 0x11: {
                std::string b = Pop(), a = Pop();
                Push(a + kBinary[id - 0x03] + b);
                break;
            }
            case 0x12: Push("+" + Pop()); break;
            case 0x13: Push("-" + Pop()); break;
            case 0x14: Push(Pop() + "%"); break;
            case 0x15: Push("(" + Pop() + ")"); break;
            case 0x16: Push(""); break;
            case 0x17: {
                const size_t count = U8();
                const bool wide = U8() & 1;
                Push(Quoted(Chars(count, wide, false)));
                break;
            }
            case 0x19: {
                const uint8_t flags = U8();
                const uint16_t data = U16();
                if (flags & 0x04) Skip((size_t(data) + 1) * 2);
                if (flags & 0x10) Call("SUM", 1);
                break;
            }
            case 0x1C: {
                const char* e = XlsErrorText(U8());
                if (!e) throw TNoText{"the formula holds an error of no known kind"};
                Push(e);
                break;
            }
            case 0x1D: Push(U8() ? "TRUE" : "FALSE"); break;
            case 0x1E: Push(std::to_string(U16())); break;
            case 0x1F: {
                if (FAt + 8 > T.size()) throw TNoText{"the formula is cut short"};
                double v;
                std::memcpy(&v, T.data() + FAt, 8);
                FAt += 8;
                Push(NumberText(v));
                break;
            }
            case 0x20: Skip(7), Push(ArrayConstant()); break;
            case 0x21: {
                const TXlsFunction* f = FunctionOf(U16());
                if (!f || f->Args < 0) throw TNoText{"the formula calls a function of no known name"};
                Call(f->Name, size_t(f->Args));
                break;
            }
            case 0x22: {
                const size_t args = U8() & 0x7F;
                const uint16_t index = U16() & 0x7FFF;
                if (index == 255) {
                    // A function of an add-in or a macro: its name is the first argument.
                    if (args == 0 || args > FStack.size()) throw TNoText{"the formula is damaged"};
                    const std::string name = FStack[FStack.size() - args];
                    if (name.empty()) throw TNoText{"the formula is damaged"};
                    Call(name, args - 1);
                    const std::string call = Pop();
                    Pop();
                    Push(call);
                    break;
                }
                const TXlsFunction* f = FunctionOf(index);
                if (!f) throw TNoText{"the formula calls a function of no known name"};
                Call(f->Name, args);
                break;
            }
            case 0x23: {
                const uint16_t index = U16();
                Skip(2);
                if (index == 0 || index > B.Names.size() || B.Names[index - 1].empty())
                    throw TNoText{"the formula names a name the book lacks"};
                Push(B.Names[index - 1]);
                break;
            }
            case 0x24:
            case 0x2C: {
                const uint16_t row = U16(), col = U16();
                Push(Cell(row, col, id == 0x2C));
                break;
            }
            case 0x25:
            case 0x2D: {
                const uint16_t r1 = U16(), r2 = U16(), c1 = U16(), c2 = U16();
                Push(Area(r1, r2, c1, c2, id == 0x2D));
                break;
            }
            case 0x26: {
                // The areas it holds lie after the tokens; its tokens follow as usual.
                Skip(6);
                const size_t count = X16();
                if (count * 8 > X.size() - FExtra) throw TNoText{"the formula's constants are cut short"};
                FExtra += count * 8;
                break;
            }
            case 0x27: case 0x28: Skip(6); break;
            case 0x29: case 0x2E: case 0x2F: Skip(2); break;
            case 0x2A: Skip(4), Push("#REF!"); break;
            case 0x2B: Skip(8), Push("#REF!"); break;
            case 0x39: {
                const uint16_t ref = U16(), index = U16();
                Skip(2);
                if (ref >= B.SheetRefs.size() || B.SheetRefs[ref].Book >= B.Books.size())
                    throw TNoText{"the formula names a sheet reference the book lacks"};
                const TXlsFormulaBook::TBookRef& book = B.Books[B.SheetRefs[ref].Book];
                const std::vector<std::string>& names = book.Kind == TXlsFormulaBook::bkOwn ? B.Names : book.Names;
                if (book.Kind == TXlsFormulaBook::bkOther) throw TNoText{"the formula refers to another workbook"};
                if (index == 0 || index > names.size() || names[index - 1].empty())
                    throw TNoText{"the formula names a name the book lacks"};
                Push(names[index - 1]);
                break;
            }
            case 0x3A: {
                const uint16_t ref = U16(), row = U16(), col = U16();
                Push(SheetPrefix(ref) + Cell(row, col, FShared));
                break;
            }
            case 0x3B: {
                const uint16_t ref = U16(), r1 = U16(), r2 = U16(), c1 = U16(), c2 = U16();
                Push(SheetPrefix(ref) + Area(r1, r2, c1, c2, FShared));
                break;
            }
            case 0x3C: Skip(6), Push("#REF!"); break;
            case 0x3D: Skip(10), Push("#REF!"); break;
            default: throw TNoText{"the formula holds a token of no known meaning"};
        }
    }
    if (FStack.size() != 1) throw TNoText{"the formula is damaged"};
    return FStack.back();
}

}  // namespace

bool XlsFormulaText(const TXlsFormulaBook& Book, std::string_view Tokens, std::string_view Extra, uint32_t Row,
                    uint32_t Col, bool Shared, std::string& Text, std::string& Why) {
    try {
        Text = TDecoder(Book, Tokens, Extra, Row, Col, Shared).Run();
        if (Text.empty()) throw TNoText{"the formula is empty"};
        return true;
    } catch (const TNoText& E) {
        Why = E.Why;
        return false;
    }
}

}  // namespace tarvex
