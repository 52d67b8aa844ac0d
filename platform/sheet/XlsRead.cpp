// Reads the texts and numbers of an older binary workbook (.xls) through freexl and the
// book's own records, which give what freexl does not: each number's format (the rest of a
// cell's style stays the default). A worksheet of the formats before BIFF5, a stream of
// records without a compound file, is read from its records alone. Which reader a workbook
// file needs is told by its first bytes, not its name.
#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <set>
#include <unordered_map>
#include <vector>

#include "../rtl/CodePages.h"
#include "../rtl/Strings.h"
#include "SheetModel.h"
#include "XlsFormula.h"

namespace tarvex {

namespace {

// Closed also when the read fails part way; freexl wants its close even after a failed open.
struct TXlsHandle {
    const void* Handle = nullptr;
    ~TXlsHandle() {
        if (Handle) freexl_close(Handle);
    }
};

void Check(int Rc, const char* What) {
    if (Rc == FREEXL_OK) return;
    switch (Rc) {
        case FREEXL_FILE_NOT_FOUND: throw ESheetError("The workbook cannot be opened");
        case FREEXL_INSUFFICIENT_MEMORY: throw ESheetError("The workbook is too large to be read");
        case FREEXL_UNSUPPORTED_CHARSET:
        case FREEXL_INVALID_CHARACTER: throw ESheetError(std::string("The workbook's texts cannot be read: ") + What);
        default: throw ESheetError(std::string("The workbook is damaged: ") + What);
    }
}

// A file descriptor closed with its owner.
struct TFd {
    int Fd = -1;
    ~TFd() {
        if (Fd >= 0) close(Fd);
    }
};

constexpr uint8_t kCompoundSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

uint16_t U16(const std::string& B, size_t At) {
    if (At + 2 > B.size()) throw ESheetError("The workbook is cut short");
    return uint16_t(uint8_t(B[At]) | uint8_t(B[At + 1]) << 8);
}
uint32_t U32(const std::string& B, size_t At) { return uint32_t(U16(B, At)) | uint32_t(U16(B, At + 2)) << 16; }

// The version (2 to 5) of a file that is a workbook stream alone, without a compound file
// around it, as the formats before 1994 (BIFF2 to BIFF4) wrote worksheets; 0 for any other.
int StreamAloneVersion(const std::string& Bytes) {
    if (Bytes.size() < 8) return 0;
    const uint16_t id = U16(Bytes, 0), size = U16(Bytes, 2), type = U16(Bytes, 6);
    const int version = id == 0x0009 ? 2 : id == 0x0209 ? 3 : id == 0x0409 ? 4 : id == 0x0809 ? 5 : 0;
    if (version == 0 || size < 4 || size > 32) return 0;
    if (type != 0x0005 && type != 0x0010 && type != 0x0020 && type != 0x0040 && type != 0x0100) return 0;
    return version;
}

bool IsOlderWorksheet(const std::string& Bytes) {
    const int version = StreamAloneVersion(Bytes);
    return version >= 2 && version <= 4;
}

// A BIFF5 stream without its compound file is refused as such, not as a damaged file.
void RefuseStreamAlone(const std::string& Bytes) {
    if (StreamAloneVersion(Bytes) == 5)
        throw ESheetError("The workbook is in an older binary format (BIFF5 without its compound file), which is not read");
}

// The workbook stream of the compound file, read only far enough to see how large its sheets
// claim to be: freexl sets aside a cell for every slot of a sheet's stated size before it
// reads one, so a few bytes could make it claim hundreds of megabytes.
class TCompoundFile {
public:
    explicit TCompoundFile(const std::string& Bytes) : B(Bytes) {
        if (B.size() < 512 || std::memcmp(B.data(), kCompoundSignature, 8) != 0) {
            RefuseStreamAlone(B);
            throw ESheetError("The file is not a workbook");
        }
        const uint16_t shift = U16(B, 0x1E);
        if (shift != 9 && shift != 12) throw ESheetError("The workbook's sector size is damaged");
        FSector = size_t(1) << shift;
        FMiniCutoff = U32(B, 0x38);
        // The sector table, from the header's list and the chain of further lists.
        const size_t perSector = FSector / 4;
        std::vector<uint32_t> fatSectors;
        const uint32_t fatCount = U32(B, 0x2C);
        if (fatCount > Sectors()) throw ESheetError("The workbook's sector table is damaged");
        for (size_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i) fatSectors.push_back(U32(B, 0x4C + 4 * i));
        uint32_t difat = U32(B, 0x44);
        for (size_t guard = 0; fatSectors.size() < fatCount; ++guard) {
            if (guard > Sectors() || difat >= Sectors()) throw ESheetError("The workbook's sector table is damaged");
            const size_t at = Offset(difat);
            for (size_t i = 0; i + 1 < perSector && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(U32(B, at + 4 * i));
            difat = U32(B, at + 4 * (perSector - 1));
        }
        for (const uint32_t s : fatSectors) {
            if (s >= Sectors()) throw ESheetError("The workbook's sector table is damaged");
            const size_t at = Offset(s);
            for (size_t i = 0; i < perSector; ++i) FFat.push_back(U32(B, at + 4 * i));
        }
        const std::string dir = Chain(FFat, U32(B, 0x30), SIZE_MAX, false);
        if (dir.size() < 128) throw ESheetError("The workbook's directory is damaged");
        FRootStart = U32(dir, 0x74);
        FRootSize = U32(dir, 0x78);
        for (size_t at = 0; at + 128 <= dir.size(); at += 128) {
            const uint16_t nameBytes = U16(dir, at + 0x40);
            if (dir[at + 0x42] != 2 || nameBytes < 2 || nameBytes > 64) continue;
            // Stream names ignore case.
            std::string name;
            for (size_t i = 0; i + 2 < nameBytes; i += 2) name += char(std::tolower(U16(dir, at + i) & 0x7F));
            if (name == "workbook" || name == "book") {
                FStreamStart = U32(dir, at + 0x74);
                FStreamSize = U32(dir, at + 0x78);
                FFound = true;
                if (name == "workbook") break;
            }
        }
        if (!FFound) throw ESheetError("The file holds no workbook");
    }

    std::string WorkbookStream() const {
        if (FStreamSize >= FMiniCutoff) return Chain(FFat, FStreamStart, FStreamSize, false);
        // Small streams lie in the mini stream, in its own table of 64-byte sectors.
        std::vector<uint32_t> miniFat;
        const std::string table = Chain(FFat, U32(B, 0x3C), SIZE_MAX, false);
        for (size_t i = 0; i + 4 <= table.size(); i += 4) miniFat.push_back(U32(table, i));
        FMini = Chain(FFat, FRootStart, FRootSize, false);
        return Chain(miniFat, FStreamStart, FStreamSize, true);
    }

private:
    size_t Sectors() const { return B.size() / FSector; }
    size_t Offset(uint32_t Sector) const { return (size_t(Sector) + 1) * FSector; }

    // The bytes of a chain of sectors, at most Size of them; a loop or a sector outside the
    // file is damage.
    std::string Chain(const std::vector<uint32_t>& Table, uint32_t First, size_t Size, bool Mini) const {
        const size_t unit = Mini ? 64 : FSector;
        const std::string& from = Mini ? FMini : B;
        std::string out;
        uint32_t s = First;
        for (size_t steps = 0; s != 0xFFFFFFFE && out.size() < Size; ++steps) {
            if (s >= Table.size() || steps > Table.size()) throw ESheetError("The workbook's sector chains are damaged");
            const size_t at = Mini ? size_t(s) * unit : Offset(s);
            // The file may end inside the last sector of a stream, after what the stream needs
            // (checked below); the directory and the tables are whole sectors.
            if (at >= from.size() || (Size == SIZE_MAX && at + unit > from.size()))
                throw ESheetError("The workbook is cut short");
            const size_t piece = std::min(unit, from.size() - at);
            out.append(from, at, piece);
            s = Table[s];
            if (piece < unit && s != 0xFFFFFFFE && out.size() < Size) throw ESheetError("The workbook is cut short");
        }
        if (Size != SIZE_MAX) {
            if (out.size() < Size) throw ESheetError("The workbook is cut short");
            out.resize(Size);
        }
        return out;
    }

    const std::string& B;
    size_t FSector = 512;
    uint32_t FMiniCutoff = 4096, FRootStart = 0, FRootSize = 0, FStreamStart = 0, FStreamSize = 0;
    bool FFound = false;
    std::vector<uint32_t> FFat;
    mutable std::string FMini;
};

// ----- The records of the workbook stream ------------------------------------------------------

// What the records themselves say, read here: every formula with its stored result, every
// number's cell format, Booleans and errors (which freexl does not give), whether the book is
// encrypted, and, for books freexl cannot open, the sheets' texts and numbers.
struct TBiffSheet {
    std::string Name;
    uint32_t Offset = 0;
    bool Worksheet = true;
    std::vector<std::pair<std::pair<uint32_t, uint32_t>, TSheetCell>> Cells;
    // The texts of the cells (a text, an error, a formula and its text result), by index - 1.
    std::vector<std::string> Texts;
    // What of the sheet did not arrive as its file has it, one line a cell.
    std::vector<std::string> Warnings;
};

struct TBiffBook {
    bool Encrypted = false;
    bool Date1904 = false;
    std::vector<TBiffSheet> Sheets;
    // The number format of every cell format, by the index cells name it with (a number
    // cell's Style holds that index until the cell goes into a book).
    std::vector<std::string> XfFormats;
};

class TBiffReader {
public:
    explicit TBiffReader(const std::string& Stream) : S(Stream) {}
    TBiffBook Read();
    // A worksheet of the formats before BIFF5: the stream alone, its formats before its cells.
    TBiffBook ReadWorksheetStream();

private:
    bool Next() {
        if (FNext + 4 > S.size()) return false;
        FAt = FNext;
        FId = U16(S, FAt);
        FLen = U16(S, FAt + 2);
        FNext = FAt + 4 + FLen;
        if (FNext > S.size()) throw ESheetError("The workbook is cut short in a record at byte " + std::to_string(FAt));
        return true;
    }
    std::string Data() const { return S.substr(FAt + 4, FLen); }
    void AppendChars(std::u16string& To, const std::string& D, size_t& At, size_t Count, bool Wide) const;
    std::string Text8(const std::string& D, size_t& At, size_t Count, bool Wide) const;
    // A text of a record: its count (of Count bytes), in BIFF8 its flags byte, its characters.
    std::string RecordText(const std::string& D, size_t At, size_t CountBytes) const;
    std::string ReadSst();
    void Cell(TBiffSheet& Sheet, const std::string& D);
    static void PutText(TBiffSheet& Sheet, uint32_t Row, uint32_t Col, std::string Text);
    static void BoolErr(TBiffSheet& Sheet, uint32_t Row, uint32_t Col, uint8_t Value, bool Error);
    // A formula cell with the stored result whose 8 bytes begin at At (a text one follows in a
    // STRING record); false where the result is a number that is none.
    static bool StoredValue(TBiffSheet& Sheet, const std::string& D, size_t At, TSheetCell& C);
    // The text result of the formula before, from its STRING record (FPendingCell).
    void StringResult(TBiffSheet& Sheet, std::string Text);
    void Formula(TBiffSheet& Sheet, const std::string& D);
    void OlderRecord(TBiffSheet& Sheet, const std::string& D);
    void OlderFormula(TBiffSheet& Sheet, const std::string& D, uint16_t Style, size_t ResultAt);
    // The number format of every cell format, from the book's formats and its built-in ones.
    void BookFormats(TBiffBook& Book) const;
    // The formula of the cell at Row, Col from Tokens, or its stored result where the text
    // cannot hold them, with a warning.
    void PutFormula(TBiffSheet& Sheet, size_t Index, std::string_view Tokens, std::string_view Extra,
                    bool Shared = false);
    // The stored result of a formula cell as its value, with Why as a warning unless empty.
    static void StoredResult(TBiffSheet& Sheet, size_t Index, const std::string& Why);
    void SharedFormula(TBiffSheet& Sheet, const std::string& D);
    static void Number(TBiffSheet& Sheet, uint32_t Row, uint32_t Col, uint16_t Xf, double Value);
    void ReadFormat(const std::string& D);
    void ReadName(const std::string& D);
    void ReadBookReference(const std::string& D);
    // A chart or other part drawn in a sheet comes as a stream of its own inside the sheet's,
    // from its beginning to its end record, numbers of its data included: none of it is cells.
    void SkipSubstream() {
        for (int depth = 0; Next();) {
            if (FId == 0x0809 || FId == 0x0209 || FId == 0x0409) ++depth;
            else if (FId == 0x000A && depth-- == 0) return;
        }
    }

