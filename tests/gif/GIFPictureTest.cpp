// GIF pictures where the library keeps pictures: TPicture by extension and by content,
// the clipboard, and cell and column pictures of a grid that show and animate.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "gif/GIFFixture.h"
#include "gif/GIFImage.h"
#include "grid/RyxGrid.h"
#include "cells/CellInfo.h"
#include "columns/RyxColumn.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Clipboard.h"
#include "platform/user/Clock.h"
#include "platform/user/GlobalMemory.h"
#include "platform/user/Paint.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Pictures.h"
#include "platform/vcl/ThreadsFixture.h"

using namespace tarvex;
using namespace tarvex::testing;

namespace {

std::filesystem::path TempFile(const char* Name) {
    // The process id keeps test programs that run side by side apart. Within one process the same
    // name gives the same path, so each user removes its file when done.
    return std::filesystem::temp_directory_path() / (std::string("tarvex-") + std::to_string(getpid()) + "-" + Name);
}

TEST(GIFPicture, StartUpRegistersTheFormatsOnce) {
    StartGIFUnit();
    // The second call must change nothing and raise no error, as several tests here call it
    // without knowing whether another has done so.
    StartGIFUnit();
    EXPECT_EQ(TPicture::FindGraphicClass(u"GIF"), GraphicClassOf<TGIFImage>());
    EXPECT_NE(CF_GIF, 0);
    EXPECT_EQ(GetClipboardFormatName(CF_GIF), u"GIF Image");
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(CF_GIF));
    EXPECT_NE(TPicture::GraphicFilter(GraphicClassOf<TGraphic>()).find(u"GIF Image (*.gif)|*.gif"), WideString::npos);
    EXPECT_FALSE(PaletteDevice);   // the screen is a true-colour one
}

TEST(GIFPicture, ContentProbeTakesGifInAnyCase) {
    // Mixed case and a version that is neither 87a nor 89a: the probe is expected to accept both.
    // The seventh byte only provides the length it asks for.
    const uint8_t lower[] = {'g', 'i', 'F', '9', '9', 'z', 0};
    EXPECT_EQ(TPicture::ExtensionOfContent(lower, sizeof lower), u"gif");
    EXPECT_EQ(TPicture::ExtensionOfContent(lower, 6), u"");   // six bytes are too few
}

TEST(GIFPicture, PictureLoadsGifByExtensionAndByContent) {
    StartGIFUnit();
    auto img = ColourAnimation({clRed, clBlue});
    const Bytes data = SaveBytes(*img);
    // The same bytes under two names. The .dat name says nothing about the format, so that file
    // can only be recognised by its content.
    const auto gif = TempFile("a.gif"), other = TempFile("a.dat");
    for (const auto& p : {gif, other}) {
        TMemoryStream ms;
        ms.Write(data.data(), Integer(data.size()));
        ms.SaveToFile(Utf8ToWide(p.string()));
    }
    for (const auto& p : {gif, other}) {
        TPicture pic;
        pic.LoadFromFile(Utf8ToWide(p.string()));
        auto* g = dynamic_cast<TGIFImage*>(pic.GetGraphic());
        ASSERT_NE(g, nullptr) << p;
        EXPECT_EQ(g->GetImages()->Count(), 2);
        std::filesystem::remove(p);
    }
    TMemoryStream ms;
    ms.Write(data.data(), Integer(data.size()));
    // Writing leaves the position at the end; without going back there would be nothing to read.
    ms.SetPosition(0);
    TPicture pic;
    pic.LoadFromStream(&ms);
    EXPECT_NE(dynamic_cast<TGIFImage*>(pic.GetGraphic()), nullptr);
}

TEST(GIFPicture, SavingAFileWritesBesideItAndRenames) {
    auto img = ColourAnimation({clRed, clBlue});
    const auto path = TempFile("keep.gif");
    img->SaveToFile(Utf8ToWide(path.string()));
    // Measured before the failing save and compared after it: had the target been opened for
    // writing directly, it would be left shorter.
    const auto size = std::filesystem::file_size(path);
    // A picture that cannot be written leaves the file as it was.
    img->GetImages()->GetImage(1)->GetData()[0] = 200;
    EXPECT_THROW(img->SaveToFile(Utf8ToWide(path.string())), GIFException);
    EXPECT_EQ(std::filesystem::file_size(path), size);
    std::filesystem::remove(path);
}

