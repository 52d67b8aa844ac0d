// The rich text reader, case by case: code pages, Unicode escapes, binary data, every
// attribute, numbering, links, kept pictures and objects, tables, damage.
#include <functional>

#include "RichTestUtil.h"

namespace tarvex {
namespace {

using test::ReadDoc;

// Feeds small rich text strings to the reader and compares the text and formats that come out.
// Most inputs stand in a table of cases that one loop runs: each is read into a document, its text
// compared as UTF-8, and its own check called if it has one. Separate tests cover font code pages,
// with a round trip through the writer, as well as very deep nesting, refused data, the length
// limit, two-character paragraph ends and damaged input.
struct TCase {
    const char* Name;
    // A string with a length, since one case holds NUL bytes inside its picture data.
    std::string Rtf;
    std::string Text;   // UTF-8, paragraph ends as CR
    // Left empty, by nullptr, where the text alone is the point of the case.
    std::function<void(const TRichDocument&)> Check;
};

// Opens the document's group and leaves it open, so a case has to supply the closing brace itself
// unless it tests missing data. Font 0 is 宋体 with character set 134 and font 1 is Arial; a case
// about font tables passes its own.
std::string Hdr(std::string_view Fonts = "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fswiss\\fcharset0 Arial;}}") {
    // The empty first colour entry is number 0, the automatic colour, so \cf1 is red and \cf2 is
    // blue. \deff0 makes font 0 the one used where a case names none.
    return "{\\rtf1\\ansi\\ansicpg936\\deff0" + std::string(Fonts) + "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
}

const TRichCharFormat& F(const TRichDocument& D, int I) { return D.FormatAt(I); }

std::vector<TCase> Cases() {
    // Makes the check for a two-character text whose first character has the effect and whose
    // second has it switched off again. The bit is captured by value, because the check runs after
    // this function has returned.
    auto effect = [](DWORD Bit) {
        return [Bit](const TRichDocument& d) {
            EXPECT_TRUE(F(d, 0).Effects & Bit);
            EXPECT_FALSE(F(d, 1).Effects & Bit);
        };
    };
    return {
        {"gbk under charset 134", Hdr() + "\\f0 \\'d6\\'d0\\'ce\\'c4}", "中文",
         [](const TRichDocument& d) { EXPECT_EQ(F(d, 0).Face, u"宋体"); EXPECT_EQ(F(d, 0).CharSet, 134); }},
        {"gbk through the default code page", "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Arial;}}\\f0 \\'d6\\'d0}", "中", nullptr},
        {"western without a code page", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 caf\\'e9}", "café", nullptr},
        {"big5 under charset 136", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0 \\'a4\\'a4}", "中", nullptr},
        {"shift-jis under charset 128", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'93\\'fa}", "日", nullptr},
        {"a backslash stays one in a Korean (Johab) font, whose byte 0x5C is the won sign",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset130 Gulim;}}\\f0 a\\\\b\\'5cc\\u92?}", "a\\b\u20a9c\\",
         [](const TRichDocument& d) {
             // The backslash and the won sign have to stay apart in the written form as well,
             // though byte 0x5C stands for the won sign in this font's code page.
             const std::string rtf = test::WriteDoc(d);
             EXPECT_EQ(ReadDoc(rtf).Text(), d.Text()) << rtf;
         }},
        {"an escaped backslash as the second byte of a double-byte character",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'95\\\\x\\\\}", "表x\\", nullptr},
        {"trail byte as a literal", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0 \\'a4@}", "一", nullptr},
        {"unicode with one fallback", Hdr() + "\\uc1\\u20013?x}", "中x", nullptr},
        {"unicode with two fallback bytes", Hdr() + "\\f0\\uc2\\u20013\\'d6\\'d0x}", "中x", nullptr},
        {"unicode without fallback", Hdr() + "\\uc0\\u20013x}", "中x", nullptr},
        {"negative unicode", Hdr() + "\\u-3913?\\u-10179?\\u-8704?}", "\uf0b7\U0001F600", nullptr},
        {"fallback skip stops at a group", Hdr() + "{\\uc5\\u20013 a}b}", "中b", nullptr},
        {"binary data is skipped in text", Hdr() + "ab\\bin4 {}\\xcd}", "abcd", nullptr},
        {"binary picture data keeps NUL and braces",
         Hdr() + "a{\\pict\\pngblip\\picwgoal300\\pichgoal150\\bin5 " + std::string("\0{}}\0", 5) + "}b}", "a\uFFFCb",
         [](const TRichDocument& d) {
             // Ends the check when no object was read, as the lines below use the first one.
             ASSERT_EQ(d.Objects().size(), 1u);
             // The single space after \bin5 ends the keyword; exactly the next five bytes are
             // data, so the braces among them open and close nothing.
             EXPECT_EQ(d.Objects()[0].second->PictData, std::string("\0{}}\0", 5));
             EXPECT_EQ(d.Objects()[0].second->WidthTwips, 300);
             EXPECT_EQ(d.Objects()[0].second->Rtf.substr(0, 13), "{\\pict\\pngbli");
             // The kept source ends with the picture's own brace, and the "b" after it is document
             // text again.
             EXPECT_EQ(d.Objects()[0].second->Rtf.back(), '}');
         }},
        {"bold", Hdr() + "\\b a\\b0 b}", "ab", effect(CFE_BOLD)},
        {"italic", Hdr() + "\\i a\\i0 b}", "ab", effect(CFE_ITALIC)},
        {"strike", Hdr() + "\\strike a\\strike0 b}", "ab", effect(CFE_STRIKEOUT)},
        {"hidden", Hdr() + "\\v a\\v0 b}", "ab", effect(CFE_HIDDEN)},
        {"protected", Hdr() + "\\protect a\\protect0 b}", "ab", effect(CFE_PROTECTED)},
        {"all capitals", Hdr() + "\\caps a\\caps0 b}", "ab", effect(CFE_ALLCAPS)},
        {"small capitals", Hdr() + "\\scaps a\\scaps0 b}", "ab", effect(CFE_SMALLCAPS)},
        {"outline", Hdr() + "\\outl a\\outl0 b}", "ab", effect(CFE_OUTLINE)},
        {"shadow", Hdr() + "\\shad a\\shad0 b}", "ab", effect(CFE_SHADOW)},
        {"emboss", Hdr() + "\\embo a\\embo0 b}", "ab", effect(CFE_EMBOSS)},
        {"imprint", Hdr() + "\\impr a\\impr0 b}", "ab", effect(CFE_IMPRINT)},
        {"revised", Hdr() + "\\revised a\\revised0 b}", "ab", effect(CFE_REVISED)},
        {"disabled", Hdr() + "\\disabled a\\disabled0 b}", "ab", effect(CFE_DISABLED)},
        {"subscript", Hdr() + "\\sub a\\nosupersub b}", "ab", effect(CFE_SUBSCRIPT)},
        {"superscript", Hdr() + "\\super a\\nosupersub b}", "ab", effect(CFE_SUPERSCRIPT)},
        {"underline kinds", Hdr() + "\\ul a\\ulw b\\uldb c\\uld d\\ulwave e\\ulnone f}", "abcdef",
         [](const TRichDocument& d) {
             for (int i = 0; i < 5; ++i) {
                 EXPECT_TRUE(F(d, i).Effects & CFE_UNDERLINE);
                 // The five keywords stand in the order of their type numbers, so the character at
                 // index 0 has type 1 and the one at 4 has type 5.
                 EXPECT_EQ(F(d, i).UnderlineType, i + 1);
             }
             EXPECT_FALSE(F(d, 5).Effects & CFE_UNDERLINE);
         }},
        {"sizes offsets spacing kerning", Hdr() + "\\fs30\\up6\\expndtw40\\kerning8 a\\dn4 b}", "ab",
         [](const TRichDocument& d) {
             EXPECT_EQ(F(d, 0).Height, 300);
             EXPECT_EQ(F(d, 0).Offset, 60);
             // \dn4 replaces the raised offset instead of adding to it, which would have given 20.
             EXPECT_EQ(F(d, 1).Offset, -40);
             EXPECT_EQ(F(d, 0).Spacing, 40);
             EXPECT_EQ(F(d, 0).Kerning, 80);
         }},
        {"colours and highlight", Hdr() + "\\cf1\\highlight2 a\\cf0\\highlight0 b}", "ab",
         [](const TRichDocument& d) {
             EXPECT_EQ(F(d, 0).TextColor, RGB(255, 0, 0));
             EXPECT_FALSE(F(d, 0).Effects & CFE_AUTOCOLOR);
             EXPECT_EQ(F(d, 0).BackColor, RGB(0, 0, 255));
             // Colour 0 brings back the automatic flag, for the text as for the background.
             EXPECT_TRUE(F(d, 1).Effects & CFE_AUTOCOLOR);
             EXPECT_TRUE(F(d, 1).Effects & CFE_AUTOBACKCOLOR);
         }},
        {"language style author animation", Hdr() + "\\lang2052\\cs3\\revauth2\\animtext4 a}", "a",
         [](const TRichDocument& d) {
             EXPECT_EQ(F(d, 0).Lcid, 2052u);
             EXPECT_EQ(F(d, 0).Style, 3);
             EXPECT_EQ(F(d, 0).RevAuthor, 2);
             EXPECT_EQ(F(d, 0).Animation, 4);
         }},
        {"fonts from a table without groups",
         "{\\rtf1\\ansi\\ansicpg936{\\fonttbl\\f0\\fswiss\\fprq2 Arial;\\f1\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}\\f1 x\\f0 y}", "xy",
         [](const TRichDocument& d) {
             // The second font's entry starts right after the semicolon that ends the first,
             // without braces to part them; using \f1 before \f0 shows that both were stored under
             // their own numbers.
             EXPECT_EQ(F(d, 0).Face, u"宋体");
             EXPECT_EQ(F(d, 1).Face, u"Arial");
             // The family from \fswiss, 0x20, joined with the pitch from \fprq2, 2.
             EXPECT_EQ(F(d, 1).PitchAndFamily, 0x22);
         }},
        {"plain resets to the default font", Hdr() + "\\f1\\b x\\plain y}", "xy",
         [](const TRichDocument& d) {
             EXPECT_EQ(F(d, 1).Face, u"宋体");
             EXPECT_FALSE(F(d, 1).Effects & CFE_BOLD);
             // Without \fs the size is 24 half points, which is 240 twips.
             EXPECT_EQ(F(d, 1).Height, 240);
         }},
        {"paragraph properties", Hdr() + "\\pard\\qc\\fi-360\\li720\\ri100\\sb120\\sa240\\s2\\outlinelevel1 a\\par\\pard\\qj\\sl360\\slmult1 b\\par\\pard\\sl-300\\slmult0 c}",
         "a\rb\rc", [](const TRichDocument& d) {
             const TRichParaFormat& p = d.ParaFormat(0);
             EXPECT_EQ(p.Alignment, PFA_CENTER);
             // The first line starts at \li plus \fi, 720 - 360 = 360.
             EXPECT_EQ(p.StartIndent, 360);
             // The distance from the first line to the others is \fi with its sign turned, so the
             // other lines stand at 360 + 360 = 720, the \li given.
             EXPECT_EQ(p.Offset, 360);
             EXPECT_EQ(p.RightIndent, 100);
             EXPECT_EQ(p.SpaceBefore, 120);
             EXPECT_EQ(p.SpaceAfter, 240);
             EXPECT_EQ(p.Style, 2);
             EXPECT_EQ(p.OutlineLevel, 1);
             EXPECT_EQ(d.ParaFormat(1).Alignment, PFA_JUSTIFY);
             // With \slmult1 a line is 240, so 360 is one and a half lines, which has a rule of
             // its own.
             EXPECT_EQ(d.ParaFormat(1).LineSpacingRule, 1);
             // A negative \sl means an exact height: the sign selects the rule and only the
             // amount, 300, is stored.
             EXPECT_EQ(d.ParaFormat(2).LineSpacingRule, 4);
             EXPECT_EQ(d.ParaFormat(2).LineSpacing, 300);
         }},
        {"tab stops with alignment and leaders", Hdr() + "\\pard\\tx720\\tqr\\tldot\\tx2000\\tb3000 a\\tab b}", "a\tb",
         [](const TRichDocument& d) {
             const TRichParaFormat& p = d.ParaFormat(0);
             ASSERT_EQ(p.TabCount, 3);
             EXPECT_EQ(p.Tabs[0], 720);
             // \tqr and \tldot apply to the next stop only: 2000 has the right alignment and the
             // dots, while 720 before it and the bar at 3000 after it have no leader.
             EXPECT_EQ(p.Tabs[1], 2000 | (2 << 24) | (1 << 28));
             EXPECT_EQ(p.Tabs[2], 3000 | (4 << 24));
         }},
        {"bullets", Hdr() + "\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li360 item\\par}", "item",
         [](const TRichDocument& d) { EXPECT_EQ(d.ParaFormat(0).Numbering, PFN_BULLET); }},
        {"numbers with a start and a period",
         Hdr() + "\\pard{\\pntext 3.\\tab}{\\*\\pn\\pnlvlbody\\pnindent120\\pnstart3\\pndec{\\pntxta.}}one\\par{\\pntext 4.\\tab}two}", "one\rtwo",
         [](const TRichDocument& d) {
             // The \pntext groups hold labels for readers without numbering; they are skipped, so
             // "3." is not part of the text.
             EXPECT_EQ(d.ParaFormat(0).Numbering, PFN_ARABIC);
             EXPECT_EQ(d.ParaFormat(0).NumberingStart, 3);
             EXPECT_EQ(d.ParaFormat(0).NumberingTab, 120);
             EXPECT_EQ(d.ParaFormat(0).NumberingStyle, PFNS_PERIOD);
             // The second paragraph has no \pard, so it keeps the numbering, and its label is
             // counted on from the start of 3.
             EXPECT_EQ(ParagraphLabel(d, 1), u"4.");
         }},
        {"enclosed roman numbers", Hdr() + "\\pard{\\*\\pn\\pnlvlbody\\pnucrm{\\pntxtb (}{\\pntxta )}}x}", "x",
         [](const TRichDocument& d) {
             EXPECT_EQ(d.ParaFormat(0).Numbering, PFN_UCROMAN);
             // The opening parenthesis comes from \pntxtb and the closing one from \pntxta; both
             // are needed for this style.
             EXPECT_EQ(d.ParaFormat(0).NumberingStyle, PFNS_PARENS);
             EXPECT_EQ(ParagraphLabel(d, 0), u"(I)");
         }},
        {"hyperlink field", Hdr() + "go {\\field{\\*\\fldinst{HYPERLINK \"http://a.cn\"}}{\\fldrslt{\\ul\\cf2 here}}} now}",
         "go HYPERLINK \"http://a.cn\"here now", [](const TRichDocument& d) {
             // "go " takes the indices 0 to 2, the hidden instruction 3 to 25 and "here" 26 to 29,
             // so 31 is the first letter of "now", outside the field.
             EXPECT_FALSE(F(d, 0).Link());
             EXPECT_TRUE(F(d, 3).Link());
             EXPECT_TRUE(F(d, 3).Hidden());
             EXPECT_TRUE(F(d, 26).Link());
             EXPECT_FALSE(F(d, 26).Hidden());
             EXPECT_TRUE(F(d, 26).Effects & CFE_UNDERLINE);
             EXPECT_FALSE(F(d, 31).Link());
         }},
        {"other fields keep only their result", Hdr() + "p{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}.}", "p7.",
         [](const TRichDocument& d) { EXPECT_FALSE(F(d, 1).Link()); }},
        {"objects are kept as they were read",
         Hdr() + "x{\\object\\objemb{\\*\\objclass Paint}\\objw600\\objh300{\\*\\objdata 0102}{\\result{\\pict\\dibitmap0\\picw1\\pich1 28000000}}}y}",
         "x\uFFFCy", [](const TRichDocument& d) {
             ASSERT_EQ(d.Objects().size(), 1u);
             const TRichObject& o = *d.Objects()[0].second;
             // The whole group is kept word for word, with its class, data and result.
             EXPECT_EQ(o.Rtf, "{\\object\\objemb{\\*\\objclass Paint}\\objw600\\objh300{\\*\\objdata 0102}{\\result{\\pict\\dibitmap0\\picw1\\pich1 28000000}}}");
             EXPECT_EQ(o.WidthTwips, 600);
             // The type comes from the picture nested in the object's \result group.
             EXPECT_EQ(o.PictType, TRichObject::ptDib);
         }},
        {"a picture beside its fallback", Hdr() + "{\\*\\shppict{\\pict\\pngblip\\picw2\\pich2 89}}{\\nonshppict{\\pict\\wmetafile8 0100}}}", "\uFFFC",
         [](const TRichDocument& d) {
             // One object and not two: the \nonshppict form of the same picture is passed over.
             ASSERT_EQ(d.Objects().size(), 1u);
             EXPECT_EQ(d.Objects()[0].second->PictType, TRichObject::ptPng);
         }},
        {"table rows", Hdr() + "\\trowd\\trgaph108\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row\\pard after}", "a\tb\rafter",
         [](const TRichDocument& d) {
             // Each \cell between two cells becomes a tab and \row ends the paragraph, so the last
             // cell leaves no tab behind it.
             const TRichParaFormat& p = d.ParaFormat(0);
             // Of the bits in the row mask only the cell bit may be set.
             EXPECT_EQ(p.Effects & PFE_TABLEROW, PFE_TABLECELL);
             ASSERT_EQ(p.TabCount, 2);
             EXPECT_EQ(p.Tabs[1], 2000);
             // \pard after the row takes the paragraph out of the table.
             EXPECT_EQ(d.ParaFormat(1).Effects, 0);
         }},
        {"special characters", Hdr() + "\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\~\\-\\_\\tab\\line\\{\\}\\\\}",
         "\u2014\u2013\u2018\u2019\u201c\u201d\u2022\u00a0\u00ad\u2011\t\v{}\\", nullptr},
        {"unknown and ignorable destinations", Hdr() + "{\\*\\foo skip}{\\info{\\title t}}{\\*\\generator g;}a{\\header h}b}", "ab", nullptr},
        // "\\*" before a word the reader knows, inside a group, as a word processor writes a
        // character style; an unknown word after it skips the rest of its group only.
        {"a known word after \\* inside a group is read, and so is the text after it",
         Hdr() + "{\\i0\\b0\\*\\cs7\\cf1 The fox}{\\*\\b jumps}}", "The foxjumps",
         [](const TRichDocument& d) {
             EXPECT_EQ(F(d, 0).TextColor, RGB(255, 0, 0));
             // "The fox" fills the indices 0 to 6, so 7 is the "j" of the second group, where \b
             // directly follows \*.
             EXPECT_TRUE(F(d, 7).Effects & CFE_BOLD);
         }},
        {"an unknown word after \\* inside a group skips the rest of that group", Hdr() + "{a\\*\\foo b{c}}d}", "ad", nullptr},
        {"paragraph ends and the final mark", Hdr() + "one\\par two\\par\\par}", "one\rtwo\r", nullptr},
        {"escaped line ends are paragraph ends", Hdr() + "one\\\ntwo}", "one\rtwo", nullptr},
        {"list tables as other programs write them",
         Hdr() + "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}}\\listid7}"
                 "{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid8}}"
                 "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}"
                 "\\pard\\ls1{\\listtext \\'b7\\tab}a\\par\\pard\\ls2{\\listtext 1.\\tab}b}",
         "a\rb", [](const TRichDocument& d) {
             // \ls1 leads through the override table to list 7, whose level has number format 23,
             // a bullet; \ls2 leads to list 8 with format 0, arabic numbers, and a full stop after
             // the number. The \listtext groups are labels and add no text.
             EXPECT_EQ(d.ParaFormat(0).Numbering, PFN_BULLET);
             EXPECT_EQ(d.ParaFormat(1).Numbering, PFN_ARABIC);
             EXPECT_EQ(d.ParaFormat(1).NumberingStyle, PFNS_PERIOD);
         }},
        {"truncated data keeps what came", Hdr() + "abc\\'", "abc", nullptr},
        {"a binary count beyond the data stops", Hdr() + "ab\\bin99999 cd}", "ab", nullptr},
        {"numbers beyond range are clamped", Hdr() + "\\fs99999999999999\\li-99999999999 a}", "a",
         [](const TRichDocument& d) { EXPECT_EQ(F(d, 0).Height, 32760); }},
        {"deep nesting keeps its text", "{\\rtf1 a" + std::string(20000, '{') + "b" + std::string(20000, '}') + "c}", "abc", nullptr},
        // What the writer cannot write back is read in the form it writes.
        {"line spacing in twentieths: below one is single, thirty and forty have their rules",
         Hdr() + "\\sl5\\slmult1 a\\par\\sl361\\slmult1 b\\par\\sl485\\slmult1 c\\par\\sl372\\slmult1 d}", "a\rb\rc\rd",
         [](const TRichDocument& d) {
             // A twentieth of a line is 12 here, as a whole line is 240. 5 comes to no twentieth
             // at all and is read as single; 361 comes to 30 and 485 to 40, which are rules 1 and
             // 2; 372 is 31, which has no rule of its own and is stored as a count under rule 5.
             EXPECT_EQ(d.ParaFormat(0).LineSpacingRule, 0);
             EXPECT_EQ(d.ParaFormat(1).LineSpacingRule, 1);
             EXPECT_EQ(d.ParaFormat(2).LineSpacingRule, 2);
             EXPECT_EQ(d.ParaFormat(3).LineSpacingRule, 5);
             EXPECT_EQ(d.ParaFormat(3).LineSpacing, 31);
         }},
        {"face names keep their order and lose control characters",
         Hdr("{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\u26?\\u20307?x;}}") + "\\f0 a}", "a",
         [](const TRichDocument& d) { EXPECT_EQ(F(d, 0).Face, u"宋体x"); }},
        {"pictures are kept from their keyword, the text before it in their group is text",
         Hdr() + "{\\b before{\\pict\\pngblip 89}}}", "before\xef\xbf\xbc",
         [](const TRichDocument& d) {
             // "before" fills the indices 0 to 5, so the picture's character is at 6; the
             // assertion keeps the next line from using a null object.
             ASSERT_TRUE(d.ObjectAt(6));
             // Only the inner group is kept; the bold group around it, which also holds the text,
             // is not part of the object.
             EXPECT_EQ(d.ObjectAt(6)->Rtf, "{\\pict\\pngblip 89}");
         }},
        {"tables inside a picture change nothing", Hdr() + "{\\pict\\pngblip{\\fonttbl{\\f0 Times;}} 89}\\f0 x}", "\xef\xbf\xbcx",
         [](const TRichDocument& d) { EXPECT_EQ(F(d, 1).Face, u"宋体"); }},
        {"numbering details without numbering are dropped",
         Hdr() + "{\\*\\listtable{\\list{\\listlevel\\levelnfc255{\\leveltext\\'00;}}\\listid3}}"
                 "{\\*\\listoverridetable{\\listoverride\\listid3\\ls1}}"
                 "{\\*\\pn\\pnlvlbody\\pndec\\pnstart5\\pnindent300{\\pntxta .}}\\ls1 a}", "a",
         [](const TRichDocument& d) {
             // \pn first sets a decimal numbering with start, tab and full stop; \ls1 then selects
             // a level with number format 255, which means no number, and the details have to go
             // along with it.
             const TRichParaFormat& p = d.ParaFormat(0);
             EXPECT_EQ(p.Numbering, 0);
             EXPECT_EQ(p.NumberingStart, 0);
             EXPECT_EQ(p.NumberingStyle, 0);
             EXPECT_EQ(p.NumberingTab, 0);
         }},
        {"offsets, spacing and kerning beyond range are clamped",
         Hdr() + "\\up2147483647 a\\dn-2147483647 b\\expnd2147483647 c\\kerning2147483647 d}", "abcd",
         [](const TRichDocument& d) {
             // The largest multiple of ten twips that fits a signed 16-bit value, so the clamped
             // offset still is a whole number of half points.
             EXPECT_EQ(F(d, 0).Offset, 32760);
             // A negative \dn raises the text, so the limit reached is the positive one.
             EXPECT_EQ(F(d, 1).Offset, 32760);
             // \expnd counts quarter points of five twips, and 32765 is the largest multiple of
             // five in a signed 16-bit value.
             EXPECT_EQ(F(d, 2).Spacing, 32765);
             // Kerning is an unsigned 16-bit value in steps of ten twips, which puts its limit at
             // 65530.
             EXPECT_EQ(F(d, 3).Kerning, 65530);
         }},
        {"a row with more cells than edges gets an edge for each",
         Hdr() + "\\trowd\\cellx1000\\pard\\intbl a\\cell b\\cell c\\cell\\row}", "a\tb\tc",
         [](const TRichDocument& d) {
             const TRichParaFormat& p = d.ParaFormat(0);
             ASSERT_EQ(p.TabCount, 3);
             // A missing edge is placed 1440 twips after the one before it: 1000 + 1440 = 2440,
             // then 2440 + 1440 = 3880.
             EXPECT_EQ(p.Tabs[1], 2440);
             EXPECT_EQ(p.Tabs[2], 3880);
         }},
        {"a paragraph end inside a link's field is no part of the link",
         Hdr() + "{\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt{a\\par b}}}}", "HYPERLINK \"u\"a\rb",
         [](const TRichDocument& d) {
             // The instruction fills the indices 0 to 12; 13 is "a", 14 the paragraph end and 15
             // "b", so the link resumes after the end.
             EXPECT_TRUE(F(d, 13).Link());
             EXPECT_FALSE(F(d, 14).Link());
             EXPECT_TRUE(F(d, 15).Link());
         }},
        {"two fields begun in one group both end with it, and a result after them is skipped",
         Hdr() + "a{\\field\\field}\\fldrslt{}x}", "a", nullptr},
        {"an escaped backslash is a backslash in a Korean face name too",
         Hdr("{\\fonttbl{\\f0\\fcharset130 a\\\\b;}}") + "x}", "x",
         [](const TRichDocument& d) { EXPECT_EQ(F(d, 0).Face, u"a\\b"); }},
        {"an unclosed field keeps its result", Hdr() + "{\\field{\\*\\fldinst{HYPERLINK \"x\"}}{\\fldrslt{text", "HYPERLINK \"x\"text", nullptr},
        {"a nested table's text is read once: its stand-in for readers without nested tables is skipped",
         Hdr() + "\\trowd\\cellx2000\\pard\\intbl a\\par\\itap2 b\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
                 "{\\nonesttables b\\par}\\itap1 c\\cell\\row}",
         "a\vb\tc", nullptr},
    };
}

TEST(RtfReader, CasesReadAsExpected) {
    for (const TCase& c : Cases()) {
        // Names the case in the message of a failure, as all cases share these lines.
        SCOPED_TRACE(c.Name);
        TRichDocument d = ReadDoc(c.Rtf);
        EXPECT_EQ(WideToUtf8(d.Text()), c.Text);
        // Calling an empty function would throw, so the cases with text alone are left out here.
        if (c.Check) c.Check(d);
    }
}

// A font's \\cpg names the code page of its text and face name, over what its character set
// implies; character sets beyond the Windows ones imply their code pages too.
TEST(RtfReader, AFontsCodePageDecodesItsText) {
    struct TCodePageCase {
        const char* Name;
        std::string Rtf;
        const char* Text;
        // Compared with the font of the first character; in the \plain case that is the second
        // font, as the default one is used only after it.
        const char16_t* Face;
    };
    const TCodePageCase cases[] = {
        {"UTF-8 by \\cpg over a Japanese character set",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset128\\cpg65001 Arial Unicode MS;}}\r\n"
         "\\f0 \\'e4\\'b8\\'ad\\'e5\\'9c\\'8b\\par\r\n}",
         "中國", u"Arial Unicode MS"},
        {"the default font's code page, before any \\f", "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f1\\cpg65001 U;}}\\'e4\\'b8\\'ad}", "中", u"U"},
        {"\\plain goes back to the default font's code page",
         "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\cpg65001 U;}{\\f1\\fcharset134 G;}}\\f1 \\'d6\\'d0\\plain\\'e4\\'b8\\'ad}", "中中",
         u"G"},
        {"a face name in the font's code page", "{\\rtf1\\ansi{\\fonttbl{\\f0\\cpg65001 \\'e5\\'ae\\'8b;}}\\f0 x}", "x", u"宋"},
        {"an unknown code page leaves the character set's", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134\\cpg12345 G;}}\\f0 \\'d6\\'d0}",
         "中", u"G"},
        {"Mac Cyrillic by its character set", "{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset89 C;}}\\f0 \\'80\\'df}", "Ая", u"C"},
        {"Mac Chinese by its character set", "{\\rtf1\\mac{\\fonttbl{\\f0\\fcharset80 C;}}\\f0 \\'d6\\'d0}", "中", u"C"},
        {"Hebrew by the user character set", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset181 H;}}\\f0 \\'e0}", "א", u"H"},
        {"Mac Cyrillic as the document's code page", "{\\rtf1\\mac\\ansicpg10007{\\fonttbl{\\f0 C;}}\\f0 \\'80}", "А", u"C"},
        {"an OEM code page as the document's", "{\\rtf1\\pc\\ansicpg850{\\fonttbl{\\f0 C;}}\\f0 \\'9b}", "ø", u"C"},
        {"\\pca is code page 850", "{\\rtf1\\pca{\\fonttbl{\\f0 C;}}\\f0 \\'9b}", "ø", u"C"},
        {"a character set no font has leaves Mac Roman, the document's",
         "{\\rtf1\\mac\\ansicpg10000\\deff0{\\fonttbl{\\f4\\fnil\\fcharset256 Times;}}\\f4 \\'80\\'db\\'a0}", "Ä€†", u"Times"},
        {"a character set no font has leaves the document's ANSI code page",
         "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset300 T;}}\\f0 \\'80}", "€", u"T"},
        {"Greek OEM as the document's code page", "{\\rtf1\\ansi\\ansicpg737{\\fonttbl{\\f0 G;}}\\f0 \\'80}", "Α", u"G"},
        {"Arabic (ASMO 708) as the document's code page", "{\\rtf1\\ansi\\ansicpg708{\\fonttbl{\\f0 A;}}\\f0 \\'c7}", "ا", u"A"},
        {"Baltic OEM by \\cpg", "{\\rtf1\\ansi{\\fonttbl{\\f0\\cpg775 B;}}\\f0 \\'80}", "Ć", u"B"},
    };
    for (const TCodePageCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TRichDocument d = ReadDoc(c.Rtf);
        EXPECT_EQ(WideToUtf8(d.Text()), c.Text);
        EXPECT_EQ(d.FormatAt(0).Face, c.Face);
        // Written in the code page of its character set, it reads back the same.
        EXPECT_EQ(ReadDoc(test::WriteDoc(d)).Text(), d.Text());
    }
}

