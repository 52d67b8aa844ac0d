// The band parameters (defaults, copies, adapters, stream records) and what the component
// makes of them: band heights, text heights, fonts for print canvases, page macros.
#include <algorithm>

#include "PrintFixture.h"

#include "cells/StreamText.h"
#include "print/PaperCellDevice.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace tarvex::test {
namespace {

// Fresh parameter objects are read without a grid or a stream, so the values come from their
// constructors alone. A change to one of them alters every band that a program leaves unset.
TEST(BandParams, Defaults) {
    TPageMargins m;
    EXPECT_EQ(m.GetLeft(), 15);
    EXPECT_EQ(m.GetTop(), 15);
    EXPECT_EQ(m.GetRight(), 15);
    EXPECT_EQ(m.GetBottom(), 15);
    TTitleParams t;
    EXPECT_EQ(t.GetAlign(), taCenter);
    EXPECT_EQ(t.GetColor(), clWhite);
    EXPECT_EQ(t.GetFont()->GetName(), u"Arial");
    EXPECT_EQ(t.GetFont()->GetSize(), 8);
    EXPECT_TRUE(t.GetText().empty());
    TPageHeaderParams h;
    EXPECT_EQ(h.GetDetailFont()->GetName(), u"Arial");
    TRyxPrint p(nullptr);
    // Bold is checked on the title the component owns, not on the bare TTitleParams above, for
    // which only the font's name and size are stated.
    EXPECT_TRUE(p.GetReportTitle()->GetFont()->GetStyle().Contains(fsBold));
}

// Records the calls a band makes on its adapter. The log belongs to the test and is held by plain
// pointer, so it has to be declared before the bands and the adapter in order to outlive them.
struct TProbeAdapter : ISectionParams {
    std::vector<std::string>* Log;
    explicit TProbeAdapter(std::vector<std::string>* L) : Log(L) {}
    void Attach(TSectionParams*) override { Log->push_back("attach"); }
    void Detach() override { Log->push_back("detach"); }
};

TEST(BandParams, AssignCopiesValuesNotAdapters) {
    std::vector<std::string> log;
    TFooterParams a, b;
    a.SetColor(clYellow);
    a.GetFont()->SetSize(12);
    a.SetLeftText(u"L");
    a.SetMiddleText(u"M");
    a.SetRightText(u"R");
    auto adapter = std::make_shared<TProbeAdapter>(&log);
    b.SetParamsAdapter(adapter);
    b.Assign(&a);
    EXPECT_EQ(b.GetColor(), clYellow);
    EXPECT_EQ(b.GetFont()->GetSize(), 12);
    EXPECT_EQ(b.GetRightText(), u"R");
    // The source has no adapter, so a copy that took everything over would leave null here.
    EXPECT_EQ(b.GetParamsAdapter(), adapter);
    b.SetParamsAdapter(nullptr);
    // One attach and one detach come from the two SetParamsAdapter calls. Assign must add no entry
    // of its own between them.
    EXPECT_EQ(log, (std::vector<std::string>{"attach", "detach"}));
    TTitleParams t;
    EXPECT_THROW(t.Assign(&a), EConvertError);
}

// The expected bytes are put together by hand as well as read back, because a round trip alone
// would still pass if saving and loading swapped the same two fields.
TEST(BandParams, RecordsRoundTripTextsInTheirSlots) {
    TPageHeaderParams h;
    h.SetText(u"标题");
    h.SetAlign(taRightJustify);
    h.SetLeftText(u"left");
    h.SetMiddleText(u"middle");
    h.SetRightText(u"right");
    h.GetDetailFont()->SetName(u"Tahoma");
    h.SetColor(clSilver);
    TMemoryStream s;
    h.SaveToStream(&s);
    // The record, field by field: colour, font, align, text, then left, middle, right, font.
    TMemoryStream want;
    Integer c = clSilver;
    want.WriteBuffer(&c, 4);
    TFontRecord fr;
    FontToRecord(h.GetFont(), fr);
    SaveFontToStream(fr, &want);
    // The alignment takes a single byte, and taRightJustify is stored as 1.
    Byte a = 1;
    want.WriteBuffer(&a, 1);
    SaveTextToStream(&want, u"标题");
    SaveTextToStream(&want, u"left");
    SaveTextToStream(&want, u"middle");
    SaveTextToStream(&want, u"right");
    FontToRecord(h.GetDetailFont(), fr);
    SaveFontToStream(fr, &want);
    // The sizes have to agree before the bytes are compared: memcmp reads s.GetSize() bytes from
    // both streams and would run past the end of a shorter one.
    ASSERT_EQ(s.GetSize(), want.GetSize());
    EXPECT_EQ(std::memcmp(s.GetMemory(), want.GetMemory(), size_t(s.GetSize())), 0);
    s.SetPosition(0);
    TPageHeaderParams back;
    back.LoadFromStream(&s);
    EXPECT_EQ(back.GetText(), u"标题");
    EXPECT_EQ(back.GetAlign(), taRightJustify);
    EXPECT_EQ(back.GetLeftText(), u"left");
    EXPECT_EQ(back.GetMiddleText(), u"middle");
    EXPECT_EQ(back.GetRightText(), u"right");
    EXPECT_EQ(back.GetDetailFont()->GetName(), u"Tahoma");
    EXPECT_EQ(back.GetColor(), clSilver);
}

// A band font's size beyond any font (a damaged settings file) leaves the font its size.
TEST(BandParams, AFontSizeBeyondAnyFontLeavesTheFontItsSize) {
    // The size 12 is the control: it has to be taken over, which shows that the other two are
    // refused for their value and not because the font record went unread.
    for (Integer size : {33554431, -33554431, 12}) {
        TMemoryStream s;
        Integer c = 0;
        s.WriteBuffer(&c, 4);
        TFooterParams f;
        TFontRecord r;
        FontToRecord(f.GetFont(), r);
        // The size is put straight into the record, so the stream holds it whatever TFont would
        // make of such a value.
        r.Size = size;
        SaveFontToStream(r, &s);
        s.SetPosition(0);
        TFooterParams back;
        const Integer before = back.GetFont()->GetSize();
        back.LoadFromStream(&s);
        EXPECT_EQ(back.GetFont()->GetSize(), size == 12 ? 12 : before) << size;
    }
}

// A stored font name is replaced by Arial when it is empty or exactly MS Sans Serif. MS Sans Serif
// Bold merely begins with that name and must come back unchanged.
TEST(BandParams, OldFontsAndAnsiTexts) {
    for (const char16_t* name : {u"MS Sans Serif", u"MS Sans Serif Bold", u""}) {
        TFooterParams f;
        f.GetFont()->SetName(name[0] ? name : u"Courier New");
        TMemoryStream s;
        Integer c = 0;
        s.WriteBuffer(&c, 4);
        TFontRecord r;
        FontToRecord(f.GetFont(), r);
        r.Name = name;
        SaveFontToStream(r, &s);
        s.SetPosition(0);
        TFooterParams back;
        back.LoadFromStream(&s);
        const WideString want = WideString(name) == u"MS Sans Serif" ? u"Arial" : name[0] ? name : u"Arial";
        EXPECT_EQ(back.GetFont()->GetName(), want) << WideToUtf8(name);
    }
    // Version 8 texts are ANSI (code page 936).
    TMemoryStream s;
    Integer c = 0;
    s.WriteBuffer(&c, 4);
    TFontRecord r;
    TFont font;
    FontToRecord(&font, r);
    SaveFontToStream(r, &s);
    const std::string ansi = WideToAnsi(u"页脚");
    // Left, middle and right text each go in as a 4-byte count and then the bytes. The count is of
    // bytes, not characters: the two characters of 页脚 take two bytes each in code page 936, so it
    // is 4.
    for (int i = 0; i < 3; ++i) {
        Integer n = Integer(ansi.size());
        s.WriteBuffer(&n, 4);
        s.WriteBuffer(ansi.data(), n);
    }
    s.SetPosition(0);
    // DataVersion is a global that tells the loader how texts are stored. It is lowered for this
    // one load and put back to 9, since later loads in the same process depend on it.
    DataVersion = 8;
    TFooterParams back;
    back.LoadFromStream(&s);
    DataVersion = 9;
    EXPECT_EQ(back.GetMiddleText(), u"页脚");
}

TEST(BandParams, ShortRecordsStopQuietly) {
    TFooterParams f;
    f.SetLeftText(u"left");
    f.SetMiddleText(u"middle");
    f.SetRightText(u"right");
    TMemoryStream full;
    f.SaveToStream(&full);
    // Every proper prefix of the record is tried, from no bytes to all but the last. The right
    // text is the last field, so each cut leaves it incomplete and the value set beforehand has to
    // survive without an exception.
    for (Int64 cut = 0; cut < full.GetSize(); ++cut) {
        TMemoryStream s;
        s.WriteBuffer(full.GetMemory(), Integer(cut));
        s.SetPosition(0);
        TFooterParams back;
        back.SetRightText(u"kept");
        back.LoadFromStream(&s);
        EXPECT_EQ(back.GetRightText(), u"kept") << cut;
    }
    // A count larger than what is left ends the record.
    TMemoryStream s;
    // The count stands where the left text's length is expected. It is positive as an Integer, so
    // a test for negative lengths would not stop it; it has to be compared with the bytes
    // remaining.
    Integer c = 0, huge = 0x7FFFFFF0;
    s.WriteBuffer(&c, 4);
    TFontRecord r;
    FontToRecord(f.GetFont(), r);
    SaveFontToStream(r, &s);
    s.WriteBuffer(&huge, 4);
    s.SetPosition(0);
    TFooterParams back;
    back.SetLeftText(u"kept");
    back.LoadFromStream(&s);
    EXPECT_EQ(back.GetLeftText(), u"kept");
}

// A band without text has height 0. With text it adds a fixed margin to the measured height: 20
// for the page header's main text and the footer, 10 for the header's side texts, the summary, the
// page footer and the title.
TEST_F(PrintTest, BandHeightsFromTextHeights) {
    TFont* f = Print->GetPageHeader()->GetFont();
    TFont* d = Print->GetPageHeader()->GetDetailFont();
    EXPECT_EQ(Print->GetPageHeaderHeight(), 0);
    Print->GetPageHeader()->SetText(u"Header");
    const Integer th = Print->GetTextHeight(u"Header", f);
    // Without this check the next comparison could pass on a text that was never measured.
    ASSERT_GT(th, 0);
    EXPECT_EQ(Print->GetPageHeaderHeight(), th + 20);
    Print->GetPageHeader()->SetText(u"");
    Print->GetPageHeader()->SetLeftText(u"Left");
    EXPECT_EQ(Print->GetPageHeaderHeight(), Print->GetTextHeight(u"Left", d) + 10);
    Print->GetFooter()->SetMiddleText(u"Footer");
    Print->GetSummary()->SetMiddleText(u"Footer");
    Print->GetPageFooter()->SetRightText(u"Footer");
    // One height, measured in the footer's font, serves three bands, so the test also relies on
    // the summary and page footer starting with fonts of the same height.
    const Integer fh = Print->GetTextHeight(u"Footer", Print->GetFooter()->GetFont());
    EXPECT_EQ(Print->GetFooterHeight(), fh + 20);
    EXPECT_EQ(Print->GetSummayHeight(), fh + 10);
    EXPECT_EQ(Print->GetPageFooterHeight(), fh + 10);
    EXPECT_EQ(Print->GetTitleHeight(), 0);
    Print->GetReportTitle()->SetText(u"T");
    EXPECT_EQ(Print->GetTitleHeight(), Print->GetTextHeight(u"T", Print->GetReportTitle()->GetFont()) + 10);
    // Two lines are twice one line (each line's height and 2).
    EXPECT_EQ(Print->GetTextHeight(u"a\r\nb", f), 2 * Print->GetTextHeight(u"a", f));
    // Without a grid nothing is measured.
    Print->SetRyxGrid(nullptr);
    EXPECT_EQ(Print->GetTextHeight(u"Header", f), 0);
}

TEST_F(PrintTest, TextHeightsFollowTheZoomAndScale) {
    TFont f;
    f.SetName(u"Arial");
    f.SetSize(20);
    const Integer at100 = Print->GetTextHeight(u"Wg", &f);
    Print->SetPrintZoom(200);
    const Integer at200 = Print->GetTextHeight(u"Wg", &f);
    // The 2 added to each line does not grow with the zoom, so it comes off before doubling. A
    // height of 34 at 100 should give about 66 at 200, with 3 allowed for rounding.
    EXPECT_NEAR(at200 - 2, 2 * (at100 - 2), 3);
    // The zoom goes back to 100 first, so that the scale alone accounts for the second doubling.
    Print->SetPrintZoom(100);
    Print->ScaleY = 2.0;
    EXPECT_NEAR(Print->GetTextHeight(u"Wg", &f) - 2, 2 * (at100 - 2), 3);
    Print->ScaleY = 1.0;
}

// A cell font of 33 554 431 points (a damaged file once gave one; a program still may) is
// zoomed for the page to a height a font can have, and the page draws.
TEST_F(PrintTest, AFontOfAnySizeZoomsToAHeightAFontCanHave) {
    TBitmap b;
    b.SetSize(4, 4);
    TFont huge;
    huge.SetName(u"Arial");
    huge.SetSize(33554431);
    for (Integer zoom : {100, 150}) {
        Print->SetPrintZoom(zoom);
        for (double scale : {1.0, 6.25}) {
            Print->ScaleY = scale;
            Print->AssignFont(b.GetCanvas(), &huge, nullptr);
            LOGFONTW lf{};
            GetObjectW(b.GetCanvas()->GetFont()->GetHandle(), sizeof lf, &lf);
            // A negative lfHeight asks for a character height. The product 33554431 × 96 no longer
            // fits 32 bits, so a wrapped calculation could turn positive or small; the bound rules
            // out both.
            EXPECT_LT(lf.lfHeight, -1000000) << zoom << " " << scale;
        }
    }
    Print->ScaleY = 1.0;
    Sheet(2, 2, 64, 20, true);
    Grid->Cells(0, 0)->GetFont()->SetSize(33554431);
    Print->SetPrintZoom(150);
    const std::vector<WideString> texts = Texts(Record(1).get());
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"2,2"), texts.end());
    Print->SetPrintZoom(100);
}

