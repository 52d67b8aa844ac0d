// The demo's two sample sheets: what they are made of, and that they render to pictures
// that can be read back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "PdfTools.h"
#include "RecordBytes.h"
#include "apps/tarvex/Samples.h"
#include "exchange/GridFile.h"
#include "exchange/ViewBlobForm.h"
#include "platform/db/SampleDatabase.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/rtl/Files.h"
#include "cells/CellInfo.h"
#include "cells/ChineseMoney.h"
#include "gif/GIFImage.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/NumberText.h"
#include "platform/user/ButtonWindow.h"
#include "platform/user/Display.h"
#include "platform/user/Clock.h"
#include "platform/user/Paint.h"
#include "platform/vcl/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Pictures.h"

namespace tarvex::test {
namespace {

using samples::TSampleForm;

class DemoSamples : public ::testing::Test {
protected:
    void TearDown() override {
        delete Form;
        headless::Pump();
    }
    TCustomRyxGrid* Make(TSampleForm::TSample Kind) {
        Form = new TSampleForm(nullptr, Kind);
        Form->Show();
        headless::Pump();
        return Form->Grid;
    }
    TSampleForm* Form = nullptr;
};

TEST_F(DemoSamples, InvoiceIsAFormSheetWithShadowAndMargins) {
    TCustomRyxGrid* g = Make(TSampleForm::smInvoice);
    EXPECT_EQ(g->GetGridType(), gtInvoice);
    EXPECT_TRUE(g->HasOption(agoShadow));
    EXPECT_EQ(g->GetShadowWidth(), 3);
    EXPECT_EQ(g->GetLeftMargin(), 24);
    EXPECT_EQ(g->GetTopMargin(), 20);
    EXPECT_EQ(g->GetRows(), samples::invoice::Rows);
    EXPECT_EQ(g->GetCols(), samples::invoice::Cols);
    // The window shows the whole sheet.
    EXPECT_GE(g->GetClientWidth(), g->GetGridWidth());
    EXPECT_GE(g->GetClientHeight(), g->GetGridHeight());
}

TEST_F(DemoSamples, InvoiceTitleSpansTheRowBesideTheMark) {
    using namespace samples::invoice;
    TCustomRyxGrid* g = Make(TSampleForm::smInvoice);
    TCellInfo* title = g->PeekCell(TitleRow, 1);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetRows(), 1);
    EXPECT_EQ(title->GetCols(), Cols - 1);
    EXPECT_EQ(title->GetText(), u"销 售 发 票");
    TCellInfo* covered = g->Cells(TitleRow, Cols - 1);
    EXPECT_FALSE(covered->GetNeedDraw());
    EXPECT_EQ(covered->GetMergeRow(), TitleRow);
    EXPECT_EQ(covered->GetMergeCol(), 1);
    EXPECT_TRUE(g->Cells(TitleRow, LogoCol)->GetNeedDraw());
    EXPECT_GE(g->GetMergeCount(), 10);

    TCellInfo* mark = g->PeekCell(LogoRow, LogoCol);
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(mark->PeekGraphic());
    EXPECT_EQ(mark->GetGraphic()->GetWidth(), 40);
    EXPECT_EQ(mark->GetGraphic()->GetHeight(), 36);
}

TEST_F(DemoSamples, InvoiceCellsCarryTheirKinds) {
    using namespace samples::invoice;
    TCustomRyxGrid* g = Make(TSampleForm::smInvoice);
    TCellInfo* corner = g->PeekCell(HeaderRow, DiagonalCol);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->GetLeftText(), u"序号");
    EXPECT_EQ(corner->GetRightText(), u"项目");
    EXPECT_EQ(corner->GetBiasDirection(), bdDown);

    int checked = 0;
    for (Integer i = 0; i < ItemCount; ++i) {
        const Integer r = FirstItemRow + i;
        TCellInfo* amount = g->Cells(r, AmountCol);
        EXPECT_EQ(amount->GetValueType(), vtCurrency);
        EXPECT_TRUE(amount->GetShowCurrencyLine());
        EXPECT_NEAR(amount->GetFormulaValue().AsDouble(), samples::InvoiceItemAmount(i), 1e-6);
        TCellInfo* paid = g->Cells(r, PaidCol);
        EXPECT_EQ(paid->GetCellType(), ctCheckBox);
        checked += paid->GetChecked();
    }
    EXPECT_EQ(checked, 3);
    EXPECT_EQ(g->CellDisplayText(FirstItemRow, PriceCol), u"1,899.00");
    EXPECT_EQ(g->Cells(WordsRow, 2)->GetValueType(), vtChineseLongCurr);
    EXPECT_EQ(g->Cells(LedgerRow, AmountCol)->GetValueType(), vtChineseCurrency);