// Groups nested deeper than the reader keeps states for (a mail program nests one for each
// tag of its HTML, thousands deep) keep their text; the groups it keeps keep their formats.
TEST(RtfReader, DeepGroupsKeepTheirTextAndTheKeptOnesTheirFormats) {
    constexpr int kLevels = 6000;
    // Gives 22, 24, 20 and again 22 half points for the levels 1, 2, 3 and 4. As neighbours
    // differ, a group that fails to restore its size shows up at once.
    auto size = [](int Level) { return 20 + (Level % 3) * 2; };   // half-points; no two neighbours alike
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs18 ";
    // The \*\tag group opens and closes at each level without adding text, so groups to be skipped
    // are met below the kept depth as well.
    for (int i = 1; i <= kLevels; ++i) rtf += "{\\fs" + std::to_string(size(i)) + " x{\\*\\tag t}";
    // Each "y" comes after the deeper groups have closed and before its own does, so it shows the
    // size restored for its level.
    for (int i = kLevels; i >= 1; --i) rtf += "y}";
    rtf += "z}";
    const TRichDocument d = ReadDoc(rtf);
    // One "x" and one "y" for each level and the "z"; the checks below rely on this length for
    // their indices.
    ASSERT_EQ(d.Length(), 2 * kLevels + 1);
    EXPECT_EQ(d.Text(), std::u16string(kLevels, u'x') + std::u16string(kLevels, u'y') + u"z");
    // The "y" closing level L stands at 2 * kLevels - L; the first 3000 levels keep their sizes.
    for (int level = 1; level <= 3000; ++level) {
        ASSERT_EQ(F(d, level - 1).Height, size(level) * 10) << "x of level " << level;
        // Level 1 has its "y" at 11999, directly before the "z", and level 6000 would have it at
        // 6000, directly after the last "x".
        ASSERT_EQ(F(d, 2 * kLevels - level).Height, size(level) * 10) << "y of level " << level;
    }
    // Back at \fs18, which is 180 twips: the closing braces of the groups beyond the kept depth
    // must not end any of the kept ones.
    EXPECT_EQ(F(d, 2 * kLevels).Height, 180);
}

