// A person at the screen, typing from the first key: real X input (xdotool) into the demo's
// worksheet and the designer, once with no window manager and once under twm, on an X server
// of the test's own. What the screen shows is read back from the server.
#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <optional>
#include <string>
#include <vector>

#include "ScreenSession.h"
#include "apps/tarvex-designer/GridFileDesign.h"
#include "apps/tarvex/Samples.h"
#include "cells/CellInfo.h"
#include "columns/InnerPanel.h"
#include "controls/RyxFlatEdit.h"
#include "designer/CellDesigner.h"
#include "designer/PopupListBox.h"
#include "designer/PropertyGrid.h"
#include "designer/PropertyWindow.h"
#include "gif/GIFImage.h"
#include "grid/EntityStyleForm.h"
#include "platform/backend/Backend.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Display.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"
#include "platform/vcl/Containers.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Pictures.h"
#include "platform/vcl/Timer.h"
#include "print/RyxPreview.h"

namespace tarvex::test {
namespace {

using samples::TSampleForm;

class TypingOnScreen : public TScreenSession<1600, 900> {};

// The worksheet worked with the keyboard and the mouse as a person does.
TEST_P(TypingOnScreen, TheWorksheetTakesEveryKeyFromTheFirst) {
    const samples::TDemoWindows w = samples::OpenDemoWindows();
    TSampleForm* sheet = w.Worksheet;
    TRyxGrid* g = sheet->Grid;
    using namespace samples::invoice;
    if (auto* logo = dynamic_cast<TGIFImage*>(w.Invoice->Grid->Cells(LogoRow, LogoCol)->GetGraphic()->GetGraphic()))
        logo->SetAnimationSpeed(0);
    Settle();
    StartWindowManager();
    Settle();

    // A click on a cell, then "123" and Enter: the first key keeps the keyboard in the window.
    const TXId x = XWindowOf(sheet);
    ASSERT_NE(x, 0u) << "the worksheet is not where it thinks it is";
    // The caption the form was given before its window was made names the window.
    std::string nameType;
    EXPECT_EQ(Server.WmName(x, &nameType), ToUtf8(sheet->GetCaption()));
    EXPECT_EQ(nameType, "UTF8_STRING");
    const Integer row = samples::worksheet::TopRow + 2, col = samples::worksheet::QuantityCol;
    ClickAt(Centre(CellOnScreen(g, row, col)));
    EXPECT_EQ(GetActiveWindow(), sheet->GetHandle());
    EXPECT_EQ(g->GetRow(), row);
    EXPECT_EQ(g->GetCol(), col);
    EXPECT_EQ(Server.Focus(), x);
    Type("123");
    EXPECT_EQ(Server.Focus(), x) << "the keyboard left the window with the first key";
    Keys({"Return"});
    EXPECT_EQ(ToUtf8(g->GetCellText(row, col)), "123");
    EXPECT_EQ(g->GetRow(), row + 1);
    EXPECT_TRUE(ShowsItsState(sheet));

    // Each key moves the focus, and the screen shows the frame where it went.
    const struct {
        const char* Key;
        int Down, Right;
    } moves[] = {{"Down", 1, 0}, {"Tab", 0, 1}, {"Right", 0, 1}, {"Left", 0, -1}, {"Up", -1, 0}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.Key);
        const Integer r0 = g->GetRow(), c0 = g->GetCol();
        const TRect from = CellOnScreen(g, r0, c0), to = CellOnScreen(g, r0 + m.Down, c0 + m.Right);
        const TPixels fromBefore = ScreenAt(from), toBefore = ScreenAt(to);
        Keys({m.Key});
        EXPECT_EQ(g->GetRow(), r0 + m.Down);
        EXPECT_EQ(g->GetCol(), c0 + m.Right);
        EXPECT_NE(ScreenAt(from), fromBefore) << "the frame stayed where it was";
        EXPECT_NE(ScreenAt(to), toBefore) << "no frame where the focus went";
        EXPECT_TRUE(ShowsItsState(sheet));
    }

    // A Chinese text typed through the keyboard.
    Server.AddKeysFor(U"北京");
    {
        const Integer r = g->GetRow(), c = g->GetCol();
        Type("北京");
        Keys({"Return"});
        EXPECT_EQ(ToUtf8(g->GetCellText(r, c)), "北京");
    }

