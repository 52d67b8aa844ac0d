// Older binary workbooks (.xls) read into the sheet model: records built here from their
// documented fields, and files other programs wrote (workbooks/).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Strings.h"
#include "platform/sheet/SheetApplication.h"
#include "platform/sheet/SheetModel.h"

namespace tarvex {
namespace {

std::string Workbook(const char* Name) {
    return std::string(TARVEX_SOURCE_DIR) + "/tests/platform/sheet/workbooks/" + Name;
}

std::string U16s(uint32_t V) { return {char(V & 0xFF), char(V >> 8 & 0xFF)}; }
std::string U32s(uint32_t V) { return U16s(V & 0xFFFF) + U16s(V >> 16); }
std::string F64s(double V) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &V, 8);
    return s;
}
std::string Rec(uint16_t Id, const std::string& Data) { return U16s(Id) + U16s(uint32_t(Data.size())) + Data; }
std::string Bof(uint16_t Type) {
    return Rec(0x0809, U16s(0x0600) + U16s(Type) + U16s(0x0DBB) + U16s(0x07CC) + U32s(0) + U32s(6));
}
// A cell's text: its count, the flags byte (8-bit characters) and the characters.
std::string Label(uint16_t Row, uint16_t Col, const std::string& Text) {
    return Rec(0x0204, U16s(Row) + U16s(Col) + U16s(15) + U16s(uint32_t(Text.size())) + std::string(1, '\0') + Text);
}
// A formula cell: Result is its stored value's 8 bytes, Tokens its parsed expression and
// Extra the data that follows it (array constants).
std::string Formula(uint16_t Row, uint16_t Col, const std::string& Result, const std::string& Tokens,
                    const std::string& Extra = "") {
    return Rec(0x0006, U16s(Row) + U16s(Col) + U16s(15) + Result + U16s(0) + U32s(0) + U16s(uint32_t(Tokens.size())) +
                           Tokens + Extra);
}
std::string NumberResult(double V) { return F64s(V); }
// A stored result that is not a number: its type (0 text, 1 Boolean, 2 error) and value.
std::string OtherResult(uint8_t Type, uint8_t Value = 0) {
    return std::string{char(Type), 0, char(Value), 0, 0, 0, char(0xFF), char(0xFF)};
}
std::string StringRecord(const std::string& Text) {
    return Rec(0x0207, U16s(uint32_t(Text.size())) + std::string(1, '\0') + Text);
}

// A workbook stream in a compound file of its own, under the stream name Name.
std::string Compound(std::string Stream, const std::u16string& Name = u"Workbook") {
    // Sectors of 512 bytes: the stream's, then the sector table's, then the directory's.
    Stream.resize(std::max<size_t>(4096, (Stream.size() + 511) / 512 * 512), '\0');
    const uint32_t n = uint32_t(Stream.size() / 512), end = 0xFFFFFFFE, free = 0xFFFFFFFF;
    std::string header = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(16, '\0') + U16s(0x3E) +
                         U16s(3) + U16s(0xFFFE) + U16s(9) + U16s(6) + std::string(6, '\0') + U32s(0) + U32s(1) +
                         U32s(n + 1) + U32s(0) + U32s(4096) + U32s(end) + U32s(0) + U32s(end) + U32s(0) + U32s(n);
    for (int i = 1; i < 109; ++i) header += U32s(free);
    std::string fat;
    for (uint32_t i = 0; i < 128; ++i)
        fat += U32s(i + 1 < n ? i + 1 : i + 1 == n ? end : i == n ? 0xFFFFFFFD : i == n + 1 ? end : free);
    auto entry = [&](const std::u16string& EntryName, uint8_t Type, uint32_t Child, uint32_t Start, uint32_t Size) {
        std::string e;
        for (const char16_t c : EntryName) e += U16s(c);
        e += U16s(0);
        const uint32_t nameBytes = uint32_t(e.size());
        e.resize(64, '\0');
        return e + U16s(nameBytes) + std::string{char(Type), 1} + U32s(free) + U32s(free) + U32s(Child) +
               std::string(36, '\0') + U32s(Start) + U32s(Size) + U32s(0);
    };
    const std::string directory = entry(u"Root Entry", 5, 1, end, 0) +
                                  entry(Name, 2, free, 0, uint32_t(Stream.size())) + std::string(256, '\0');
    return header + Stream + fat + directory;
}

