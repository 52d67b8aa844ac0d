// The Cell Designer worked as a person works it, with no window manager and under twm: pastes
// from other programs that extend the design, what its boxes say of a value they refuse, and
// where its file dialogs open.
#include "ScreenSession.h"
#include "cells/CellInfo.h"
#include "controls/RyxDialogs.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/Pictures.h"

namespace tarvex::test {
namespace {

namespace fs = std::filesystem;

class DesignerEdits : public TScreenSession<1600, 900> {
protected:
    void SetUp() override {
        TScreenSession::SetUp();
        Folder = fs::temp_directory_path() / ("tarvex-designer-edits-" + std::to_string(getpid()));
        fs::remove_all(Folder);
        fs::create_directories(Folder);
    }
    void TearDown() override {
        fs::remove_all(Folder);
        TScreenSession::TearDown();
    }
    // A design of Rows x 3 cells written in 宋体 10, on a grid whose own font is smaller.
    fs::path SmallDesign(Integer Rows) {
        const fs::path file = Folder / "small.tvd";
        TForm form(nullptr);
        auto* g = new TRyxGrid(&form);
        g->GetFont()->SetSize(8);
        g->SetRows(Rows);
        g->SetCols(3);
        for (Integer r = 0; r < Rows; ++r)
            for (Integer c = 0; c < 3; ++c) {
                TCellInfo* cell = g->Cells(r, c);
                cell->GetFont()->SetName(u"宋体");
                cell->GetFont()->SetSize(10);
                cell->SetText(u"x" + IntToStr(r));
            }
        g->SaveToFile(Utf8ToWide(file.string()), true);
        return file;
    }
    fs::path Folder;
};

// Six rows from another program pasted at the second row of a four-row design: the design grows
// by three rows that look like the rows pasted over (the font of the cells), in the design and
// in the file it saves.
TEST_P(DesignerEdits, RowsAPasteAddsLookLikeTheRowsItFills) {
    const fs::path file = SmallDesign(4);
    ASSERT_TRUE(InDesigner(file, false, [&](TfrmDesign* d) {
        TCustomRyxGrid* g = d->RyxGrid1;
        const TXId x = XWindowOf(d);
        ASSERT_NE(x, 0u);
        ClickAt(Centre(CellOnScreen(g, 1, 0)));
        ASSERT_TRUE(KeyboardSettlesOn(x));
        XclipPuts("UTF8_STRING", "a\t1\nb\t2\nc\t3\nd\t4\ne\t5\nf\t6\n");
        Keys({"ctrl+v"});
        ASSERT_EQ(g->GetRows(), 7);
        EXPECT_EQ(ToUtf8(g->GetCellText(6, 0)), "f");
        for (Integer r = 1; r < 7; ++r) {
            EXPECT_EQ(g->Cells(r, 0)->GetFont()->GetSize(), 10) << "row " << r;
            EXPECT_EQ(g->Cells(r, 1)->GetFont()->GetName(), u"宋体") << "row " << r;
        }
        Keys({"ctrl+s"});
    }));
    MessageBoxResponder().Clear();
    TForm form(nullptr);
    auto* saved = new TRyxGrid(&form);
    saved->LoadFromFile(Utf8ToWide(file.string()));
    ASSERT_EQ(saved->GetRows(), 7);
    for (Integer r = 1; r < 7; ++r)
        for (Integer c = 0; c < 2; ++c) EXPECT_EQ(saved->Cells(r, c)->GetFont()->GetSize(), 10) << "row " << r << " col " << c;
}

// The new sheet box (文件 › 新建) refuses a count that is no whole number in the system's own
// words, as its other messages are, and stays open.
TEST_P(DesignerEdits, TheNewSheetBoxRefusesABadCountInTheSystemsWords) {
    const fs::path file = SmallDesign(4);
    ASSERT_TRUE(InDesigner(file, false, [&](TfrmDesign* d) {
        const TXId x = XWindowOf(d);
        ASSERT_NE(x, 0u);
        ClickAt(Centre(CellOnScreen(d->RyxGrid1, 1, 0)));
        ASSERT_TRUE(KeyboardSettlesOn(x));
        MessageBoxResponder().Clear();
        const std::vector<TXId> before = Server.ShownClients();
        bool opened = false;
        WhileOpen([&] { Keys({"alt+f"}); },
                  [&](TXServer& View) {
                      const TXId menu = NewWindow(View, before);
                      ASSERT_NE(menu, 0u) << "Alt+F opened no menu";
                      View.Run({"xdotool", "key", "n"});
                      std::vector<TXId> now = before;
                      now.push_back(menu);
                      TXId box = 0;
                      for (int i = 0; i < 4000 && !box; ++i) {
                          for (TXId w : View.ShownClients())
                              if (std::find(now.begin(), now.end(), w) == now.end()) box = w;
                          if (!box) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                      }
                      opened = box != 0;
                      if (!opened) return;
                      View.Run({"xdotool", "key", "End", "BackSpace", "BackSpace", "BackSpace", "type", "abc"});
                      View.Run({"xdotool", "key", "Return"});
                      std::this_thread::sleep_for(std::chrono::milliseconds(300));
                      const std::vector<TXId> shown = View.ShownClients();
                      EXPECT_NE(std::find(shown.begin(), shown.end(), box), shown.end()) << "the box closed";
                      View.Run({"xdotool", "key", "Escape"});
                  });
        Settle();
        EXPECT_TRUE(opened) << "文件 › 新建 opened no box";
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        EXPECT_EQ(ToUtf8(MessageBoxResponder().Shown()[0].Text), "“abc”不是有效的整数。");
        EXPECT_EQ(d->RyxGrid1->GetRows(), 4) << "the design changed";
    }));
    MessageBoxResponder().Clear();
}

// A new design's Save box opens in the folder the designer was started in.
TEST_P(DesignerEdits, ANewDesignIsSavedWhereTheDesignerStarted) {
    InstallCellDesigner();
    MessageBoxResponder().Clear();
    MessageBoxResponder().Queue(IDNO);
    std::string opens;
    const bool ran = RunDesigner(u"", [](TfrmDesign*) { return true; }, [&](TfrmDesign* d) {
        StartWindowManager();
        const TXId x = XWindowOf(d);
        ASSERT_NE(x, 0u);
        ClickAt(Centre(CellOnScreen(d->RyxGrid1, 1, 0)));
        ASSERT_TRUE(KeyboardSettlesOn(x));
        d->SaveGrid->OnShow = [&opens, d](TObject*) {
            opens = WideToUtf8(AnsiToWide(d->SaveGrid->GetInitialDir()));
            headless::PressKey(VK_ESCAPE);
        };
        Keys({"ctrl+s"});
        EXPECT_FALSE(opens.empty()) << "Ctrl+S opened no save box";
        d->SaveGrid->OnShow = nullptr;
    });
    MessageBoxResponder().Clear();
    ASSERT_TRUE(ran);
    EXPECT_EQ(opens, fs::current_path().string());
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DesignerEdits, ::testing::Values(wmNone, wmTwm), WindowManagerName);

}  // namespace
}  // namespace tarvex::test