    const std::string& S;
    size_t FAt = 0, FNext = 0;
    uint16_t FId = 0, FLen = 0;
    bool FBiff8 = true;
    int FVersion = 8;
    uint16_t FCodePage = 1252;
    // Formats before BIFF5 are numbered by their place among the book's formats.
    uint16_t FFormatCount = 0;
    bool FDate1904 = false;
    std::vector<std::string> FSst;
    // The number formats of the book and its cell formats' number formats.
    std::unordered_map<uint16_t, std::string> FFormats;
    std::vector<uint16_t> FXfFormats;
    // A formula cell whose text result follows in a STRING record, by its index in the
    // sheet's cells.
    bool FPendingString = false;
    size_t FPendingCell = 0;
    // The first cell of a shared or array formula, whose record of the shared tokens follows.
    bool FPendingShared = false;
    size_t FSharedCell = 0;
    // The sheet's shared and array formulas by their first cell: their range (rows, columns),
    // whether an array, and their tokens and data.
    struct TShared {
        uint32_t Row2 = 0, Col2 = 0;
        bool Array = false;
        std::string Tokens, Extra;
    };
    std::unordered_map<uint64_t, TShared> FShared;
    TXlsFormulaBook FFormulaBook;
    // What of the book's own part did not arrive as its file has it; every sheet says it.
    std::vector<std::string> FBookWarnings;
};

// Count characters of 8-bit (code page) or 16-bit text at At.
void TBiffReader::AppendChars(std::u16string& To, const std::string& D, size_t& At, size_t Count, bool Wide) const {
    if (Count > (D.size() - std::min(At, D.size())) / (Wide ? 2 : 1)) throw ESheetError("A text of the workbook is cut short");
    std::string ansi;
    for (size_t i = 0; i < Count; ++i) {
        if (Wide) {
            To += char16_t(U16(D, At));
            At += 2;
        } else {
            // BIFF8's 8-bit texts are UTF-16 with their high bytes left out.
            if (FBiff8) To += char16_t(uint8_t(D[At]));
            else ansi += D[At];
            ++At;
        }
    }
    // The formats before BIFF5 name the Western and the Macintosh code pages by values of
    // their own; an unknown one reads as the Western one.
    if (!ansi.empty())
        To += CodePageToWide(FCodePage == 0x8000 ? 10000 : FCodePage == 0x8001 ? 1252 : FCodePage, ansi);
}

std::string TBiffReader::Text8(const std::string& D, size_t& At, size_t Count, bool Wide) const {
    std::u16string w;
    AppendChars(w, D, At, Count, Wide);
    return WideToUtf8(w);
}

std::string TBiffReader::RecordText(const std::string& D, size_t At, size_t CountBytes) const {
    if (At + CountBytes > D.size()) throw ESheetError("A text of the workbook is cut short");
    const size_t count = CountBytes == 1 ? uint8_t(D[At]) : U16(D, At);
    At += CountBytes;
    // A text of no characters may end before its flags byte.
    if (count == 0) return {};
    bool wide = false;
    if (FBiff8) {
        if (At >= D.size()) throw ESheetError("A text of the workbook is cut short");
        wide = (D[At++] & 1) != 0;
    }
    return Text8(D, At, count, wide);
}

// The table of shared texts: its record and the continuation records after it, a text's
// characters going on in the next record after a byte of their width.
std::string TBiffReader::ReadSst() {
    std::vector<std::string> pieces{Data()};
    while (FNext + 4 <= S.size() && U16(S, FNext) == 0x003C) {
        Next();
        pieces.push_back(Data());
    }
    size_t piece = 0, at = 8;
    auto need = [&](size_t N) {
        while (at + N > pieces[piece].size()) {
            if (at < pieces[piece].size() || piece + 1 >= pieces.size())
                throw ESheetError("The workbook's table of texts is damaged");
            ++piece;
            at = 0;
        }
    };
    const uint32_t unique = U32(pieces[0], 4);
    for (uint32_t n = 0; n < unique; ++n) {
        need(3);
        const std::string& p0 = pieces[piece];
        size_t count = U16(p0, at);
        uint8_t flags = uint8_t(p0[at + 2]);
        at += 3;
        uint16_t runs = 0;
        uint32_t ext = 0;
        if (flags & 0x08) need(2), runs = U16(pieces[piece], at), at += 2;
        if (flags & 0x04) need(4), ext = U32(pieces[piece], at), at += 4;
        // The pieces are joined before converting: a character of two units may be split.
        std::u16string text;
        while (count > 0) {
            // A continuation may hold the flags byte alone; the characters go on in the next.
            if (at >= pieces[piece].size()) {
                if (piece + 1 >= pieces.size()) throw ESheetError("The workbook's table of texts is damaged");
                ++piece;
                at = 0;
                need(1);
                flags = uint8_t(pieces[piece][0]);
                at = 1;
                continue;
            }
            const size_t width = (flags & 1) ? 2 : 1;
            const size_t here = std::min(count, (pieces[piece].size() - at) / width);
            if (here == 0) throw ESheetError("The workbook's table of texts is damaged");
            AppendChars(text, pieces[piece], at, here, width == 2);
            count -= here;
        }
        // Formatting runs and phonetic parts follow; they may cross records too.
        for (size_t skip = size_t(runs) * 4 + ext; skip > 0;) {
            if (at >= pieces[piece].size()) {
                if (piece + 1 >= pieces.size()) break;
                ++piece;
                at = 0;
            }
            const size_t here = std::min(skip, pieces[piece].size() - at);
            at += here;
            skip -= here;
        }
        FSst.push_back(WideToUtf8(text));
        if (FSst.size() > S.size()) throw ESheetError("The workbook's table of texts is damaged");
    }
    return {};
}

void TBiffReader::Cell(TBiffSheet& Sheet, const std::string& D) {
    if (D.size() < 6) return;
    const uint32_t row = U16(D, 0), col = U16(D, 2);
    auto text = [&](std::string T) { PutText(Sheet, row, col, std::move(T)); };
    auto rk = [](uint32_t V) {
        double d;
        if (V & 2) {
            d = double(int32_t(V) >> 2);
        } else {
            const uint64_t bits = uint64_t(V & 0xFFFFFFFC) << 32;
            std::memcpy(&d, &bits, sizeof d);
        }
        return V & 1 ? d / 100 : d;
    };
    switch (FId) {
        case 0x00FD:   // a shared text
            if (D.size() >= 10 && U32(D, 6) < FSst.size()) text(FSst[U32(D, 6)]);
            break;
        case 0x0204:   // a text of its own
        case 0x00D6:   // one with formatting runs after its characters
            text(RecordText(D, 6, 2));
            break;
        case 0x0203:
            if (D.size() >= 14) {
                double v;
                std::memcpy(&v, D.data() + 6, 8);
                Number(Sheet, row, col, U16(D, 4), v);
            }
            break;
        case 0x027E:
            if (D.size() >= 10) Number(Sheet, row, col, U16(D, 4), rk(U32(D, 6)));
            break;
        case 0x00BD:   // several RK numbers in a row
            for (size_t at = 4, k = col; at + 6 <= D.size() - 2; at += 6, ++k)
                Number(Sheet, row, uint32_t(k), U16(D, at), rk(U32(D, at + 2)));
            break;
        case 0x0205:   // a Boolean or an error
            if (D.size() >= 8) BoolErr(Sheet, row, col, uint8_t(D[6]), D[7] != 0);
            break;
        case 0x0006: Formula(Sheet, D); break;
        default: break;
    }
}

void TBiffReader::PutText(TBiffSheet& Sheet, uint32_t Row, uint32_t Col, std::string Text) {
    TSheetCell c;
    c.Kind = skString;
    Sheet.Texts.push_back(std::move(Text));
    c.Text = uint32_t(Sheet.Texts.size());
    Sheet.Cells.push_back({{Row, Col}, c});
}

void TBiffReader::BoolErr(TBiffSheet& Sheet, uint32_t Row, uint32_t Col, uint8_t Value, bool Error) {
    TSheetCell c;
    if (!Error) {
        c.Kind = skBoolean, c.Number = Value != 0;
    } else if (const char* e = XlsErrorText(Value)) {
        c.Kind = skError;
        Sheet.Texts.push_back(e);
        c.Text = uint32_t(Sheet.Texts.size());
    } else {
        return;
    }
    Sheet.Cells.push_back({{Row, Col}, c});
}

bool TBiffReader::StoredValue(TBiffSheet& Sheet, const std::string& D, size_t At, TSheetCell& C) {
    C.Kind = skFormula;
    if (U16(D, At + 6) != 0xFFFF) {
        std::memcpy(&C.Number, D.data() + At, 8);
        if (!std::isfinite(C.Number)) return false;
        C.ResultKind = skNumber;
    } else if (D[At] == 0) {
        C.ResultKind = skString;
    } else if (D[At] == 1) {
        C.ResultKind = skBoolean, C.Number = D[At + 2] != 0;
    } else if (D[At] == 2 && XlsErrorText(uint8_t(D[At + 2]))) {
        C.ResultKind = skError;
        Sheet.Texts.push_back(XlsErrorText(uint8_t(D[At + 2])));
        C.Result = uint32_t(Sheet.Texts.size());
    }
    return true;
}

void TBiffReader::StringResult(TBiffSheet& Sheet, std::string Text) {
    TSheetCell& cell = Sheet.Cells[FPendingCell].second;
    Sheet.Texts.push_back(std::move(Text));
    (cell.Kind == skFormula ? cell.Result : cell.Text) = uint32_t(Sheet.Texts.size());
}

// A formula cell: its stored result (a text one follows in a STRING record) and its tokens,
// or the tokens of the shared or array formula it belongs to.
void TBiffReader::Formula(TBiffSheet& Sheet, const std::string& D) {
    if (D.size() < 22) return;
    const uint32_t row = U16(D, 0), col = U16(D, 2);
    TSheetCell c;
    c.Style = U16(D, 4);
    if (!StoredValue(Sheet, D, 6, c)) return;
    const size_t size = U16(D, 20);
    if (size > D.size() - 22) throw ESheetError("A formula of the workbook is cut short");
    const std::string_view all(D), tokens = all.substr(22, size), extra = all.substr(22 + size);
    Sheet.Cells.push_back({{row, col}, c});
    const size_t index = Sheet.Cells.size() - 1;
    if (c.ResultKind == skString) FPendingString = true, FPendingCell = index;
    // One token naming the first cell of a shared or array formula: its tokens are in a record
    // of their own, after the first cell's.
    if (size == 5 && tokens[0] == 0x01) {
        const uint64_t first = uint64_t(U16(D, 23)) << 32 | U16(D, 25);
        const auto it = FShared.find(first);
        if (it == FShared.end()) {
            FPendingShared = true, FSharedCell = index;
            return;
        }
        if (row > it->second.Row2 || col > it->second.Col2) {
            StoredResult(Sheet, index, "the formula is part of a shared formula the sheet lacks");
            return;
        }
        // Only the array formula's first cell states it; the others hold their results.
        if (it->second.Array && (first >> 32 != row || (first & 0xFFFF) != col)) {
            StoredResult(Sheet, index, "");
            return;
        }
        PutFormula(Sheet, index, it->second.Tokens, it->second.Extra, !it->second.Array);
        return;
    }
    PutFormula(Sheet, index, tokens, extra);
}

void TBiffReader::PutFormula(TBiffSheet& Sheet, size_t Index, std::string_view Tokens, std::string_view Extra,
                             bool Shared) {
    auto& [at, cell] = Sheet.Cells[Index];
    std::string text, why;
    if (!FBiff8) {
        why = "the formulas of this older format are not read";
    } else if (XlsFormulaText(FFormulaBook, Tokens, Extra, at.first, at.second, Shared, text, why)) {
        Sheet.Texts.push_back(std::move(text));
        cell.Text = uint32_t(Sheet.Texts.size());
        return;
    }
    StoredResult(Sheet, Index, why);
}

void TBiffReader::StoredResult(TBiffSheet& Sheet, size_t Index, const std::string& Why) {
    auto& [at, cell] = Sheet.Cells[Index];
    if (!Why.empty())
        Sheet.Warnings.push_back(SheetCellLabel(int32_t(at.first), int32_t(at.second)) + ": " + Why +
                                 "; its stored result stands in for it");
    TSheetCell value;
    value.Kind = cell.ResultKind;
    value.Number = cell.Number;
    value.Text = cell.Result;
    value.Style = value.Kind == skNumber ? cell.Style : 0;
    cell = value;
}

// The tokens of a shared formula (SHRFMLA) or an array formula (ARRAY) for its range, which
// begins at the cell of the formula record before it.
void TBiffReader::SharedFormula(TBiffSheet& Sheet, const std::string& D) {
    const bool array = FId == 0x0221;
    const size_t head = array ? 14 : 10;
    if (D.size() < head) return;
    TShared shared;
    shared.Array = array;
    shared.Row2 = U16(D, 2);
    shared.Col2 = uint8_t(D[5]);
    const size_t size = U16(D, head - 2);
    if (size > D.size() - head) throw ESheetError("A formula of the workbook is cut short");
    shared.Tokens = D.substr(head, size);
    shared.Extra = D.substr(head + size);
    const uint64_t first = uint64_t(U16(D, 0)) << 32 | uint8_t(D[4]);
    const auto& kept = FShared[first] = std::move(shared);
    if (FPendingShared) {
        FPendingShared = false;
        const auto& at = Sheet.Cells[FSharedCell].first;
        if (at.first == first >> 32 && at.second == (first & 0xFFFF))
            PutFormula(Sheet, FSharedCell, kept.Tokens, kept.Extra, !kept.Array);
        else
            StoredResult(Sheet, FSharedCell, "the formula is part of a shared formula the sheet lacks");
    }
}

// A defined name, which formulas name by its place among the book's names; a name of the
// application's own (a print area) is written as .xlsx files write it.
void TBiffReader::ReadName(const std::string& D) {
    static const char* const kBuiltIn[] = {"Consolidate_Area", "Auto_Open",  "Auto_Close",      "Extract",
                                           "Database",         "Criteria",   "Print_Area",      "Print_Titles",
                                           "Recorder",         "Data_Form",  "Auto_Activate",   "Auto_Deactivate",
                                           "Sheet_Title",      "_FilterDatabase"};
    std::string name;
    if (D.size() >= 16) {
        size_t at = 15;
        const size_t count = uint8_t(D[3]);
        try {
            name = Text8(D, at, count, (D[14] & 1) != 0);
        } catch (const ESheetError&) {
            name.clear();
        }
        if ((U16(D, 0) & 0x20) && name.size() == 1)
            name = uint8_t(name[0]) < std::size(kBuiltIn) ? std::string("_xlnm.") + kBuiltIn[uint8_t(name[0])] : "";
    }
    FFormulaBook.Names.push_back(std::move(name));
}

// A book the formulas refer to (SUPBOOK: this one, an add-in's functions or another file) and
// the names of the last one (EXTERNNAME).
void TBiffReader::ReadBookReference(const std::string& D) {
    if (FId == 0x01AE) {
        TXlsFormulaBook::TBookRef book;
        if (D.size() >= 4 && U16(D, 2) == 0x0401) book.Kind = TXlsFormulaBook::bkOwn;
        if (D.size() >= 4 && U16(D, 2) == 0x3A01) book.Kind = TXlsFormulaBook::bkAddIn;
        FFormulaBook.Books.push_back(std::move(book));
        return;
    }
    if (FFormulaBook.Books.empty()) return;
    std::string name;
    try {
        name = RecordText(D, 6, 1);
    } catch (const ESheetError&) {
        name.clear();
    }
    FFormulaBook.Books.back().Names.push_back(std::move(name));
}

// A number with the index of its cell format, whose number format shows it.
void TBiffReader::Number(TBiffSheet& Sheet, uint32_t Row, uint32_t Col, uint16_t Xf, double Value) {
    if (!std::isfinite(Value)) return;
    TSheetCell c;
    c.Kind = skNumber;
    c.Number = Value;
    c.Style = Xf;
    Sheet.Cells.push_back({{Row, Col}, c});
}

// A number format of the book: its index and its code. Before BIFF5 the index is the
// format's place among the book's formats, and BIFF4 keeps an unused word before the code.
void TBiffReader::ReadFormat(const std::string& D) {
    const uint16_t index = FVersion >= 5 ? (D.size() >= 2 ? U16(D, 0) : 0) : FFormatCount++;
    size_t at = FId == 0x041E ? 2 : 0;
    size_t count = 0;
    bool wide = false;
    if (FBiff8) {
        if (D.size() < 5) return;
        count = U16(D, 2);
        wide = (D[4] & 1) != 0;
        at = 5;
    } else {
        if (D.size() < at + 1) return;
        count = uint8_t(D[at++]);
    }
    // A code cut short keeps the characters there: what it shows is near what was meant.
    const size_t there = (D.size() - at) / (wide ? 2 : 1);
    if (count > there) {
        FBookWarnings.push_back("the number format " + std::to_string(index) + " is cut short after " +
                                std::to_string(there) + " of its " + std::to_string(count) + " characters");
        count = there;
    }
    FFormats[index] = Text8(D, at, count, wide);
}

void TBiffReader::BookFormats(TBiffBook& Book) const {
    // A book's own format may take an index of the built-in ones.
    Book.XfFormats.reserve(FXfFormats.size());
    for (const uint16_t f : FXfFormats) {
        const auto own = FFormats.find(f);
        Book.XfFormats.push_back(own != FFormats.end() ? own->second : SheetBuiltInFormat(f));
    }
}

TBiffBook TBiffReader::Read() {
    TBiffBook book;
    if (!Next() || (FId != 0x0809 && FId != 0x0209 && FId != 0x0409))
        throw ESheetError("The file is not a workbook: its stream does not begin with a workbook");
    FBiff8 = FLen >= 2 && U16(S, FAt + 4) == 0x0600;
    FVersion = FBiff8 ? 8 : 5;
    // The book's part, up to its end: the sheets and the shared texts.
    while (Next() && FId != 0x000A) try {
        const std::string d = Data();
        if (FId == 0x002F) book.Encrypted = true;
        if (FId == 0x0042 && d.size() >= 2) FCodePage = U16(d, 0);
        if (FId == 0x00FC && d.size() >= 8) ReadSst();
        if (FId == 0x0022 && d.size() >= 2) book.Date1904 = U16(d, 0) == 1;
        if (FId == 0x041E) ReadFormat(d);
        if (FId == 0x00E0 && d.size() >= 4) FXfFormats.push_back(U16(d, 2));
        if (FBiff8 && FId == 0x0018) ReadName(d);
        if (FBiff8 && (FId == 0x01AE || FId == 0x0023)) ReadBookReference(d);
        if (FBiff8 && FId == 0x0017 && d.size() >= 2)
            for (size_t i = 0, n = U16(d, 0); i < n && 2 + 6 * i + 6 <= d.size(); ++i)
                FFormulaBook.SheetRefs.push_back({U16(d, 2 + 6 * i), U16(d, 4 + 6 * i), U16(d, 6 + 6 * i)});
        if (FId == 0x0085 && d.size() >= 7) {
            TBiffSheet sheet;
            sheet.Offset = U32(d, 0);
            sheet.Worksheet = d[5] == 0;
            size_t at = 6;
            const size_t count = uint8_t(d[at++]);
            bool wide = false;
            if (FBiff8) wide = at < d.size() && (d[at] & 1), ++at;
            sheet.Name = Text8(d, at, count, wide);
            FFormulaBook.SheetNames.push_back(sheet.Name);
            book.Sheets.push_back(std::move(sheet));
        }
    } catch (const ESheetError& E) {
        // The shared texts and the sheets' list cannot be done without; anything else costs
        // only itself.
        if (FId == 0x00FC || FId == 0x0085) throw;
        FBookWarnings.push_back("a record of the book at byte " + std::to_string(FAt) + ": " +
                                WideToUtf8(E.GetMessage()) + "; it is left out");
        if (FBookWarnings.size() > 1000) throw;
    }
    if (book.Encrypted) return book;
    BookFormats(book);
    for (TBiffSheet& sheet : book.Sheets) {
        if (!sheet.Worksheet) continue;
        sheet.Warnings = FBookWarnings;
        FNext = sheet.Offset;
        FPendingString = FPendingShared = false;
        FShared.clear();
        if (!Next() || (FId != 0x0809 && FId != 0x0209 && FId != 0x0409))
            throw ESheetError("The workbook is damaged: the sheet \"" + sheet.Name + "\" does not begin where the book says");
        while (Next() && FId != 0x000A) {
            if (FId == 0x0809 || FId == 0x0209 || FId == 0x0409) {
                SkipSubstream();
                continue;
            }
            const std::string d = Data();
            // The records of a formula's shared tokens come between it and its text result.
            const bool formulaPart = FId == 0x04BC || FId == 0x0221 || FId == 0x0236;
            if (FPendingShared && !formulaPart) {
                FPendingShared = false;
                StoredResult(sheet, FSharedCell, "the formula is part of a shared formula the sheet lacks");
            }
            if (FPendingString && FId != 0x0207 && !formulaPart) FPendingString = false;
            // A record that cannot be read costs its own cell, not the sheet.
            try {
                if (FId == 0x0207 && FPendingString) {
                    FPendingString = false;
                    StringResult(sheet, RecordText(d, 0, 2));
                } else if (FId == 0x04BC || FId == 0x0221) {
                    SharedFormula(sheet, d);
                } else {
                    Cell(sheet, d);
                }
            } catch (const ESheetError& E) {
                const std::string where = d.size() >= 4 && FId != 0x0207 && !formulaPart
                                              ? SheetCellLabel(U16(d, 0), U16(d, 2))
                                              : "a cell";
                sheet.Warnings.push_back(where + ": " + WideToUtf8(E.GetMessage()) + "; it is left out");
                if (sheet.Warnings.size() > S.size()) throw ESheetError("The workbook is damaged");
            }
            if (sheet.Cells.size() > S.size()) throw ESheetError("The workbook is damaged");
        }
        if (FPendingShared) StoredResult(sheet, FSharedCell, "the formula is part of a shared formula the sheet lacks");
    }
    return book;
}

// ----- Worksheets of the formats before BIFF5 --------------------------------------------------

// The records of the older worksheets read here, each with the least data it must hold.
struct TOlderRecord {
    uint16_t Id;
    uint8_t Least;
    const char* Name;
};
constexpr TOlderRecord kOlderRecords[] = {
    {0x0042, 2, "CODEPAGE"}, {0x0022, 2, "DATEMODE"}, {0x001E, 1, "FORMAT"},   {0x041E, 3, "FORMAT"},
    {0x0043, 3, "XF"},       {0x0243, 2, "XF"},       {0x0443, 2, "XF"},       {0x0002, 9, "INTEGER"},
    {0x0003, 15, "NUMBER"},  {0x0004, 8, "LABEL"},    {0x0005, 9, "BOOLERR"},  {0x0006, 17, "FORMULA"},
    {0x0007, 1, "STRING"},   {0x0203, 14, "NUMBER"},  {0x0204, 8, "LABEL"},    {0x027E, 10, "RK"},
    {0x0205, 8, "BOOLERR"},  {0x0206, 18, "FORMULA"}, {0x0406, 18, "FORMULA"}, {0x0207, 2, "STRING"},
};

// BIFF2 to BIFF4 sheets have 256 columns.
constexpr uint32_t kOlderColumns = 256;

void TBiffReader::OlderFormula(TBiffSheet& Sheet, const std::string& D, uint16_t Style, size_t ResultAt) {
    TSheetCell c;
    c.Style = Style;
    if (!StoredValue(Sheet, D, ResultAt, c)) return;
    Sheet.Cells.push_back({{U16(D, 0), U16(D, 2)}, c});
    const size_t index = Sheet.Cells.size() - 1;
    if (c.ResultKind == skString) FPendingString = true, FPendingCell = index;
    StoredResult(Sheet, index, "the formulas of this older format are not read");
}

// One record of an older worksheet. A BIFF2 cell states its number format itself (the low
// six bits of its second attribute byte); a later one names a cell format (XF).
void TBiffReader::OlderRecord(TBiffSheet& Sheet, const std::string& D) {
    // A formula's text result comes in the record right after it.
    if (FId != 0x0007 && FId != 0x0207) FPendingString = false;
    const TOlderRecord* known = nullptr;
    for (const TOlderRecord& r : kOlderRecords)
        if (r.Id == FId) known = &r;
    if (!known) return;
    if (D.size() < known->Least)
        throw ESheetError(std::string("its ") + known->Name + " record holds " + std::to_string(D.size()) +
                          " bytes of the " + std::to_string(known->Least) + " it needs");
    switch (FId) {
        case 0x0042: FCodePage = U16(D, 0); return;
        case 0x0022: FDate1904 = U16(D, 0) == 1; return;
        case 0x001E:
        case 0x041E: ReadFormat(D); return;
        case 0x0043: FXfFormats.push_back(uint8_t(D[2]) & 0x3F); return;
        case 0x0243:
        case 0x0443: FXfFormats.push_back(uint8_t(D[1])); return;
        case 0x0007:
        case 0x0207:
            if (FPendingString) {
                FPendingString = false;
                StringResult(Sheet, RecordText(D, 0, FId == 0x0007 ? 1 : 2));
            }
            return;
        default: break;
    }
    const uint32_t row = U16(D, 0), col = U16(D, 2);
    if (col >= kOlderColumns) throw ESheetError("its cell lies beyond the sheet's 256 columns");
    const uint16_t format = uint8_t(D[5]) & 0x3F;
    double number = 0;
    switch (FId) {
        case 0x0002: Number(Sheet, row, col, format, U16(D, 7)); break;
        case 0x0003:
            std::memcpy(&number, D.data() + 7, 8);
            Number(Sheet, row, col, format, number);
            break;
        case 0x0004: PutText(Sheet, row, col, RecordText(D, 7, 1)); break;
        case 0x0005: BoolErr(Sheet, row, col, uint8_t(D[7]), D[8] != 0); break;
        case 0x0006: OlderFormula(Sheet, D, format, 7); break;
        case 0x0206:
        case 0x0406: OlderFormula(Sheet, D, U16(D, 4), 6); break;
        default: Cell(Sheet, D); break;   // the same as BIFF5's
    }
}

TBiffBook TBiffReader::ReadWorksheetStream() {
    TBiffBook book;
    Next();   // the beginning, which made the stream one of these
    FVersion = FId == 0x0009 ? 2 : FId == 0x0209 ? 3 : 4;
    FBiff8 = false;
    const std::string format = "BIFF" + std::to_string(FVersion);
    const uint16_t type = U16(S, FAt + 6);
    if (type != 0x0010) {
        const char* what = type == 0x0020 ? "chart" : type == 0x0040 ? "macro sheet" : "workbook of several sheets";
        throw ESheetError("The file is a " + format + " " + what + ", which is not read");
    }
    book.Sheets.emplace_back();
    TBiffSheet& sheet = book.Sheets.back();
    bool ended = false;
    while (!ended && Next()) {
        if (FId == 0x000A) {
            ended = true;
        } else if (FId == 0x002F) {
            throw ESheetError("The workbook is encrypted: it cannot be read without its password");
        } else if (FId == 0x0009 || FId == 0x0209 || FId == 0x0409 || FId == 0x0809) {
            SkipSubstream();
        } else {
            const std::string d = Data();
            // A record that cannot be read costs itself, not the sheet.
            try {
                OlderRecord(sheet, d);
            } catch (const ESheetError& E) {
                std::string where = "the record at byte " + std::to_string(FAt);
                if (FId != 0x0007 && FId != 0x0207 && d.size() >= 4)
                    where += " (cell " + SheetCellLabel(U16(d, 0), std::min<uint16_t>(U16(d, 2), kSheetMaxCols - 1)) + ")";
                sheet.Warnings.push_back(where + ": " + WideToUtf8(E.GetMessage()) + "; it is left out");
            }
        }
    }
    if (!ended)
        sheet.Warnings.push_back("the sheet ends at byte " + std::to_string(S.size()) + " without its end record");
    sheet.Warnings.insert(sheet.Warnings.begin(), FBookWarnings.begin(), FBookWarnings.end());
    book.Date1904 = FDate1904;
    // A BIFF2 cell names its number format itself: each format stands for itself.
    if (FVersion == 2) {
        FXfFormats.clear();
        for (uint16_t f = 0; f < 64; ++f) FXfFormats.push_back(f);
    }
    BookFormats(book);
    return book;
}

TBiffBook ReadBiff(const std::string& Bytes) { return TBiffReader(TCompoundFile(Bytes).WorkbookStream()).Read(); }

// The cells of the records as a book holds them: texts among the book's texts, a number or a
// formula in a style of its cell format's number format (a cell format the book lacks is
// General).
class TRecordCells {
public:
    TRecordCells(TSheetBook& Book, const TBiffBook& Biff) : FBook(Book), FBiff(Biff) {}
    TSheetCell Cell(const TBiffSheet& Sheet, TSheetCell C) {
        // A text result whose record never came is an empty text.
        auto text = [&](uint32_t At) { return FBook.AddText(At > 0 ? Sheet.Texts[At - 1] : std::string()); };
        if (C.Kind == skString || C.Kind == skError || C.Kind == skFormula) C.Text = text(C.Text);
        if (C.Kind == skFormula && (C.ResultKind == skString || C.ResultKind == skError)) C.Result = text(C.Result);
        C.Style = C.Kind == skNumber || C.Kind == skFormula ? Style(C.Style) : 0;
        return C;
    }

private:
    uint32_t Style(uint32_t Xf) {
        if (Xf >= FBiff.XfFormats.size() || FBiff.XfFormats[Xf].empty()) return 0;
        const auto [it, fresh] = FStyles.try_emplace(Xf, 0);
        if (fresh) {
            TSheetStyle style;
            style.NumberFormat = FBiff.XfFormats[Xf];
            it->second = FBook.InternStyle(style);
        }
        return it->second;
    }
    TSheetBook& FBook;
    const TBiffBook& FBiff;
    std::unordered_map<uint32_t, uint32_t> FStyles;
};

// The book as the records alone give it, for a workbook freexl cannot open.
std::unique_ptr<TSheetBook> BookOfRecords(const TBiffBook& Biff) {
    auto book = std::make_unique<TSheetBook>();
    book->CarriesAll = false;
    book->Date1904 = Biff.Date1904;
    TRecordCells cells(*book, Biff);
    std::set<std::string> names;
    for (const TBiffSheet& s : Biff.Sheets) {
        if (!s.Worksheet) continue;
        std::string name = s.Name;
        if (name.empty() || !names.insert(name).second)
            for (int n = int(book->Sheets.size()) + 1;; ++n)
                if (names.insert(name = "Sheet" + std::to_string(n)).second) break;
        book->Sheets.push_back(std::make_unique<TSheetData>(book.get(), name));
        TSheetData& sheet = *book->Sheets.back();
        sheet.Warnings = s.Warnings;
        for (const auto& [at, cell] : s.Cells) {
            if (at.first >= uint32_t(kSheetMaxRows) || at.second >= uint32_t(kSheetMaxCols)) continue;
            sheet.Cell(int32_t(at.first), int32_t(at.second)) = cells.Cell(s, cell);
        }
    }
    if (book->Sheets.empty()) throw ESheetError("The workbook has no sheet");
    return book;
}

// The sheets of the records that freexl's sheets are: freexl lists the book's sheets in the
// book's order, but under names it decodes itself (a letter moved into the next name in some
// code pages), so a sheet goes by its place where both list as many, else by its name.
std::vector<const TBiffSheet*> RecordSheets(const TSheetBook& Book, const TBiffBook& Biff) {
    std::vector<const TBiffSheet*> all, worksheets;
    for (const TBiffSheet& s : Biff.Sheets) {
        all.push_back(&s);
        if (s.Worksheet) worksheets.push_back(&s);
    }
    if (Book.Sheets.size() == all.size()) return all;
    if (Book.Sheets.size() == worksheets.size()) return worksheets;
    std::unordered_map<std::string, const TBiffSheet*> byName;
    for (const TBiffSheet& s : Biff.Sheets) byName.try_emplace(s.Name, &s);
    std::vector<const TBiffSheet*> named;
    for (const auto& d : Book.Sheets) {
        const auto it = byName.find(d->Name);
        named.push_back(it != byName.end() ? it->second : nullptr);
    }
    return named;
}

// What the records give beyond freexl: the formulas freexl leaves empty, every number in its
// cell format (freexl gives a date as an ISO text), Booleans and errors (which freexl gives as
// numbers), the texts as the records hold them and the sheets' names. A text freexl read
// where the records left the cell out stays.
void AddRecordCells(TSheetBook& Book, const TBiffBook& Biff) {
    Book.Date1904 = Biff.Date1904;
    TRecordCells cells(Book, Biff);
    const std::vector<const TBiffSheet*> paired = RecordSheets(Book, Biff);
    std::set<std::string> names;
    for (const auto& d : Book.Sheets) names.insert(d->Name);
    for (size_t i = 0; i < Book.Sheets.size(); ++i) {
        if (!paired[i]) continue;
        const TBiffSheet& s = *paired[i];
        TSheetData* sheet = Book.Sheets[i].get();
        if (!s.Name.empty() && s.Name != sheet->Name && names.insert(s.Name).second) {
            names.erase(sheet->Name);
            sheet->Name = s.Name;
        }
        sheet->Warnings = s.Warnings;
        for (const auto& [at, cell] : s.Cells) {
            if (at.first >= uint32_t(kSheetMaxRows) || at.second >= uint32_t(kSheetMaxCols)) continue;
            sheet->Cell(int32_t(at.first), int32_t(at.second)) = cells.Cell(s, cell);
        }
    }
}

// Refuses a workbook whose sheets claim far more cells than its bytes could describe, as a
// sheet of the .xlsx reader whose cells lie too far apart is refused.
void CheckStatedSizes(const std::string& Bytes) {
    const std::string stream = TCompoundFile(Bytes).WorkbookStream();
    const uint64_t allowed = std::max<uint64_t>(uint64_t(1) << 20, uint64_t(Bytes.size()) * 64);
    for (size_t at = 0; at + 4 <= stream.size();) {
        const uint16_t id = U16(stream, at), len = U16(stream, at + 2);
        if (id == 0x0200) {
            uint64_t rows = 0, cols = 0;
            if (len >= 14) rows = U32(stream, at + 8), cols = U16(stream, at + 14);
            else if (len >= 10) rows = U16(stream, at + 6), cols = U16(stream, at + 10);
            if (rows * cols > allowed) throw ESheetError("A sheet of the workbook claims far more cells than it holds");
        }
        at += 4 + size_t(len);
    }
}

// freexl's reading runs in a child process: a damaged file can make it read past its own
// buffers, and what goes wrong there must end as a refused workbook, never harm the caller.
// The child sends what it read through a pipe as tagged records.
enum : char { kSheetTag = 'S', kNumberTag = 'N', kTextTag = 'T', kErrorTag = 'X', kEndTag = 'Z' };

class TPipeWriter {
public:
    explicit TPipeWriter(int Fd) : FFd(Fd) {}
    void Tag(char T) { Put(&T, 1); }
    void U32(uint32_t V) { Put(&V, sizeof V); }
    void Number(double V) { Put(&V, sizeof V); }
    void Text(const char* S) {
        const size_t n = std::strlen(S);
        U32(uint32_t(n));
        Put(S, n);
    }
    void Flush() {
        for (size_t done = 0; done < FBuf.size();) {
            const ssize_t n = write(FFd, FBuf.data() + done, FBuf.size() - done);
            if (n <= 0) _exit(2);
            done += size_t(n);
        }
        FBuf.clear();
    }

private:
    void Put(const void* P, size_t N) {
        FBuf.append(static_cast<const char*>(P), N);
        if (FBuf.size() >= 65536) Flush();
    }
    int FFd;
    std::string FBuf;
};

void ReadInChild(const std::string& FileName, TPipeWriter& Out) {
    TXlsHandle xls;
    const int rc = freexl_open(FileName.c_str(), &xls.Handle);
    Check(rc, "its structure");
    unsigned int password = 0, sheets = 0;
    Check(freexl_get_info(xls.Handle, FREEXL_BIFF_PASSWORD, &password), "its header");
    if (password != FREEXL_BIFF_PLAIN) throw ESheetError("The workbook is protected by a password");
    Check(freexl_get_info(xls.Handle, FREEXL_BIFF_SHEET_COUNT, &sheets), "its sheet list");
    if (sheets == 0) throw ESheetError("The workbook has no sheet");
    if (sheets > 4096) throw ESheetError("The workbook holds too many sheets");
    for (unsigned s = 0; s < sheets; ++s) {
        const char* name = nullptr;
        Check(freexl_get_worksheet_name(xls.Handle, static_cast<unsigned short>(s), &name), "a sheet's name");
        Out.Tag(kSheetTag);
        Out.Text(name ? name : "");
        Check(freexl_select_active_worksheet(xls.Handle, static_cast<unsigned short>(s)), "a sheet");
        unsigned int rows = 0;
        unsigned short cols = 0;
        Check(freexl_worksheet_dimensions(xls.Handle, &rows, &cols), "a sheet's size");
        if (rows > unsigned(kSheetMaxRows) || cols > kSheetMaxCols) throw ESheetError("A sheet of the workbook is damaged");
        for (unsigned r = 0; r < rows; ++r)
            for (unsigned c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                Check(freexl_get_cell_value(xls.Handle, r, static_cast<unsigned short>(c), &v), "a cell");
                switch (v.type) {
                    case FREEXL_CELL_INT:
                    case FREEXL_CELL_DOUBLE:
                        Out.Tag(kNumberTag);
                        Out.U32(r);
                        Out.U32(c);
                        Out.Number(v.type == FREEXL_CELL_INT ? v.value.int_value : v.value.double_value);
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        // Dates come as ISO texts; the records put their numbers back.
                        if (!v.value.text_value || !*v.value.text_value) break;
                        Out.Tag(kTextTag);
                        Out.U32(r);
                        Out.U32(c);
                        Out.Text(v.value.text_value);
                        break;
                    default: break;
                }
            }
    }
}

// Runs the reading in a child and collects what it sends, at most Limit bytes and with a
// pause of at most a minute between two pieces.
std::string ReadThroughChild(const std::string& FileName, size_t Limit) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw ESheetError("The workbook cannot be read: no pipe");
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        throw ESheetError("The workbook cannot be read: no process");
    }
    if (pid == 0) {
        close(fds[0]);
        // Reports of a read gone wrong stay in the child.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        TPipeWriter out(fds[1]);
        try {
            ReadInChild(FileName, out);
            out.Tag(kEndTag);
        } catch (const ESheetError& E) {
            out.Tag(kErrorTag);
            out.Text(WideToUtf8(E.GetMessage()).c_str());
        } catch (...) {
            _exit(1);
        }
        out.Flush();
        _exit(0);
    }
    close(fds[1]);
    TFd in{fds[0]};
    std::string got;
    bool stopped = false;
    char buf[65536];
    for (;;) {
        pollfd p{in.Fd, POLLIN, 0};
        const int ready = poll(&p, 1, 60000);
        if (ready < 0 && errno == EINTR) continue;
        const ssize_t n = ready > 0 ? read(in.Fd, buf, sizeof buf) : -1;
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) break;
        if (n < 0 || got.size() + size_t(n) > Limit) {
            kill(pid, SIGKILL);
            stopped = true;
            break;
        }
        got.append(buf, size_t(n));
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stopped) throw ESheetError("The workbook reads to more than it can hold");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw ESheetError("The workbook is damaged");
    return got;
}

