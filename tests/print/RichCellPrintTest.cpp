// Rich text cells on paper: a page recorded as a metafile keeps each rich cell as one laid-out
// block that plays back formatted at any scale and survives the metafile's bytes; the printed
// 600-dpi PDF carries the text, the bold face and the red run where pdftotext finds them, and
// leaves hidden runs out.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "PdfTools.h"
#include "PrintFixture.h"
#include "grid/GridRichCells.h"
#include "platform/gdi/EmfRecords.h"
#include "richtext/RichEditPool.h"

namespace tarvex::test {
namespace {

using gdi::EMR_GDICOMMENT;
using gdi::TRecordReader;

constexpr uint32_t kLayoutTag = 0x54585654;  // the tag of a laid-out block's comment

class RichCellPrint : public PrintTest {
protected:
    // Row 1, column 1: a bold heading, "due 1280.00" with the amount bold and red, a hidden
    // word, and two bulleted lines.
    void SetUp() override {
        PrintTest::SetUp();
        Sheet(4, 3, 200, 30, false);
        Grid->SetRowHeight(1, 110);
        Grid->Cells(0, 0)->SetText(u"before");
        Grid->Cells(2, 0)->SetText(u"after");
        TCellInfo* c = Grid->Cells(1, 1);
        c->SetCellType(ctRichEdit);
        c->SetWordWrap(true);
        TRichEditLoan e(TCustomRyxGrid::TRichCells(*Grid).GetTempRichList(), 3);
        e->SetText(u"付款说明 Terms\rdue 1280.00 SECRET now\rfirst item\rsecond item");
        e->SetSelection(0, 10, false);
        e->GetSelAttributes()->SetStyle(TFontStyles{fsBold});
        e->SetSelection(15, 22, false);
        e->GetSelAttributes()->SetStyle(TFontStyles{fsBold});
        e->GetSelAttributes()->SetColor(clRed);
        e->SetSelection(22, 29, false);
        e->GetSelAttributes()->SetHidden(true);
        e->SetSelection(34, -1, false);
        e->GetParagraph()->SetNumbering(nsBullet);
        c->AssignRich(e.Get());
        Print->Init();
    }
    static bool Red(uint32_t Rgb) {
        const int r = int(Rgb >> 16 & 0xFF), g = int(Rgb >> 8 & 0xFF), b = int(Rgb & 0xFF);
        return r > 160 && g < 90 && b < 90;
    }
    // The comment records of the metafile that hold laid-out blocks.
    static int LayoutBlocks(TMetafileEn* M) {
        HENHMETAFILE h = M->GetHandle();
        std::vector<uint8_t> b(GetEnhMetaFileBits(h, 0, nullptr));
        GetEnhMetaFileBits(h, UINT(b.size()), b.data());
        int n = 0;
        TRecordReader all(b.data(), b.size());
        for (size_t at = all.U32(4); at + 16 <= b.size() && all.U32(at + 4) >= 8; at += all.U32(at + 4))
            n += all.U32(at) == EMR_GDICOMMENT && all.U32(at + 12) == kLayoutTag;
        return n;
    }
    // Red pixels of a picture's top (where the sheet's rows are): their count and their
    // bounding box.
    static int RedPixels(TBitmap* B, TRect* Box = nullptr) {
        int n = 0;
        TRect box{1 << 20, 1 << 20, -1, -1};
        for (Integer y = 0; y < std::min<Integer>(B->GetHeight(), B->GetWidth()); ++y)
            for (Integer x = 0; x < B->GetWidth(); ++x) {
                const TColor c = B->GetCanvas()->GetPixel(x, y);
                if (!Red(uint32_t(c & 0xFF) << 16 | uint32_t(c & 0xFF00) | uint32_t(c >> 16 & 0xFF))) continue;
                ++n;
                box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                       std::max(box.Bottom, y + 1)};
            }
        if (Box) *Box = box;
        return n;
    }
};

TEST_F(RichCellPrint, APageMetafileKeepsTheRichCellAsOneBlockThatPlaysRedAtAnyScale) {
    auto page = Record(1);
    EXPECT_EQ(LayoutBlocks(page.get()), 1);
    // The plain cells around it are ordinary text records; the rich text is not among them.
    const std::vector<WideString> texts = Texts(page.get());
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"before"), texts.end());
    for (const WideString& t : texts) EXPECT_EQ(t.find(u"1280"), WideString::npos);

    TRect box1, box2;
    auto one = Picture(page.get());
    ASSERT_GT(RedPixels(one.get(), &box1), 20) << "the red run is not drawn";
    // Played at twice the size, the red run is twice as wide and as far from the origin.
    auto twice = Record(1, 2.0, TRect{114, 114, 1474, 2132});
    auto two = Picture(twice.get());
    ASSERT_GT(RedPixels(two.get(), &box2), 20);
    EXPECT_NEAR(box2.Width(), 2 * box1.Width(), 6 + box1.Width() / 5);
    EXPECT_NEAR(box2.Left, 2 * box1.Left, 8);

    // The metafile's bytes read back into a metafile that draws the same.
    HENHMETAFILE h = page->GetHandle();
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(h, 0, nullptr));
    GetEnhMetaFileBits(h, UINT(bytes.size()), bytes.data());
    TMetafileEn copy;
    copy.SetHandle(SetEnhMetaFileBits(UINT(bytes.size()), bytes.data()));
    copy.SetWidth(page->GetWidth());
    copy.SetHeight(page->GetHeight());
    TRect box3;
    auto again = Picture(&copy);
    EXPECT_GT(RedPixels(again.get(), &box3), 20);
    EXPECT_EQ(box3, box1);
}

