// Controls: the visual component classes. A message reaches a control's WndProc, then
// Dispatch sends it to its handler method, whose inherited handling ends in
// DefaultHandler and so in the window procedure's default.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "../gdi/Gdi.h"
#include "Component.h"
#include "Graphics.h"
#include "Messages.h"

#include "../rtl/XMacrosOff.h"

namespace tarvex {

class TWinControl;
class TCustomForm;

/// A colour: $00BBGGRR, or a system colour $FF0000nn (clBtnFace, clWindow, ...), resolved only
/// when drawn.
using TColor = int32_t;
/// A mouse cursor: crDefault (0), crHandPoint, crIBeam and the other cr constants.
using TCursor = int16_t;
/// \cond INTERNAL
// The cursors' numbers.
constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSize = -22,
                  crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10,
                  crHourGlass = -11, crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15,
                  crMultiDrag = -16, crSQLWait = -17, crNo = -18, crAppStart = -19, crHelp = -20,
                  crHandPoint = -21, crSizeAll = -22;
                  /// \endcond

/// A key or mouse button held with a key or mouse event (TShiftState).
enum TShiftStateItem : uint8_t {
    ssShift,    ///< Shift
    ssAlt,      ///< Alt
    ssCtrl,     ///< Ctrl
    ssLeft,     ///< the left mouse button
    ssRight,    ///< the right mouse button
    ssMiddle,   ///< the middle mouse button
    ssDouble    ///< the press is a double click
};
/// The keys and mouse buttons held with a key or mouse event.
using TShiftState = TSet<TShiftStateItem, uint8_t>;
/// The mouse button a press or release is about.
enum TMouseButton : uint8_t {
    mbLeft,    ///< the left button
    mbRight,   ///< the right button
    mbMiddle   ///< the middle button
};
/// Where a control sits in its parent (TControl::SetAlign): docked controls take the parent's
/// edges in the order they were aligned, and alClient the room they leave.
enum TAlign : uint8_t {
    alNone,    ///< where its bounds put it (the default)
    alTop,     ///< along the top, the parent's width
    alBottom,  ///< along the bottom, the parent's width
    alLeft,    ///< down the left side, the height the top and bottom ones leave
    alRight,   ///< down the right side, likewise
    alClient,  ///< filling what the docked controls leave
    alCustom   ///< placed by the parent's own rules
};
/// A horizontal alignment of a text or picture.
enum TAlignment : uint8_t {
    taLeftJustify,    ///< at the left
    taRightJustify,   ///< at the right
    taCenter          ///< centred
};
/// The frame of a form's window, and of the edits and list boxes that take the same values.
enum TFormBorderStyle : uint8_t {
    bsNone,        ///< no frame and no caption
    bsSingle,      ///< a thin frame that does not resize
    bsSizeable,    ///< a frame that resizes (the default)
    bsDialog,      ///< a dialog's frame, no resizing
    bsToolWindow,  ///< a tool window's small caption, no resizing
    bsSizeToolWin  ///< a tool window's small caption, resizing
};
/// The scroll bars a control shows (TCustomRyxGrid::SetScrollBars).
enum TScrollStyle : uint8_t {
    ssNone,         ///< none
    ssHorizontal,   ///< the horizontal one
    ssVertical,     ///< the vertical one
    ssBoth          ///< both
};
/// One of a control's two scroll bars.
enum TScrollBarKind : uint8_t {
    sbHorizontal,   ///< the horizontal bar, along the bottom
    sbVertical      ///< the vertical bar, along the right
};
/// The letter case an edit gives typed text.
enum TEditCharCase : uint8_t {
    ecNormal,      ///< as typed
    ecUpperCase,   ///< in capitals
    ecLowerCase    ///< in small letters
};
/// \cond INTERNAL
// The control classes and their helpers: the platform's own, outside the reference.
// Owner-drawn list items.
enum TOwnerDrawStateItem : uint8_t {
    odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odHotLight, odInactive,
    odNoAccel, odNoFocusRect, odReserved1, odReserved2, odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem, uint16_t>;

enum TControlStyleItem : uint8_t {
    csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
    csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
    csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents
};
using TControlStyle = TSet<TControlStyleItem>;
enum TControlStateItem : uint8_t {
    csLButtonDown, csClicked, csPalette, csReadingState, csAlignmentNeeded, csFocusing, csCreating,
    csPaintCopy, csCustomPaint, csDestroyingHandle, csDocking
};
using TControlState = TSet<TControlStateItem>;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, WideChar& Key)>;

class TWinControl;
// A control's window procedure as a replaceable method (WindowProc).
using TWndMethod = std::function<void(TMessage& Message)>;
using TDrawItemEvent = std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

TShiftState KeysToShiftState(WPARAM Keys);
TShiftState KeyDataToShiftState(LONG KeyData);

struct TCreateParams {
    WideString Caption;
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND WndParent = nullptr;
    void* Param = nullptr;
    WNDCLASS WindowClass;
    WideString WinClassName;
};

// Reading order and alignment of a control's text and parts.
enum TBiDiMode : uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
/// \endcond

/// A control: a rectangle of a form or of another control (its parent) that shows something
/// and takes the mouse; TWinControl adds a window of its own, the keyboard and children. The
/// basics every program calls: make it owned (freed with its owner), give it a parent to show
/// in, then place it.
/// \code
/// auto* grid = new TRyxGrid(form);     // owned by the form
/// grid->SetParent(form);               // shown inside the form
/// grid->SetAlign(alClient);            // filling what the form's other controls leave
/// // or, placed by hand: grid->SetBounds(8, 40, 400, 300);
/// form->Show();
/// \endcode
class TControl : public TComponent {
public:
    /// A control without a parent, owned by AOwner (freed with it); SetParent() shows it.
    explicit TControl(TComponent* AOwner);
    /// Leaves its parent.
    ~TControl() override;

