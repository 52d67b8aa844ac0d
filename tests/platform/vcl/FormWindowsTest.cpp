// Forms as the designer uses them: a tool window owned by a form stays above it and hears when
// it is deactivated; a borderless stay-on-top pop-up hears WM_KILLFOCUS; ShowModal keeps the
// window it had and refuses a visible form; copy mode DSTINVERT inverts in place.
#include <gtest/gtest.h>

#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/user/Clock.h"
#include "platform/user/WindowStyles.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

using namespace tarvex;

namespace {

// The top-level windows from the top down.
std::vector<HWND> ZOrder() {
    std::vector<HWND> v;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) v.push_back(h);
    return v;
}

bool Above(HWND A, HWND B) {
    const auto z = ZOrder();
    return std::find(z.begin(), z.end(), A) < std::find(z.begin(), z.end(), B);
}

class TPopup : public TForm {
public:
    explicit TPopup(TComponent* Owner) : TForm(Owner) {
        SetBorderStyle(bsNone);
        SetFormStyle(fsStayOnTop);
    }
    int KillFocus = 0;
    HWND FocusedNext = nullptr;

protected:
    void Dispatch(TMessage& Message) override {
        if (Message.Msg == WM_KILLFOCUS) {
            ++KillFocus;
            FocusedNext = reinterpret_cast<HWND>(Message.WParam);
        }
        TForm::Dispatch(Message);
    }
};

class FormWindows : public ::testing::Test {
protected:
    void SetUp() override {
        SetManualClock(true);
        ClearInput();
        Main = new TForm(nullptr);
        Main->SetBounds(50, 50, 600, 400);
        Edit = new TButton(Main);
        Edit->SetParent(Main);
        Main->Show();
        headless::Pump();
    }
    void TearDown() override {
        delete Main;
        headless::Pump();
        TCustomForm::ModalResponder() = nullptr;
        SetManualClock(false);
    }
    TForm* Main = nullptr;
    TButton* Edit = nullptr;
};

TEST_F(FormWindows, AToolWindowStaysAboveTheFormThatOwnsItAndHearsItsDeactivation) {
    auto* tool = new TForm(Main);
    tool->SetBorderStyle(bsSizeToolWin);
    tool->SetParentWindow(Main->GetHandle());
    tool->SetBounds(400, 100, 235, 370);
    int deactivated = 0;
    tool->OnDeactivate = [&](TObject*) { ++deactivated; };
    tool->Show();
    headless::Pump();
    const HWND t = tool->GetHandle(), m = Main->GetHandle();
    EXPECT_EQ(GetWindow(t, GW_OWNER), m);
    EXPECT_TRUE(GetWindowLongPtr(t, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(GetWindowLongPtr(t, GWL_STYLE) & WS_CHILD);
    SetActiveWindow(t);
    EXPECT_TRUE(Above(t, m));
    // Activating the owner ends the tool window's activation but keeps it above.
    SetActiveWindow(m);
    EXPECT_EQ(deactivated, 1);
    EXPECT_TRUE(Above(t, m));
    // Another form activated above both, then the owner again: the tool window comes up with it.
    auto* other = new TForm(nullptr);
    other->SetBounds(0, 0, 100, 100);
    other->Show();
    SetActiveWindow(other->GetHandle());
    EXPECT_TRUE(Above(other->GetHandle(), t));
    SetActiveWindow(m);
    EXPECT_TRUE(Above(t, m));
    EXPECT_TRUE(Above(t, other->GetHandle()));
    delete other;
}

TEST_F(FormWindows, ABorderlessStayOnTopPopupHearsWhenItLosesTheFocus) {
    auto* pop = new TPopup(Main);
    pop->SetBounds(100, 100, 160, 135);
    pop->Show();
    headless::Pump();
    const HWND p = pop->GetHandle();
    EXPECT_TRUE(GetWindowLongPtr(p, GWL_STYLE) & WS_POPUP);
    EXPECT_FALSE(GetWindowLongPtr(p, GWL_STYLE) & WS_CAPTION);
    EXPECT_TRUE(GetWindowLongPtr(p, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetActiveWindow(p);
    SetFocus(p);
    EXPECT_EQ(GetFocus(), p);
    SetActiveWindow(Main->GetHandle());
    Edit->SetFocus();
    EXPECT_EQ(pop->KillFocus, 1);
    // A top-most window stays above the form that took the activation.
    EXPECT_TRUE(Above(p, Main->GetHandle()));
}

TEST_F(FormWindows, ShowModalKeepsTheWindowAndRefusesAVisibleForm) {
    auto* dlg = new TForm(Main);
    dlg->SetBorderStyle(bsDialog);
    const HWND before = dlg->GetHandle();
    HWND during = nullptr;
    TCustomForm::ModalResponder() = [&](TCustomForm* F) {
        during = F->GetHandle();
        EXPECT_TRUE(F->IsModal());
        EXPECT_FALSE(IsWindowEnabled(Main->GetHandle()));
        EXPECT_THROW(F->ShowModal(), EInvalidOperation);
        F->SetModalResult(mrOk);
    };
    EXPECT_EQ(dlg->ShowModal(), mrOk);
    EXPECT_EQ(during, before);
    EXPECT_EQ(dlg->GetHandle(), before);
    EXPECT_TRUE(IsWindowEnabled(Main->GetHandle()));
    try {
        Main->ShowModal();
        ADD_FAILURE() << "a visible form went modal";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.GetMessage(), SCannotShowModal());
    }
    dlg->SetEnabled(false);
    EXPECT_THROW(dlg->ShowModal(), EInvalidOperation);
}

// A form given its client size in its constructor, before its window exists, has that client
// inside its caption and borders, whatever its border style; set again, it stays.
TEST_F(FormWindows, AClientSizeSetBeforeTheWindowExistsIsTheClientShown) {
    for (TFormBorderStyle style : {bsSizeable, bsDialog, bsSingle, bsToolWindow, bsNone}) {
        SCOPED_TRACE(int(style));
        TForm form(nullptr);
        form.SetBorderStyle(style);
        form.SetClientWidth(480);
        form.SetClientHeight(260);
        form.Show();
        headless::Pump();
        EXPECT_EQ(form.GetClientWidth(), 480);
        EXPECT_EQ(form.GetClientHeight(), 260);
        const TRect outer = form.GetBoundsRect();
        form.SetClientWidth(480);
        form.SetClientHeight(260);
        EXPECT_EQ(form.GetBoundsRect(), outer);
    }
}

TEST(CopyMode, DestinationInvertInvertsInPlace) {
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(4, 2);
    TCanvas* c = b.GetCanvas();
    c->GetBrush()->SetColor(TColor(0x123456));
    c->FillRect(Rect(0, 0, 4, 2));
    c->GetBrush()->SetColor(TColor(0xFFFFFF));
    c->FillRect(Rect(2, 0, 4, 2));
    c->SetCopyMode(cmDstInvert);
    c->CopyRect(Rect(0, 0, 4, 2), c, Rect(0, 0, 4, 2));
    EXPECT_EQ(c->GetPixel(0, 0) & 0xFFFFFF, 0xEDCBA9);
    EXPECT_EQ(c->GetPixel(3, 1) & 0xFFFFFF, 0x000000);
}

}  // namespace
