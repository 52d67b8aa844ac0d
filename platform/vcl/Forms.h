// Forms, the application object and the screen object.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "../rtl/Exceptions.h"
#include "Controls.h"
#include "OleForm.h"

namespace tarvex {

class THintWindow;

enum TFormBorderStyle : uint8_t { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TPosition : uint8_t {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
    poMainFormCenter, poOwnerFormCenter
};
enum TFormStyle : uint8_t { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TCloseAction : uint8_t { caNone, caHide, caFree, caMinimize };

using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
                       mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    // Calls OnCreate; the application's CreateForm does this after construction.
    void AfterConstruction();

    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle Value);
    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TFormStyle GetFormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    TWinControl* GetActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Control);
    // The control whose object is UI active on the form, if any. A control that takes the
    // place first tells the one before it to give up its object's UI (CM_UIDEACTIVATE).
    TWinControl* GetActiveOleControl() const { return FActiveOleControl; }
    void SetActiveOleControl(TWinControl* Control);
    // The place is emptied when Control holds it.
    void ReleaseActiveOleControl(TWinControl* Control) {
        if (FActiveOleControl == Control) FActiveOleControl = nullptr;
    }
    // The form's in-place frame, made on first use.
    TOleForm* GetOleForm();
    bool GetKeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    bool GetActive() const { return FActive; }
    bool IsModal() const { return FModal; }