    // Ctrl+C on the cell of "123": other programs read it from the clipboard.
    ClickAt(Centre(CellOnScreen(g, row, col)));
    Keys({"ctrl+c"});
    std::string copied;
    EXPECT_EQ(Server.Run({"xclip", "-selection", "clipboard", "-o"}, &copied, [this] { Settle(); }), 0);
    while (!copied.empty() && (copied.back() == '\n' || copied.back() == '\r' || copied.back() == '\t')) copied.pop_back();
    EXPECT_EQ(copied, "123");
    EXPECT_EQ(Server.Focus(), x);

    // A column border dragged along the title strip widens the column; the rows stay.
    {
        const Integer top = g->GetTopRow(), r = g->GetRow(), width = g->GetColWidth(col);
        TRect panel;
        GetWindowRect(g->GetTopPanel()->GetHandle(), panel);
        const int border = CellOnScreen(g, row, col).Right, y = panel.Top + panel.Height() / 2;
        Xdo({"mousemove", std::to_string(border), std::to_string(y), "mousedown", "1", "mousemove",
             std::to_string(border + 20), std::to_string(y), "mousemove", std::to_string(border + 40), std::to_string(y),
             "mouseup", "1"});
        EXPECT_EQ(g->GetColWidth(col), width + 40);
        EXPECT_EQ(g->GetTopRow(), top);
        EXPECT_EQ(g->GetRow(), r);
        EXPECT_TRUE(ShowsItsState(sheet));
    }

    // The filter menu of a column title: opened, the pointer over it, closed with Esc; the
    // keys reach the cells again.
    {
        TRect panel;
        GetWindowRect(g->GetTopPanel()->GetHandle(), panel);
        const std::vector<TXId> before = Server.ShownClients();
        int deactivated = 0;
        sheet->OnDeactivate = [&](TObject*) { ++deactivated; };
        WhileOpen([&] { ClickAt({CellOnScreen(g, row, col).Right - 9, panel.Bottom - 9}); },
                  [&](TXServer& View) {
                      const TXId menu = NewWindow(View, before);
                      ASSERT_NE(menu, 0u) << "no filter menu opened";
                      const std::vector<int> m = View.Bounds(menu);
                      View.Run({"xdotool", "mousemove", std::to_string(m[0] + m[2] / 2), std::to_string(m[1] + 10)});
                      // The window keeps the keyboard; a window manager that gives it to
                      // whatever is under the pointer gives it to the menu.
                      const TXId focus = View.Focus();
                      EXPECT_TRUE(focus == x || (GetParam() == wmTwm && focus == 1)) << focus;
                      const std::vector<TXId> open = View.ShownClients();
                      EXPECT_NE(std::find(open.begin(), open.end(), menu), open.end()) << "the menu closed under the pointer";
                      EXPECT_TRUE(EscapeCloses(View, menu)) << "Esc did not reach the menu";
                  });
        Settle();
        sheet->OnDeactivate = nullptr;
        EXPECT_EQ(deactivated, 0) << "the window went inactive under its menu";
        EXPECT_EQ(Server.ShownClients(), before) << "the menu stayed open";
        EXPECT_EQ(GetActiveWindow(), sheet->GetHandle());
        EXPECT_EQ(Server.Focus(), x);
        const TPoint cell = Centre(CellOnScreen(g, row + 2, col));
        ClickAt(cell);
        Type("6");
        Keys({"Return"});
        EXPECT_EQ(ToUtf8(g->GetCellText(row + 2, col)), "6");
    }

    // The find window opened with Ctrl+F carries its name; closed with Esc, the keyboard is
    // back in the worksheet.
    {
        Keys({"ctrl+f"});
        const TXId find = Server.Focus();
        EXPECT_NE(find, x) << "the find window did not take the keyboard";
        EXPECT_EQ(Server.WmName(find), "查找");
        Keys({"Escape"});
        EXPECT_EQ(GetActiveWindow(), sheet->GetHandle());
        EXPECT_EQ(Server.Focus(), x);
    }

