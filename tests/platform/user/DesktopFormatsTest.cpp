// The desktop's clipboard formats made from ours and read back: line ends at the edge, the
// HTML table of a cell block, a spreadsheet's HTML table, file lists as URI lists.
#include <gtest/gtest.h>

#include "platform/user/DesktopFormats.h"

using namespace tarvex;

namespace {

// Runs the converters on fixed inputs and compares whole results, in several cases in both
// directions. Cell blocks pass through rows of wide strings: ReadCsvRows makes them from CSV,
// HtmlTableOf and TabTextOf write them out, and ReadHtmlTable turns HTML back into them. The
// refusal test also pins the error text and the empty result. Each test builds its own inputs, so
// no order between them is needed.
TEST(DesktopText, LineEndsTurnAtTheDesktopsEdge) {
    struct TCase {
        WideString Ours;
        std::string Desktop;
    };
    const TCase cases[] = {
        {u"8765.25\t1111\r\n2\t3\r\n", "8765.25\t1111\n2\t3\n"},
        {u"中文\r\n", "中文\n"},
        {u"no end", "no end"},
    };
    // Both directions must match, so a text here may hold only CR LF line ends: a lone CR or LF
    // would come back as CR LF and differ from the original.
    for (const TCase& c : cases) {
        EXPECT_EQ(ToDesktopText(c.Ours), c.Desktop);
        EXPECT_EQ(FromDesktopText(c.Desktop), c.Ours);
    }
    // Whatever line ends another program writes, each comes in as one CR LF: CR LF stays one,
    // a lone CR (older systems' text) is one too; a lone CR goes out as LF.
    EXPECT_EQ(FromDesktopText("a\r\nb\n"), u"a\r\nb\r\n");
    EXPECT_EQ(FromDesktopText("a\tb\rc\td\r"), u"a\tb\r\nc\td\r\n");
    // Two equal line ends in a row are two breaks, so an empty line survives; CR LF CR LF must
    // give two breaks, not four.
    EXPECT_EQ(FromDesktopText("a\r\rb\n\nc\r\n\r\n"), u"a\r\n\r\nb\r\n\r\nc\r\n\r\n");
    EXPECT_EQ(FromLatin1("\xe9\r1"), u"é\r\n1");
    EXPECT_EQ(ToDesktopText(u"a\rb"), "a\nb");
    // 中 has no Latin-1 byte and goes out as a question mark, while é is the single byte E9.
    EXPECT_EQ(ToLatin1(u"é中\r\n"), "\xe9?\n");
    EXPECT_EQ(FromLatin1("\xe9\n"), u"é\r\n");
}

using TRows = std::vector<std::vector<WideString>>;

TEST(DesktopHtml, ACellBlockGoesOutAsATableAndComesBackAsRows) {
    const auto rows = ReadCsvRows(u"\"8765.25\",\"1111\"\r\n\"a<b & \"\"c\"\"\",\"two\r\nlines\"\r\n");
    ASSERT_EQ(rows.size(), 2u);
    // Inside quotes a doubled quote is one quote and CR LF belongs to the cell, so the input holds
    // two rows although it has three line breaks.
    EXPECT_EQ(rows[1], (std::vector<WideString>{u"a<b & \"c\"", u"two\r\nlines"}));
    EXPECT_EQ(ReadCsvRows(CsvOf(rows)), rows);
    // Tab text has no quoting: the break inside the last cell goes out bare, so these two rows
    // read as three lines. That is why only the CSV and the HTML are read back here.
    EXPECT_EQ(TabTextOf(rows), u"8765.25\t1111\r\na<b & \"c\"\ttwo\r\nlines\r\n");
    const std::string html = HtmlTableOf(rows);
    EXPECT_NE(html.find("<tr><td>a&lt;b &amp; &quot;c&quot;</td><td>two<br>lines</td></tr>"), std::string::npos) << html;
    TRows back;
    std::string error;
    ASSERT_TRUE(ReadHtmlTable(html, back, error)) << error;
    EXPECT_EQ(back, rows) << "a cell's line break did not come back";
}

TEST(DesktopHtml, ASpreadsheetsTableArrivesAsRowsOfCells) {
    struct TCase {
        const char* What;
        std::string Html;
        TRows Rows;
    };
    // Colspan 2 adds an empty cell after x, so y stays in the third column. Inputs with zero bytes
    // give their length, because a string made from a bare literal would end at the first zero;
    // recount it when changing such a case.
    const TCase cases[] = {
        {"markup inside cells, entities, spaces",
         "<html><body><!-- <table><tr><td>no</td></tr></table> --><TABLE border=1><tr><TD><b>8765.25</b></td>"
         "<td>  11&#49;1 </td></tr>\n<tr><th>&lt;&#x4e2d;&gt;</th><td>a&nbsp;b</td></tr></TABLE>",
         {{u"8765.25", u"1111"}, {u"<中>", u"a b"}}},
        {"colspan keeps the columns", "<table><tr><td colspan=\"2\">x</td><td>y</td></tr><tr><td>1</td><td>2</td><td>3</td></tr></table>",
         {{u"x", u"", u"y"}, {u"1", u"2", u"3"}}},
        {"a table inside a cell is its text", "<table><tr><td>a<table><tr><td>b</td></tr></table></td></tr></table>",
         {{u"a b"}}},
        {"cut short", "<table><tr><td>a</td><td>b", {{u"a", u"b"}}},
        {"UTF-16 with its mark", std::string("\xff\xfe<\0t\0a\0b\0l\0e\0>\0<\0t\0d\0>\0-N<\0/\0t\0d\0>\0", 34), {{u"中"}}},
        {"script and style are not text", "<table><tr><td><style>p{}</style>v<script>x<y</script></td></tr></table>", {{u"v"}}},
        {"a quote is a character", "<table><tr><td>x</td><td>y</td></tr><tr><td>\"中文</td><td>a</td></tr></table>",
         {{u"x", u"y"}, {u"\"中文", u"a"}}},
        {"one column is still cells", "<table><tr><td>a</td></tr><tr><td>Zz</td></tr><tr><td>中文</td></tr></table>",
         {{u"a"}, {u"Zz"}, {u"中文"}}},
        {"a > inside a quoted attribute", "<table><tr><td title=\"a > b\">a</td><td class='x>y'>b</td></tr></table>",
         {{u"a", u"b"}}},
        {"a script holding </", "<table><tr><td>v <script>if (a</b) x(\"</td>\");</script> w</td></tr></table>",
         {{u"v w"}}},
        {"a line break is one in the cell, spaces around it dropped",
         "<table><tr><td>two <br> lines<BR/>and<br>\n  more</td><td><p>a</p><div>b</div></td></tr></table>",
         {{u"two\r\nlines\r\nand\r\nmore", u"a b"}}},
        {"named entities", "<table><tr><td>caf&eacute; &copy; &hellip;&ndash;&euro;</td></tr></table>",
         {{u"café © …–€"}}},
        {"null bytes dropped", std::string("\0<table><tr><td>a\0b</td>\0<td>c</td></tr></table>", 48), {{u"ab", u"c"}}},
        {"bytes that are no UTF-8", "<table><tr><td>a\xff\xfe" "b</td><td>中</td></tr></table>", {{u"a\uFFFD\uFFFDb", u"中"}}},
        {"an encoding the document names is not followed",
         "<meta charset=\"iso-8859-1\"><table><tr><td>中文</td></tr></table>", {{u"中文"}}},
    };
    for (const TCase& c : cases) {
        TRows rows;
        std::string error;
        // EXPECT rather than ASSERT lets the remaining cases run after one fails, and What names
        // the failing one.
        EXPECT_TRUE(ReadHtmlTable(c.Html, rows, error)) << c.What << ": " << error;
        EXPECT_EQ(rows, c.Rows) << c.What;
    }
}

TEST(DesktopHtml, AnHtmlWithoutATableIsRefusedWithAReason) {
    // An escaped tag is only text, and a table inside a comment does not count.
    for (const std::string& html : {std::string("<p>just text</p>"), std::string("&lt;table&gt;</p>"),
                                    std::string("<!-- <table> -->..."), std::string(16, '\0')}) {
        TRows rows;
        std::string error;
        EXPECT_FALSE(ReadHtmlTable(html, rows, error));
        // The size is that of the input as given: sixteen zero bytes are reported as 16.
        EXPECT_EQ(error, "no table in the HTML (" + std::to_string(html.size()) + " bytes)");
        EXPECT_TRUE(rows.empty());
    }
}

TEST(DesktopUriList, FilesGoOutAsFileUrisAndOnlyLocalFilesComeBack) {
    const std::vector<WideString> files{u"/tmp/a b/中.txt", u"/x%y"};
    const std::string list = UriListOf(files);
    // The path is escaped byte by byte in UTF-8, so 中 becomes three escapes. The percent sign is
    // escaped too, or x%y could not be read back unchanged.
    EXPECT_EQ(list, "file:///tmp/a%20b/%E4%B8%AD.txt\r\nfile:///x%25y\r\n");
    EXPECT_EQ(ReadUriList(list), files);
    // An empty host and localhost both mean this machine; another host, another scheme and a name
    // with an encoded zero byte are dropped without failing the rest. Lines ending in a bare LF
    // are read as well.
    EXPECT_EQ(ReadUriList("# comment\nfile://localhost/etc/x\nfile://other/etc/y\nhttp://a/b\nfile:/z\nfile:///n%00ul\n"),
              (std::vector<WideString>{u"/etc/x", u"/z"}));
}

}  // namespace