    // Shows the form and runs a message loop until ModalResult is set; the other windows
    // are disabled meanwhile.
    virtual TModalResult ShowModal();
    void Close();
    virtual bool CloseQuery();
    // Frees the form once the messages already queued have been handled.
    void Release();
    void FocusControl(TWinControl* Control);
    bool SetFocusedControl(TWinControl* Control);
    void SetFocusedControlFromWindow(TWinControl* Control);
    // A control leaving the form (destroyed or moved to another parent), with everything
    // inside it, stops being its active or focused control.
    void DefocusControl(TControl* Control);
    bool DoKeyDown(TWMKey& Message) { return TWinControl::DoKeyDown(Message); }
    bool DoKeyUp(TWMKey& Message) { return TWinControl::DoKeyUp(Message); }
    bool DoKeyPress(TWMKey& Message) { return TWinControl::DoKeyPress(Message); }
    bool GetShowing() const override { return FShowing; }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    TNotifyEvent OnCreate, OnDestroy, OnShow, OnHide, OnActivate, OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    // Without a screen, called when ShowModal starts so a test can answer the form (set
    // ModalResult, post messages or queue input).
    static std::function<void(TCustomForm*)>& ModalResponder();

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    virtual void DoClose(TCloseAction& Action);
    virtual void DoShow();
    virtual void DoHide();
    void Dispatch(TMessage& Message) override;
    virtual void WMActivate(TWMActivate& Message);
    virtual void WMClose(TMessage& Message);
    virtual void CMRelease(TMessage& Message);
    // Tab and Shift+Tab move among the tab stops, the arrows among the controls beside the
    // active one; Enter and Esc go on to the controls (the default and cancel buttons).
    void CMDialogKey(TMessage& Message) override;
    void CMShowingChanged(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    void WMNCDestroy(TMessage& Message) override;

    TFormBorderStyle FBorderStyle = bsSizeable;
    TPosition FPosition = poDesigned;
    TFormStyle FFormStyle = fsNormal;
    TModalResult FModalResult = mrNone;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    TWinControl* FActiveOleControl = nullptr;
    std::unique_ptr<TOleForm> FOleForm;
    bool FKeyPreview = false;
    bool FActive = false;
    bool FModal = false;
    bool FPlaced = false;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
// Help asked for: Command and Data as the help system takes them; CallHelp false keeps the
// application from going on to its own help.
constexpr WORD HELP_CONTEXT = 0x0001;
using THelpEvent = std::function<bool(WORD Command, intptr_t Data, bool& CallHelp)>;
// A hook of the application window: true when it took the message.
using TWindowHook = std::function<bool(TMessage& Message)>;

class TApplication : public TComponent {
public:
    explicit TApplication(TComponent* AOwner);
    ~TApplication() override;

    // Starts the display: a real screen when one is there and WantScreen is set (or the
    // environment says TARVEX_BACKEND=sdl), memory otherwise.
    void Initialize(bool WantScreen = false);
    template <class T>
    T* CreateForm() {
        T* f = new T(this);
        f->AfterConstruction();
        if (!FMainForm) FMainForm = f;
        return f;
    }
    void Run();
    void ProcessMessages();
    void HandleMessage();
    void Terminate();
    bool GetTerminated() const { return FTerminated; }
    void HandleException(TObject* Sender, const Exception& E);
    void ShowException(const Exception& E);
    int MessageBox(const WideString& Text, const WideString& Caption, UINT Flags);
    HWND GetHandle();
    TCustomForm* GetMainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* Value) { FMainForm = Value; }
    const WideString& GetTitle() const { return FTitle; }
    void SetTitle(const WideString& Value) { FTitle = Value; }
    bool GetShowHint() const { return FShowHint; }
    // Off frees the hint window; on makes a new one of the class HintWindowClass makes.
    void SetShowHint(bool Value);
    int GetHintHidePause() const { return FHintHidePause; }
    void SetHintHidePause(int Value) { FHintHidePause = Value; }
    int GetHintPause() const { return FHintPause; }
    void SetHintPause(int Value) { FHintPause = Value; }
    int GetHintShortPause() const { return FHintShortPause; }
    void SetHintShortPause(int Value) { FHintShortPause = Value; }
    // The window every control's hint shows in; null while ShowHint is off.
    THintWindow* GetHintWindow();
    // Input on a control: resting on one that has a hint shows it after HintPause (after
    // HintShortPause when another hint was just up) for HintHidePause; a press, a key or a
    // move onto another control ends it.
    void HintMouseMessage(TControl* Control, const TMessage& Message);
    void CancelHint();
    // A control that goes away stops being the one whose hint is timed.
    void ForgetHintControl(TControl* Control);
    // The hint timers of the application window.
    void HintTimerExpired(UINT_PTR Id);
    bool UseRightToLeftReading() const { return false; }
    bool GetScreenBackend() const { return FScreenBackend; }
    // A modeless dialog window whose keyboard the message loop hands to the dialog manager.
    HWND GetDialogHandle() const { return FDialogHandle; }
    void SetDialogHandle(HWND Value) { FDialogHandle = Value; }

    // Help for a context number: OnHelp with HELP_CONTEXT; false when nothing answered.
    bool HelpContext(int Context);
    // Hooks see the messages of the application window first, the last one hooked first.
    void HookMainWindow(TWindowHook* Hook);
    void UnhookMainWindow(TWindowHook* Hook);
    bool RunWindowHooks(TMessage& Message);

    TIdleEvent OnIdle;
    TExceptionEvent OnException;
    THelpEvent OnHelp;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool ProcessMessage();
    void Idle();
    TCustomForm* FMainForm = nullptr;
    HWND FHandle = nullptr;
    HWND FDialogHandle = nullptr;
    std::vector<TWindowHook*> FWindowHooks;
    bool FTerminated = false;
    bool FShowHint = true;
    bool FScreenBackend = false;
    int FHintHidePause = 2500;
    int FHintPause = 500;
    int FHintShortPause = 50;
    THintWindow* FHintWindow = nullptr;   // owned as a component
    TControl* FHintControl = nullptr;
    bool FHintShown = false;
    WideString FTitle = u"Tarvex";
};

class TScreen : public TComponent {
public:
    explicit TScreen(TComponent* AOwner);
    ~TScreen() override;
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    HCURSOR GetCursors(TCursor Index);
    // The screen takes the cursor over; the one it replaces is destroyed.
    void SetCursors(TCursor Index, HCURSOR Cursor);
    int GetPixelsPerInch() const { return 96; }
    int GetWidth() const;
    int GetHeight() const;
    TRect GetWorkAreaRect() const;
    int GetWorkAreaWidth() const { return GetWorkAreaRect().Width(); }
    int GetWorkAreaHeight() const { return GetWorkAreaRect().Height(); }
    int GetMonitorCount() const { return 1; }
    TCustomForm* GetActiveForm() const;
    TWinControl* GetActiveControl() const;
    int GetFormCount() const { return static_cast<int>(FForms.size()); }
    TCustomForm* GetForm(int Index) const { return FForms.at(static_cast<size_t>(Index)); }

private:
    friend class TCustomForm;
    TCursor FCursor = crDefault;
    std::map<TCursor, HCURSOR> FCursors;
    std::vector<TCustomForm*> FForms;
};

// The process's application and screen objects, made on first use.
// The application object when one was made; none is made here.
TApplication* PeekApplication();
TApplication* Application();
TScreen* Screen();
// Frees the application (and the forms it owns) and the screen.
void DoneApplication();

}  // namespace tarvex
