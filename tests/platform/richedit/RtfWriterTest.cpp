// The bytes the writer makes for small documents built here.
#include "RichTestUtil.h"

namespace tarvex {
namespace {

TRichCharFormat Arial(int Height) {
    TRichCharFormat f;
    f.Face = u"Arial";
    f.CharSet = 0;
    f.PitchAndFamily = 0x22;
    f.Height = Height;
    return f;
}

TRichDocument Doc(std::initializer_list<std::pair<std::u16string, TRichCharFormat*>> Pieces) {
    TRichDocument d;
    TRichFragment f;
    for (auto& [text, fmt] : Pieces) f.Append(text, fmt);
    d.Replace(0, 0, f);
    return d;
}

const char* kHead = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134\\'cb\\'ce\\'cc\\'e5;}}\r\n\\viewkind4\\uc1";

// The first text names its font even when it is the default one: some readers take the code
// page of text without a font from \ansicpg, not from the default font.
TEST(RtfWriter, DefaultTextInTheAnsiCodePage) {
    TRichDocument d = Doc({{W("Hello 中文"), nullptr}});
    EXPECT_EQ(test::WriteDoc(d), std::string(kHead) + "\\pard\\f0\\fs18 Hello \\'d6\\'d0\\'ce\\'c4\\par\r\n}\r\n");
}

TEST(RtfWriter, UsedFontsAndColoursOnlyAndFormatChangesAsDifferences) {
    TRichCharFormat a = Arial(200);
    a.Effects = (a.Effects & ~CFE_AUTOCOLOR) | CFE_BOLD;
    a.Weight = FW_BOLD;
    a.TextColor = RGB(255, 0, 0);
    TRichDocument d = Doc({{u"a", &a}, {u"b", nullptr}});
    EXPECT_EQ(test::WriteDoc(d),
              "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}"
              "{\\f1\\fnil\\fcharset134\\'cb\\'ce\\'cc\\'e5;}}\r\n"
              "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
              "\\viewkind4\\uc1\\pard\\f0\\fs20\\b\\cf1 a\\f1\\fs18\\b0\\cf0 b\\par\r\n}\r\n");
}

TEST(RtfWriter, CharactersTheCodePageLacksGoAsUnicode) {
    TRichCharFormat a = Arial(240);
    TRichDocument d = Doc({{W("é中"), &a}, {W("한"), nullptr}});
    std::string rtf = test::WriteDoc(d);
    EXPECT_NE(rtf.find("\\pard\\f0\\'e9\\u20013?\\f1\\fs18\\u-10916?\\par"), std::string::npos) << rtf;
}

TEST(RtfWriter, SpecialCharactersObjectsAndParagraphs) {
    TRichDocument d = Doc({{u"{a}\\\tb\vc", nullptr}});
    auto pic = std::make_shared<TRichObject>();
    pic->Rtf = "{\\pict\\pngblip 89}";
    TRichFragment f;
    f.AppendObject(pic, nullptr);
    TRichParaFormat centred;
    centred.Alignment = PFA_CENTER;
    f.AppendEnd(u"\r", nullptr, centred);
    d.Replace(0, 0, f);
    std::string body = test::WriteDoc(d).substr(std::string(kHead).size());
    EXPECT_EQ(body, "\\pard\\qc\\f0\\fs18{\\pict\\pngblip 89}\\par\r\n\\pard\\{a\\}\\\\\\tab b\\line c\\par\r\n}\r\n");
    std::string noObjects = WriteRtf(d, 0, d.Length(), true, true);
    EXPECT_NE(noObjects.find("\\fs18  \\par"), std::string::npos) << noObjects;
}

TEST(RtfWriter, ASelectionEndsWithoutTheFinalMark) {
    TRichDocument d = Doc({{u"one\rtwo", nullptr}});
    std::string part = WriteRtf(d, 1, 6, false, false);
    EXPECT_EQ(part.substr(std::string(kHead).size()), "\\pard\\f0\\fs18 ne\\par\r\ntw}\r\n");
}

TEST(RtfWriter, LinksBecomeHyperlinkFields) {
    TRichCharFormat inst, res;
    inst.Effects |= CFE_LINK | CFE_HIDDEN;
    res.Effects |= CFE_LINK;
    TRichDocument d = Doc({{u"see ", nullptr}, {u"HYPERLINK \"http://a.cn\"", &inst}, {u"here", &res}});
    std::string rtf = test::WriteDoc(d);
    EXPECT_NE(rtf.find("see {\\field{\\*\\fldinst{HYPERLINK \"http://a.cn\"}}{\\fldrslt{here}}}\\par"), std::string::npos)
        << rtf;
    EXPECT_TRUE(test::SameDocument(test::ReadDoc(rtf), d));
}

// Hidden link text that no reader takes for an instruction goes into a link's result, where
// a reader marks it as the link's again: it keeps its link mark.
TEST(RtfWriter, HiddenLinkTextThatIsNoInstructionStaysInTheLinksResult) {
    TRichCharFormat inst, res;
    inst.Effects |= CFE_LINK | CFE_HIDDEN;
    res.Effects |= CFE_LINK;
    TRichDocument d = Doc({{u"*", &inst}, {u"x", &res}});
    std::string rtf = test::WriteDoc(d);
    EXPECT_NE(rtf.find("{\\field{\\*\\fldinst{}}{\\fldrslt{\\f0\\fs18\\v *\\v0 x}}}"), std::string::npos) << rtf;
    TRichDocument back = test::ReadDoc(rtf);
    EXPECT_TRUE(back.FormatAt(0).Hidden());
    EXPECT_TRUE(back.FormatAt(0).Link());
    EXPECT_TRUE(back.FormatAt(1).Link());
    EXPECT_TRUE(test::SameDocument(back, d));
    EXPECT_EQ(test::WriteDoc(back), rtf);
}

// From superscript to subscript through neither, as word processors write it.
TEST(RtfWriter, RaisedToLoweredGoesThroughNeither) {
    TRichCharFormat up, down;
    up.Effects |= CFE_SUPERSCRIPT;
    down.Effects |= CFE_SUBSCRIPT;
    TRichDocument d = Doc({{u"a", &up}, {u"b", &down}});
    std::string rtf = test::WriteDoc(d);
    EXPECT_NE(rtf.find("\\super a\\nosupersub\\sub b"), std::string::npos) << rtf;
    EXPECT_TRUE(test::SameDocument(test::ReadDoc(rtf), d));
}

// A table row whose text has more cells than its format has edges gets an edge for each.
TEST(RtfWriter, EveryCellOfARowHasAnEdge) {
    TRichParaFormat row;
    row.Effects = PFE_TABLECELL;
    row.TabCount = 1;
    row.Tabs[0] = 1000;
    TRichDocument d = Doc({{u"a\tb", nullptr}});
    d.SetParaFormat(0, row);
    std::string rtf = test::WriteDoc(d);
    EXPECT_NE(rtf.find("\\cellx1000\\cellx2440\\pard\\intbl"), std::string::npos) << rtf;
    EXPECT_EQ(test::ReadDoc(rtf).ParaFormat(0).TabCount, 2);
}

}  // namespace
}  // namespace tarvex