TEST(GIFPicture, ClipboardCarriesTheGifBytesBesideTheBitmap) {
    StartGIFUnit();
    auto img = ColourAnimation({clRed, clBlue});
    Clipboard()->Open();
    // Has to come before the save, which puts the GIF bytes on the open clipboard itself; emptying
    // afterwards would throw them away.
    EmptyClipboard();
    UINT format = 0;
    std::vector<uint8_t> data;
    HPALETTE palette = nullptr;
    // Only the bitmap form comes back through the arguments, for the caller to put on the
    // clipboard. The test itself never sets CF_GIF, so finding it below shows that the save did.
    img->SaveToClipboardFormat(format, data, palette);
    EXPECT_EQ(format, CF_DIB);
    EXPECT_FALSE(data.empty());
    SetClipboardData(format, GlobalAllocCopy(data.data(), data.size()));
    Clipboard()->Close();
    EXPECT_TRUE(Clipboard()->HasFormat(CF_GIF));
    // Pasting: the clipboard's own bytes when none are given.
    Clipboard()->Open();
    TPicture pic;
    // Empty data means that the bytes are fetched from the clipboard, which therefore has to be
    // open here.
    pic.LoadFromClipboardFormat(CF_GIF, {}, nullptr);
    auto* g = dynamic_cast<TGIFImage*>(pic.GetGraphic());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetImages()->Count(), 2);
    // The bitmap form makes a one-frame picture.
    TGIFImage fromBitmap;
    fromBitmap.LoadFromClipboardFormat(CF_DIB, {}, nullptr);
    Clipboard()->Close();
    ASSERT_EQ(fromBitmap.GetImages()->Count(), 1);
    EXPECT_EQ(fromBitmap.GetWidth(), 8);
    // Data that is given but in a format the picture does not know is refused with an exception.
    EXPECT_THROW(fromBitmap.LoadFromClipboardFormat(CF_UNICODETEXT, {1, 2}, nullptr), GIFException);
    // Empty pictures offer nothing.
    TGIFImage empty;
    // format still holds CF_DIB from the first save, so the 0 below shows that an empty picture
    // resets it.
    empty.SaveToClipboardFormat(format, data, palette);
    EXPECT_EQ(format, 0u);
}

// A grid on a form, with the manual clock.
class GIFGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the form exists, so that no painter can start on the real clock.
        SetManualClock(true);
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Grid = new TRyxGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 380, 280);
        Grid->SetRows(6);
        Grid->SetCols(4);
        Form->Show();
        // Handles the messages from showing the form, so each test starts with a window that has
        // been painted.
        headless::Pump();
    }
    void TearDown() override {
        // The form owns the grid, so this frees the grid and its pictures too. Their painters then
        // have to go while the clock is still manual, which is why it is switched back last.
        delete Form;
        headless::Pump();
        EXPECT_TRUE(RunUntilThreadsGone());
        SetManualClock(false);
    }
    // The middle of a cell's picture (centred in the cell by default).
    TColor CellColor(int Row, int Col) {
        const TRect r = Grid->GetCellRect(Row, Col);
        return TColor(GetWindowPixel(Grid->GetHandle(), Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)) & 0xFFFFFF);
    }
    // The order matters: time passes, the painters bring their next frames, and only then are
    // messages pumped so that the grid repaints with them. Pumping first would show the old frame.
    void Step(uint64_t Ms) {
        AdvanceClock(Ms);
        ASSERT_TRUE(RunUntilThreadsRest());
        headless::Pump();
    }
    Bytes File() {
        auto img = ColourAnimation({clRed, clLime, clBlue});
        return SaveBytes(*img);
    }
    // Goes through a real file so that the picture is loaded by its .gif extension. The file is
    // not needed once loaded and is removed at once.
    void LoadInto(TPicture* Picture, const Bytes& Data) {
        const auto path = TempFile("cell.gif");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(Data.data(), 1, Data.size(), f);
        std::fclose(f);
        Picture->LoadFromFile(Utf8ToWide(path.string()));
        std::filesystem::remove(path);
    }
    TForm* Form = nullptr;
    TRyxGrid* Grid = nullptr;
};

TEST_F(GIFGridTest, CellPictureFromAGifFileShowsAndAnimates) {
    TCellInfo* c = Grid->Cells(2, 1);
    LoadInto(c->GetGraphic(), File());
    // The cell's GetGraphic gives the TPicture holder, and the holder's GetGraphic the picture
    // inside it.
    ASSERT_NE(dynamic_cast<TGIFImage*>(c->GetGraphic()->GetGraphic()), nullptr);
    // Painting the cell is what starts the animation, so the grid is repainted once before the
    // painters are run to rest.
    Grid->Invalidate();
    headless::Pump();
    ASSERT_TRUE(RunUntilThreadsRest());
    EXPECT_EQ(CellColor(2, 1), clRed);
    Step(120);
    EXPECT_EQ(CellColor(2, 1), clLime);
    Step(120);
    EXPECT_EQ(CellColor(2, 1), clBlue);
    // Without a loop block the animation plays once and keeps its last frame.
    Step(120);
    EXPECT_EQ(CellColor(2, 1), clBlue);
}

TEST_F(GIFGridTest, ColumnPictureFromAGifFileShowsAndAnimatesInItsCells) {
    TRyxColumn* col = Grid->Columns(2);
    LoadInto(col->GetGraphic(), File());
    Grid->Invalidate();
    headless::Pump();
    ASSERT_TRUE(RunUntilThreadsRest());
    headless::Pump();
    EXPECT_EQ(CellColor(1, 2), clRed);
    // One picture serves all cells of the column, so rows 1 and 3 must show the same frame at
    // every step.
    EXPECT_EQ(CellColor(3, 2), clRed);
    Step(120);
    EXPECT_EQ(CellColor(1, 2), clLime);
    EXPECT_EQ(CellColor(3, 2), clLime);
    Step(120);
    EXPECT_EQ(CellColor(3, 2), clBlue);
}

}  // namespace
