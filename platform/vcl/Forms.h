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

/// Where a form's window is placed when it is first shown.
enum TPosition : uint8_t {
    poDesigned,         ///< at its own Left and Top, with its own size (the default)
    poDefault,          ///< as poDesigned: the window system chooses no place of its own
    poDefaultPosOnly,   ///< as poDesigned
    poDefaultSizeOnly,  ///< as poDesigned
    poScreenCenter,     ///< centred in the screen's work area
    poDesktopCenter,    ///< centred in the screen's work area (one screen)
    poMainFormCenter,   ///< centred in the screen's work area
    poOwnerFormCenter   ///< centred in the screen's work area
};
/// How a form's window stands among the others.
enum TFormStyle : uint8_t {
    fsNormal,     ///< an ordinary window
    fsMDIChild,   ///< kept for old forms: an ordinary window that cannot be shown modally
    fsMDIForm,    ///< kept for old forms: an ordinary window
    fsStayOnTop   ///< stays above the other windows
};
/// What closing a form does to it; an OnClose handler may change it.
enum TCloseAction : uint8_t {
    caNone,     ///< the form stays open
    caHide,     ///< the form is hidden (the default)
    caFree,     ///< the form is freed
    caMinimize  ///< the form is minimised
};

/// The answer of a modal form or message box: one of the mr... values.
using TModalResult = int;
constexpr TModalResult mrNone = 0;      ///< no answer yet: a modal form keeps running
constexpr TModalResult mrOk = 1;        ///< OK
constexpr TModalResult mrCancel = 2;    ///< Cancel, or the form was closed
constexpr TModalResult mrAbort = 3;     ///< Abort
constexpr TModalResult mrRetry = 4;     ///< Retry
constexpr TModalResult mrIgnore = 5;    ///< Ignore
constexpr TModalResult mrYes = 6;       ///< Yes
constexpr TModalResult mrNo = 7;        ///< No
constexpr TModalResult mrAll = 8;       ///< All
constexpr TModalResult mrNoToAll = 9;   ///< No to all
constexpr TModalResult mrYesToAll = 10; ///< Yes to all

/// A form is closing: the handler may change Action (see TCloseAction).
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
/// A form is asked whether it may close: set CanClose to false to keep it open.
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

/// A top-level window holding controls: TForm is the one programs make (with
/// `Application()->CreateForm<TForm>()` for the main form, or `new TForm(owner)`).
/// \code
/// auto* form = Application()->CreateForm<TForm>();
/// form->SetText(u"Expenses");
/// form->SetClientWidth(480);
/// form->SetClientHeight(260);
/// form->Show();                 // or ShowModal() for a dialog
/// \endcode
class TCustomForm : public TWinControl {
public:
    /// A form owned by AOwner (the application for CreateForm()), hidden until shown.
    explicit TCustomForm(TComponent* AOwner);
    /// Frees its controls, and its window.
    ~TCustomForm() override;
    /// Calls OnCreate; the application's CreateForm() does this after construction.
    void AfterConstruction();

    TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }   ///< The window's frame (bsSizeable).
    /// Sets the window's frame (see TFormBorderStyle); a shown form's window is made anew.
    void SetBorderStyle(TFormBorderStyle Value);
    TPosition GetPosition() const { return FPosition; }   ///< Where the form shows first (poDesigned).
    /// Sets where the form shows first (poScreenCenter: centred on the screen).
    void SetPosition(TPosition Value) { FPosition = Value; }
    TFormStyle GetFormStyle() const { return FFormStyle; }   ///< fsNormal, or fsStayOnTop.
    void SetFormStyle(TFormStyle Value);   ///< Keeps the form above other windows (fsStayOnTop) or not.
    /// The answer of a modal form (mrOk, mrCancel, ...); mrNone while it runs.
    TModalResult GetModalResult() const { return FModalResult; }
    /// Answers a modal form: any value but mrNone ends its ShowModal(), which returns it.
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    /// The control that has (or, the form inactive, will have) the keyboard focus.
    TWinControl* GetActiveControl() const { return FActiveControl; }
    /// Gives Control, which must lie on the form, the keyboard focus now or when the form
    /// becomes active.
    void SetActiveControl(TWinControl* Control);
    /// \cond INTERNAL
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
    /// \endcond
    /// Whether the form sees its controls' keys first (OnKeyDown, OnKeyPress of the form).
    bool GetKeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }   ///< Sets whether the form sees keys first.
    bool GetActive() const { return FActive; }   ///< Whether it is the active window.
    bool IsModal() const { return FModal; }   ///< Whether it runs in ShowModal().

    /// Shows the form and runs a message loop until ModalResult is set (a button's, or
    /// Close(): mrCancel); the other windows are disabled meanwhile.
    /// \return the ModalResult. \throws EInvalidOperation for a form already shown or disabled.
    virtual TModalResult ShowModal();
    /// Closes the form: OnCloseQuery may refuse, OnClose chooses what happens (hidden by
    /// default; freed with caFree). Closing the main form ends the application's loop; a
    /// modal form ends with mrCancel.
    void Close();
    /// Whether the form may close: OnCloseQuery's answer (true without it).
    virtual bool CloseQuery();
    /// Frees the form once the messages already queued have been handled (safe from its own
    /// event handlers).
    void Release();
    /// Makes Control the active control and gives it the focus when the form shows.
    void FocusControl(TWinControl* Control);
    /// \cond INTERNAL
    bool SetFocusedControl(TWinControl* Control);
    void SetFocusedControlFromWindow(TWinControl* Control);
    // A control leaving the form (destroyed or moved to another parent), with everything
    // inside it, stops being its active or focused control.
    void DefocusControl(TControl* Control);
    bool DoKeyDown(TWMKey& Message) { return TWinControl::DoKeyDown(Message); }
    bool DoKeyUp(TWMKey& Message) { return TWinControl::DoKeyUp(Message); }
    bool DoKeyPress(TWMKey& Message) { return TWinControl::DoKeyPress(Message); }
    /// \endcond
    bool GetShowing() const override { return FShowing; }   ///< Whether the form's window shows now.
    /// Places the form on the screen: Left and Top are screen pixels, the frame included.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    TNotifyEvent OnCreate;       ///< The form was made (from CreateForm(), after its constructor).
    TNotifyEvent OnDestroy;      ///< The form is being freed.
    TNotifyEvent OnShow;         ///< The form is about to show.
    TNotifyEvent OnHide;         ///< The form was hidden.
    TNotifyEvent OnActivate;     ///< The form became the active window.
    TNotifyEvent OnDeactivate;   ///< Another window became active.
    TCloseEvent OnClose;         ///< The form is closing: Action says what happens to it.
    TCloseQueryEvent OnCloseQuery;   ///< The form is asked whether it may close.

    /// Without a screen, called when ShowModal() starts, so that a program or test can answer
    /// the form (set ModalResult, post messages or queue input); empty by default.
    static std::function<void(TCustomForm*)>& ModalResponder();

protected:
    void CreateParams(TCreateParams& Params) override;
    TPoint AroundClient() override;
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

/// The form a program makes and derives its own forms from (see TCustomForm).
class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

/// The message queue is empty: set Done to false to be called again at once instead of
/// waiting for the next message.
using TIdleEvent = std::function<void(TObject* Sender, bool& Done)>;
/// An exception escaped an event handler while the message loop ran it.
using TExceptionEvent = std::function<void(TObject* Sender, const Exception& E)>;
/// The help command of a context number, as THelpEvent receives it.
constexpr WORD HELP_CONTEXT = 0x0001;
/// Help asked for: Command (HELP_CONTEXT) and Data (the context number) as a help system takes
/// them; answers whether it showed help. Setting CallHelp to false keeps the application from
/// going on to help of its own.
using THelpEvent = std::function<bool(WORD Command, intptr_t Data, bool& CallHelp)>;
/// A hook of the application window's messages: answers true when it took the message.
using TWindowHook = std::function<bool(TMessage& Message)>;