// Reads what the child sent; anything out of shape is damage.
class TPipeReader {
public:
    explicit TPipeReader(const std::string& Data) : D(Data) {}
    bool AtEnd() const { return FAt >= D.size(); }
    char Tag() { return *Take(1); }
    uint32_t U32() {
        uint32_t v;
        std::memcpy(&v, Take(sizeof v), sizeof v);
        return v;
    }
    double Number() {
        double v;
        std::memcpy(&v, Take(sizeof v), sizeof v);
        return v;
    }
    std::string Text() {
        const uint32_t n = U32();
        return std::string(Take(n), n);
    }

private:
    const char* Take(size_t N) {
        if (N > D.size() - FAt) throw ESheetError("The workbook is damaged");
        const char* p = D.data() + FAt;
        FAt += N;
        return p;
    }
    const std::string& D;
    size_t FAt = 0;
};

// The book of a file whose bytes were checked.
std::unique_ptr<TSheetBook> ReadCheckedXls(const std::string& FileName, size_t FileSize) {
    const std::string data =
        ReadThroughChild(FileName, std::max<size_t>(size_t(64) << 20, std::min<size_t>(FileSize, size_t(1) << 30) * 64));
    auto book = std::make_unique<TSheetBook>();
    // Its formats, formulas and anything else freexl does not give are not carried: such a
    // book is never written back over the file.
    book->CarriesAll = false;
    std::set<std::string> names;
    TSheetData* sheet = nullptr;
    TPipeReader in(data);
    for (bool ended = false; !ended;) {
        if (in.AtEnd()) throw ESheetError("The workbook is damaged");
        const char tag = in.Tag();
        switch (tag) {
            case kSheetTag: {
                std::string name = in.Text();
                if (name.empty() || !names.insert(name).second) {
                    for (int n = int(book->Sheets.size()) + 1;; ++n)
                        if (names.insert(name = "Sheet" + std::to_string(n)).second) break;
                }
                book->Sheets.push_back(std::make_unique<TSheetData>(book.get(), name));
                sheet = book->Sheets.back().get();
                break;
            }
            case kNumberTag:
            case kTextTag: {
                const uint32_t r = in.U32(), c = in.U32();
                if (!sheet || r >= uint32_t(kSheetMaxRows) || c >= uint32_t(kSheetMaxCols))
                    throw ESheetError("The workbook is damaged");
                TSheetCell cell;
                if (tag == kNumberTag) {
                    cell.Kind = skNumber;
                    cell.Number = in.Number();
                    if (!std::isfinite(cell.Number)) throw ESheetError("A number of the workbook is damaged");
                } else {
                    cell.Kind = skString;
                    cell.Text = book->AddText(in.Text());
                }
                sheet->Cell(int32_t(r), int32_t(c)) = cell;
                break;
            }
            case kErrorTag: throw ESheetError(in.Text());
            case kEndTag: ended = true; break;
            default: throw ESheetError("The workbook is damaged");
        }
    }
    if (book->Sheets.empty()) throw ESheetError("The workbook has no sheet");
    return book;
}