    TWinControl* GetParent() const { return FParent; }   ///< The control it shows in; nil when none.
    /// Shows the control inside AParent (a form, a panel) from now on; nil takes it out. The
    /// owner, who frees the control, stays as it was.
    /// \throws EInvalidOperation for the control itself or one inside it.
    virtual void SetParent(TWinControl* AParent);
    int GetLeft() const { return FLeft; }       ///< The left edge, in the parent's client pixels.
    int GetTop() const { return FTop; }         ///< The top edge, in the parent's client pixels.
    int GetWidth() const { return FWidth; }     ///< The width in pixels, frame included.
    int GetHeight() const { return FHeight; }   ///< The height in pixels, frame included.
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }     ///< Moves the left edge (see SetBounds()).
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }     ///< Moves the top edge (see SetBounds()).
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }     ///< Sets the width (see SetBounds()).
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }     ///< Sets the height (see SetBounds()).
    /// Places the control: its left and top edges in the parent's client pixels (a form's in
    /// screen pixels), its width and height (negative counts as 0). An aligned control
    /// (SetAlign()) is placed again by its parent's rules. OnResize follows a change of size.
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    /// The bounds as a rectangle in the parent's client pixels.
    TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    /// SetBounds() from a rectangle.
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    /// The client area (inside the frame, caption and scroll bars) from (0, 0).
    virtual TRect GetClientRect();
    int GetClientWidth() { return GetClientRect().Width(); }     ///< The client area's width.
    int GetClientHeight() { return GetClientRect().Height(); }   ///< The client area's height.
    /// Sets the width so that the client area is Value pixels wide (a form: inside its frame).
    void SetClientWidth(int Value);
    /// Sets the height so that the client area is Value pixels high (a form: below its caption).
    void SetClientHeight(int Value);
    TPoint ClientToScreen(TPoint P);   ///< A point of the client area on the screen.
    TPoint ScreenToClient(TPoint P);   ///< A screen point in the client area's pixels.
    /// \cond INTERNAL
    // Where the client area starts in the parent's client coordinates.
    virtual TPoint GetClientOrigin();
    /// \endcond

    bool GetVisible() const { return FVisible; }   ///< Whether the control is to show (true); see GetShowing().
    /// Shows (true) or hides the control; a form's window appears or goes.
    void SetVisible(bool Value);
    /// \cond INTERNAL
    TBiDiMode GetBiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value);
    // Parts that sit at the right edge move to the left edge.
    bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
    /// \endcond
    /// Shows the control: SetVisible(true). A form appears and becomes the active window.
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }   ///< Hides the control: SetVisible(false).
    /// Whether it shows now: visible, and every parent up to its form showing too.
    virtual bool GetShowing() const;
    bool GetEnabled() const { return FEnabled; }   ///< Whether it takes the mouse and keyboard (true).
    /// Enables or disables the control (a disabled one is drawn grey and takes no input).
    virtual void SetEnabled(bool Value);
    TColor GetColor() const { return FColor; }   ///< The background colour.
    /// Sets the background colour; the control stops taking its parent's (ParentColor).
    void SetColor(TColor Value);
    bool GetParentColor() const { return FParentColor; }   ///< Whether it takes its parent's colour (true).
    /// Takes the parent's colour again (true), or keeps its own.
    void SetParentColor(bool Value);
    TCursor GetCursor() const { return FCursor; }   ///< The mouse cursor over the control (crDefault).
    void SetCursor(TCursor Value);   ///< Sets the mouse cursor over the control.
    /// The control's font; a change (also through the object) shows at once. With ParentFont
    /// the control takes its parent's font whenever that one changes.
    TFont* GetFont() const { return FFont.get(); }
    /// Copies Value into the control's font (see GetFont()); the control stops taking its parent's.
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool GetParentFont() const { return FParentFont; }   ///< Whether it takes its parent's font (true).
    /// Takes the parent's font again (true), or keeps its own.
    void SetParentFont(bool Value);
    /// The hint shown when the mouse rests on the control (with ShowHint): the text before a
    /// "|"; what follows is for a status line.
    const WideString& GetHint() const { return FHint; }
    void SetHint(const WideString& Value) { FHint = Value; }   ///< Sets the hint (see GetHint()).
    bool GetShowHint() const { return FShowHint; }   ///< Whether its hint shows.
    /// Shows its hint or not; the control stops taking its parent's choice (ParentShowHint).
    void SetShowHint(bool Value);
    bool GetParentShowHint() const { return FParentShowHint; }   ///< Whether it takes its parent's ShowHint (true).
    /// Takes the parent's ShowHint again (true), or keeps its own.
    void SetParentShowHint(bool Value);
    /// The pop-up menu (a TPopupMenu) a right click or the Menu key opens; nil when none.
    TComponent* GetPopupMenu() const { return FPopupMenu; }
    /// Sets the pop-up menu (see GetPopupMenu()); a menu that is freed is forgotten.
    void SetPopupMenu(TComponent* Value);
    /// The help topic of the control, for the application's help (OnHelp).
    int GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }   ///< Sets the help topic.
    TAlign GetAlign() const { return FAlign; }   ///< Where it sits in its parent (alNone).
    /// Docks the control at an edge of its parent or lets it fill the rest (see TAlign); its
    /// parent places it now and whenever the parent is sized.
    void SetAlign(TAlign Value);
    /// The control's text: a form's caption, an edit's or a label's text.
    virtual WideString GetText();
    /// Sets the control's text (see GetText()).
    virtual void SetText(const WideString& Value);
    WideString GetCaption() { return GetText(); }   ///< The text (GetText()).
    void SetCaption(const WideString& Value) { SetText(Value); }   ///< Sets the text (SetText()).
    /// \cond INTERNAL
    TControlStyle GetControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    TControlState GetControlState() const { return FControlState; }
    void SetControlState(TControlState Value) { FControlState = Value; }
    /// \endcond
    bool GetMouseCapture();   ///< Whether the control has captured the mouse.
    /// Captures the mouse (every mouse message comes to the control) or lets it go.
    void SetMouseCapture(bool Value);

    /// Asks for a repaint of the control: it paints when the message loop next runs.
    virtual void Invalidate();
    /// Paints what is waiting to be painted now.
    virtual void Update();
    /// Invalidate() and Update(): the control is painted anew now.
    virtual void Repaint();
    void Refresh() { Repaint(); }   ///< Repaint().
    /// Puts the control above its siblings.
    void BringToFront();
    /// Puts the control below its siblings.
    void SendToBack();

    /// Sends the control a message directly (its window procedure runs it now).
    /// \return the message's result.
    LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
    /// \cond INTERNAL
    // Every message of the control passes through WindowProc, which is WndProc until
    // something puts another procedure in front of it (and gives it back later).
    TWndMethod GetWindowProc();
    void SetWindowProc(TWndMethod Value) { FWindowProc = std::move(Value); }
    void RunWindowProc(TMessage& Message) {
        if (FWindowProc) FWindowProc(Message);
        else WndProc(Message);
    }
    virtual void WndProc(TMessage& Message);
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage& Message);
    /// \endcond

    TNotifyEvent OnClick;      ///< A click (press and release of the left button), or the control's own action.
    TNotifyEvent OnDblClick;   ///< A double click.
    TNotifyEvent OnResize;     ///< The size changed.
    TMouseEvent OnMouseDown;   ///< A mouse button was pressed over the control (client pixels).
    TMouseEvent OnMouseUp;     ///< A mouse button was let go.
    TMouseMoveEvent OnMouseMove;   ///< The mouse moved over the control (or, captured, anywhere).
    /// The wheel turned over the control: set Handled to keep the control's own scrolling out.
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown;   ///< The wheel turned down (after OnMouseWheel).
    TMouseWheelUpDownEvent OnMouseWheelUp;     ///< The wheel turned up (after OnMouseWheel).