    // Frames of three widths and four styles.
    EXPECT_EQ(g->Cells(LedgerRow, 0)->GetBottomFrameWidth(), 3);
    EXPECT_EQ(g->Cells(HeaderRow, 2)->GetBottomFrameWidth(), 2);
    EXPECT_EQ(g->Cells(TotalRow, AmountCol)->GetTopFrameStyle(), psDash);
    EXPECT_EQ(g->Cells(WordsRow, 2)->GetTopFrameStyle(), psDashDot);
    EXPECT_EQ(g->Cells(Rows - 1, 1)->GetBottomFrameStyle(), psDot);

    // The remarks are rich text: a bold heading, the amount due in red, bulleted details.
    TCellInfo* remarks = g->Cells(RemarksRow, 1);
    ASSERT_EQ(remarks->GetCellType(), ctRichEdit);
    ASSERT_TRUE(remarks->HasRichText());
    TMemoryStream* s = remarks->GetRichStream();
    const std::string rtf(static_cast<const char*>(s->GetMemory()), size_t(s->GetSize()));
    EXPECT_NE(rtf.find("\\b"), std::string::npos);
    EXPECT_NE(rtf.find("\\red170\\green20\\blue20"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\pnlvlblt"), std::string::npos);
    EXPECT_EQ(remarks->GetText().substr(0, 4), u"付款说明");
    EXPECT_NE(remarks->GetText().find(u"￥" + Format(u"%.2f", {samples::InvoiceTotal()})), WideString::npos);
}

TEST_F(DemoSamples, InvoiceTotalIsTheSumOfTheAmounts) {
    using namespace samples::invoice;
    TCustomRyxGrid* g = Make(TSampleForm::smInvoice);
    TCellInfo* total = g->PeekCell(TotalRow, AmountCol);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->GetText(), u"=SUM(F5:F9)");
    // The total, the two amounts in words and each item's amount.
    EXPECT_EQ(g->GetFormulaCount(), 3 + ItemCount);
    const Variant v = total->GetFormulaValue();
    EXPECT_NEAR(v.AsDouble(), samples::InvoiceTotal(), 1e-6);
    const Currency c = Currency(samples::InvoiceTotal());
    EXPECT_EQ(g->CellDisplayText(WordsRow, 2), ChineseFullMoney(c));
}

// A quantity or a price typed into an item's row changes its amount, the total and the
// total in words, as on a paper invoice worked out again.
TEST_F(DemoSamples, InvoiceAmountsFollowTheQuantitiesAndPricesTyped) {
    using namespace samples::invoice;
    TCustomRyxGrid* g = Make(TSampleForm::smInvoice);
    struct TCase {
        Integer Item, Col;
        const char16_t* Typed;
        double Amount;
    };
    const TCase cases[] = {
        {0, QtyCol, u"3", 3 * 1899.00},
        {2, PriceCol, u"200", 20 * 200.00},
    };
    double total = samples::InvoiceTotal();
    for (const TCase& c : cases) {
        const Integer r = FirstItemRow + c.Item;
        total += c.Amount - samples::InvoiceItemAmount(c.Item);
        g->SetFocusCell(r, c.Col);
        headless::TypeText(c.Typed);
        headless::PressKey(VK_RETURN);
        headless::Pump();
        EXPECT_EQ(g->GetCellText(r, c.Col), c.Typed);
        EXPECT_NEAR(g->Cells(r, AmountCol)->GetFormulaValue().AsDouble(), c.Amount, 1e-6) << "item " << c.Item;
        EXPECT_NEAR(g->Cells(TotalRow, AmountCol)->GetFormulaValue().AsDouble(), total, 1e-6) << "item " << c.Item;
        EXPECT_EQ(g->CellDisplayText(WordsRow, 2), ChineseFullMoney(Currency(total))) << "item " << c.Item;
    }
}

TEST_F(DemoSamples, WorksheetFreezesItsTitleRowAndNameColumn) {
    using namespace samples::worksheet;
    TCustomRyxGrid* g = Make(TSampleForm::smWorksheet);
    EXPECT_EQ(g->GetGridType(), gtExcel);
    EXPECT_EQ(g->GetFixRowCount(), FixRows);
    EXPECT_EQ(g->GetFixColCount(), FixCols);
    EXPECT_TRUE(g->CheckFixRowCount());
    EXPECT_TRUE(g->CheckFixColCount());
    EXPECT_EQ(g->GetTopRow(), TopRow);
    EXPECT_EQ(g->GetSelectionArea(), Selection);
    EXPECT_TRUE(g->IsSelectionActive());
    EXPECT_TRUE(g->Selected(Selection.Row2, Selection.Col2));
    EXPECT_FALSE(g->Selected(Selection.Row2 + 1, Selection.Col2));
}

TEST_F(DemoSamples, WorksheetShowsValuesByType) {
    using namespace samples::worksheet;
    TCustomRyxGrid* g = Make(TSampleForm::smWorksheet);
    EXPECT_EQ(g->CellDisplayText(1, AmountCol), u"182,345.60");
    EXPECT_EQ(g->CellDisplayText(2, QuantityCol), u"2,137");
    EXPECT_EQ(g->CellDisplayText(1, DateCol), u"2024-01-01");
    EXPECT_EQ(g->CellDisplayText(1, ShareCol), u"-6.0%");
    EXPECT_EQ(g->CellDisplayText(1, 5), u"二○二三年一月一日");
}

// A person groups the worksheet by putting the cursor in a column and pressing the first
// button: seven regions give seven headers, seven footers with the sums of their cities'
// figures and a grand total; the other buttons open, close and end the grouping.
TEST_F(DemoSamples, WorksheetGroupsByTheCurrentColumnFromItsButtons) {
    using namespace samples::worksheet;
    TCustomRyxGrid* g = Make(TSampleForm::smWorksheet);
    ASSERT_EQ(Form->GroupButtons.size(), 4u);
    EXPECT_TRUE(g->HasOption(agoShowFilter));
    double total = 0;
    for (Integer r = FixRows; r < Rows; ++r) total += StrToFloatDef(g->Cells(r, AmountCol)->GetText(), 0);
    g->SetFocusCell(FixRows, RegionCol);
    SendMessage(Form->GroupButtons[TSampleForm::gcGroup]->GetHandle(), BM_CLICK, 0, 0);
    headless::Pump();
    EXPECT_TRUE(g->Focused());
    ASSERT_EQ(g->GetRows(), Rows + 15);
    // The region column leads; the amounts moved one column on.
    const Integer amounts = AmountCol + 1;
    Integer state = 0, level = 0, headers = 0, visible = 0;
    for (Integer r = FixRows; r < g->GetRows(); ++r) {
        if (g->RowType(r, state, level) == 1) ++headers;
        if (g->GetRowVisible(r)) ++visible;
    }
    EXPECT_EQ(headers, 7);
    EXPECT_EQ(visible, 8);   // the headers, closed, and the grand total
    EXPECT_EQ(g->RowType(g->GetRows() - 1, state, level), 3);
    EXPECT_EQ(g->CellDisplayText(g->GetRows() - 1, amounts), Format(u"%n", {total}));
    SendMessage(Form->GroupButtons[TSampleForm::gcExpandAll]->GetHandle(), BM_CLICK, 0, 0);
    for (Integer r = FixRows; r < g->GetRows(); ++r) EXPECT_TRUE(g->GetRowVisible(r)) << r;
    SendMessage(Form->GroupButtons[TSampleForm::gcCloseAll]->GetHandle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(g->GetRowVisible(FixRows + 1));
    SendMessage(Form->GroupButtons[TSampleForm::gcCancel]->GetHandle(), BM_CLICK, 0, 0);
    EXPECT_EQ(g->GetRows(), Rows);
    for (Integer r = FixRows; r < Rows; ++r) EXPECT_TRUE(g->GetRowVisible(r)) << r;
    // Back to the sheet without groups: the titles offer their filters again.
    EXPECT_TRUE(g->HasOption(agoShowFilter));
}

TEST_F(DemoSamples, InvoiceLogoIsAnAnimatedGifThatPlaysInItsCell) {
    using namespace samples::invoice;
    SetManualClock(true);
    TCustomRyxGrid* g = Make(TSampleForm::smInvoice);
    auto* gif = dynamic_cast<TGIFImage*>(g->Cells(LogoRow, LogoCol)->GetGraphic()->GetGraphic());
    ASSERT_NE(gif, nullptr);
    EXPECT_EQ(gif->GetImages()->Count(), LogoFrames);
    EXPECT_GT(gif->GetColorMap()->GetCount(), 4);   // one table for all frames
    // The red quarter goes round: bottom right, then bottom left, then top left.
    const TRect cell = g->GetCellRect(LogoRow, LogoCol);
    const TPoint centre{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
    auto red = [&](int Dx, int Dy) {
        const COLORREF c = GetWindowPixel(g->GetHandle(), Point(centre.X + Dx, centre.Y + Dy));
        return GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90;
    };
    const std::vector<std::string> files = {"a.png", "b.png", "c.png"};
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tarvex-logo-" + std::to_string(::getpid()));
    std::vector<std::string> paths;
    for (const auto& f : files) paths.push_back((dir / f).string());
    std::vector<std::pair<bool, bool>> corners;   // bottom right, bottom left after each step
    for (size_t i = 0; i < paths.size(); ++i) {
        ASSERT_TRUE(samples::RenderStepsToPng(Form, {paths[i]}, 0));
        corners.push_back({red(10, 10), red(-10, 10)});
        AdvanceClock(LogoDelay * 12);
    }
    EXPECT_EQ(corners, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {false, false}}));
    for (const auto& p : paths) EXPECT_TRUE(std::filesystem::exists(p));
    std::filesystem::remove_all(dir);
    delete Form;
    Form = nullptr;
    headless::Pump();
    SetManualClock(false);
}

TEST_F(DemoSamples, BothSamplesRenderToReadablePictures) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tarvex-demo-" + std::to_string(::getpid()));
    for (auto kind : {TSampleForm::smInvoice, TSampleForm::smWorksheet}) {
        auto* form = new TSampleForm(nullptr, kind);
        const std::filesystem::path file = dir / (kind == TSampleForm::smInvoice ? "invoice.png" : "worksheet.png");
        ASSERT_TRUE(samples::RenderToPng(form, file.string()));
        TPicture picture;
        picture.LoadFromFile(Utf8ToWide(file.string()));
        EXPECT_EQ(picture.GetWidth(), form->GetWidth());
        EXPECT_EQ(picture.GetHeight(), form->GetHeight());
        delete form;
        headless::Pump();
    }
    std::filesystem::remove_all(dir);
}

