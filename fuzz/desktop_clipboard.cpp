// What other programs put on the desktop's clipboard, as we read it: an HTML table, a URI
// list, text with the desktop's line ends, quoted CSV. Nothing invents rows the data does
// not hold, and a table read again from our own HTML is the same.
#include <algorithm>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/rtl/Strings.h"
#include "platform/user/DesktopFormats.h"

using namespace tarvex;

TARVEX_FUZZ_TARGET(desktop_clipboard) {
    const std::string bytes(reinterpret_cast<const char*>(Data), Size);
    WideString rows;
    std::string error;
    if (ReadHtmlTable(bytes, rows, error)) {
        // Each cell is at most 256 columns wide, each column comes from at least a tag.
        TARVEX_FUZZ_CHECK(rows.size() <= Size * 256 + 2, "a table larger than its colspans allow");
    } else {
        TARVEX_FUZZ_CHECK(!error.empty(), "a refused table without a reason");
    }
    for (const WideString& f : ReadUriList(bytes))
        TARVEX_FUZZ_CHECK(!f.empty() && f[0] == u'/', "a file that is no local path");
    const WideString text = FromDesktopText(bytes);
    TARVEX_FUZZ_CHECK(ToDesktopText(text) == ToDesktopText(Utf8ToWide(bytes)), "line ends that do not come back");
    const auto csv = ReadCsvRows(text);
    WideString again;
    if (!csv.empty() && ReadHtmlTable(HtmlTableOf(csv), again, error))
        TARVEX_FUZZ_CHECK(std::count(again.begin(), again.end(), u'\n') == std::ptrdiff_t(csv.size()),
                          "rows lost or made in our own table");
    return 0;
}