protected:
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
    virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
    virtual void Resize();
    // What the control's bounds add around its client, across and down: a control whose
    // client lies inside a frame only its window can tell (a form's) asks the window.
    virtual TPoint AroundClient();
    virtual void Paint() {}
    void Loaded() override;
    // The parent repaints this control's area (windowless controls).
    void InvalidateControl(bool IsVisible, bool IsOpaque);

    // Message handlers; each one's inherited handling is the base class's.
    virtual void WMLButtonDown(TWMMouse& Message);
    virtual void WMLButtonUp(TWMMouse& Message);
    virtual void WMLButtonDblClk(TWMMouse& Message);
    virtual void WMRButtonDown(TWMMouse& Message);
    virtual void WMRButtonUp(TWMMouse& Message);
    virtual void WMMButtonDown(TWMMouse& Message);
    virtual void WMMButtonUp(TWMMouse& Message);
    virtual void WMMouseMove(TWMMouse& Message);
    virtual void WMMouseWheel(TWMMouseWheel& Message);
    virtual void WMCancelMode(TWMCancelMode& Message);
    // The context menu (a right button released, lParam the screen point; (-1, -1) from the
    // keyboard): the assigned popup menu shows there, else the message goes on.
    virtual void WMContextMenu(TMessage& Message);
    virtual void CMEnabledChanged(TMessage& Message);
    virtual void CMVisibleChanged(TMessage& Message);
    virtual void CMColorChanged(TMessage& Message);
    virtual void CMFontChanged(TMessage& Message);
    virtual void CMParentColorChanged(TMessage& Message);
    virtual void CMParentFontChanged(TMessage& Message);
    virtual void CMHintShow(TMessage& Message);
    virtual void CMMouseEnter(TMessage& Message);
    virtual void CMMouseLeave(TMessage& Message);
    virtual void CMTextChanged(TMessage& Message);
    virtual void CMCursorChanged(TMessage& Message);
    virtual void CMCancelMode(TMessage& Message);
    // Dialog keys (Enter, Esc) and mnemonic characters offered to the controls of a form;
    // a control that takes one answers 1.
    virtual void CMDialogKey(TMessage& Message);
    virtual void CMDialogChar(TMessage& Message);

    void DoMouseDown(TWMMouse& Message, TMouseButton Button, TShiftState Shift);
    void DoMouseUp(TWMMouse& Message, TMouseButton Button);

    TWinControl* FParent = nullptr;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = true;
    TBiDiMode FBiDiMode = bdLeftToRight;
    bool FEnabled = true;
    TColor FColor = static_cast<TColor>(0xFF00000F);   // clBtnFace
    bool FParentColor = true;
    std::unique_ptr<TFont> FFont;
    bool FParentFont = true;
    bool FFontFromParent = false;   // the font change being handled came from the parent
    TCursor FCursor = crDefault;
    WideString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TComponent* FPopupMenu = nullptr;
    int FHelpContext = 0;
    TAlign FAlign = alNone;
    WideString FText;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TControlState FControlState;
    TWndMethod FWindowProc;   // empty: WndProc

    friend class TWinControl;
};

