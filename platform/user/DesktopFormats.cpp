/*
 * Converts text, tables and file lists between the program's form, UTF-16 with CR LF line ends,
 * and the byte formats that desktop programs exchange. Tables are vectors of rows of cells, which
 * the CSV, tab text and HTML writers take and the CSV and HTML readers fill. HTML is first brought
 * to UTF-8 and parsed by libxml2; then Next walks the tree, while CellText and Span turn each cell
 * into text and columns. File lists are percent-encoded and decoded as UTF-8 bytes, not as
 * characters. The functions keep no state between calls apart from the one-time start of the
 * parser.
 */
#include "DesktopFormats.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "../rtl/Strings.h"

namespace tarvex {

// CR LF and a lone CR both become one LF, and an LF already there passes through: "a\r\nb\rc"
// gives "a\nb\nc".
std::string ToDesktopText(std::u16string_view Text) {
    WideString s;
    s.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == u'\r') {
            s += u'\n';
            if (i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
        } else {
            s += Text[i];
        }
    }
    return WideToUtf8(s);
}

WideString FromDesktopText(std::string_view Utf8) {
    const WideString t = Utf8ToWide(Utf8);
    WideString s;
    // The extra sixteenth is room for the CRs that are added; a text with more lines simply grows
    // further.
    s.reserve(t.size() + t.size() / 16);
    // Programs end their lines with LF, CR LF or (written on older systems) CR alone: each
    // is one line end here.
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u'\r' || t[i] == u'\n') {
            s += u"\r\n";
            // Without this skip, a CR LF pair would give two line ends.
            if (t[i] == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') ++i;
        } else {
            s += t[i];
        }
    }
    return s;
}

std::string ToLatin1(std::u16string_view Text) {
    std::string s;
    for (size_t i = 0; i < Text.size(); ++i) {
        const char16_t c = Text[i];
        if (c == u'\r') {
            s += '\n';
            if (i + 1 < Text.size() && Text[i + 1] == u'\n') ++i;
        } else {
            // Characters above 0xFF become a question mark, so a surrogate pair becomes two.
            s += c < 0x100 ? char(c) : '?';
        }
    }
    return s;
}

// A Latin-1 byte is its own code point, so those from 0x80 up become two UTF-8 bytes: 0xE9 gives
// 0xC3 0xA9. FromDesktopText then sets the line ends.
WideString FromLatin1(std::string_view Bytes) {
    std::string utf8;
    for (unsigned char c : Bytes) {
        if (c < 0x80) utf8 += char(c);
        else utf8 += char(0xC0 | (c >> 6)), utf8 += char(0x80 | (c & 0x3F));
    }
    return FromDesktopText(utf8);
}