// The book freexl reads with the formulas' results from the records, or the records' book
// where freexl cannot open a sound workbook or the book is an older worksheet; an encrypted
// one is refused as such.
std::unique_ptr<TSheetBook> ReadXlsBook(const std::string& FileName, const std::string& Bytes) {
    if (IsOlderWorksheet(Bytes)) return BookOfRecords(TBiffReader(Bytes).ReadWorksheetStream());
    CheckStatedSizes(Bytes);
    const TBiffBook biff = ReadBiff(Bytes);
    if (biff.Encrypted) throw ESheetError("The workbook is encrypted: it cannot be read without its password");
    std::unique_ptr<TSheetBook> book;
    try {
        book = ReadCheckedXls(FileName, Bytes.size());
    } catch (const ESheetError&) {
        return BookOfRecords(biff);
    }
    AddRecordCells(*book, biff);
    return book;
}

}  // namespace

std::unique_ptr<TSheetBook> ReadXlsFile(const std::string& FileName) {
    return ReadXlsBook(FileName, ReadSheetFileBytes(FileName));
}

std::unique_ptr<TSheetBook> ReadXlsBytes(const void* Data, size_t Size) {
    const std::string bytes(static_cast<const char*>(Data), Size);
    // freexl reads files only: the bytes go to an anonymous file in memory.
    TFd fd{memfd_create("tarvex-xls", MFD_CLOEXEC)};
    if (fd.Fd < 0) throw ESheetError("No room for the workbook's bytes");
    for (size_t done = 0; done < Size;) {
        const ssize_t n = write(fd.Fd, static_cast<const char*>(Data) + done, Size - done);
        if (n <= 0) throw ESheetError("No room for the workbook's bytes");
        done += size_t(n);
    }
    return ReadXlsBook("/proc/self/fd/" + std::to_string(fd.Fd), bytes);
}

std::unique_ptr<TSheetBook> ReadWorkbookFile(const std::string& FileName) {
    const std::string bytes = ReadSheetFileBytes(FileName);
    if (bytes.size() < sizeof kCompoundSignature || std::memcmp(bytes.data(), kCompoundSignature, 8) != 0) {
        if (IsOlderWorksheet(bytes)) return ReadXlsBook(FileName, bytes);
        RefuseStreamAlone(bytes);
        return ReadXlsxBytes(bytes.data(), bytes.size());
    }
    return ReadXlsBook(FileName, bytes);
}

}  // namespace tarvex