/// The application: the display, the message loop that delivers input, painting, timers and
/// posted messages, the main form, and the handling of exceptions that event handlers throw.
/// A program reaches the one object through Application(): it calls Initialize() first, makes
/// its forms (owned by the application), then runs the loop with Run() or, inside a loop of
/// its own, ProcessMessages(); DoneApplication() frees it all at the end. Everything here runs
/// on the thread that called Initialize().
class TApplication : public TComponent {
public:
    /// Made by Application(); a program does not make another.
    explicit TApplication(TComponent* AOwner);
    /// Frees the forms and components the application owns.
    ~TApplication() override;

    /// Starts the display: windows on the screen when WantScreen is set and a screen is there
    /// (or the environment sets TARVEX_BACKEND=sdl), otherwise in memory, where they paint into
    /// pictures and take simulated input (the headless calls). Call it once, before the first
    /// window.
    void Initialize(bool WantScreen = false);
    /// Makes a form of class T owned by the application; the first form made so becomes the
    /// main form. \return the form, which the application frees.
    template <class T>
    T* CreateForm() {
        T* f = new T(this);
        f->AfterConstruction();
        if (!FMainForm) FMainForm = f;
        return f;
    }
    /// Shows the main form and runs the message loop until Terminate() or closing the main
    /// form ends it, or the main form is freed. An exception an event handler throws goes to
    /// HandleException() and the loop goes on.
    void Run();
    /// Handles every message waiting (input, painting, timers, posted messages) and returns
    /// at once: for a program that runs its own loop (see the guide). With nothing waiting it
    /// returns within microseconds. An exception an event handler throws leaves it to the
    /// caller.
    void ProcessMessages();
    /// How long, in milliseconds, a program's own loop may wait before Tarvex needs
    /// ProcessMessages() again: 0 when something waits now (a posted message, input taken in,
    /// a window to paint, a timer due), the time until Tarvex's next timer otherwise, -1 when
    /// it has no timer running. Input on the screen reaches Tarvex only through
    /// ProcessMessages() (or HandleSdlEvent()), so a loop that does not wait on SDL's queue
    /// itself waits no longer than its own tick while windows are shown (see the guide).
    int GetWaitTimeout() const;
    /// Handles one message, or when none waits runs OnIdle and then waits for one; exceptions
    /// go to HandleException().
    void HandleMessage();
    /// Asks the message loop to end: GetTerminated() answers true once the loop reaches the
    /// request.
    void Terminate();
    /// The message loop has ended (Terminate(), or the main form closed).
    bool GetTerminated() const { return FTerminated; }
    /// Reports an exception as the message loop does: OnException when set, else
    /// ShowException(); an EAbort is ignored.
    void HandleException(TObject* Sender, const Exception& E);
    /// Shows the exception's message in a message box with the application's title.
    void ShowException(const Exception& E);
    /// Shows a message box over the active window, the other windows disabled meanwhile, and
    /// gives the keyboard back to the control that had it.
    /// \param Text the message
    /// \param Caption the box's title
    /// \param Flags MB_... buttons and icon (MB_OK, MB_YESNO, MB_ICONSTOP, ...)
    /// \return the button chosen: IDOK, IDCANCEL, IDYES, IDNO, ...
    int MessageBox(const WideString& Text, const WideString& Caption, UINT Flags);
    /// The application's own hidden window, made on first use.
    HWND GetHandle();
    /// The main form: closing it ends Run(); null before the first form.
    TCustomForm* GetMainForm() const { return FMainForm; }
    /// Sets the main form (see GetMainForm()).
    void SetMainForm(TCustomForm* Value) { FMainForm = Value; }
    /// The title of the application's message boxes ("Tarvex").
    const WideString& GetTitle() const { return FTitle; }
    /// Sets the title of the application's message boxes (see GetTitle()).
    void SetTitle(const WideString& Value) { FTitle = Value; }
    /// Whether controls show their hints (true).
    bool GetShowHint() const { return FShowHint; }
    /// Turns hints on or off for every control; off hides a hint shown.
    void SetShowHint(bool Value);
    /// How long a hint stays up, in milliseconds (2500); 0 keeps it until the mouse moves on.
    int GetHintHidePause() const { return FHintHidePause; }
    /// Sets how long a hint stays up (see GetHintHidePause()).
    void SetHintHidePause(int Value) { FHintHidePause = Value; }
    /// How long the mouse rests on a control before its hint shows, in milliseconds (500).
    int GetHintPause() const { return FHintPause; }
    /// Sets how long the mouse rests before a hint shows (see GetHintPause()).
    void SetHintPause(int Value) { FHintPause = Value; }
    /// The shorter rest, in milliseconds (50), before the next control's hint when a hint was
    /// just up.
    int GetHintShortPause() const { return FHintShortPause; }
    /// Sets the shorter rest (see GetHintShortPause()).
    void SetHintShortPause(int Value) { FHintShortPause = Value; }
    /// \cond INTERNAL
    // The window every control's hint shows in; null while ShowHint is off.
    THintWindow* GetHintWindow();
    // Input on a control: resting on one that has a hint shows it after HintPause (after
    // HintShortPause when another hint was just up) for HintHidePause; a press, a key or a
    // move onto another control ends it.
    void HintMouseMessage(TControl* Control, const TMessage& Message);
    /// \endcond
    /// Hides the hint shown, if any.
    void CancelHint();
    /// \cond INTERNAL
    // A control that goes away stops being the one whose hint is timed.
    void ForgetHintControl(TControl* Control);
    // The hint timers of the application window.
    void HintTimerExpired(UINT_PTR Id);
    bool UseRightToLeftReading() const { return false; }
    /// \endcond
    /// Whether Initialize() opened windows on a real screen (false: in memory).
    bool GetScreenBackend() const { return FScreenBackend; }
    /// \cond INTERNAL
    // A modeless dialog window whose keyboard the message loop hands to the dialog manager.
    HWND GetDialogHandle() const { return FDialogHandle; }
    void SetDialogHandle(HWND Value) { FDialogHandle = Value; }
    /// \endcond

