// The clipboard's formats as the desktop names and lays them out (X's text targets and the
// MIME types of the freedesktop conventions), and back. Desktop text is UTF-8 and ends its
// lines with LF alone; ours is UTF-16 with CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "UserTypes.h"

namespace tarvex {

// UTF-16 text with CR LF (or a lone CR) as UTF-8 with LF, and back: LF alone becomes CR LF.
std::string ToDesktopText(std::u16string_view Text);
WideString FromDesktopText(std::string_view Utf8);
// STRING is Latin-1: characters beyond it become '?'.
std::string ToLatin1(std::u16string_view Text);
WideString FromLatin1(std::string_view Bytes);

// Quoted CSV ("" for a quote, separators and line ends inside quotes) as rows of fields.
std::vector<std::vector<WideString>> ReadCsvRows(std::u16string_view Csv);
// Rows of cells as an HTML table, each cell's text escaped, its line ends as <br>.
std::string HtmlTableOf(const std::vector<std::vector<WideString>>& Rows);

// The first table of an HTML document as tab-separated rows, CR LF after each row, each
// cell's text with its markup dropped, entities decoded and white space joined (a <br>
// becomes a space: a line end would start a new row). A cell's colspan is filled with empty
// cells. False, with Error saying what and where, when the document holds no table.
bool ReadHtmlTable(std::string_view Html, WideString& Rows, std::string& Error);

// Files as text/uri-list (file: URIs, percent-encoded, CR LF after each), and back: the
// local files of a list (comments and other schemes are left out).
std::string UriListOf(const std::vector<WideString>& Files);
std::vector<WideString> ReadUriList(std::string_view List);

}  // namespace tarvex