// Separators and line ends inside quotes belong to the field, and a quote that is never closed
// takes in the rest of the text. An empty line gives a row with one empty field.
std::vector<std::vector<WideString>> ReadCsvRows(std::u16string_view Csv) {
    std::vector<std::vector<WideString>> rows;
    std::vector<WideString> row;
    WideString field;
    // any says that a row has been started, so a final line end does not add an empty row, while a
    // last line without one still counts.
    bool quoted = false, any = false;
    // A leading byte order mark would otherwise become part of the first field.
    for (size_t i = !Csv.empty() && Csv[0] == u'\uFEFF' ? 1 : 0; i < Csv.size(); ++i) {
        const char16_t c = Csv[i];
        any = true;
        if (quoted) {
            if (c != u'"') field += c;
            else if (i + 1 < Csv.size() && Csv[i + 1] == u'"') field += c, ++i;
            else quoted = false;
        } else if (c == u'"') {
            // A quote opens a quoted part in the middle of a field too: ab"c,d" reads as abc,d.
            quoted = true;
        } else if (c == u',') {
            row.push_back(std::move(field));
            // A string that has been moved from has no certain contents, so it is cleared before
            // it is used again.
            field.clear();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < Csv.size() && Csv[i + 1] == u'\n') ++i;
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (any) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

// Every field is quoted, so commas and line ends in it need no test; only quotes are doubled, and
// a"b is written as "a""b".
void AppendCsvField(WideString& Csv, std::u16string_view Field, bool Last) {
    Csv += u'"';
    for (char16_t c : Field) {
        if (c == u'"') Csv += u'"';
        Csv += c;
    }
    Csv += Last ? u"\"\r\n" : u"\",";
}

WideString CsvOf(const std::vector<std::vector<WideString>>& Rows) {
    WideString csv;
    for (const auto& row : Rows) {
        for (size_t i = 0; i < row.size(); ++i) AppendCsvField(csv, row[i], i + 1 == row.size());
        // A row without fields has no last field to end its line, so the line end is written here.
        // ReadCsvRows reads it back as one empty field.
        if (row.empty()) csv += u"\r\n";
    }
    return csv;
}

WideString TabTextOf(const std::vector<std::vector<WideString>>& Rows) {
    WideString text;
    for (const auto& row : Rows) {
        for (size_t i = 0; i < row.size(); ++i) text += (i ? u"\t" : u"") + row[i];
        text += u"\r\n";
    }
    return text;
}

std::string HtmlTableOf(const std::vector<std::vector<WideString>>& Rows) {
    std::string h = "<html><head><meta charset=\"utf-8\"></head><body><table>\n";
    for (const auto& row : Rows) {
        h += "<tr>";
        for (const WideString& cell : row) {
            h += "<td>";
            // This leaves LF as the only line end, so each one becomes a single <br>, which
            // CellText reads back as CR LF. Escaping byte by byte is sound because the bytes of
            // longer UTF-8 characters are all 0x80 or above.
            const std::string t = ToDesktopText(cell);
            for (char c : t) {
                switch (c) {
                    case '&': h += "&amp;"; break;
                    case '<': h += "&lt;"; break;
                    case '>': h += "&gt;"; break;
                    case '"': h += "&quot;"; break;
                    case '\n': h += "<br>"; break;
                    default: h += c;
                }
            }
            h += "</td>";
        }
        h += "</tr>\n";
    }
    h += "</table></body></html>\n";
    return h;
}

namespace {

// Word must be given in lower case, since only S is folded.
bool StartsWithNoCase(std::string_view S, size_t At, std::string_view Word) {
    if (At + Word.size() > S.size()) return false;
    for (size_t i = 0; i < Word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(S[At + i])) != Word[i]) return false;
    return true;
}

// UTF-16 (as some programs give text/html, with its byte order mark) becomes UTF-8; bytes
// that are no UTF-8 become U+FFFD, so the parser never guesses another encoding midway.
std::string Utf8Of(std::string_view Bytes) {
    // The mark 0xFF 0xFE means low byte first. An odd byte at the end is dropped.
    if (Bytes.size() >= 2 && uint8_t(Bytes[0]) == 0xFF && uint8_t(Bytes[1]) == 0xFE) {
        WideString w((Bytes.size() - 2) / 2, u'\0');
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = char16_t(uint8_t(Bytes[2 + 2 * i]) | (uint8_t(Bytes[3 + 2 * i]) << 8));
        return WideToUtf8(w);
    }
    return WideToUtf8(Utf8ToWide(Bytes));
}

// An exact comparison is enough, as the HTML parser stores element names in lower case.
bool IsElement(const xmlNode* N, const char* Name) {
    return N->type == XML_ELEMENT_NODE && N->name && std::strcmp(reinterpret_cast<const char*>(N->name), Name) == 0;
}

bool IsCell(const xmlNode* N) { return IsElement(N, "td") || IsElement(N, "th"); }

// The next node in document order below Top, stepping over the subtree of N when Skip.
const xmlNode* Next(const xmlNode* N, const xmlNode* Top, bool Skip) {
    // Without children to enter, the loop climbs until some ancestor has a next sibling, and gives
    // null on reaching Top. With a null Top the walk covers the rest of the document.
    if (!Skip && N->children) return N->children;
    for (; N && N != Top; N = N->parent)
        if (N->next) return N->next;
    return nullptr;
}

// A cell's text: the text of its nodes with white space joined into single spaces, a line
// break (<br>) a line break of the cell's (CR LF), a paragraph or an inner table's cell a
// space; scripts and styles are no text.
WideString CellText(const xmlNode* Cell) {
    std::string text;
    // White space is only noted here and written before the next visible character. So runs
    // collapse into one space, and none is left at the start of a line or the end of the cell.
    bool space = false;
    auto lineStart = [&text] { return text.empty() || text.back() == '\n'; };
    for (const xmlNode* n = Cell->children; n; ) {
        const bool hidden = IsElement(n, "script") || IsElement(n, "style");
        if (IsElement(n, "br")) {
            while (!text.empty() && text.back() == ' ') text.pop_back();
            // Spaces already written before the break were removed above, and a pending one is
            // dropped, so neither line has a stray space at the break.
            text += "\r\n";
            space = false;
        } else if (n->type == XML_ELEMENT_NODE &&
                   (IsElement(n, "p") || IsElement(n, "div") || IsElement(n, "tr") || IsCell(n))) {
            space = true;
        }
        if ((n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) && n->content) {
            for (const char* c = reinterpret_cast<const char*>(n->content); *c; ++c) {
                if (std::isspace(static_cast<unsigned char>(*c))) {
                    space = true;
                    continue;
                }
                if (space && !lineStart()) text += ' ';
                space = false;
                // A no-break space stands as a space of its own.
                if (uint8_t(c[0]) == 0xC2 && uint8_t(c[1]) == 0xA0) text += ' ', ++c;
                else text += *c;
            }
        }
        // The children of a script or style element are stepped over, so their text is not
        // collected.
        n = Next(n, Cell, hidden);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return Utf8ToWide(text);
}

// The columns a cell spans (colspan="3"), 1 to 256.
size_t Span(const xmlNode* Cell) {
    xmlChar* v = xmlGetProp(Cell, reinterpret_cast<const xmlChar*>("colspan"));
    if (!v) return 1;
    const std::string s(reinterpret_cast<const char*>(v));
    // xmlGetProp returns a copy that the caller must free; s has taken the text by now.
    xmlFree(v);
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return 1;
    // Four digits at most are read, so the number cannot overflow: "99999" reads as 9999 and is
    // held to 256, while "0" becomes 1.
    return std::clamp<size_t>(size_t(std::atoi(s.substr(i, 4).c_str())), 1, 256);
}

struct TDocFree {
    void operator()(xmlDoc* D) const { xmlFreeDoc(D); }
};

}  // namespace

// Reads the first table in document order. On failure Rows is empty and Error is set; a table
// without rows or cells succeeds with Rows empty.
bool ReadHtmlTable(std::string_view Bytes, std::vector<std::vector<WideString>>& Rows, std::string& Error) {
    Rows.clear();
    std::string html = Utf8Of(Bytes);
    // A zero byte would end the text early for code that reads C strings, as CellText does.
    std::erase(html, '\0');
    static std::once_flag init;
    std::call_once(init, [] { xmlInitParser(); });
    std::unique_ptr<xmlDoc, TDocFree> doc;
    // The parser takes its length as an int. Empty or larger input leaves doc null and ends in the
    // "no table" error. The encoding is fixed because the bytes are UTF-8 by now, whatever a meta
    // element in the page declares, and the parser may not load anything from the network.
    if (!html.empty() && html.size() <= size_t(INT_MAX))
        doc.reset(htmlReadMemory(html.data(), int(html.size()), nullptr, "UTF-8",
                                 HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                                     HTML_PARSE_IGNORE_ENC | HTML_PARSE_COMPACT));
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    const xmlNode* table = root;
    while (table && !IsElement(table, "table")) table = Next(table, nullptr, false);
    if (!table) {
        Error = "no table in the HTML (" + std::to_string(Bytes.size()) + " bytes)";
        return false;
    }
    // Its rows, in whatever sections; cells outside a row make one of their own. Tables inside
    // its cells are the cells' text.
    const xmlNode* row = nullptr;
    for (const xmlNode* n = table->children; n;) {
        const bool cell = IsCell(n);
        if (cell) {
            const xmlNode* owner = n->parent && IsElement(n->parent, "tr") ? n->parent : nullptr;
            // A cell whose tr was just met joins the row opened for it. Cells without a tr have a
            // null owner, so neighbours share one row, and one that follows a proper row starts a
            // new one.
            if (Rows.empty() || owner != row) Rows.emplace_back();
            row = owner;
            Rows.back().push_back(CellText(n));
            // A cell with colspan 3 is followed by two empty cells, which keeps later cells in
            // their columns.
            Rows.back().resize(Rows.back().size() + Span(n) - 1);
        } else if (IsElement(n, "tr")) {
            Rows.emplace_back();
            row = n;
        }
        // A cell's subtree has already been read by CellText, so its inner cells must not be
        // visited again as cells of this table.
        n = Next(n, table, cell || IsElement(n, "table"));
    }
    return true;
}

std::string UriListOf(const std::vector<WideString>& Files) {
    static const char hex[] = "0123456789ABCDEF";
    std::string list;
    for (const WideString& f : Files) {
        list += "file://";
        for (unsigned char c : WideToUtf8(f)) {
            if (std::isalnum(c) || std::strchr("/-._~", c)) list += char(c);
            else list += '%', list += hex[c >> 4], list += hex[c & 15];
        }
        list += "\r\n";
    }
    return list;
}

std::vector<WideString> ReadUriList(std::string_view List) {
    std::vector<WideString> files;
    size_t start = 0;
    while (start < List.size()) {
        size_t end = List.find('\n', start);
        if (end == std::string_view::npos) end = List.size();
        std::string_view line = List.substr(start, end - start);
        start = end + 1;
        // Lines may end in CR LF or LF alone.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#' || !StartsWithNoCase(line, 0, "file:")) continue;
        line.remove_prefix(5);
        // file:///path, file://localhost/path or file:/path; other hosts are not ours.
        if (line.substr(0, 2) == "//") {
            line.remove_prefix(2);
            const size_t slash = line.find('/');
            if (slash == std::string_view::npos) continue;
            const std::string_view host = line.substr(0, slash);
            if (!host.empty() && host != "localhost") continue;
            line.remove_prefix(slash);
        }
        if (line.empty() || line[0] != '/') continue;
        std::string path;
        for (size_t i = 0; i < line.size(); ++i) {
            auto v = [](char c) {
                return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            };
            // An escape is decoded only when two hex digits follow: "%4A" gives 4 * 16 + 10 = 74,
            // the letter J. Any other percent sign stays as it is.
            if (line[i] == '%' && i + 2 < line.size() && v(line[i + 1]) >= 0 && v(line[i + 2]) >= 0) {
                path += char(v(line[i + 1]) * 16 + v(line[i + 2]));
                i += 2;
            } else {
                path += line[i];
            }
        }
        // An escaped zero byte would cut the path short where it is used as a C string, so the
        // whole entry is dropped.
        if (path.find('\0') != std::string::npos) continue;
        // The conversion waits for the complete path because one character can be spread over
        // several escapes.
        files.push_back(Utf8ToWide(path));
    }
    return files;
}

}  // namespace tarvex