TEST_F(DemoSamples, TheKeptFilesHoldWhatTheCodeBuilds) {
    for (auto kind : {TSampleForm::smInvoice, TSampleForm::smWorksheet, TSampleForm::smLedger}) {
        // The kept file, unpacked, is the plain body the code builds.
        std::unique_ptr<TSampleForm> built(new TSampleForm(nullptr, kind, true));
        TMemoryStream a;
        built->Grid->SaveToStream(&a, false, true);
        std::string kept;
        ASSERT_TRUE(ReadFileBytes(Utf8ToWide(samples::SampleFile(kind)), kept)) << samples::SampleFile(kind);
        ASSERT_EQ(kept.substr(kept.size() - 7), "Encrypt");
        std::vector<Byte> plain;
        UnpackGridBody(std::string_view(kept).substr(0, kept.size() - 7), plain);
        const std::string body = Contents(a);
        EXPECT_TRUE(SameBytes(std::string(plain.begin(), plain.end()), body.substr(0, body.size() - 7)))
            << samples::SampleFile(kind) << ": run \"tarvex samples\"";
        // And the demo's form made from it has the built one's size.
        std::unique_ptr<TSampleForm> loaded(new TSampleForm(nullptr, kind));
        EXPECT_EQ(loaded->GetClientWidth(), built->GetClientWidth());
        EXPECT_EQ(loaded->GetClientHeight(), built->GetClientHeight());
    }
    headless::Pump();
}

