// What other programs put on the desktop's clipboard, as we read it: an HTML table, a URI
// list, text with the desktop's line ends, quoted CSV. Nothing invents rows the data does
// not hold, and a table read again from our own HTML is the same, cell for cell.
#include <algorithm>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/rtl/Strings.h"
#include "platform/user/DesktopFormats.h"

using namespace tarvex;

namespace {

using TRows = std::vector<std::vector<WideString>>;

bool Blank(char16_t C) { return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n'; }

// A cell as HTML keeps it: each line break (CR LF, LF or CR) one of the cell's, CR LF; within
// a line white space joined into single spaces, none at either end of the line; a no-break
// space a space of its own.
WideString AsHtmlKeepsIt(const WideString& Cell) {
    WideString s;
    bool space = false;
    for (size_t i = 0; i < Cell.size(); ++i) {
        const char16_t c = Cell[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < Cell.size() && Cell[i + 1] == u'\n') ++i;
            while (!s.empty() && s.back() == u' ') s.pop_back();
            s += u"\r\n";
            space = false;
            continue;
        }
        if (Blank(c)) {
            space = true;
            continue;
        }
        if (space && !s.empty() && s.back() != u'\n') s += u' ';
        space = false;
        s += c == u'\u00A0' ? u' ' : c;
    }
    while (!s.empty() && s.back() == u' ') s.pop_back();
    return s;
}

// Characters a document may hold: no controls but white space, no non-characters.
WideString Printable(const WideString& Cell) {
    WideString s;
    for (char16_t c : Cell)
        if ((c >= 0x20 && c != 0x7F && c != 0xFFFE && c != 0xFFFF && (c < 0x80 || c > 0x9F)) || Blank(c)) s += c;
    return s;
}

}  // namespace

TARVEX_FUZZ_TARGET(desktop_clipboard) {
    const std::string bytes(reinterpret_cast<const char*>(Data), Size);
    TRows rows;
    std::string error;
    if (ReadHtmlTable(bytes, rows, error)) {
        // Each cell spans at most 256 columns, and each comes from at least a tag.
        size_t cells = 0;
        for (const auto& r : rows) cells += r.size();
        TARVEX_FUZZ_CHECK(cells <= Size * 256 && rows.size() <= Size, "a table larger than its tags allow");
    } else {
        TARVEX_FUZZ_CHECK(!error.empty() && rows.empty(), "a refused table without a reason");
    }
    for (const WideString& f : ReadUriList(bytes))
        TARVEX_FUZZ_CHECK(!f.empty() && f[0] == u'/', "a file that is no local path");
    const WideString text = FromDesktopText(bytes);
    TARVEX_FUZZ_CHECK(ToDesktopText(text) == ToDesktopText(Utf8ToWide(bytes)), "line ends that do not come back");
    TRows csv = ReadCsvRows(text);
    TARVEX_FUZZ_CHECK(ReadCsvRows(CsvOf(csv)) == csv, "our own CSV read back differs");
    for (auto& r : csv)
        for (WideString& cell : r) cell = Printable(cell);
    TRows again;
    if (!csv.empty()) {
        TARVEX_FUZZ_CHECK(ReadHtmlTable(HtmlTableOf(csv), again, error), "our own table refused");
        TRows want = csv;
        for (auto& r : want)
            for (WideString& cell : r) cell = AsHtmlKeepsIt(cell);
        TARVEX_FUZZ_CHECK(again == want, "our own table read back differs");
    }
    return 0;
}
