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
/// \cond INTERNAL
// Where a control sits in its parent.
enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
/// \endcond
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

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* GetParent() const { return FParent; }
    virtual void SetParent(TWinControl* AParent);
    int GetLeft() const { return FLeft; }
    int GetTop() const { return FTop; }
    int GetWidth() const { return FWidth; }
    int GetHeight() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    virtual TRect GetClientRect();
    int GetClientWidth() { return GetClientRect().Width(); }
    int GetClientHeight() { return GetClientRect().Height(); }
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);
    TPoint ClientToScreen(TPoint P);
    TPoint ScreenToClient(TPoint P);
    // Where the client area starts in the parent's client coordinates.
    virtual TPoint GetClientOrigin();

    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    TBiDiMode GetBiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(TBiDiMode Value);
    // Parts that sit at the right edge move to the left edge.
    bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    virtual bool GetShowing() const;
    bool GetEnabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    bool GetParentColor() const { return FParentColor; }
    void SetParentColor(bool Value);
    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    // The control's font; a change (also through the object) sends CM_FONTCHANGED. With
    // ParentFont the control takes its parent's font whenever that one changes.
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    bool GetParentFont() const { return FParentFont; }
    void SetParentFont(bool Value);
    const WideString& GetHint() const { return FHint; }
    void SetHint(const WideString& Value) { FHint = Value; }
    bool GetShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool GetParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    TComponent* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TComponent* Value);
    // The help topic of the control, for the application's help.
    int GetHelpContext() const { return FHelpContext; }
    void SetHelpContext(int Value) { FHelpContext = Value; }
    TAlign GetAlign() const { return FAlign; }
    void SetAlign(TAlign Value);
    virtual WideString GetText();
    virtual void SetText(const WideString& Value);
    WideString GetCaption() { return GetText(); }
    void SetCaption(const WideString& Value) { SetText(Value); }
    TControlStyle GetControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    TControlState GetControlState() const { return FControlState; }
    void SetControlState(TControlState Value) { FControlState = Value; }
    bool GetMouseCapture();
    void SetMouseCapture(bool Value);

    virtual void Invalidate();
    virtual void Update();
    virtual void Repaint();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);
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

    TNotifyEvent OnClick, OnDblClick, OnResize;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;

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

// A control with a window of its own, created when first needed.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    HWND GetHandle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    void HandleNeeded();
    void DestroyHandle();
    void RecreateWnd();
    // A window outside the class library to live in (no parent control).
    HWND GetParentWindow() const { return FParentWindow; }
    void SetParentWindow(HWND Value);

    // The form's menu sees a key before the control does (shortcuts, F10, Alt alone); true
    // when the menu took it. Never at design time.
    bool IsMenuKey(TWMKey& Message);

    int GetControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* GetControl(int Index) const { return FControls.at(static_cast<size_t>(Index)); }
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(TControl* Control) const;
    TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false);

    bool GetShowing() const override { return FShowing; }
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    TRect GetClientRect() override;
    TPoint GetClientOrigin() override;
    void SetEnabled(bool Value) override;
    WideString GetText() override;
    void SetText(const WideString& Value) override;

    virtual bool CanFocus();
    bool Focused();
    virtual void SetFocus();
    bool GetCtl3D() const { return FCtl3D; }
    void SetCtl3D(bool Value);          // CM_CTL3DCHANGED when it changes
    bool GetTabStop() const { return FTabStop; }
    void SetTabStop(bool Value);
    int GetTabOrder() const;
    void SetTabOrder(int Value);
    // The windowed controls inside this one, each followed by its own, in tab order.
    void GetTabOrderList(std::vector<TWinControl*>& List);
    // The control after (GoForward false: before) CurControl in tab order, round the end,
    // that can take the focus; with CheckTabStop only tab stops, with CheckParent only
    // direct children. Nil when there is none.
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

    void Invalidate() override;
    void Update() override;
    void Repaint() override;
    // Paints the control and its children into DC with the control's top-left at X, Y.
    void PaintTo(HDC DC, int X, int Y);

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DefaultHandler(TMessage& Message) override;
    // The window procedure every control window starts with.
    static LRESULT MainWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);

    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter, OnExit;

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

// A windowed control that paints itself on its canvas.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    // A device context on the control usable at any time: the paint DC inside Paint,
    // otherwise one on the window's surface, released when the message loop goes idle.
    HDC GetCanvasHandle();
    // A canvas on GetCanvasHandle: valid until the message loop goes idle or Paint ends,
    // so take it anew for each piece of drawing rather than keeping the DC it holds.
    TCanvas* GetCanvas();
    bool GetDoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool Value) { FDoubleBuffered = Value; }

protected:
    void PaintWindow(HDC DC) override;
    void WMNCDestroy(TMessage& Message) override;
    void ReleaseCanvasDC();
    HDC FPaintDC = nullptr;
    std::unique_ptr<TCanvas> FCanvas;
    friend void FreeDeviceContexts();
    bool FDoubleBuffered = false;
};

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