// The kept database holds, table by table and value by value, what the sample routine makes.
TEST_F(DemoSamples, TheKeptLedgerDatabaseHoldsWhatTheRoutineMakes) {
    TSQLiteDatabase kept(nullptr), made(nullptr);
    kept.SetFileName(Utf8ToWide(samples::LedgerDatabaseFile()));
    made.SetFileName(u":memory:");
    CreateSampleTables(&made, samples::ledger::Products);
    for (const char16_t* table : {u"Categories", u"Products"}) {
        TSQLiteQuery a(nullptr), b(nullptr);
        a.SetDatabase(&kept);
        b.SetDatabase(&made);
        a.GetSQL()->SetText(WideString(u"SELECT * FROM ") + table + u" ORDER BY ID");
        b.GetSQL()->SetText(WideString(u"SELECT * FROM ") + table + u" ORDER BY ID");
        a.Open();
        b.Open();
        ASSERT_EQ(a.GetRecordCount(), b.GetRecordCount()) << WideToUtf8(table) << ": run \"tarvex samples\"";
        ASSERT_EQ(a.GetFieldCount(), b.GetFieldCount());
        auto value = [](TField* F) { return F->GetIsNull() ? std::string("(null)") : F->GetAsVariant().AsAnsiString(); };
        for (; !a.GetEof(); a.Next(), b.Next())
            for (int f = 0; f < a.GetFieldCount(); ++f)
                EXPECT_EQ(value(a.GetFields()->GetField(f)), value(b.GetFields()->GetField(f)))
                    << WideToUtf8(table) << " record " << a.GetRecNo() << " field " << f;
    }
}

