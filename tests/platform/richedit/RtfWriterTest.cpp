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

TEST(RtfWriter, DefaultTextInTheAnsiCodePage) {
    TRichDocument d = Doc({{W("Hello 中文"), nullptr}});
    EXPECT_EQ(test::WriteDoc(d), std::string(kHead) + "\\pard\\fs18 Hello \\'d6\\'d0\\'ce\\'c4\\par\r\n}\r\n");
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
              "\\viewkind4\\uc1\\pard\\fs20\\b\\cf1 a\\f1\\fs18\\b0\\cf0 b\\par\r\n}\r\n");
}

TEST(RtfWriter, CharactersTheCodePageLacksGoAsUnicode) {
    TRichCharFormat a = Arial(240);
    TRichDocument d = Doc({{W("é中"), &a}, {W("한"), nullptr}});
    std::string rtf = test::WriteDoc(d);
    EXPECT_NE(rtf.find("\\pard\\'e9\\u20013?\\f1\\fs18\\u-10916?\\par"), std::string::npos) << rtf;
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
    EXPECT_EQ(body, "\\pard\\qc\\fs18{\\pict\\pngblip 89}\\par\r\n\\pard\\{a\\}\\\\\\tab b\\line c\\par\r\n}\r\n");
    std::string noObjects = WriteRtf(d, 0, d.Length(), true, true);
    EXPECT_NE(noObjects.find("\\fs18  \\par"), std::string::npos) << noObjects;
}

TEST(RtfWriter, ASelectionEndsWithoutTheFinalMark) {
    TRichDocument d = Doc({{u"one\rtwo", nullptr}});
    std::string part = WriteRtf(d, 1, 6, false, false);
    EXPECT_EQ(part.substr(std::string(kHead).size()), "\\pard\\fs18 ne\\par\r\ntw}\r\n");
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

}  // namespace
}  // namespace tarvex