// The workbook stream of the sheets (name, records) after the book's own records Globals, in
// a compound file of its own. The sheets' positions are the book's sheet records' offsets.
// Biff5: the format before shared texts, whose texts are bytes of the book's code page
// (CodePage) without a flags byte, in a stream named "Book".
std::string Book(const std::vector<std::pair<std::string, std::string>>& Sheets, const std::string& Globals = "",
                 bool Biff5 = false, uint16_t CodePage = 1252) {
    auto bof = [&](uint16_t Type) {
        return Biff5 ? Rec(0x0809, U16s(0x0500) + U16s(Type) + U16s(0x0DBB) + U16s(0x07CC)) : Bof(Type);
    };
    std::string head = bof(0x0005) + Rec(0x0042, U16s(Biff5 ? CodePage : 1200)) + Globals;
    const size_t flags = Biff5 ? 0 : 1;
    size_t sheetRecords = 0;
    for (const auto& s : Sheets) sheetRecords += 4 + 7 + flags + s.first.size();
    size_t at = head.size() + sheetRecords + 4;
    std::string bounds, bodies;
    for (const auto& [name, records] : Sheets) {
        bounds += Rec(0x0085, U32s(uint32_t(at)) + U16s(0) + char(name.size()) + std::string(flags, '\0') + name);
        const std::string size = Biff5 ? U16s(0) + U16s(20) + U16s(0) + U16s(8) + U16s(0)
                                       : U32s(0) + U32s(20) + U16s(0) + U16s(8) + U16s(0);
        const std::string body = bof(0x0010) + Rec(0x0200, size) + records + Rec(0x000A, "");
        bodies += body;
        at += body.size();
    }
    return Compound(head + bounds + Rec(0x000A, "") + bodies, Biff5 ? u"Book" : u"Workbook");
}

std::unique_ptr<TSheetBook> Read(const std::string& Bytes) { return ReadXlsBytes(Bytes.data(), Bytes.size()); }

// What a cell shows as a reader that does not compute sees it: a formula's stored result,
// else its value, with its kind.
std::string Shown(const TSheetBook& Book, const TSheetData& Sheet, int32_t Row, int32_t Col) {
    const TSheetCell* c = Sheet.Peek(Row, Col);
    if (!c) return "none";
    const bool formula = c->Kind == skFormula;
    const TSheetCellKind kind = formula ? c->ResultKind : c->Kind;
    const uint32_t text = formula ? c->Result : c->Text;
    switch (kind) {
        case skNumber: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.15g", c->Number);
            return std::string("number:") + buf;
        }
        case skBoolean: return c->Number != 0 ? "bool:TRUE" : "bool:FALSE";
        case skError: return "error:" + Book.Text(text);
        case skString: return "text:" + Book.Text(text);
        default: return "empty";
    }
}

std::string FormulaAt(const TSheetBook& Book, const TSheetData& Sheet, int32_t Row, int32_t Col) {
    const TSheetCell* c = Sheet.Peek(Row, Col);
    return c && c->Kind == skFormula ? Book.Text(c->Text) : std::string();
}

// Cells other programs wrote, whose values are no plain numbers or texts: Booleans, errors,
// a shared formula's text result. They arrive with their kind.
TEST(XlsRead, ValuesArriveWithTheirKind) {
    const struct {
        const char* File;
        int32_t Row, Col;
        const char* Shown;
    } cases[] = {
        {"shared-formulas.xls", 1, 0, "text:ProductionOrderConfirmation"},
        {"shared-formulas.xls", 2, 0, "text:RequiredAcceptanceDate"},
        {"formula-errors.xls", 0, 4, "error:#REF!"},
        {"formula-errors.xls", 0, 1, "text:Total dry production"},
        {"add-in-functions.xls", 2, 1, "bool:FALSE"},
        {"add-in-functions.xls", 3, 1, "bool:TRUE"},
        {"booleans-among-numbers.xls", 7, 6, "bool:FALSE"},
        {"booleans-among-numbers.xls", 7, 8, "number:2"},
    };
    for (const auto& c : cases) {
        const auto book = ReadXlsFile(Workbook(c.File));
        EXPECT_EQ(Shown(*book, *book->Sheets[0], c.Row, c.Col), c.Shown) << c.File << " " << c.Row << "," << c.Col;
    }
}

// A formula cell shows what it computed when saved, through its number format, as the
// workbook shows it.
TEST(XlsRead, AFormulaShowsItsStoredResult) {
    TSheetWorkbook book(ReadXlsFile(Workbook("formula-date-format.xls")), u"");
    EXPECT_TRUE(book.Sheets(1)->Cells(2, 1).GetHasFormula());
    EXPECT_EQ(book.Sheets(1)->Cells(2, 1).GetText(), u"28/02/2017");
    TSheetWorkbook shared(ReadXlsFile(Workbook("shared-formulas.xls")), u"");
    EXPECT_EQ(shared.Sheets(1)->Cells(2, 1).GetText(), u"ProductionOrderConfirmation");
}

// Booleans and errors of their own records, and as formulas' results.
TEST(XlsRead, BooleansAndErrorsKeepTheirKind) {
    const std::string records =
        Rec(0x0205, U16s(0) + U16s(0) + U16s(15) + std::string{1, 0}) +
        Rec(0x0205, U16s(0) + U16s(1) + U16s(15) + std::string{0, 0}) +
        Rec(0x0205, U16s(0) + U16s(2) + U16s(15) + std::string{7, 1}) +
        Rec(0x0205, U16s(0) + U16s(3) + U16s(15) + std::string{0x2A, 1}) +
        Formula(1, 0, OtherResult(1, 1), std::string{0x1D, 1}) +
        Formula(1, 1, OtherResult(2, 0x07), std::string{0x1E, 1, 0, 0x1E, 0, 0, 0x06}) +
        Formula(1, 2, OtherResult(3), std::string{0x17, 0, 0});
    const auto book = Read(Book({{"S", records}}));
    const TSheetData& sheet = *book->Sheets[0];
    const std::pair<std::pair<int32_t, int32_t>, const char*> cases[] = {
        {{0, 0}, "bool:TRUE"},    {{0, 1}, "bool:FALSE"},       {{0, 2}, "error:#DIV/0!"},
        {{0, 3}, "error:#N/A"},   {{1, 0}, "bool:TRUE"},        {{1, 1}, "error:#DIV/0!"},
        {{1, 2}, "empty"},
    };
    for (const auto& [at, shown] : cases)
        EXPECT_EQ(Shown(*book, sheet, at.first, at.second), shown) << at.first << "," << at.second;
}