// The ledger shows the records between its title and total rows, the focused photo in the
// viewer, and edits a copy of the kept database.
TEST_F(DemoSamples, TheLedgerShowsAndEditsItsRecords) {
    using namespace samples::ledger;
    const std::string before = [] {
        std::string b;
        ReadFileBytes(Utf8ToWide(samples::LedgerDatabaseFile()), b);
        return b;
    }();
    TCustomRyxGrid* g = Make(TSampleForm::smLedger);
    ASSERT_EQ(g->GetRows(), 1 + Products + 1);
    EXPECT_EQ(g->GetCellText(0, NameCol), u"品名");
    EXPECT_EQ(g->GetCellText(1, NameCol), u"铅笔 1");
    int quantities = 0;
    TSQLiteQuery* q = Form->Query.get();
    for (q->First(); !q->GetEof(); q->Next()) quantities += q->FieldByName(u"Quantity")->GetAsInteger();
    g->SetFocusCell(FirstRecordRow, PhotoCol);
    // The second record has no photo: its cell is empty, named by no kind of field.
    EXPECT_EQ(g->GetCellText(FirstRecordRow + 1, PhotoCol), u"");
    EXPECT_EQ(g->GetCellText(Products + 1, QuantityCol), u"=SUM(D2:D21)") << "clamped to the last record row";
    EXPECT_EQ(g->PeekCell(Products + 1, QuantityCol)->GetFormulaValue().AsInteger(), quantities);
    ASSERT_NE(frmViewBlob, nullptr);
    EXPECT_TRUE(frmViewBlob->Image1->GetVisible());
    EXPECT_EQ(frmViewBlob->Image1->GetPicture()->GetWidth(), 16);
    // A name typed into a record's cell reaches the copy's record.
    g->SetCellText(3, NameCol, u"改过的名字");
    EXPECT_EQ(g->GetCellText(3, NameCol), u"改过的名字");
    std::string after;
    ReadFileBytes(Utf8ToWide(samples::LedgerDatabaseFile()), after);
    EXPECT_TRUE(after == before) << "the kept database is left as it was";
}

}  // namespace
}  // namespace tarvex::test