    // The print preview, opened by its button, left with Alt+F4 with the pointer where the
    // worksheet is under it (a window manager that gives the keyboard to the window under
    // the pointer agrees); then a click on a cell and typing.
    {
        TRect button;
        GetWindowRect(sheet->PreviewButton->GetHandle(), button);
        ClickAt(Centre(button));
        TfrmRyxPreview* preview = OpenPreview();
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(GetActiveWindow(), preview->GetHandle());
        const TXId shown = XWindowOf(preview);
        ASSERT_NE(shown, 0u) << "the preview is not where it thinks it is";
        EXPECT_EQ(Server.Focus(), shown);
        EXPECT_EQ(Server.WmName(shown), "打印预览");
        const TPoint cell = Centre(CellOnScreen(g, row + 1, col));
        Xdo({"mousemove", std::to_string(cell.X), std::to_string(cell.Y)});
        Keys({"alt+F4"});
        EXPECT_EQ(OpenPreview(), nullptr);
        EXPECT_EQ(GetActiveWindow(), sheet->GetHandle());
        EXPECT_EQ(Server.Focus(), x);
        ClickAt(cell);
        Type("45");
        Keys({"Return"});
        EXPECT_EQ(ToUtf8(g->GetCellText(row + 1, col)), "45");
    }

    // A press in the frozen title row that sizes nothing leaves the body where it was.
    {
        const Integer top = g->GetTopRow();
        ASSERT_GT(top, samples::worksheet::FixRows);
        const TRect title = CellOnScreen(g, 0, col);
        ClickAt({title.Left + 10, title.Top + title.Height() / 2});
        EXPECT_EQ(g->GetTopRow(), top) << "the body jumped";
        EXPECT_EQ(g->GetRow(), 0);
        // The focus frame drawn by the press is the one a full paint draws.
        EXPECT_TRUE(ShowsItsState(sheet));
    }

    // A click on a column's title in the title strip sorts by it; the body stays scrolled.
    // The press reaches the grid as one on the column's first row, the frozen title row,
    // which takes the focus there.
    {
        const Integer top = g->GetTopRow();
        TRect panel;
        GetWindowRect(g->GetTopPanel()->GetHandle(), panel);
        const TRect cell = CellOnScreen(g, row, col);
        ClickAt({cell.Left + 10, panel.Top + panel.Height() / 2});
        EXPECT_EQ(g->GetSortingColIndex(), col);
        EXPECT_EQ(g->GetTopRow(), top) << "the body jumped";
        EXPECT_EQ(g->GetRow(), 0);
        EXPECT_EQ(g->GetCol(), col);
    }