// The page's cells of one look draw with one zoomed font, made on the first of them and kept
// until the job is over; another look, colour or zoom has its own.
TEST_F(PrintTest, CellsOfOneLookShareTheirZoomedFont) {
    TBitmap b;
    b.SetSize(4, 4);
    TCanvas* c = b.GetCanvas();
    TFont arial, red, tahoma;
    for (TFont* f : {&arial, &red, &tahoma}) {
        f->SetName(u"Arial");
        f->SetSize(12);
    }
    red.SetColor(clRed);
    tahoma.SetName(u"Tahoma");
    Print->SetPrintZoom(150);
    TPaperCellDevice device(Print, 0, 0, 1.0, 1.0, 150);
    auto zoomed = [&](TFont* Font) {
        device.AssignFont(c, Font, nullptr);
        LOGFONTW lf{};
        EXPECT_EQ(GetObjectW(c->GetFont()->GetHandle(), sizeof lf, &lf), int(sizeof lf));
        // 12 points are 16 pixels at 96 dpi, and zoom 150 makes them 24.
        EXPECT_EQ(lf.lfHeight, -24);
        EXPECT_EQ(c->GetFont()->GetColor(), Font->GetColor());
        return c->GetFont()->GetHandle();
    };
    const HFONT first = zoomed(&arial);
    const HFONT other = zoomed(&tahoma);
    EXPECT_NE(other, first);
    // The canvas has moved on to the Tahoma font by now, so the first handle is alive only because
    // the device holds it.
    EXPECT_EQ(GetObjectType(first), DWORD(OBJ_FONT));
    // A font handle carries no colour, yet red must get its own: the canvas font has to report the
    // colour of the font it was made from.
    EXPECT_NE(zoomed(&red), first);
    EXPECT_EQ(zoomed(&arial), first);
    EXPECT_EQ(zoomed(&tahoma), other);
    // The device lets go of its fonts. The Arial one has no other holder and is deleted, while the
    // Tahoma one was assigned last and stays selected in the canvas.
    device.ForgetFonts();
    EXPECT_EQ(GetObjectType(first), DWORD(0));
    EXPECT_EQ(GetObjectType(other), DWORD(OBJ_FONT));   // the canvas's still
    // Another zoom makes fonts of its own.
    Print->SetPrintZoom(100);
    device.Place(0, 0, 1.0, 1.0, 100);
    // Assigning the new font makes the canvas release the old Tahoma handle, its last holder,
    // which is why that handle is gone at the end.
    device.AssignFont(c, &tahoma, nullptr);
    LOGFONTW lf{};
    GetObjectW(c->GetFont()->GetHandle(), sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -16);
    EXPECT_EQ(GetObjectType(other), DWORD(0));
}