TEST_F(RichCellPrint, DamagedBlocksInAMetafileDrawNothingAndTheRestStillPlays) {
    auto page = Record(1);
    HENHMETAFILE h = page->GetHandle();
    std::vector<uint8_t> bytes(GetEnhMetaFileBits(h, 0, nullptr));
    GetEnhMetaFileBits(h, UINT(bytes.size()), bytes.data());
    size_t block = 0;
    TRecordReader all(bytes.data(), bytes.size());
    for (size_t at = all.U32(4); at + 16 <= bytes.size() && all.U32(at + 4) >= 8; at += all.U32(at + 4))
        if (all.U32(at) == EMR_GDICOMMENT && all.U32(at + 12) == kLayoutTag) block = at;
    ASSERT_NE(block, 0u);
    const uint32_t size = all.U32(block + 4), textLength = all.U32(block + 56);
    struct TDamage {
        const char* Name;
        size_t At;      // from the record's start
        uint32_t Value;
    } damages[] = {
        {"a data size past the record", 8, size},
        {"another version", 24, 7},
        {"no resolution", 28, 0},
        {"a paragraph count past the data", 52, 0x7FFFFFFF},
        {"a text length past the data", 56, 0x10000000},
        {"a first run not at the start", 64 + 2 * size_t(textLength), 3},
    };
    for (const TDamage& d : damages) {
        SCOPED_TRACE(d.Name);
        std::vector<uint8_t> bad = bytes;
        ASSERT_LT(d.At + 4, size);
        std::memcpy(bad.data() + block + d.At, &d.Value, 4);
        TMetafileEn m;
        m.SetHandle(SetEnhMetaFileBits(UINT(bad.size()), bad.data()));
        ASSERT_NE(m.GetHandle(), nullptr);
        m.SetWidth(page->GetWidth());
        m.SetHeight(page->GetHeight());
        auto pic = Picture(&m);
        EXPECT_EQ(RedPixels(pic.get()), 0);
        // The plain cells still draw: something dark lies where the page has text.
        int dark = 0;
        for (Integer y = 0; y < 400; y += 2)
            for (Integer x = 0; x < pic->GetWidth(); x += 2) dark += (pic->GetCanvas()->GetPixel(x, y) & 0xFF) < 80;
        EXPECT_GT(dark, 20);
    }
}

TEST_F(RichCellPrint, ThePrintedPdfCarriesTheTextBoldFaceAndRedRunWithoutTheHiddenWord) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils are not installed";
    Print->SetShowProgress(false);
    Print->SetDocumentName(u"rich");
    Print->PrintReport();
    const std::string file = (Folder / "rich.pdf").string();
    ASSERT_EQ(PdfPageCount(file), 1);
    const std::string text = PdfText(file, 1);
    for (const char* s : {"付款说明 Terms", "due 1280.00", "first item", "second item", "before", "after"})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    EXPECT_EQ(text.find("SECRET"), std::string::npos) << text;
    // The heading and the amount are set in a bold face.
    EXPECT_NE(PdfFonts(file).find("Bold"), std::string::npos) << PdfFonts(file);
    // The words in reading order: the amount is red where pdftotext places it, "due" is not.
    const std::vector<TPdfWord> words = PdfWords(file, 1);
    auto find = [&](const std::string& W) {
        for (const TPdfWord& w : words)
            if (w.Text == W) return w;
        std::string all;
        for (const TPdfWord& w : words) all += w.Text + " ";
        ADD_FAILURE() << "no word " << W << " among " << all;
        return TPdfWord{};
    };
    const TPdfWord amount = find("1280.00"), due = find("due"), first = find("first");
    EXPECT_LT(due.Right, amount.Left);
    EXPECT_GT(first.Top, (amount.Top + amount.Bottom) / 2);   // the bulleted lines follow
    EXPECT_GT(first.Left, due.Left + 4);       // indented past their bullets
    const int dpi = 144;
    const TPdfRaster r = PdfRaster(file, 1, dpi);
    ASSERT_GT(r.Width, 0);
    auto reds = [&](const TPdfWord& W) {
        int n = 0;
        for (int y = int(W.Top * dpi / 72); y < int(W.Bottom * dpi / 72) && y < r.Height; ++y)
            for (int x = int(W.Left * dpi / 72); x < int(W.Right * dpi / 72) && x < r.Width; ++x) n += Red(r.At(x, y));
        return n;
    };
    EXPECT_GT(reds(amount), 20);
    EXPECT_EQ(reds(due), 0);
}

}  // namespace
}  // namespace tarvex::test