namespace tarvex::test {
namespace {

// The ledger and the BLOB viewer, which opens at the work area's bottom-right corner above
// the ledger, both show in full on the screens the demo is run on.
TEST(DemoWindows, TheLedgerKeepsClearOfTheBlobViewer) {
    struct TScreenOf : TMemoryDisplay {
        TRect Screen, Work;
        TRect ScreenRect() const override { return Screen; }
        TRect WorkArea() const override { return Work; }
    };
    const std::pair<TRect, TRect> screens[] = {
        {Rect(0, 0, 1600, 900), Rect(0, 0, 1600, 900)},
        {Rect(0, 0, 1600, 900), Rect(0, 32, 1600, 900)},   // a panel along the top
        {Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040)},
        {Rect(0, 0, 1280, 1024), Rect(0, 0, 1280, 1024)},
    };
    for (const auto& [screen, work] : screens) {
        SCOPED_TRACE(std::to_string(work.Width()) + "x" + std::to_string(work.Height()));
        auto display = std::make_unique<TScreenOf>();
        display->Screen = screen;
        display->Work = work;
        SetDisplay(std::move(display));
        // A viewer left open by an earlier ledger keeps the place it opened at.
        delete frmViewBlob;
        const samples::TDemoWindows w = samples::OpenDemoWindows();
        headless::Pump();
        ASSERT_NE(frmViewBlob, nullptr);
        EXPECT_TRUE(frmViewBlob->GetVisible());
        const TRect viewer = frmViewBlob->GetBoundsRect(), ledger = w.Ledger->GetBoundsRect();
        EXPECT_EQ(viewer.Right, work.Right);
        EXPECT_EQ(viewer.Bottom, work.Bottom);
        EXPECT_TRUE(ledger.Left >= work.Left && ledger.Top >= work.Top && ledger.Right <= work.Right &&
                    ledger.Bottom <= work.Bottom);
        EXPECT_TRUE(ledger.Right <= viewer.Left || ledger.Bottom <= viewer.Top)
            << ledger.Left << "," << ledger.Top << " " << ledger.Width() << "x" << ledger.Height();
        EXPECT_EQ(w.Ledger->GetClientWidth(), 720) << "every column in view";
        EXPECT_EQ(w.Ledger->GetClientHeight(), 540) << "every record and the total in view";
        // Side by side where the screen has room, the free room used where it has not: no
        // window leaves the work area, and the worksheet keeps most of itself clear of the
        // invoice shown over it (all of itself on a screen wide enough for both).
        for (const TRect& r : {w.Invoice->GetBoundsRect(), w.Worksheet->GetBoundsRect()})
            EXPECT_TRUE(r.Left >= work.Left && r.Top >= work.Top && r.Right <= work.Right && r.Bottom <= work.Bottom)
                << r.Left << "," << r.Top << " " << r.Width() << "x" << r.Height() << " leaves the work area";
        const TRect invoice = w.Invoice->GetBoundsRect(), sheet = w.Worksheet->GetBoundsRect();
        TRect covered{};
        IntersectRect(&covered, &invoice, &sheet);
        const int64_t hidden = int64_t(covered.Width()) * covered.Height(), whole = int64_t(sheet.Width()) * sheet.Height();
        if (invoice.Width() + sheet.Width() + 40 <= work.Width()) EXPECT_EQ(hidden, 0) << "the worksheet is not beside the invoice";
        else EXPECT_LT(hidden * 2, whole) << "the worksheet is mostly under the invoice";
        delete w.Ledger;
        delete w.Worksheet;
        delete w.Invoice;
        Application()->SetMainForm(nullptr);
        headless::Pump();
        EXPECT_EQ(frmViewBlob, nullptr);
        SetDisplay(nullptr);
    }
}

// The report a newcomer opens first looks like one: under each numeric title its numbers end
// on one right edge, so their digits line up, and the last page closes with the totals.
TEST(DemoPrinting, TheReportAlignsItsNumbersAndEndsWithTotals) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tarvex-demo-report-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::vector<std::string> files = samples::PrintSamples(dir.string());
    headless::Pump();
    ASSERT_GE(files.size(), 2u);
    const std::string& report = files[1];
    const int pages = PdfPageCount(report);
    ASSERT_GT(pages, 1);
    for (int page : {1, pages}) {
        const std::vector<TPdfWord> words = PdfWords(report, page);
        for (const char* column : {"Quantity", "Amount"}) {
            const auto title = std::find_if(words.begin(), words.end(), [&](const TPdfWord& W) { return W.Text == column; });
            ASSERT_NE(title, words.end()) << column << " on page " << page;
            // The numbers below the title, within its column.
            std::vector<double> rights;
            for (const TPdfWord& w : words) {
                const double centre = (w.Left + w.Right) / 2;
                if (w.Top > title->Bottom && centre > title->Left - 10 && centre < title->Right + 40 &&
                    std::isdigit(static_cast<unsigned char>(w.Text[0])))
                    rights.push_back(w.Right);
            }
            ASSERT_GT(rights.size(), 10u) << column << " on page " << page;
            const auto [low, high] = std::minmax_element(rights.begin(), rights.end());
            EXPECT_LT(*high - *low, 1.0) << column << " on page " << page << ": the numbers' right edges differ";
        }
        const bool total = std::any_of(words.begin(), words.end(), [](const TPdfWord& W) { return W.Text == "Total"; });
        EXPECT_EQ(total, page == pages) << "the totals close the report, on its last page only (page " << page << ")";
    }
    std::filesystem::remove_all(dir);
}