// A text of no characters is an empty text; the cells after it are read.
TEST(XlsRead, AnEmptyLabelIsAnEmptyText) {
    const std::string bare = Rec(0x0204, U16s(0) + U16s(1) + U16s(15) + U16s(0));   // without its flags byte
    const auto book = Read(Book({{"S", Label(0, 0, "") + bare + Label(0, 2, "after")}}));
    const TSheetData& sheet = *book->Sheets[0];
    for (int32_t c = 0; c < 2; ++c) {
        const std::string shown = Shown(*book, sheet, 0, c);
        EXPECT_TRUE(shown == "text:" || shown == "none" || shown == "empty") << shown;
    }
    EXPECT_EQ(Shown(*book, sheet, 0, 2), "text:after");
}

// A character outside the basic plane is a pair of UTF-16 units; the table of shared texts may
// end its record between them.
TEST(XlsRead, ASurrogatePairSplitBetweenRecordsIsOneCharacter) {
    const std::string sst = Rec(0x00FC, U32s(2) + U32s(2) + U16s(3) + std::string(1, '\1') + U16s('a') + U16s(0xD83D)) +
                            Rec(0x003C, std::string(1, '\1') + U16s(0xDE00) + U16s(2) + std::string(1, '\0') + "ok");
    // A cell past the sheet's stated size, which freexl refuses: the records alone are read.
    const std::string cells = Rec(0x00FD, U16s(0) + U16s(0) + U16s(15) + U32s(0)) +
                              Rec(0x00FD, U16s(0) + U16s(1) + U16s(15) + U32s(1)) + Label(30, 9, "past");
    const auto book = Read(Book({{"S", cells}}, sst));
    EXPECT_EQ(Shown(*book, *book->Sheets[0], 0, 0), "text:a\xF0\x9F\x98\x80");
    EXPECT_EQ(Shown(*book, *book->Sheets[0], 0, 1), "text:ok");
}

// A formula's text result follows its record in a STRING record, after the record of the
// shared formula, array or data table it belongs to.
TEST(XlsRead, TextResultsFollowTheirFormulaAcrossItsOwnRecords) {
    const std::string ref = U16s(0) + U16s(0) + std::string{0, 0};
    const std::string records =
        Formula(0, 0, OtherResult(0), std::string{0x02, 0, 0, 0, 0}) +
        Rec(0x0236, ref + U16s(0) + U16s(1) + U16s(1) + U16s(2) + U16s(2)) + StringRecord("tabled") +
        Formula(1, 0, OtherResult(0), std::string{0x01, 1, 0, 0, 0}) +
        Rec(0x04BC, U16s(1) + U16s(1) + std::string{0, 0, 0, 1} + U16s(4) + std::string{0x17, 1, 0, 'x'}) +
        StringRecord("shared");
    const auto book = Read(Book({{"S", records}}));
    EXPECT_EQ(Shown(*book, *book->Sheets[0], 0, 0), "text:tabled");
    EXPECT_EQ(Shown(*book, *book->Sheets[0], 1, 0), "text:shared");
}

// Tokens of a parsed formula, as the format lays them out.
std::string Ref(uint16_t Row, uint16_t Col, bool RowRel = true, bool ColRel = true) {
    return '\x24' + U16s(Row) + U16s(Col | (RowRel ? 0x8000 : 0) | (ColRel ? 0x4000 : 0));
}
std::string Area(uint16_t Row1, uint16_t Row2, uint16_t Col1, uint16_t Col2) {
    return '\x25' + U16s(Row1) + U16s(Row2) + U16s(Col1 | 0xC000) + U16s(Col2 | 0xC000);
}
std::string Int(uint16_t V) { return '\x1E' + U16s(V); }
std::string Num(double V) { return '\x1F' + F64s(V); }
std::string Str(const std::string& Text) { return std::string{0x17, char(Text.size()), 0} + Text; }
std::string Op(char Id) { return std::string(1, Id); }
std::string Func(uint16_t Index) { return '\x41' + U16s(Index); }
std::string FuncVar(uint8_t Args, uint16_t Index) { return std::string{0x42, char(Args)} + U16s(Index); }
std::string Attr(uint8_t Flags, uint16_t Data) { return std::string{0x19, char(Flags)} + U16s(Data); }

