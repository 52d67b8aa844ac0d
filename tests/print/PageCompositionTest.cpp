// Sheets drawn by DrawPage, recorded on a metafile as the preview draws them: bands, page
// texts, fill rows and the repeated pieces.
#include "PrintFixture.h"

#include "platform/gdi/Gdi.h"

namespace tarvex::test {
namespace {

TEST_F(PrintTest, SmokePage) {
    Sheet(80, 6, 80, 22, true);
    Print->GetReportTitle()->SetText(u"Monthly ledger");
    Print->GetPageHeader()->SetRightText(u"[PAGE#]/[TOTALPAGES]");
    Print->SetTitleRows(1);
    Print->Init();
    EXPECT_GE(Print->GetPageCount(), 2);
    auto m = Record(2);
    auto pic = Picture(m.get());
    SaveBitmapToPng(pic->GetHandle(), "/tmp/tarvex-page2.png");
    auto m1 = Record(1);
    SaveBitmapToPng(Picture(m1.get())->GetHandle(), "/tmp/tarvex-page1.png");
}

}  // namespace
}  // namespace tarvex::test