/// A control with a window of its own, made when first needed (when it is shown, or asked for
/// its handle): it takes the keyboard focus and holds child controls.
class TWinControl : public TControl {
public:
    /// A windowed control without a parent, owned by AOwner; its window is made when needed.
    explicit TWinControl(TComponent* AOwner);
    /// Destroys the window and the child controls' windows.
    ~TWinControl() override;

    /// The control's window, made now (with its parents') when it has none yet.
    HWND GetHandle();
    bool HandleAllocated() const { return FHandle != nullptr; }   ///< Whether the window exists yet.
    void HandleNeeded();   ///< Makes the window (and its parents') when it has none yet.
    /// \cond INTERNAL
    void DestroyHandle();
    void RecreateWnd();
    // A window outside the class library to live in (no parent control).
    HWND GetParentWindow() const { return FParentWindow; }
    void SetParentWindow(HWND Value);

    // The form's menu sees a key before the control does (shortcuts, F10, Alt alone); true
    // when the menu took it. Never at design time.
    bool IsMenuKey(TWMKey& Message);
    /// \endcond

    int GetControlCount() const { return static_cast<int>(FControls.size()); }   ///< The child controls' number.
    /// Child control Index, from 0, in the order they were given this parent.
    TControl* GetControl(int Index) const { return FControls.at(static_cast<size_t>(Index)); }
    /// \cond INTERNAL
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    /// \endcond
    /// Whether Control lies inside this one, at any depth (or is it).
    bool ContainsControl(TControl* Control) const;
    /// The topmost visible child control (and enabled, unless AllowDisabled) at a point of the
    /// client area; windowed children only with AllowWinControls. Nil when none is there.
    TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false);

    bool GetShowing() const override { return FShowing; }   ///< Whether its window shows now.
    /// Places the control and its window (see TControl::SetBounds()).
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TRect GetClientRect() override;   ///< The window's client area from (0, 0).
    /// \cond INTERNAL
    TPoint GetClientOrigin() override;
    /// \endcond
    /// Enables or disables the control and its window (and so its children's input).
    void SetEnabled(bool Value) override;
    WideString GetText() override;   ///< The window's text.
    void SetText(const WideString& Value) override;   ///< Sets the window's text.

    /// Whether it can take the keyboard focus: on a form, it and its parents visible and enabled.
    virtual bool CanFocus();
    bool Focused();   ///< Whether its window has the keyboard focus.
    /// Gives it the keyboard focus (its form's active control from now on).
    virtual void SetFocus();
    /// \cond INTERNAL
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);          // CM_CTL3DCHANGED when it changes
    /// \endcond
    bool GetTabStop() const { return FTabStop; }   ///< Whether Tab stops on the control.
    void SetTabStop(bool Value);   ///< Sets whether Tab stops on the control.
    int GetTabOrder() const;   ///< Its place among its parent's windowed controls in Tab order, from 0.
    void SetTabOrder(int Value);   ///< Moves it to place Value in its parent's Tab order.
    /// The windowed controls inside this one, each followed by its own, in tab order.
    void GetTabOrderList(std::vector<TWinControl*>& List);
    /// The control after (GoForward false: before) CurControl in tab order, round the end,
    /// that can take the focus; with CheckTabStop only tab stops, with CheckParent only
    /// direct children. Nil when there is none.
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
    /// Gives the focus to the control after (GoForward false: before) CurControl in Tab order.
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

    void Invalidate() override;   ///< Asks for a repaint of the window: it paints when the loop next runs.
    void Update() override;       ///< Paints what is waiting to be painted of the window now.
    void Repaint() override;      ///< The window painted anew now.
    /// Paints the control and its children into DC with the control's top-left at X, Y.
    void PaintTo(HDC DC, int X, int Y);

    /// \cond INTERNAL
    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    // The window procedure every control window starts with.
    static LRESULT MainWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    /// \endcond

    /// A key went down while the control has the focus: set Key to 0 to keep it from the control.
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;   ///< A key was let go (as OnKeyDown).
    /// A character was typed: change Key, or set it to 0 to keep it from the control.
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;   ///< The control took the focus within its form.
    TNotifyEvent OnExit;    ///< The control gave the focus to another of its form.