// The book's own sheets, an add-in's function and a defined name, as formulas name them.
std::string FormulaGlobals() {
    const std::string name = Rec(0x0018, U16s(0) + std::string{0, 4} + U16s(0) + U16s(0) + U16s(0) +
                                             std::string(4, '\0') + std::string(1, '\0') + "Rate");
    return Rec(0x01AE, U16s(2) + U16s(0x0401)) + Rec(0x01AE, U16s(1) + U16s(0x3A01)) +
           Rec(0x0023, U16s(0) + U32s(0) + std::string{5, 0} + "ISODD" + U16s(2) + std::string{0x1C, 0x17}) +
           Rec(0x0017, U16s(3) + U16s(0) + U16s(0) + U16s(0) + U16s(0) + U16s(1) + U16s(1) + U16s(1) + U16s(0xFFFE) +
                           U16s(0xFFFE)) +
           name;
}

// Each formula's tokens give the text the same formula has in an .xlsx cell.
TEST(XlsRead, FormulasArriveAsTheirText) {
    const std::string array = std::string(1, '\x60') + std::string(7, '\0');
    const std::string arrayValues = std::string{1} + U16s(1) + '\x01' + F64s(1) + '\x01' + F64s(2) + '\x01' + F64s(3) +
                                    '\x02' + U16s(1) + std::string(1, '\0') + "a";
    const struct {
        std::string Tokens, Extra;
        const char* Text;
    } cases[] = {
        {Int(1) + Int(2) + Op(0x03), "", "1+2"},
        {Ref(0, 0) + Num(2.5) + Op(0x05), "", "A1*2.5"},
        {Ref(2, 1, false, false) + Ref(2, 1, false, true) + Op(0x04), "", "$B$3-B$3"},
        {Area(0, 1, 0, 1) + FuncVar(1, 4), "", "SUM(A1:B2)"},
        {Area(0, 1, 0, 1) + Attr(0x10, 0), "", "SUM(A1:B2)"},
        {Ref(0, 0) + Int(0) + Op(0x0D) + Attr(0x02, 7) + Str("x") + Attr(0x08, 7) + Str("y") + Attr(0x08, 3) +
             FuncVar(3, 1),
         "", "IF(A1>0,\"x\",\"y\")"},
        {Str("say \"hi\""), "", "\"say \"\"hi\"\"\""},
        {'\x3A' + U16s(1) + U16s(0) + U16s(0xC000), "", "'Other Sheet'!A1"},
        {'\x3B' + U16s(0) + U16s(1) + U16s(2) + U16s(0xC001) + U16s(0xC002), "", "Data!B2:C3"},
        {Int(1) + Int(2) + Op(0x03) + Op(0x15) + Int(3) + Op(0x05), "", "(1+2)*3"},
        {Ref(0, 0) + Op(0x14) + Op(0x13), "", "-A1%"},
        {std::string{0x1D, 1}, "", "TRUE"},
        {std::string{0x1C, 0x2A}, "", "#N/A"},
        {Ref(0, 0) + Int(2) + Func(27), "", "ROUND(A1,2)"},
        {'\x43' + U16s(1) + U16s(0), "", "Rate"},
        {array, arrayValues, "{1,2;3,\"a\"}"},
        {Ref(0, 0) + Str("x") + Op(0x08) + Str("") + Op(0x0E), "", "A1&\"x\"<>\"\""},
        {'\x59' + U16s(2) + U16s(1) + U16s(0) + Ref(0, 0) + FuncVar(2, 255), "", "ISODD(A1)"},
        {Area(0, 0xFFFF, 2, 2) + FuncVar(1, 4), "", "SUM(C:C)"},
        {'\x2A' + U32s(0) + Int(1) + Op(0x03), "", "#REF!+1"},
        {Num(1e20) + Num(0.1) + Op(0x03), "", "1E+20+0.1"},
    };
    std::string records;
    for (size_t i = 0; i < std::size(cases); ++i)
        records += Formula(uint16_t(i), 0, NumberResult(0), cases[i].Tokens, cases[i].Extra);
    const auto book = Read(Book({{"Data", records}, {"Other Sheet", Label(0, 0, "x")}}, FormulaGlobals()));
    const TSheetData& sheet = *book->Sheets[0];
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(FormulaAt(*book, sheet, int32_t(i), 0), cases[i].Text) << i;
    EXPECT_TRUE(sheet.Warnings.empty()) << sheet.Warnings.front();
    EXPECT_EQ(Shown(*book, sheet, 0, 0), "number:0");
}

