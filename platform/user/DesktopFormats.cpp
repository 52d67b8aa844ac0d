#include "DesktopFormats.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "../rtl/Strings.h"

namespace tarvex {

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
    s.reserve(t.size() + t.size() / 16);
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == u'\n' && (i == 0 || t[i - 1] != u'\r')) s += u'\r';
        s += t[i];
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
            s += c < 0x100 ? char(c) : '?';
        }
    }
    return s;
}

WideString FromLatin1(std::string_view Bytes) {
    std::string utf8;
    for (unsigned char c : Bytes) {
        if (c < 0x80) utf8 += char(c);
        else utf8 += char(0xC0 | (c >> 6)), utf8 += char(0x80 | (c & 0x3F));
    }
    return FromDesktopText(utf8);
}

std::vector<std::vector<WideString>> ReadCsvRows(std::u16string_view Csv) {
    std::vector<std::vector<WideString>> rows;
    std::vector<WideString> row;
    WideString field;
    bool quoted = false, any = false;
    for (size_t i = 0; i < Csv.size(); ++i) {
        const char16_t c = Csv[i];
        any = true;
        if (quoted) {
            if (c != u'"') field += c;
            else if (i + 1 < Csv.size() && Csv[i + 1] == u'"') field += c, ++i;
            else quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row.push_back(std::move(field));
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

std::string HtmlTableOf(const std::vector<std::vector<WideString>>& Rows) {
    std::string h = "<html><head><meta charset=\"utf-8\"></head><body><table>\n";
    for (const auto& row : Rows) {
        h += "<tr>";
        for (const WideString& cell : row) {
            h += "<td>";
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

bool StartsWithNoCase(std::string_view S, size_t At, std::string_view Word) {
    if (At + Word.size() > S.size()) return false;
    for (size_t i = 0; i < Word.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(S[At + i])) != Word[i]) return false;
    return true;
}

void AppendCodePoint(std::string& Out, uint32_t C) {
    if (C == 0 || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) C = 0xFFFD;
    if (C < 0x80) {
        Out += char(C);
    } else if (C < 0x800) {
        Out += char(0xC0 | (C >> 6));
        Out += char(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
        Out += char(0xE0 | (C >> 12));
        Out += char(0x80 | ((C >> 6) & 0x3F));
        Out += char(0x80 | (C & 0x3F));
    } else {
        Out += char(0xF0 | (C >> 18));
        Out += char(0x80 | ((C >> 12) & 0x3F));
        Out += char(0x80 | ((C >> 6) & 0x3F));
        Out += char(0x80 | (C & 0x3F));
    }
}

// An entity at S[At] ('&'): appends what it stands for and answers its length; 0 when it is
// none we know (the '&' then stands for itself).
size_t Entity(std::string_view S, size_t At, std::string& Out) {
    static const std::pair<std::string_view, uint32_t> named[] = {
        {"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}, {"nbsp;", ' '}};
    for (const auto& [name, code] : named)
        if (S.substr(At + 1, name.size()) == name) {
            AppendCodePoint(Out, code);
            return name.size() + 1;
        }
    if (At + 2 >= S.size() || S[At + 1] != '#') return 0;
    size_t i = At + 2;
    const bool hex = S[i] == 'x' || S[i] == 'X';
    if (hex) ++i;
    uint32_t code = 0;
    size_t digits = 0;
    for (; i < S.size() && digits < 8; ++i, ++digits) {
        const char c = S[i];
        int v = c >= '0' && c <= '9' ? c - '0' : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10 : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0) break;
        code = code * (hex ? 16 : 10) + uint32_t(v);
    }
    if (digits == 0) return 0;
    if (i < S.size() && S[i] == ';') ++i;
    AppendCodePoint(Out, code == 0xA0 ? ' ' : code);
    return i - At;
}

// The value of a tag's attribute (colspan="3"), or empty.
std::string Attribute(std::string_view Tag, std::string_view Name) {
    for (size_t i = 0; i + Name.size() < Tag.size(); ++i) {
        if (!StartsWithNoCase(Tag, i, Name) || (i > 0 && std::isalnum(static_cast<unsigned char>(Tag[i - 1]))))
            continue;
        size_t j = i + Name.size();
        while (j < Tag.size() && Tag[j] == ' ') ++j;
        if (j >= Tag.size() || Tag[j] != '=') continue;
        ++j;
        while (j < Tag.size() && Tag[j] == ' ') ++j;
        std::string v;
        const char quote = j < Tag.size() && (Tag[j] == '"' || Tag[j] == '\'') ? Tag[j++] : 0;
        while (j < Tag.size() && (quote ? Tag[j] != quote : !std::isspace(static_cast<unsigned char>(Tag[j])) && Tag[j] != '>'))
            v += Tag[j++];
        return v;
    }
    return {};
}

// UTF-16 (as some programs give text/html, with its byte order mark) becomes UTF-8.
std::string Utf8Of(std::string_view Bytes) {
    if (Bytes.size() >= 2 && uint8_t(Bytes[0]) == 0xFF && uint8_t(Bytes[1]) == 0xFE) {
        WideString w((Bytes.size() - 2) / 2, u'\0');
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = char16_t(uint8_t(Bytes[2 + 2 * i]) | (uint8_t(Bytes[3 + 2 * i]) << 8));
        return WideToUtf8(w);
    }
    return std::string(Bytes);
}

}  // namespace

bool ReadHtmlTable(std::string_view Bytes, WideString& Rows, std::string& Error) {
    Rows.clear();
    const std::string html = Utf8Of(Bytes);
    const std::string_view s = html;
    std::string out, cell;
    int depth = 0;              // tables open; only the outermost one's cells count
    bool inRow = false, inCell = false, found = false, space = false;
    size_t cellsInRow = 0, span = 1;
    auto endCell = [&] {
        if (!inCell) return;
        while (!cell.empty() && cell.back() == ' ') cell.pop_back();
        if (cellsInRow++) out += '\t';
        out += cell;
        for (size_t k = 1; k < span; ++k, ++cellsInRow) out += '\t';
        cell.clear();
        inCell = false;
    };
    auto endRow = [&] {
        endCell();
        if (inRow) out += "\r\n";
        inRow = false;
        cellsInRow = 0;
    };
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<') {
            if (s.substr(i, 4) == "<!--") {
                const size_t e = s.find("-->", i + 4);
                i = e == std::string_view::npos ? s.size() : e + 3;
                continue;
            }
            const size_t e = s.find('>', i);
            if (e == std::string_view::npos) break;
            const std::string_view tag = s.substr(i + 1, e - i - 1);
            i = e + 1;
            const bool closing = !tag.empty() && tag[0] == '/';
            size_t n = closing ? 1 : 0;
            std::string name;
            while (n < tag.size() && std::isalnum(static_cast<unsigned char>(tag[n])))
                name += char(std::tolower(static_cast<unsigned char>(tag[n++])));
            if (name == "script" || name == "style") {
                if (!closing) {
                    const size_t end = s.find("</", i);
                    i = end == std::string_view::npos ? s.size() : end;
                }
                continue;
            }
            if (name == "table") {
                if (!closing) {
                    found = true;
                    if (++depth > 1) space = true;
                } else if (depth > 0 && --depth == 0) {
                    endRow();
                    break;
                }
                continue;
            }
            if (depth != 1) {
                if (inCell && (name == "br" || name == "p" || name == "div" || name == "td" || name == "th" ||
                               name == "tr"))
                    space = true;
                continue;
            }
            if (name == "tr") {
                endRow();
                inRow = !closing;
            } else if (name == "td" || name == "th") {
                endCell();
                if (!closing) {
                    if (!inRow) inRow = true;
                    inCell = true;
                    space = false;
                    const std::string c = Attribute(tag, "colspan");
                    span = 1;
                    if (!c.empty() && std::isdigit(static_cast<unsigned char>(c[0])))
                        span = std::clamp<size_t>(size_t(std::atoi(c.substr(0, 4).c_str())), 1, 256);
                }
            } else if (inCell && (name == "br" || name == "p" || name == "div")) {
                space = true;
            }
            continue;
        }
        if (!inCell) {
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            space = true;
            ++i;
            continue;
        }
        if (space && !cell.empty()) cell += ' ';
        space = false;
        if (c == '&') {
            std::string decoded;
            if (const size_t n = Entity(s, i, decoded)) {
                for (char& d : decoded)
                    if (d == '\t' || d == '\r' || d == '\n') d = ' ';
                cell += decoded;
                i += n;
                continue;
            }
        }
        cell += char(c);
        ++i;
    }
    endRow();
    if (!found) {
        Error = "no table in the HTML (" + std::to_string(Bytes.size()) + " bytes)";
        return false;
    }
    Rows = Utf8ToWide(out);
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
            if (line[i] == '%' && i + 2 < line.size() && v(line[i + 1]) >= 0 && v(line[i + 2]) >= 0) {
                path += char(v(line[i + 1]) * 16 + v(line[i + 2]));
                i += 2;
            } else {
                path += line[i];
            }
        }
        if (path.find('\0') != std::string::npos) continue;
        files.push_back(Utf8ToWide(path));
    }
    return files;
}

}  // namespace tarvex
