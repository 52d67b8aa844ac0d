// The print-settings record "PrnD": byte for byte, round trips, versions, files, and short
// or foreign data.
#include "PrintFixture.h"

#include <algorithm>

#include "cells/StreamText.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"

namespace tarvex::test {
namespace {

std::vector<uint8_t> Bytes(TMemoryStream& S) {
    const auto* p = static_cast<const uint8_t*>(S.GetMemory());
    return std::vector<uint8_t>(p, p + S.GetSize());
}

// The record of a fresh component without a printer, built from its fields.
std::vector<uint8_t> DefaultRecord() {
    TMemoryStream s;
    auto i32 = [&](int32_t v) { s.WriteBuffer(&v, 4); };
    auto u8 = [&](uint8_t v) { s.WriteBuffer(&v, 1); };
    auto font = [&](bool Bold) {
        TFont f;
        f.SetName(u"Arial");
        f.SetSize(8);
        if (Bold) f.SetStyle(TFontStyles{fsBold});
        TFontRecord r;
        FontToRecord(&f, r);
        SaveFontToStream(r, &s);
    };
    s.WriteBuffer("PrnD", 4);
    i32(9); i32(0); i32(0);
    i32(15); i32(15); i32(15); i32(15);
    u8(0);
    i32(clWhite); font(true); u8(2); i32(0);                           // report title
    i32(clWhite); font(false); u8(2); i32(0); i32(0); i32(0); i32(0); font(false);  // page header
    for (int band = 0; band < 3; ++band) {                             // page footer, footer, summary
        i32(clWhite);
        font(false);
        i32(0); i32(0); i32(0);
    }
    i32(0); i32(0);        // title and footer rows
    u8(1); u8(0); u8(1);   // centring across, not down; colour printer
    i32(0);                // document name
    u8(1); u8(1); u8(0);   // progress, modal preview, print enabled
    i32(200); i32(200); i32(1); i32(0); i32(0);
    u8(0);                 // direct to printer
    i32(100);
    u8(1); u8(0);
    return Bytes(s);
}

TEST_F(PrintTest, DefaultRecordByteForByte) {
    NoPrinter();
    TRyxPrint p(nullptr);
    TMemoryStream s;
    p.SaveToStream(&s);
    const std::vector<uint8_t> want = DefaultRecord();
    EXPECT_EQ(want.size(), 288u);
    EXPECT_EQ(Bytes(s), want);
}

TEST_F(PrintTest, RoundTripRestoresEverySetting) {
    Print->SetPageSize(256);
    Print->SetPageWidth(120);
    Print->SetPageHeight(180);
    Print->GetPageMargins()->SetLeft(7);
    Print->GetPageMargins()->SetBottom(22);
    Print->SetOrientation(poLandscape);
    Print->GetReportTitle()->SetText(u"季度报表");
    Print->GetPageHeader()->SetMiddleText(u"[PAGE#]");
    Print->GetSummary()->SetRightText(u"合计");
    Print->SetTitleRows(2);
    Print->SetFooterRows(1);
    Print->SetHorzAutoCenter(false);
    Print->SetVertAutoCenter(true);
    Print->SetColorPrinter(false);
    Print->SetDocumentName(u"作业");
    Print->SetShowProgress(false);
    Print->SetModalPreview(false);
    Print->SetDisablePrint(true);
    Print->SetHorzSpaceToBreak(33);
    Print->SetVertSpaceToBreak(44);
    Print->SetPageColumns(2);
    Print->SetTitleColumns(1);
    Print->SetFooterColumns(1);
    Print->SetDirectToPrinter(true);
    Print->SetPrintZoom(80);
    Print->SetPrintGridLine(false);
    Print->SetAutoFillPageFooter(true);
    TMemoryStream s;
    Print->SaveToStream(&s);
    s.SetPosition(0);
    NoPrinter();
    TRyxPrint back(nullptr);
    TRyxGrid g(nullptr);
    back.SetRyxGrid(&g);
    back.SetVersion(14);
    back.LoadFromStream(&s);
    TMemoryStream again;
    back.SaveToStream(&again);
    EXPECT_EQ(Bytes(again), Bytes(s));
    EXPECT_TRUE(back.GetDirectToPrinter());
    EXPECT_EQ(back.GetPrintZoom(), 80);
    EXPECT_EQ(g.GetPrintZoom(), 80);  // applied through the setter
    EXPECT_TRUE(back.First);         // loading marks the pagination stale
    // Before version 14 the direct-printing flag is not believed.
    s.SetPosition(0);
    back.SetVersion(13);
    back.LoadFromStream(&s);
    EXPECT_FALSE(back.GetDirectToPrinter());
    back.SetRyxGrid(nullptr);
    // A program's own record: a fresh component, no version set, reads every setting back.
    s.SetPosition(0);
    TRyxPrint fresh(nullptr);
    fresh.LoadFromStream(&s);
    TMemoryStream third;
    fresh.SaveToStream(&third);
    EXPECT_EQ(Bytes(third), Bytes(s));
    EXPECT_TRUE(fresh.GetDirectToPrinter());
}

TEST_F(PrintTest, VersionEightTextsAreAnsiButTheDocumentNameIsNot) {
    NoPrinter();
    TRyxPrint p(nullptr);
    p.SetDocumentName(u"名称");
    TMemoryStream s;
    p.SaveToStream(&s);
    std::vector<uint8_t> b = Bytes(s);
    // Put an ANSI title text where the title's empty text is (byte 60: after colour,
    // font and alignment of the title band, which starts at 33).
    const std::string ansi = WideToAnsi(u"标题");
    const size_t at = 33 + 4 + 22 + 1;
    int32_t zero;
    std::memcpy(&zero, b.data() + at, 4);
    ASSERT_EQ(zero, 0);
    int32_t n = int32_t(ansi.size());
    b.erase(b.begin() + at, b.begin() + at + 4);
    std::vector<uint8_t> ins(4 + ansi.size());
    std::memcpy(ins.data(), &n, 4);
    std::memcpy(ins.data() + 4, ansi.data(), ansi.size());
    b.insert(b.begin() + at, ins.begin(), ins.end());
    TMemoryStream in;
    in.WriteBuffer(b.data(), Integer(b.size()));
    in.SetPosition(0);
    TRyxPrint q(nullptr);
    q.SetVersion(8);
    q.LoadFromStream(&in);
    q.SetVersion(14);
    EXPECT_EQ(q.GetReportTitle()->GetText(), u"标题");
    EXPECT_EQ(q.GetDocumentName(), u"名称");
}

TEST_F(PrintTest, ForeignTruncatedAndCorruptRecordsChangeNothingOrStopQuietly) {
    NoPrinter();
    TRyxPrint src(nullptr);
    src.SetTitleRows(3);
    src.GetFooter()->SetLeftText(u"footer text");
    src.SetPrintZoom(120);
    TMemoryStream full;
    src.SaveToStream(&full);
    const std::vector<uint8_t> b = Bytes(full);
    // Another tag, even one that differs in letter case: nothing is read.
    for (const char* tag : {"prnd", "PRND", "Cell"}) {
        std::vector<uint8_t> c = b;
        std::memcpy(c.data(), tag, 4);
        TMemoryStream s;
        s.WriteBuffer(c.data(), Integer(c.size()));
        s.SetPosition(0);
        TRyxPrint p(nullptr);
        p.LoadFromStream(&s);
        EXPECT_EQ(p.GetTitleRows(), 0) << tag;
        EXPECT_EQ(s.GetPosition(), 4);
    }
    // Every cut: no failure, and every field after the cut keeps its value.
    for (size_t cut = 4; cut < b.size(); ++cut) {
        TMemoryStream s;
        s.WriteBuffer(b.data(), Integer(cut));
        s.SetPosition(0);
        TRyxPrint p(nullptr);
        p.SetVersion(14);
        ASSERT_NO_THROW(p.LoadFromStream(&s)) << cut;
        EXPECT_TRUE(p.GetPrintZoom() == 100 || p.GetPrintZoom() == 120);
    }
    // A text count far beyond the data stops the record; a zoom out of range is refused.
    struct { size_t At; int32_t Value; } cases[] = {{33 + 4 + 22 + 1, 0x7FFFFFF0}, {b.size() - 6, 0}};
    for (auto k : cases) {
        std::vector<uint8_t> c = b;
        std::memcpy(c.data() + k.At, &k.Value, 4);
        TMemoryStream s;
        s.WriteBuffer(c.data(), Integer(c.size()));
        s.SetPosition(0);
        TRyxPrint p(nullptr);
        p.SetVersion(14);
        ASSERT_NO_THROW(p.LoadFromStream(&s));
        EXPECT_EQ(p.GetPrintZoom(), 100) << k.At;
        EXPECT_EQ(p.GetTitleRows(), k.Value == 0 ? 3 : 0) << k.At;
    }
}

TEST_F(PrintTest, GridFilesKeepTheSettingsOfTheBoundComponent) {
    Sheet(4, 3, 64, 20, true);
    Print->SetDirectToPrinter(true);
    Print->SetTitleRows(1);
    Print->SetPrintZoom(90);
    Print->GetPageHeader()->SetMiddleText(u"[PAGE#]/[TOTALPAGES]");
    Print->GetPageMargins()->SetLeft(21);
    TMemoryStream record;
    Print->SaveToStream(&record);
    const std::vector<uint8_t> want = Bytes(record);
    TMemoryStream file;
    Grid->SaveToStream(&file, false, true);
    // The record stands once in the file, whole, as the first frame after the grid block.
    const std::vector<uint8_t> bytes = Bytes(file);
    const auto at = std::search(bytes.begin(), bytes.end(), want.begin(), want.end());
    ASSERT_NE(at, bytes.end());
    EXPECT_EQ(std::search(at + 1, bytes.end(), want.begin(), want.end()), bytes.end());
    int32_t index, length;
    std::memcpy(&index, &*(at - 8), 4);
    std::memcpy(&length, &*(at - 4), 4);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(size_t(length), want.size());

    TRyxGrid* other = new TRyxGrid(Form);
    TRyxPrint* back = new TRyxPrint(Form);
    back->SetRyxGrid(other);
    DataVersion = 9;
    file.SetPosition(0);
    other->LoadFromStream(&file);
    TMemoryStream again;
    back->SaveToStream(&again);
    EXPECT_EQ(Bytes(again), want);
    EXPECT_TRUE(back->GetDirectToPrinter());  // read as the file's version, 14
    EXPECT_EQ(other->Cells(3, 2)->GetText(), u"4,3");
    // Afterwards the versions are those of no read under way.
    EXPECT_EQ(GridFileVersion, 14);
    EXPECT_EQ(back->GetVersion(), 14);
    EXPECT_EQ(DataVersion, 14);

    // A grid without a component skips the frame and writes none.
    TRyxGrid* plain = new TRyxGrid(Form);
    file.SetPosition(0);
    plain->LoadFromStream(&file);
    EXPECT_EQ(plain->Cells(3, 2)->GetText(), u"4,3");
    TMemoryStream none;
    plain->SaveToStream(&none, false, true);
    const std::vector<uint8_t> plainBytes = Bytes(none);
    const char tag[] = "PrnD";
    EXPECT_EQ(std::search(plainBytes.begin(), plainBytes.end(), tag, tag + 4), plainBytes.end());
}

TEST_F(PrintTest, FilesThroughATemporaryName) {
    const WideString name = Utf8ToWide((Folder / "settings.prn").string());
    Print->SetDirectToPrinter(true);
    Print->SetTitleRows(4);
    Print->SaveToFile(name);
    Print->SaveToFile(name);  // over the old one
    TRyxPrint p(nullptr);
    const Integer before = DataVersion;
    p.LoadFromFile(name);
    EXPECT_EQ(p.GetTitleRows(), 4);
    EXPECT_TRUE(p.GetDirectToPrinter());  // a settings file is of the current version
    EXPECT_EQ(p.GetVersion(), 14);
    EXPECT_EQ(DataVersion, before);
    p.LoadFromFile(name + u".missing");   // nothing happens
    EXPECT_EQ(p.GetTitleRows(), 4);
    // A file that cannot be written leaves no stray file behind and says so.
    EXPECT_ANY_THROW(Print->SaveToFile(Utf8ToWide((Folder / "no" / "such" / "dir" / "x.prn").string())));
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(Folder)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace tarvex::test