// Groups that open in the state before them cost the reader nothing: a million of them read
// with their text.
TEST(RtfReader, AMillionPlainGroupsReadWithTheirText) {
    constexpr size_t kLevels = 1000000;
    // All the braces open before \b, so the bold belongs to the innermost group, and "c" is plain
    // only if the closing braces are matched to the opening ones.
    const TRichDocument d = ReadDoc("{\\rtf1 a" + std::string(kLevels, '{') + "\\b b" + std::string(kLevels, '}') + "c}");
    EXPECT_EQ(WideToUtf8(d.Text()), "abc");
    EXPECT_TRUE(F(d, 1).Effects & CFE_BOLD);
    EXPECT_FALSE(F(d, 2).Effects & CFE_BOLD);
}

TEST(RtfReader, DataThatIsNoRichTextIsRefused) {
    TRtfContent c;
    EXPECT_FALSE(ReadRtf("plain text", 1, true, 100, c));
    EXPECT_FALSE(ReadRtf("", 1, true, 100, c));
    // White space before the opening brace is passed over, and a document without any text is
    // still rich text.
    EXPECT_TRUE(ReadRtf("  \r\n{\\rtf1}", 1, true, 100, c));
}

TEST(RtfReader, ReadingStopsAtTheLimit) {
    TRtfContent c;
    // Reaching the limit is no failure: the call succeeds and the piece holds the first five
    // characters, with nothing of the paragraph end or the text after it.
    ASSERT_TRUE(ReadRtf("{\\rtf1 abcdefgh\\par ijk}", 1, true, 5, c));
    EXPECT_EQ(WideToUtf8(c.Piece.Text), "abcde");
}