protected:
    virtual void CreateParams(TCreateParams& Params);
    // WM_SETFONT with the control's font, for a control over a standard window class.
    void SendFont();
    // A standard window's CtlColor answered: text in the font's colour on the control's
    // colour, with Brush set to it.
    LRESULT ControlColor(HDC DC, TBrush* Brush);
    // Builds the window on a standard control class: its procedure becomes the default
    // handling of every message this control does not take itself.
    void CreateSubClass(TCreateParams& Params, const char16_t* ControlClassName);
    virtual void CreateWnd();
    virtual void CreateWindowHandle(const TCreateParams& Params);
    virtual void CreateHandle();
    virtual void DestroyWnd();
    virtual void DestroyWindowHandle();
    virtual void KeyDown(WORD& Key, TShiftState Shift);
    virtual void KeyUp(WORD& Key, TShiftState Shift);
    virtual void KeyPress(WideChar& Key);
    virtual void DoEnter();
    virtual void DoExit();
    bool DoKeyDown(TWMKey& Message);
    bool DoKeyUp(TWMKey& Message);
    bool DoKeyPress(TWMKey& Message);
    virtual void PaintWindow(HDC DC);
    void PaintHandler(TWMPaint& Message);
    void PaintControls(HDC DC, TControl* First);
    virtual void AlignControls(TControl* AControl, TRect& Rect);
    void Realign();
    void UpdateShowing();
    bool IsControlMouseMsg(TWMMouse& Message);

    virtual void WMPaint(TWMPaint& Message);
    virtual void WMSize(TWMSize& Message);
    virtual void WMMove(TWMMove& Message);
    virtual void WMWindowPosChanged(TWMWindowPosMsg& Message);
    virtual void WMSetFocus(TWMSetFocus& Message);
    virtual void WMKillFocus(TWMKillFocus& Message);
    virtual void WMKeyDown(TWMKey& Message);
    virtual void WMKeyUp(TWMKey& Message);
    virtual void WMChar(TWMChar& Message);
    virtual void WMSysKeyDown(TWMKey& Message);
    virtual void WMSysKeyUp(TWMKey& Message);
    virtual void WMSysChar(TWMKey& Message);
    virtual void WMSetCursor(TWMSetCursor& Message);
    virtual void WMNCHitTest(TWMNCHitTest& Message);
    virtual void WMNCLButtonDown(TMessage& Message);
    virtual void WMHScroll(TWMScroll& Message);
    virtual void WMVScroll(TWMScroll& Message);
    virtual void WMTimer(TWMTimer& Message);
    virtual void WMCommand(TWMCommand& Message);
    virtual void WMSysCommand(TMessage& Message);
    virtual void WMGetDlgCode(TWMGetDlgCode& Message);
    virtual void WMEraseBkgnd(TMessage& Message);
    // A graphic control under the point answers first.
    void WMContextMenu(TMessage& Message) override;
    virtual void WMMouseLeave(TMessage& Message);
    virtual void WMDestroy(TMessage& Message);
    virtual void WMNCDestroy(TMessage& Message);
    virtual void CMShowingChanged(TMessage& Message);
    virtual void CMDesignHitTest(TMessage& Message);
    virtual void CMCtl3DChanged(TMessage& Message);
    virtual void CMControlChange(TMessage& Message);
    virtual void CMEnter(TMessage& Message);
    virtual void CMExit(TMessage& Message);
    void CMDialogKey(TMessage& Message) override;
    void CMDialogChar(TMessage& Message) override;
    // Tab, the arrows, Enter and Esc that the control does not take itself (WM_GETDLGCODE)
    // go to its form as CM_DIALOGKEY first; true when the form took the key.
    bool DialogKey(TWMKey& Message);
    // A character the control does not take, or any with Alt, goes to its form as
    // CM_DIALOGCHAR (mnemonics); true when a control took it.
    bool DialogChar(TWMKey& Message, bool Alt);
    void CMVisibleChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMColorChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;

    HWND FHandle = nullptr;
    HWND FParentWindow = nullptr;
    WNDPROC FDefWndProc = nullptr;
    std::vector<TControl*> FControls;   // child controls, windowless and windowed
    bool FShowing = false;
    bool FTabStop = false;
    bool FCtl3D = true;
    int FAlignLevel = 0;

    friend class TControl;
};