    /// Asks for help on a context number: OnHelp with HELP_CONTEXT. \return false when no
    /// OnHelp is set or it showed none.
    bool HelpContext(int Context);
    /// Lets Hook see the messages of the application window before it does, the last hook
    /// added first. The hook stays the caller's; unhook it before it goes.
    void HookMainWindow(TWindowHook* Hook);
    /// Removes a hook added by HookMainWindow(); does nothing for one not added.
    void UnhookMainWindow(TWindowHook* Hook);
    /// \cond INTERNAL
    bool RunWindowHooks(TMessage& Message);
    /// \endcond

    /// Called when the message queue is empty, before the loop waits (see TIdleEvent).
    TIdleEvent OnIdle;
    /// Called with an exception an event handler threw in the message loop, in place of the
    /// message box ShowException() shows.
    TExceptionEvent OnException;
    /// Called by HelpContext().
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

/// The application object when one was made, null otherwise; never makes one.
TApplication* PeekApplication();
/// The process's application object, made on first use; DoneApplication() frees it.
TApplication* Application();
/// The process's screen object (its size, the cursor, the forms shown), made on first use.
TScreen* Screen();
/// Frees the application (with the forms and components it owns) and the screen object: the
/// last call of a program. A later Application() makes a new one.
void DoneApplication();

}  // namespace tarvex