TEST(RtfReader, TheOldLibrarysParagraphEndsAreCrLf) {
    // The 2 is the length of a paragraph end in this document, CR LF instead of a lone CR.
    TRichDocument d = ReadDoc("{\\rtf1 a\\par b}", 2);
    EXPECT_EQ(WideToUtf8(d.Text()), "a\r\nb");
    // The two characters are one end, so there are two paragraphs and not three.
    EXPECT_EQ(d.ParagraphCount(), 2);
}

// Every prefix and single-byte damage of a document reads without harm.
TEST(RtfReader, EveryPrefixAndDamagedByteReadsQuietly) {
    // Brings a field, a table row, a binary picture, numbering, a Unicode escape with its fallback
    // and double-byte text into one document, so that a cut or a changed byte falls into each of
    // them.
    std::string rtf = Hdr() + "{\\field{\\*\\fldinst{HYPERLINK \"u\"}}{\\fldrslt{\\b x}}}\\trowd\\cellx500\\intbl a\\cell\\row"
                              "{\\pict\\pngblip\\bin3 abc}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}\\uc1\\u20013?\\'d6\\'d0}";
    // Runs from the empty string to the whole document, both included.
    for (size_t n = 0; n <= rtf.size(); ++n) {
        TRtfContent c;
        // The result is ignored, since either answer may be right for a cut document; the test
        // fails only if reading crashes, throws or does not end.
        ReadRtf(rtf.substr(0, n), 1, true, 1000, c);
    }
    for (size_t i = 0; i < rtf.size(); ++i)
        for (char bad : {'{', '}', '\\', '\0', '\xff'}) {
            // A new copy for each change, so that exactly one position differs from the sample at
            // a time. Braces and backslashes change the structure, while NUL and 0xFF are bytes
            // that plain text would not have.
            std::string d = rtf;
            d[i] = bad;
            TRtfContent c;
            ReadRtf(d, 1, true, 1000, c);
        }
}

}  // namespace
}  // namespace tarvex