/// A windowed control that paints itself on its canvas (the grid is one).
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);   ///< A control owned by AOwner.
    ~TCustomControl() override;                    ///< Lets its canvas go.
    /// A device context on the control usable at any time: the paint DC inside Paint,
    /// otherwise one on the window's surface, released when the message loop goes idle
    /// (Run's loop waiting, or a program's own ProcessMessages() returning).
    HDC GetCanvasHandle();
    /// A canvas on GetCanvasHandle(): valid until the message loop goes idle or Paint ends,
    /// so take it anew for each piece of drawing rather than keeping the DC it holds.
    TCanvas* GetCanvas();
    bool GetDoubleBuffered() const { return FDoubleBuffered; }   ///< Whether it paints through a bitmap first (false).
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }   ///< Sets whether it paints through a bitmap.

protected:
    void PaintWindow(HDC DC) override;
    void WMNCDestroy(TMessage& Message) override;
    void ReleaseCanvasDC();
    HDC FPaintDC = nullptr;
    std::unique_ptr<TCanvas> FCanvas;
    friend void FreeDeviceContexts();
    bool FDoubleBuffered = false;
};

/// \cond INTERNAL
// A control without a window, painted by its parent.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    // Valid during Paint: the parent's paint DC, moved to this control's origin.
    HDC GetCanvasHandle() const { return FPaintDC; }

protected:
    friend class TWinControl;
    HDC FPaintDC = nullptr;
};

TCustomForm* GetParentForm(TControl* Control);
TControl* FindControl(HWND Wnd);
struct DRAWITEMSTRUCT;
// An item its window asked the control to draw (CN_DRAWITEM): Draw paints it on Canvas, which
// is on the item's DC with the control's font and Color, in the highlight colours when the
// item is selected; a focused item gets its focus rectangle afterwards.
void DrawOwnerItem(TWinControl* Control, TCanvas* Canvas, TColor Color, const DRAWITEMSTRUCT& Item,
                   const std::function<void(int Index, TRect Rect, TOwnerDrawState State)>& Draw);
// Releases every device context the controls took outside WM_PAINT.
void FreeDeviceContexts();
// The control under the mouse, for CM_MOUSEENTER and CM_MOUSELEAVE.
TControl* GetMouseControl();
/// \endcond

}  // namespace tarvex

#include "../rtl/XMacrosOn.h"