    delete w.Ledger;
    delete sheet;
    delete w.Invoice;
    Application()->SetMainForm(nullptr);
    Settle();
}

// Keys a person reaches for: Space ticks a focused check box, Ctrl+Tab and Ctrl+Shift+Tab
// turn the pages of the cell format dialog, Esc closes the print preview.
TEST_P(TypingOnScreen, SpaceCtrlTabAndEscDoWhatTheySay) {
    const samples::TDemoWindows w = samples::OpenDemoWindows();
    TSampleForm* sheet = w.Worksheet;
    TRyxGrid* g = sheet->Grid;
    using namespace samples::invoice;
    if (auto* logo = dynamic_cast<TGIFImage*>(w.Invoice->Grid->Cells(LogoRow, LogoCol)->GetGraphic()->GetGraphic()))
        logo->SetAnimationSpeed(0);
    Settle();
    StartWindowManager();
    Settle();
    const TXId x = XWindowOf(sheet);
    ASSERT_NE(x, 0u) << "the worksheet is not where it thinks it is";

    // The check box is reached with the keyboard: a click on it would tick it too.
    const Integer row = samples::worksheet::TopRow + 1, col = samples::worksheet::QuantityCol;
    TCellInfo* box = g->Cells(row, col);
    box->SetCellType(ctCheckBox);
    box->SetChecked(false);
    ClickAt(Centre(CellOnScreen(g, row, col - 1)));
    ASSERT_TRUE(KeyboardSettlesOn(x));
    Keys({"Right"});
    ASSERT_EQ(g->GetCol(), col);
    const TPixels unticked = ScreenAt(CellOnScreen(g, row, col));
    Keys({"space"});
    EXPECT_TRUE(box->GetChecked()) << "Space did not tick the box";
    EXPECT_NE(ScreenAt(CellOnScreen(g, row, col)), unticked) << "the screen shows no tick";
    Keys({"space"});
    EXPECT_FALSE(box->GetChecked());
    EXPECT_TRUE(ShowsItsState(sheet));

    // The format dialog: its pages as the keys turn them, noted as they change.
    {
        std::vector<int> turned;
        // The keys go once the pages are watched: on a busy machine the dialog can take the
        // focus before the watch has found it.
        std::atomic<bool> watching{false};
        TTimer watch(nullptr);
        watch.SetInterval(20);
        watch.SetOnTimer([&](TObject*) {
            for (int f = 0; f < Screen()->GetFormCount(); ++f)
                if (auto* d = dynamic_cast<TfrmEntityStyle*>(Screen()->GetForm(f))) {
                    TPageControl* pages = d->PageControl1;
                    pages->OnChange = [&turned, pages](TObject*) { turned.push_back(pages->GetActivePageIndex()); };
                    watch.SetEnabled(false);
                    watching = true;
                }
        });
        const std::vector<TXId> before = Server.ShownClients();
        WhileOpen([&] { g->CellSetting(row, col + 1); },
                  [&](TXServer& View) {
                      const TXId dialog = NewWindow(View, before);
                      ASSERT_NE(dialog, 0u) << "no format dialog opened";
                      for (int i = 0; i < 4000 && (View.Focus() != dialog || !watching); ++i)
                          std::this_thread::sleep_for(std::chrono::milliseconds(5));
                      const std::vector<int> b = View.Bounds(dialog);
                      const std::vector<uint32_t> first = View.Read(b[0], b[1], b[2], b[3]);
                      View.Run({"xdotool", "key", "ctrl+Tab"});
                      std::this_thread::sleep_for(std::chrono::milliseconds(300));
                      EXPECT_NE(View.Read(b[0], b[1], b[2], b[3]), first) << "Ctrl+Tab changed nothing on the screen";
                      View.Run({"xdotool", "key", "ctrl+shift+Tab", "ctrl+shift+Tab"});
                      std::this_thread::sleep_for(std::chrono::milliseconds(300));
                      View.Run({"xdotool", "key", "Escape"});
                  });
        Settle();
        // Forward to the second page, back to the first and back past it to the last.
        ASSERT_EQ(turned.size(), 3u) << "Ctrl+Tab turned " << turned.size() << " of three pages";
        EXPECT_EQ(turned[0], 1);
        EXPECT_EQ(turned[1], 0);
        EXPECT_GT(turned[2], 1);
        EXPECT_EQ(GetActiveWindow(), sheet->GetHandle());
    }

    // The print preview, opened by its button, goes with Esc.
    {
        TRect button;
        GetWindowRect(sheet->PreviewButton->GetHandle(), button);
        ClickAt(Centre(button));
        TfrmRyxPreview* preview = OpenPreview();
        ASSERT_NE(preview, nullptr);
        const TXId shown = XWindowOf(preview);
        ASSERT_NE(shown, 0u);
        ASSERT_TRUE(KeyboardSettlesOn(shown));
        Keys({"Escape"});
        EXPECT_EQ(OpenPreview(), nullptr) << "Esc left the preview open";
        EXPECT_EQ(GetActiveWindow(), sheet->GetHandle());
    }

    delete w.Ledger;
    delete sheet;
    delete w.Invoice;
    Application()->SetMainForm(nullptr);
    Settle();
}

// The designer on a copy of the worksheet's file: a click moves the current cell, Alt+F opens
// the File menu and Esc closes it, typing goes on into the cell and Ctrl+S keeps it.
TEST_P(TypingOnScreen, TheDesignerTakesTheMenuKeysAndTyping) {
    const std::filesystem::path file = WorksheetCopy("typing");
    // A city's name, in a column of text.
    const Integer row = 3, col = 0;
    const bool ran = InDesigner(file, false, [&](TfrmDesign* d) {
        const TXId x = XWindowOf(d);
        ASSERT_NE(x, 0u) << "the designer is not where it thinks it is";
        EXPECT_EQ(Server.WmName(x), ToUtf8(d->GetCaption()));
        TCustomRyxGrid* g = d->RyxGrid1;
        ClickAt(Centre(CellOnScreen(g, row, col)));
        EXPECT_EQ(g->GetRow(), row) << "the click did not move the current cell";
        EXPECT_EQ(g->GetCol(), col) << "the click did not move the current cell";
        EXPECT_EQ(Server.Focus(), x);

        ASSERT_TRUE(KeyboardSettlesOn(x)) << "the keyboard is not in the designer (X gives it to "
                                          << Server.Focus() << ", SDL to " << SdlKeyboardWindow() << ")";
        const std::vector<TXId> before = Server.ShownClients();
        bool opened = false;
        WhileOpen([&] { Keys({"alt+f"}); },
                  [&](TXServer& View) {
                      const TXId menu = NewWindow(View, before);
                      opened = menu != 0;
                      if (opened) {
                          EXPECT_TRUE(EscapeCloses(View, menu)) << "Esc did not reach the menu";
                      }
                  });
        Settle();
        EXPECT_TRUE(opened) << "Alt+F opened no menu";
        EXPECT_EQ(Server.ShownClients(), before) << "the menu stayed open";
        EXPECT_EQ(GetActiveWindow(), d->GetHandle());
        EXPECT_EQ(Server.Focus(), x);

        Type("abc");
        Keys({"Return"});
        EXPECT_EQ(ToUtf8(g->GetCellText(row, col)), "abc");
        EXPECT_TRUE(d->GetModified());
        Keys({"ctrl+s"});
        EXPECT_FALSE(d->GetModified()) << "Ctrl+S did not save";
    });
    EXPECT_TRUE(ran) << "the designer did not show";
    EXPECT_TRUE(MessageBoxResponder().Shown().empty()) << "the designer asked about a change it had saved";
    MessageBoxResponder().Clear();

    TForm form(nullptr);
    auto* grid = new TRyxGrid(&form);
    grid->SetParent(&form);
    grid->LoadFromFile(Utf8ToWide(file.string()));
    EXPECT_EQ(ToUtf8(grid->GetCellText(row, col)), "abc") << "the file does not hold the text";
    std::filesystem::remove(file);
}

// The demo with the window manager running from the start: the invoice's client holds its
// whole sheet; made smaller, it keeps the focus cell in view as the keys move it and
// scrolls with the wheel. The menu key and Shift+F10 open the worksheet's cell menu.
TEST_P(TypingOnScreen, SmallerFormsScrollAndTheKeyboardReachesTheMenus) {
    if (GetParam() == wmTwm) {
        WindowManager = Server.StartWindowManager();
        ASSERT_GT(WindowManager, 0) << Server.Problem();
    }
    const samples::TDemoWindows w = samples::OpenDemoWindows();
    using namespace samples::invoice;
    TSampleForm* invoice = w.Invoice;
    TRyxGrid* g = invoice->Grid;
    if (auto* logo = dynamic_cast<TGIFImage*>(g->Cells(LogoRow, LogoCol)->GetGraphic()->GetGraphic()))
        logo->SetAnimationSpeed(0);
    Settle();
    const TXId x = XWindowOf(invoice);
    ASSERT_NE(x, 0u) << "the invoice is not where it thinks it is";
    const TXId sx = XWindowOf(w.Worksheet);
    ASSERT_NE(sx, 0u);
    EXPECT_EQ(invoice->GetClientWidth(), g->GetGridWidth() + 4 + 2 * g->GetLeftSpace());
    EXPECT_EQ(invoice->GetClientHeight(), g->GetGridHeight() + 4 + 2 * g->GetTopSpace())
        << "the window manager's frame took its room from the sheet";

    // Made smaller: the keys keep the focus cell in view, the wheel scrolls.
    invoice->SetBounds(invoice->GetLeft(), invoice->GetTop(), 400, 300);
    Settle();
    ClickAt(Centre(CellOnScreen(g, FirstItemRow, 1)));
    ASSERT_TRUE(KeyboardSettlesOn(x));
    auto inView = [g] {
        const TRect r = g->CellRect(g->GetRow(), g->GetCol());
        return r.Left >= 0 && r.Top >= 0 && r.Right <= g->GetClientWidth() && r.Bottom <= g->GetClientHeight();
    };
    for (int i = 0; i < 6; ++i) Keys({"Right"});
    EXPECT_TRUE(inView()) << "the view did not follow to column " << g->GetCol();
    for (int i = 0; i < 6; ++i) Keys({"Down"});
    EXPECT_TRUE(inView()) << "the view did not follow to row " << g->GetRow();
    for (int i = 0; i < 12; ++i) Keys({"Left"});
    for (int i = 0; i < 12; ++i) Keys({"Up"});
    EXPECT_TRUE(inView());
    Keys({"Escape"});   // no editor open: the wheel scrolls the sheet
    const Integer top = g->CellRect(RemarksRow, 1).Top;
    const TPoint middle = g->ClientToScreen(TPoint{g->GetClientWidth() / 2, g->GetClientHeight() / 2});
    Xdo({"mousemove", std::to_string(middle.X), std::to_string(middle.Y), "click", "5", "click", "5"});
    // The wheel's events may reach the program a moment after xdotool ends.
    for (int i = 0; i < 400 && g->CellRect(RemarksRow, 1).Top >= top; ++i) {
        SDL_Delay(5);
        Settle();
    }
    EXPECT_LT(g->CellRect(RemarksRow, 1).Top, top) << "the wheel did not scroll";

    // The worksheet's cell menu from the keyboard, with the cell being edited too.
    TRyxGrid* sheet = w.Worksheet->Grid;
    const Integer row = samples::worksheet::TopRow + 1, col = samples::worksheet::QuantityCol;
    ClickAt(Centre(CellOnScreen(sheet, row, col)));
    ASSERT_TRUE(KeyboardSettlesOn(sx));
    for (const char* key : {"Menu", "shift+F10"}) {
        SCOPED_TRACE(key);
        const std::vector<TXId> before = Server.ShownClients();
        bool opened = false;
        WhileOpen([&] { Keys({key}); },
                  [&](TXServer& View) {
                      const TXId menu = NewWindow(View, before);
                      opened = menu != 0;
                      if (!opened) return;
                      // At the focus cell: its top left corner under the cell's lower left.
                      const std::vector<int> m = View.Bounds(menu);
                      const TRect cell = CellOnScreen(sheet, row, col);
                      EXPECT_NEAR(m[0], cell.Left, 2);
                      EXPECT_NEAR(m[1], cell.Bottom, 2);
                      EXPECT_TRUE(EscapeCloses(View, menu)) << "Esc did not reach the menu";
                  });
        Settle();
        EXPECT_TRUE(opened) << "no menu opened";
        EXPECT_EQ(Server.ShownClients(), before) << "the menu stayed open";
    }

    delete w.Ledger;
    delete w.Worksheet;
    delete invoice;
    Application()->SetMainForm(nullptr);
    Settle();
}

// The designer's property window on a first start (no layout kept), the window manager
// running from the start: it opens where it covers nothing of the design and stays above
// the designer; a click goes to the window the person sees at the pointer, never to one
// hidden under it; F11 hides and shows it with the keyboard left on the design.
TEST_P(TypingOnScreen, TheDesignersPropertyWindowStaysInSightAndTakesOnlyItsClicks) {
    if (GetParam() == wmTwm) {
        WindowManager = Server.StartWindowManager();
        ASSERT_GT(WindowManager, 0) << Server.Problem();
    }
    const std::filesystem::path file = WorksheetCopy("inspector");
    const bool ran = InDesigner(file, true, [&](TfrmDesign* d) {
        TfrmInspForm* insp = d->GetInspectorForm();
        TCustomRyxGrid* g = d->RyxGrid1;
        const TXId x = XWindowOf(d), ix = XWindowOf(insp);
        ASSERT_NE(x, 0u) << "the designer is not where it thinks it is";
        ASSERT_NE(ix, 0u) << "the property window is not where it thinks it is";
        // The cells the design shows, on the screen.
        TRect design = g->GetClientRect();
        const TPoint o = g->ClientToScreen(TPoint{0, 0});
        OffsetRect(&design, o.X, o.Y);
        TRect shown, both;
        GetWindowRect(insp->GetHandle(), shown);
        EXPECT_FALSE(IntersectRect(&both, &shown, &design)) << "the property window covers the design";
        EXPECT_EQ(Server.ClientAt(Centre(shown).X, Centre(shown).Y), ix) << "the property window is hidden";
        // The cell of the design at a screen point.
        auto cellAt = [g](TPoint P) {
            const TPoint c = g->ScreenToClient(P);
            for (Integer r = 0; r < g->GetRows(); ++r)
                for (Integer k = 0; k < g->GetCols(); ++k)
                    if (g->CellRect(r, k).Contains(c)) return std::pair<Integer, Integer>{r, k};
            return std::pair<Integer, Integer>{-1, -1};
        };
        const TPoint clear = Centre(CellOnScreen(g, 3, 0));

        // Moved over the design by the person, it stays above the designer as it comes to the
        // front again.
        insp->SetBounds(design.Right - 300, design.Top + 10, insp->GetWidth(), insp->GetHeight());
        Settle();
        GetWindowRect(insp->GetHandle(), shown);
        ClickAt(clear);
        EXPECT_EQ(GetActiveWindow(), d->GetHandle());
        const TPoint under{shown.Left + 40, shown.Top + 120};
        EXPECT_EQ(Server.ClientAt(under.X, under.Y), ix) << "the designer came up over its property window";

        // Put under the designer behind the program's back (as a window manager may), the
        // property window takes no click: the cell the person sees at the pointer does.
        Xdo({"windowraise", std::to_string(x)});
        ASSERT_EQ(Server.ClientAt(under.X, under.Y), x);
        const auto [row, col] = cellAt(under);
        ASSERT_GE(row, 0) << "no cell under the property window";
        ClickAt(under);
        EXPECT_EQ(g->GetRow(), row) << "the click went to the hidden window";
        EXPECT_EQ(g->GetCol(), col) << "the click went to the hidden window";
        EXPECT_EQ(GetActiveWindow(), d->GetHandle());
        ClickAt(clear);
        ASSERT_TRUE(KeyboardSettlesOn(x));
        Type("5");
        Keys({"Return"});
        EXPECT_EQ(ToUtf8(g->GetCellText(3, 0)), "5");

        // F11 hides and shows it; the keyboard stays on the design throughout.
        ClickAt(clear);
        Keys({"F11"});
        EXPECT_FALSE(insp->GetVisible());
        Keys({"F11"});
        EXPECT_TRUE(insp->GetVisible());
        EXPECT_EQ(GetActiveWindow(), d->GetHandle());
        EXPECT_EQ(Server.Focus(), x) << "showing the property window took the keyboard";
        Type("7");
        Keys({"Return"});
        EXPECT_EQ(ToUtf8(g->GetCellText(3, 0)), "7");
    });
    MessageBoxResponder().Clear();
    EXPECT_TRUE(ran) << "the designer did not show with its property window";
    std::filesystem::remove(file);
}

// The designer's format strip and its grid take turns at the keyboard: a click into the
// column width's box and then on another cell leaves the keys with the grid, which types
// into that cell; the box keeps what it showed.
TEST_P(TypingOnScreen, AClickOnACellTakesTheKeysBackFromTheFormatStrip) {
    InDesigner(false, [&](TfrmDesign* d) {
        const Integer row = 3, col = 0;
        const TXId x = XWindowOf(d);
        ASSERT_NE(x, 0u) << "the designer is not where it thinks it is";
        TCustomRyxGrid* g = d->RyxGrid1;
        ClickAt(Centre(CellOnScreen(g, row, col)));
        ASSERT_TRUE(KeyboardSettlesOn(x)) << "the keyboard is not in the designer";
        TRect box;
        GetWindowRect(d->edtColWidth->GetHandle(), box);
        const WideString width = d->edtColWidth->GetText();
        ClickAt(Centre(box));
        EXPECT_EQ(GetFocus(), d->edtColWidth->GetHandle()) << "the click did not reach the box";
        ClickAt(Centre(CellOnScreen(g, row + 1, col)));
        EXPECT_EQ(GetFocus(), g->GetHandle()) << "the grid did not take the keys back";
        Type("9");
        Keys({"Return"});
        EXPECT_EQ(ToUtf8(g->GetCellText(row + 1, col)), "9");
        EXPECT_EQ(d->edtColWidth->GetText(), width);
    });
}

// The property window's drop-down opens on the screen right under the row's value, where the
// program has it: for a row near the top and, opened again larger, for one further down.
TEST_P(TypingOnScreen, ThePropertyWindowsDropDownOpensUnderTheValue) {
    InDesigner(true, [&](TfrmDesign* d) {
        TInspector* insp = d->GetInspectorForm()->GetCellInspector();
        ASSERT_NE(XWindowOf(d->GetInspectorForm()), 0u) << "the property window is not where it thinks it is";
        for (const char16_t* name : {u"BackColor", u"Cursor"}) {
            SCOPED_TRACE(ToUtf8(name));
            const int row = insp->IndexOfName(name);
            ASSERT_GE(row, 0);
            insp->SetItemIndex(row);
            Settle();
            const std::vector<TXId> before = Server.ShownClients();
            TRect button, edit;
            GetWindowRect(insp->GetComboPanel()->GetHandle(), button);
            ClickAt(Centre(button));
            ASSERT_TRUE(insp->DropDownShowing()) << "the click opened no list";
            GetWindowRect(insp->GetEdit()->GetHandle(), edit);
            TRect list;
            GetWindowRect(insp->GetDropDownList()->GetHandle(), list);
            EXPECT_EQ(list.Top, edit.Bottom) << "the program has the list elsewhere";
            TXId shown = 0;
            for (int i = 0; i < 2000 && !shown; ++i) {
                for (TXId w : Server.ShownClients())
                    if (std::find(before.begin(), before.end(), w) == before.end()) shown = w;
                if (!shown) Settle();
            }
            ASSERT_NE(shown, 0u) << "no list on the screen";
            EXPECT_EQ(Server.Bounds(shown), (std::vector<int>{list.Left, list.Top, list.Width(), list.Height()}))
                << "the list on the screen is not where the program has it";
            ClickAt(Centre(button));
            EXPECT_FALSE(insp->DropDownShowing());
        }
    });
}

// A message box shows its sign left of its text: a red disc for an error, a yellow triangle for
// a warning, a blue disc for a question and for information, and none when none is asked for;
// the box is tall enough for the sign and the text starts right of it.
TEST_P(TypingOnScreen, AMessageBoxShowsItsSignLeftOfTheText) {
    auto* owner = new TForm(Application());
    owner->SetBounds(100, 100, 300, 200);
    owner->Show();
    Settle();
    StartWindowManager();
    struct TCase {
        UINT Icon;
        uint32_t Sign;   // the sign's body colour, 0xRRGGBB; 0 for none
    };
    const TCase cases[] = {{MB_ICONERROR, 0xD72D28}, {MB_ICONWARNING, 0xFCC818}, {MB_ICONQUESTION, 0x2864D2},
                           {MB_ICONINFORMATION, 0x2864D2}, {0, 0}};
    auto near = [](uint32_t A, uint32_t B) {
        for (int s : {16, 8, 0})
            if (std::abs(int((A >> s) & 0xFF) - int((B >> s) & 0xFF)) > 24) return false;
        return true;
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "icon 0x" << std::hex << k.Icon);
        const std::vector<TXId> before = Server.ShownClients();
        WhileOpen([&] { MessageBox(owner->GetHandle(), u"保存修改吗？", u"提示", MB_OK | k.Icon); },
                  [&](TXServer& View) {
                      const TXId box = NewWindow(View, before);
                      ASSERT_NE(box, 0u) << "no message box showed";
                      std::this_thread::sleep_for(std::chrono::milliseconds(300));
                      const std::vector<int> b = View.Bounds(box);
                      const std::vector<uint32_t> px = View.Read(b[0], b[1], b[2], b[3]);
                      View.Run({"xdotool", "key", "Escape"});
                      ASSERT_EQ(px.size(), size_t(b[2]) * size_t(b[3]));
                      // Where the sign's colour lies: its columns and rows.
                      int signs = 0, left = b[2], right = -1, top = b[3], bottom = -1;
                      for (int y = 0; y < b[3]; ++y)
                          for (int x = 0; x < b[2]; ++x)
                              if (k.Sign && near(px[size_t(y) * size_t(b[2]) + size_t(x)], k.Sign)) {
                                  ++signs;
                                  left = std::min(left, x), right = std::max(right, x);
                                  top = std::min(top, y), bottom = std::max(bottom, y);
                              }
                      // The text's ink: dark pixels right of the sign, above the buttons.
                      int textLeft = b[2];
                      for (int y = 0; y < b[3] - 40; ++y)
                          for (int x = 0; x < b[2]; ++x)
                              if ((px[size_t(y) * size_t(b[2]) + size_t(x)] & 0xFFFFFF) == 0 && (!k.Sign || x > right))
                                  textLeft = std::min(textLeft, x);
                      if (!k.Sign) {
                          EXPECT_LT(textLeft, 24) << "the text of a box without a sign starts at its margin";
                          return;
                      }
                      EXPECT_GT(signs, 200) << "the box shows no sign in its colour";
                      EXPECT_LT(left, b[2] / 3) << "the sign is not at the left";
                      EXPECT_GE(right - left, 24);
                      EXPECT_GE(bottom - top, 20);
                      EXPECT_GT(textLeft, right) << "the text does not start right of the sign";
                      EXPECT_LT(textLeft, right + 24);
                      EXPECT_GT(b[3], bottom + 40) << "the buttons do not fit under the sign";
                  });
        Settle();
    }
    delete owner;
    Settle();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TypingOnScreen, ::testing::Values(wmNone, wmTwm), WindowManagerName);

}  // namespace
}  // namespace tarvex::test