TEST_F(PrintTest, AssignFontScalesAndZooms) {
    TBitmap b;
    b.SetSize(4, 4);
    TCanvas* c = b.GetCanvas();
    TFont nine;
    nine.SetName(u"Arial");
    nine.SetSize(9);
    // Nine points are 12 pixels at 96 dpi, so scale 2.5 gives 30 and zoom 150 gives 18. Scale 1.3
    // gives 15.6, for which 15 is expected, not 16.
    struct { double Scale; Integer Zoom; Integer Height; } cases[] = {
        {1.0, 100, -12}, {2.5, 100, -30}, {1.0, 150, -18}, {1.3, 100, -15}};
    for (auto k : cases) {
        Print->ScaleY = k.Scale;
        Print->SetPrintZoom(k.Zoom);
        Print->AssignFont(c, &nine, nullptr);
        LOGFONTW lf{};
        GetObjectW(c->GetFont()->GetHandle(), sizeof lf, &lf);
        EXPECT_EQ(lf.lfHeight, k.Height) << k.Scale << " " << k.Zoom;
    }
    Print->ScaleY = 1.0;
    Print->SetPrintZoom(100);
    // Overrides of the cell data win over the font.
    TPrintCellData data;
    data.Init();
    data.SetFontSize(18);
    data.SetFontBold(true);
    data.SetFontName("Tahoma");
    data.SetFontColor(clRed);
    Print->AssignFont(c, &nine, &data);
    // 18 points from the cell data make 24 pixels, where the font's own 9 would make 12.
    EXPECT_EQ(c->GetFont()->GetHeight(), -24);
    EXPECT_TRUE(c->GetFont()->GetStyle().Contains(fsBold));
    EXPECT_EQ(c->GetFont()->GetName(), u"Tahoma");
    EXPECT_EQ(c->GetFont()->GetColor(), clRed);
}

