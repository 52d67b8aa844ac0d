// The clipboard's formats as the desktop names and lays them out (X's text targets and the
// MIME types of the freedesktop conventions), and back. Desktop text is UTF-8 and ends its
// lines with LF alone; ours is UTF-16 with CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "UserTypes.h"

namespace tarvex {

// UTF-16 text with CR LF (or a lone CR) as UTF-8 with LF, and back: every line end another
// program writes (LF, CR LF or a lone CR) becomes CR LF.
std::string ToDesktopText(std::u16string_view Text);
WideString FromDesktopText(std::string_view Utf8);
// STRING is Latin-1: characters beyond it become '?'.
std::string ToLatin1(std::u16string_view Text);
WideString FromLatin1(std::string_view Bytes);

// Quoted CSV ("" for a quote, separators and line ends inside quotes) as rows of fields;
// rows end at CR LF, LF or CR, and a byte order mark before the first row is none of its text.
std::vector<std::vector<WideString>> ReadCsvRows(std::u16string_view Csv);
// One field of a row in our own CSV: always quoted, "" for a quote, then "," or, after the
// row's last field, CR LF. CsvOf writes rows so; TabTextOf joins them with TAB and CR LF.
void AppendCsvField(WideString& Csv, std::u16string_view Field, bool Last);
WideString CsvOf(const std::vector<std::vector<WideString>>& Rows);
WideString TabTextOf(const std::vector<std::vector<WideString>>& Rows);
// Rows of cells as an HTML table, each cell's text escaped, its line ends as <br>.
std::string HtmlTableOf(const std::vector<std::vector<WideString>>& Rows);

// The first table of an HTML document (read as a browser reads it, UTF-8 unless it starts
// with UTF-16's byte order mark) as rows of cells, each cell's text with its markup dropped,
// entities decoded and white space joined (a <br> becomes a line break, CR LF). A cell's colspan is
// filled with empty cells; tables inside a cell are its text. False, with Error saying what
// and where, when the document holds no table.
bool ReadHtmlTable(std::string_view Html, std::vector<std::vector<WideString>>& Rows, std::string& Error);

// Files as text/uri-list (file: URIs, percent-encoded, CR LF after each), and back: the
// local files of a list (comments and other schemes are left out).
std::string UriListOf(const std::vector<WideString>& Files);
std::vector<WideString> ReadUriList(std::string_view List);

}  // namespace tarvex