// A formula filled down is stored once for its range, its references relative to each cell;
// an array formula is stated by its first cell, the others holding their results.
TEST(XlsRead, SharedAndArrayFormulasGiveEachCellItsFormula) {
    const std::string exp = '\x01' + U16s(0) + U16s(1);
    const std::string refN = '\x4C' + U16s(0) + U16s(0xC0FF);   // the cell to the left
    const std::string arrayExp = '\x01' + U16s(4) + U16s(0);
    const std::string shared = refN + Int(2) + Op(0x05), sum = Area(0, 1, 0, 0) + FuncVar(1, 4);
    const std::string records =
        Formula(0, 1, NumberResult(2), exp) +
        Rec(0x04BC, U16s(0) + U16s(2) + std::string{1, 1, 0, 3} + U16s(uint32_t(shared.size())) + shared) +
        Formula(1, 1, NumberResult(4), exp) + Formula(2, 1, NumberResult(6), exp) +
        Formula(4, 0, NumberResult(3), arrayExp) +
        Rec(0x0221, U16s(4) + U16s(5) + std::string{0, 0} + U16s(0) + U32s(0) + U16s(uint32_t(sum.size())) + sum) +
        Formula(5, 0, NumberResult(7), arrayExp);
    // References to other sheets move with the cell too.
    const std::string exp3d = '\x01' + U16s(0) + U16s(2), ref3d = '\x5A' + U16s(1) + U16s(0) + U16s(0xC0FF);
    const std::string other = Formula(0, 2, NumberResult(0), exp3d) +
                              Rec(0x04BC, U16s(0) + U16s(1) + std::string{2, 2, 0, 2} + U16s(7) + ref3d) +
                              Formula(1, 2, NumberResult(0), exp3d);
    const auto book = Read(Book({{"S", records + other}, {"Other Sheet", ""}}, FormulaGlobals()));
    const TSheetData& sheet = *book->Sheets[0];
    EXPECT_EQ(FormulaAt(*book, sheet, 0, 1), "A1*2");
    EXPECT_EQ(FormulaAt(*book, sheet, 1, 1), "A2*2");
    EXPECT_EQ(FormulaAt(*book, sheet, 2, 1), "A3*2");
    EXPECT_EQ(Shown(*book, sheet, 2, 1), "number:6");
    EXPECT_EQ(FormulaAt(*book, sheet, 4, 0), "SUM(A1:A2)");
    EXPECT_EQ(Shown(*book, sheet, 5, 0), "number:7");
    EXPECT_EQ(sheet.Peek(5, 0)->Kind, skNumber);
    EXPECT_EQ(FormulaAt(*book, sheet, 0, 2), "'Other Sheet'!B1");
    EXPECT_EQ(FormulaAt(*book, sheet, 1, 2), "'Other Sheet'!B2");
    EXPECT_TRUE(sheet.Warnings.empty());
}

// Tokens no formula text states leave the cell its stored result, and the sheet says which.
TEST(XlsRead, AFormulaNoTextStatesKeepsItsResultWithAWarning) {
    const std::string records = Formula(0, 2, NumberResult(5), std::string{0x18, 0x01, 0, 0, 0, 0}) +
                                Formula(1, 0, OtherResult(0), std::string{0x02, 1, 0, 0, 0}) +
                                Rec(0x0236, U16s(1) + U16s(1) + std::string{0, 0} + std::string(10, '\0')) +
                                StringRecord("tabled") + Formula(2, 0, NumberResult(1), Int(1));
    const auto book = Read(Book({{"S", records}}));
    const TSheetData& sheet = *book->Sheets[0];
    EXPECT_EQ(sheet.Peek(0, 2)->Kind, skNumber);
    EXPECT_EQ(Shown(*book, sheet, 0, 2), "number:5");
    EXPECT_EQ(sheet.Peek(1, 0)->Kind, skString);
    EXPECT_EQ(Shown(*book, sheet, 1, 0), "text:tabled");
    EXPECT_EQ(FormulaAt(*book, sheet, 2, 0), "1");
    ASSERT_EQ(sheet.Warnings.size(), 2u);
    EXPECT_EQ(sheet.Warnings[0].rfind("C1: ", 0), 0u) << sheet.Warnings[0];
    EXPECT_EQ(sheet.Warnings[1].rfind("A2: ", 0), 0u) << sheet.Warnings[1];
}

// A record that cannot be read costs its cell, with a warning, not the workbook.
TEST(XlsRead, ACellCutShortIsLeftOutAndTheRestRead) {
    const std::string cutShort = Rec(0x0204, U16s(1) + U16s(0) + U16s(15) + U16s(40) + std::string(1, '\0') + "abc");
    const auto book = Read(Book({{"S", Label(0, 0, "before") + cutShort + Label(2, 0, "after")}}));
    const TSheetData& sheet = *book->Sheets[0];
    EXPECT_EQ(Shown(*book, sheet, 0, 0), "text:before");
    EXPECT_EQ(Shown(*book, sheet, 2, 0), "text:after");
    ASSERT_EQ(sheet.Warnings.size(), 1u);
    EXPECT_EQ(sheet.Warnings[0].rfind("A2: ", 0), 0u) << sheet.Warnings[0];

    const auto cutFormat = ReadXlsFile(Workbook("format-code-cut-short.xls"));
    EXPECT_EQ(Shown(*cutFormat, *cutFormat->Sheets[0], 5, 0).substr(0, 12), "text:       ");
    EXPECT_FALSE(cutFormat->Sheets[0]->Warnings.empty());
}

