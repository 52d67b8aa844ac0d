// The parsed formulas of an older binary workbook (.xls, the 1997 format and later) as the
// formula text an .xlsx cell holds: "SUM(A1:B2)*2", "'Other sheet'!A1".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvex {

// What a formula's tokens name outside the cell: the book's sheets, its table of sheet
// references, its defined names and the names of the books it refers to.
struct TXlsFormulaBook {
    std::vector<std::string> SheetNames;   // every sheet of the book, in its order
    // A sheet reference: the book it lies in (an index of Books) and its first and last sheet.
    struct TSheetRef {
        uint16_t Book = 0, First = 0, Last = 0;
    };
    std::vector<TSheetRef> SheetRefs;
    std::vector<std::string> Names;   // the book's defined names, by their 1-based index
    enum TBookKind : uint8_t { bkOwn, bkAddIn, bkOther };
    struct TBookRef {
        TBookKind Kind = bkOther;
        std::vector<std::string> Names;   // its external names, by their 1-based index
    };
    std::vector<TBookRef> Books;
};

// The text of an error value by its code ("#DIV/0!"); null for a code of no known error.
const char* XlsErrorText(uint8_t Code);

// The formula text of Tokens (with Extra, the data after them that array constants and
// memory areas take) for the cell at Row, Col; the tokens of a shared formula (Shared) hold
// their relative references as offsets from that cell. False, with Why, for tokens the text
// cannot hold (a data table, a reference into another workbook, a token of no published
// meaning) or damaged ones.
bool XlsFormulaText(const TXlsFormulaBook& Book, std::string_view Tokens, std::string_view Extra, uint32_t Row,
                    uint32_t Col, bool Shared, std::string& Text, std::string& Why);

}  // namespace tarvex