TEST(DemoPrinting, TheInvoiceAndAReportGoToPdfAndThePreview) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tarvex-demo-print-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    // The files of an earlier run are replaced, not kept beside numbered new ones.
    std::filesystem::create_directories(dir);
    for (const char* stale : {"invoice.pdf", "report.pdf"}) std::ofstream(dir / stale) << "stale";
    const std::vector<std::string> files = samples::PrintSamples(dir.string());
    headless::Pump();
    ASSERT_EQ(files.size(), 4u);
    for (const std::string& f : files) EXPECT_TRUE(std::filesystem::exists(f)) << f;
    for (const std::string& f : {files[0], files[1]}) {
        std::string head(4, '\0');
        std::ifstream(f).read(head.data(), 4);
        EXPECT_EQ(head, "%PDF") << f;
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 4);
    if (HavePoppler()) {
        const int pages = PdfPageCount(files[1]);
        EXPECT_GT(pages, 3);
        // The title row and the page header on a later page.
        const std::string last = PdfText(files[1], pages);
        EXPECT_NE(last.find("Quantity"), std::string::npos);
        EXPECT_NE(last.find(std::to_string(pages) + "/" + std::to_string(pages)), std::string::npos);
        EXPECT_EQ(PdfPageCount(files[0]), 1);
        // The signature lines print dotted: under each name, along the darkest row of the
        // line, ink and paper take turns.
        const std::vector<TPdfWord> words = PdfWords(files[0], 1);
        for (const char* name : {"李明", "王芳", "（盖章）"}) {
            const auto w = std::find_if(words.begin(), words.end(), [&](const TPdfWord& W) { return W.Text == name; });
            ASSERT_NE(w, words.end()) << name;
            const auto dots = [](double Points) { return int(Points * 600 / 72); };
            const int x = dots(w->Left), y = dots(w->Bottom), width = dots(w->Right) - x, height = dots(20);
            const TPdfRaster r = PdfRaster(files[0], 1, 600, x, y, width, height);
            ASSERT_EQ(r.Width, width) << name;
            auto ink = [&](int X, int Y) {
                const uint32_t p = r.At(X, Y);
                return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 500;
            };
            int line = 0, most = 0;
            for (int row = 0; row < height; ++row) {
                int n = 0;
                for (int col = 0; col < width; ++col) n += ink(col, row);
                if (n > most) most = n, line = row;
            }
            int gaps = 0;
            for (int col = 1; col < width; ++col) gaps += ink(col - 1, line) && !ink(col, line);
            EXPECT_GT(most, width / 4) << name << ": no line under the name";
            EXPECT_LT(most, width * 3 / 4) << name << ": the line is solid";
            EXPECT_GE(gaps, width / 24) << name;
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tarvex::test

namespace tarvex::test {
namespace {

// A demo ended by a signal takes its copy of the ledger's database with it, and still ends
// by that signal.
TEST(DemoSignals, TheLedgerCopyGoesWithTheProgram) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(ready[0]);
            auto* form = new TSampleForm(nullptr, TSampleForm::smLedger);
            (void)form;
            const char done = 1;
            if (write(ready[1], &done, 1) != 1) _exit(3);
            for (;;) pause();
        }
        close(ready[1]);
        char done = 0;
        ASSERT_EQ(read(ready[0], &done, 1), 1) << "the ledger did not open";
        close(ready[0]);
        // The child numbers its copies on from ours.
        auto copies = [child] {
            std::vector<std::filesystem::path> found;
            const std::string prefix = "tarvex-ledger-" + std::to_string(child) + "-";
            for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
                if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
            return found;
        };
        EXPECT_EQ(copies().size(), 1u);
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        const std::vector<std::filesystem::path> left = copies();
        EXPECT_TRUE(left.empty()) << left.front();
        std::error_code ec;
        for (const auto& f : left) std::filesystem::remove(f, ec);
    }
}

}  // namespace
}  // namespace tarvex::test