// A text with formatting runs (RSTRING): its characters arrive, the runs are the cell's style.
TEST(XlsRead, RichTextCellsArriveWithTheirText) {
    const std::string runs = std::string{2} + std::string{0, 0, 5, 0} + std::string{4, 0, 6, 0};
    const std::string biff5 = Rec(0x00D6, U16s(0) + U16s(1) + U16s(15) + U16s(9) + "this bold" + runs);
    const std::string biff8 =
        Rec(0x00D6, U16s(0) + U16s(1) + U16s(15) + U16s(9) + std::string(1, '\0') + "this bold" + U16s(2) +
                        U16s(0) + U16s(0) + U16s(5) + U16s(1));
    for (const bool older : {true, false}) {
        SCOPED_TRACE(older ? "BIFF5" : "BIFF8");
        const auto book = Read(Book({{"S", (older ? biff5 : biff8) + Rec(0x0203, U16s(1) + U16s(1) + U16s(15) + F64s(2))}},
                                    "", older));
        EXPECT_EQ(Shown(*book, *book->Sheets[0], 0, 1), "text:this bold");
        EXPECT_EQ(Shown(*book, *book->Sheets[0], 1, 1), "number:2");
    }
}

// An older book's texts are bytes of its code page: in the Vietnamese one, whose letters may
// take a mark from the byte after them, each sheet name and text stays whole and in its cell.
TEST(XlsRead, OlderBookTextsReadInTheirCodePage) {
    auto label5 = [](uint16_t Row, uint16_t Col, const std::string& Bytes) {
        return Rec(0x0204, U16s(Row) + U16s(Col) + U16s(15) + U16s(uint32_t(Bytes.size())) + Bytes);
    };
    const auto book = Read(Book({{"Implied", label5(0, 0, "Format") + label5(0, 1, "Value") + label5(1, 0, "Vi\xEA\xF2t")},
                                 {"Miscellany", label5(0, 0, "Macro") + label5(2, 3, "General")}},
                                "", true, 1258));
    ASSERT_EQ(book->Sheets.size(), 2u);
    EXPECT_EQ(book->Sheets[0]->Name, "Implied");
    EXPECT_EQ(book->Sheets[1]->Name, "Miscellany");
    const std::string viet = WideToUtf8(CodePageToWide(1258, "Vi\xEA\xF2t"));
    const struct {
        size_t Sheet;
        int32_t Row, Col;
        std::string Shown;
    } cases[] = {
        {0, 0, 0, "text:Format"}, {0, 0, 1, "text:Value"}, {0, 1, 0, "text:" + viet},
        {1, 0, 0, "text:Macro"},  {1, 2, 3, "text:General"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Shown(*book, *book->Sheets[c.Sheet], c.Row, c.Col), c.Shown) << c.Sheet << ":" << c.Row << "," << c.Col;
    EXPECT_EQ(viet, "Vi\xE1\xBB\x87t");
}

// A shared text may go on after a continuation record that holds nothing but the flags byte
// of its characters.
TEST(XlsRead, ASharedTextGoesOnAfterAnEmptyContinuation) {
    const std::string sst = Rec(0x00FC, U32s(2) + U32s(2) + U16s(14) + std::string(1, '\0') + "the") +
                            Rec(0x003C, std::string(1, '\0')) + Rec(0x003C, std::string(1, '\1') + U16s(' ') + U16s('C')) +
                            Rec(0x003C, std::string(1, '\0') + "ommission" + U16s(5) + std::string(1, '\0') + "after");
    const std::string cells =
        Rec(0x00FD, U16s(0) + U16s(0) + U16s(15) + U32s(0)) + Rec(0x00FD, U16s(1) + U16s(0) + U16s(15) + U32s(1));
    const auto book = Read(Book({{"S", cells}}, sst));
    EXPECT_EQ(Shown(*book, *book->Sheets[0], 0, 0), "text:the Commission");
    EXPECT_EQ(Shown(*book, *book->Sheets[0], 1, 0), "text:after");
    EXPECT_TRUE(book->Sheets[0]->Warnings.empty()) << book->Sheets[0]->Warnings[0];
}

// ----- Worksheets of the formats before BIFF5: one stream of records, no compound file ---------

// The stream of a worksheet of Version (2, 3 or 4): its beginning (of Type), Records, its end.
std::string OlderStream(int Version, const std::string& Records, uint16_t Type = 0x0010) {
    const uint16_t bof = Version == 2 ? 0x0009 : Version == 3 ? 0x0209 : 0x0409;
    return Rec(bof, U16s(uint32_t(Version) << 8) + U16s(Type) + (Version > 2 ? U16s(0) : "")) + Records +
           Rec(0x000A, "");
}

// A cell's beginning: its place, then in BIFF2 three attribute bytes, the first holding the
// index of its cell format (XF), the second that of its number format; later the index of
// the cell format alone. Cell format n stands for number format n here.
std::string OlderHead(int Version, uint16_t Row, uint16_t Col, uint8_t Format) {
    return U16s(Row) + U16s(Col) + (Version == 2 ? std::string{char(Format), char(Format), 0} : U16s(Format));
}
std::string OlderFormat(int Version, const std::string& Code) {
    return Rec(Version == 4 ? 0x041E : 0x001E, (Version == 4 ? U16s(0) : "") + char(Code.size()) + Code);
}
// Cell formats 0, 1, 2 over number formats 0, 1, 2 (BIFF2 cells name the number formats).
std::string OlderXfs(int Version) {
    std::string out;
    for (char f = 0; f < 3; ++f)
        out += Version == 2   ? Rec(0x0043, std::string{0, 0, f, 0})
               : Version == 3 ? Rec(0x0243, std::string{0, f} + std::string(10, '\0'))
                              : Rec(0x0443, std::string{0, f} + std::string(14, '\0'));
    return out;
}
std::string OlderNumber(int Version, uint16_t Row, uint8_t Format, double V) {
    return Rec(Version == 2 ? 0x0003 : 0x0203, OlderHead(Version, Row, 0, Format) + F64s(V));
}
std::string OlderLabel(int Version, uint16_t Row, const std::string& Bytes) {
    return Rec(Version == 2 ? 0x0004 : 0x0204,
               OlderHead(Version, Row, 0, 0) + (Version == 2 ? std::string(1, char(Bytes.size())) : U16s(uint32_t(Bytes.size()))) +
                   Bytes);
}
std::string OlderBoolErr(int Version, uint16_t Row, uint8_t Value, bool Error) {
    return Rec(Version == 2 ? 0x0005 : 0x0205, OlderHead(Version, Row, 0, 0) + std::string{char(Value), char(Error)});
}
// A formula of the tokens 1+1 with its stored Result's 8 bytes.
std::string OlderFormula(int Version, uint16_t Row, uint8_t Format, const std::string& Result) {
    const std::string tokens{0x1E, 1, 0, 0x1E, 1, 0, 0x03};
    if (Version == 2) return Rec(0x0006, OlderHead(2, Row, 0, Format) + Result + '\0' + char(tokens.size()) + tokens);
    return Rec(Version == 3 ? 0x0206 : 0x0406, OlderHead(Version, Row, 0, Format) + Result + U16s(0) +
                                                   U16s(uint32_t(tokens.size())) + tokens);
}
std::string OlderString(int Version, const std::string& Text) {
    return Version == 2 ? Rec(0x0007, char(Text.size()) + Text) : Rec(0x0207, U16s(uint32_t(Text.size())) + Text);
}

// Every kind of cell of the three older formats, numbers and formulas' results shown through
// their formats, texts in the book's code page.
TEST(XlsRead, OlderWorksheetsArriveWithTheirValuesAndFormats) {
    // A text in each version's code page: Macintosh, the Western one, Cyrillic.
    const struct {
        uint16_t CodePage;
        const char* Bytes;
        const char* Text;
    } texts[] = {{0x8000, "\x8E" "t\x8E", "\xC3\xA9t\xC3\xA9"},
                 {0x8001, "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
                 {1251, "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8"}};
    for (int version = 2; version <= 4; ++version) {
        const auto& text = texts[version - 2];
        std::string records = Rec(0x0042, U16s(text.CodePage)) + OlderFormat(version, "General") +
                              OlderFormat(version, "0.00%") + OlderFormat(version, "d/m/yyyy") + OlderXfs(version);
        records += OlderNumber(version, 0, 0, 2.5);
        // A whole number: BIFF2's INTEGER, later an RK of an integer and one of hundredths.
        if (version == 2) records += Rec(0x0002, OlderHead(2, 1, 0, 0) + U16s(7));
        else records += Rec(0x027E, OlderHead(version, 1, 0, 0) + U32s(7 << 2 | 2)) +
                        Rec(0x027E, OlderHead(version, 2, 0, 0) + U32s(125 << 2 | 3));
        records += OlderLabel(version, 3, text.Bytes) + OlderBoolErr(version, 4, 1, false) +
                   OlderBoolErr(version, 5, 0x07, true) + OlderFormula(version, 6, 0, NumberResult(42)) +
                   OlderFormula(version, 7, 0, OtherResult(0)) + OlderString(version, "done") +
                   OlderFormula(version, 8, 0, OtherResult(1, 0)) + OlderNumber(version, 9, 2, 45000) +
                   OlderNumber(version, 10, 1, 0.125) + OlderFormula(version, 11, 2, NumberResult(45001));
        const std::string bytes = OlderStream(version, records);
        auto read = Read(bytes);
        const TSheetData& sheet = *read->Sheets[0];
        const struct {
            int32_t Row;
            std::string Shown, Text;
        } cases[] = {
            {0, "number:2.5", "2.5"},
            {1, "number:7", "7"},
            {2, version == 2 ? "none" : "number:1.25", version == 2 ? "" : "1.25"},
            {3, std::string("text:") + text.Text, text.Text},
            {4, "bool:TRUE", "TRUE"},
            {5, "error:#DIV/0!", "#DIV/0!"},
            {6, "number:42", "42"},
            {7, "text:done", "done"},
            {8, "bool:FALSE", "FALSE"},
            {9, "number:45000", "15/3/2023"},
            {10, "number:0.125", "12.50%"},
            {11, "number:45001", "16/3/2023"},
        };
        for (const auto& c : cases) EXPECT_EQ(Shown(*read, sheet, c.Row, 0), c.Shown) << version << " " << c.Row;
        // The formulas' stored results stand in for them, as for BIFF5's formulas.
        EXPECT_EQ(sheet.Peek(6, 0)->Kind, skNumber);
        ASSERT_EQ(sheet.Warnings.size(), 4u) << version;
        EXPECT_EQ(sheet.Warnings[0].rfind("A7: ", 0), 0u) << sheet.Warnings[0];
        EXPECT_FALSE(read->CarriesAll);
        TSheetWorkbook book(std::move(read), u"");
        for (const auto& c : cases)
            EXPECT_EQ(WideToUtf8(book.Sheets(1)->Cells(c.Row + 1, 1).GetText()), c.Text) << version << " " << c.Row;
    }
}

// A worksheet another program wrote in BIFF3 reads as the second reader reads it.
TEST(XlsRead, AnOlderWorksheetOfAnotherProgramArrives) {
    TSheetWorkbook book(ReadWorkbookFile(Workbook("biff3-worksheet.xls")), u"");
    TSheetWorksheet* sheet = book.Sheets(1);
    EXPECT_EQ(WideToUtf8(sheet->Cells(1, 1).GetText()), "Table C-13--Lemons: Utilization of production, by State, 1977/78 to date");
    EXPECT_EQ(WideToUtf8(sheet->Cells(6, 1).GetText()), "1977/78");
    double number = 0;
    EXPECT_TRUE(sheet->Cells(6, 3).GetNumberValue(number));
    EXPECT_EQ(number, 376.2);
    EXPECT_EQ(WideToUtf8(sheet->Cells(6, 3).GetNumberFormatLocal()), "#,##0___________)");
    EXPECT_TRUE(sheet->Cells(33, 10).GetNumberValue(number));
    EXPECT_EQ(number, 489);
}

// Damage in an older worksheet: a record too short for its cell, a text longer than its
// record, costs that cell, with a warning naming its place in the file, and so does a
// missing end; a record reaching past the end refuses the file, saying where.
TEST(XlsRead, AnOlderWorksheetsDamageIsNamedWithItsPlace) {
    const std::string before = OlderLabel(3, 0, "before");
    const std::string shortNumber = Rec(0x0203, OlderHead(3, 1, 0, 0) + std::string(4, '\0'));
    const std::string longText = Rec(0x0204, OlderHead(3, 2, 0, 0) + U16s(9) + "abc");
    const std::string after = OlderLabel(3, 3, "after");
    std::string stream = OlderStream(3, before + shortNumber + longText + after);
    stream.resize(stream.size() - 4);   // no end record
    const auto book = Read(stream);
    const TSheetData& sheet = *book->Sheets[0];
    EXPECT_EQ(Shown(*book, sheet, 0, 0), "text:before");
    EXPECT_EQ(Shown(*book, sheet, 1, 0), "none");
    EXPECT_EQ(Shown(*book, sheet, 2, 0), "none");
    EXPECT_EQ(Shown(*book, sheet, 3, 0), "text:after");
    const size_t at = 10 + before.size();
    const std::string warned[] = {
        "the record at byte " + std::to_string(at) + " (cell A2): its NUMBER record holds 10 bytes of the 14 it needs",
        "the record at byte " + std::to_string(at + shortNumber.size()) + " (cell A3): A text of the workbook is cut short",
        "the sheet ends at byte " + std::to_string(stream.size()) + " without its end record",
    };
    ASSERT_EQ(sheet.Warnings.size(), std::size(warned));
    for (size_t i = 0; i < std::size(warned); ++i)
        EXPECT_EQ(sheet.Warnings[i].rfind(warned[i], 0), 0u) << sheet.Warnings[i];

    try {
        Read(OlderStream(2, OlderLabel(2, 0, "x")).substr(0, 14));
        FAIL() << "read";
    } catch (const ESheetError& E) {
        const std::string why = WideToUtf8(E.GetMessage());
        EXPECT_NE(why.find("cut short in a record at byte 8"), std::string::npos) << why;
    }
}

// What is still not read is refused as what it is: a BIFF4 workbook of several sheets, a
// BIFF5 stream without its compound file, an older chart.
TEST(XlsRead, AnOlderFormatIsNamedAsSuch) {
    const struct {
        std::string Bytes;
        const char* Says;
    } cases[] = {
        {OlderStream(4, "", 0x0100), "BIFF4 workbook of several sheets"},
        {OlderStream(3, "", 0x0020), "BIFF3 chart"},
        {Bof(0x0010) + Rec(0x000A, ""), "older binary format (BIFF5 without its compound file)"},
    };
    for (const auto& c : cases) {
        try {
            Read(c.Bytes);
            ADD_FAILURE() << "read: " << c.Says;
        } catch (const ESheetError& E) {
            const std::string why = WideToUtf8(E.GetMessage());
            EXPECT_NE(why.find(c.Says), std::string::npos) << why;
        }
    }
}

}  // namespace
}  // namespace tarvex