TEST_F(PrintTest, PageMacros) {
    Sheet(10, 2);
    // The sheet fills one page, so [TOTALPAGES] is 1 even where the owner count is 7; that count
    // only feeds [OWNERTOTALPAGES]. Macro names match in capitals only, and each occurrence is
    // replaced.
    struct { const char16_t* Text; Integer Page, OwnerCount, OwnerPage; const char16_t* Want; } cases[] = {
        {u"[PAGE#] of [TOTALPAGES]", 3, 7, 3, u"3 of 1"},
        {u"[page#] [totalpages]", 3, 7, 3, u"[page#] [totalpages]"},
        {u"[PAGE#][PAGE#]", 2, 1, 1, u"22"},
        {u"[OWNERPAGE#]/[OWNERTOTALPAGES] ([PAGE#])", 4, 3, 1, u"1/3 (4)"},
        {u"", 1, 1, 1, u""},
    };
    for (auto c : cases)
        EXPECT_EQ(Print->ReplaceText(c.Text, c.Page, c.OwnerCount, c.OwnerPage), c.Want) << WideToUtf8(c.Text);
}

TEST_F(PrintTest, BandSettersCopyAndMarkStale) {
    Sheet(10, 2);
    // Counting the pages lays the sheet out and clears First. A setter has to raise it again, or
    // the old layout would go on being used.
    Print->GetPageCount();
    EXPECT_FALSE(Print->First);
    TFooterParams f;
    f.SetLeftText(u"x");
    Print->SetFooter(&f);
    EXPECT_TRUE(Print->First);
    EXPECT_EQ(Print->GetFooter()->GetLeftText(), u"x");
    // The component copies into its own footer, so the caller's object may go out of scope
    // afterwards.
    EXPECT_NE(Print->GetFooter(), &f);
    // First is still set from the footer, so the pages are counted again; otherwise the check
    // after SetPageMargins would pass without that setter doing anything.
    Print->GetPageCount();
    TPageMargins m;
    m.SetLeft(30);
    Print->SetPageMargins(&m);
    EXPECT_TRUE(Print->First);
    EXPECT_EQ(Print->GetPageMargins()->GetLeft(), 30);
}

}  // namespace
}  // namespace tarvex::test
