/*
 * Implements labels, buttons, check boxes, radio buttons, group boxes, combo boxes and speed
 * buttons. Some wrap a button or combo box window: their fields hold the state, setters pass it on
 * if the window exists, and CreateWnd() sends what was set earlier. User actions come back as
 * CN_COMMAND in Dispatch(), which updates the fields and runs the click or change code. The label,
 * group box and speed button have no such window and paint themselves from their fields. Keyboard
 * shortcuts arrive as dialog messages, and a control that takes one sets Result to 1.
 */
#include "StdCtrls.h"

#include <algorithm>

#include "../rtl/Strings.h"
#include "../user/ButtonWindow.h"
#include "../user/ComboBoxWindow.h"
#include "../user/ListBoxWindow.h"
#include "../user/Paint.h"
#include "../user/Dialogs.h"
#include "../user/SysColors.h"
#include "../user/User.h"
#include "Graphics.h"
#include "ButtonGlyph.h"

namespace tarvex {

bool IsAccel(WideChar C, const WideString& Caption) {
    const WideChar m = MnemonicChar(Caption);
    // Only the typed character is upper-cased, so the match relies on MnemonicChar() giving a
    // capital: a typed s matches S. A caption without a mnemonic gives 0 and matches nothing.
    return m != 0 && m == AnsiUpperCase(WideString(1, C))[0];
}

namespace {

// A key without Shift, Ctrl or Alt (the Enter and Esc of a dialog).
bool Plain(LPARAM KeyData) { return KeyDataToShiftState(LONG(KeyData)).Empty(); }

}  // namespace

// --- TLabel -------------------------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FWidth = 65;
    FHeight = 17;
    FControlStyle.Include(csOpaque);
}

void TLabel::SetFocusControl(TWinControl* Value) {
    if (FFocusControl == Value) return;
    // The registrations follow the pointer: the old control is released and the new one asked to
    // announce its end, so that Notification() can clear FFocusControl before it dangles.
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value) Value->FreeNotification(this);
}

void TLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TLabel::SetAutoSize(bool Value) {
    if (FAutoSize == Value) return;
    FAutoSize = Value;
    AdjustBounds();
}

void TLabel::SetTransparent(bool Value) {
    if (FTransparent == Value) return;
    FTransparent = Value;
    // The style has to agree with Paint(), which fills the background only when the label is not
    // transparent.
    if (Value) FControlStyle.Exclude(csOpaque);
    else FControlStyle.Include(csOpaque);
    Invalidate();
}

void TLabel::SetAlignment(TAlignment Value) {
    if (FAlignment == Value) return;
    FAlignment = Value;
    Invalidate();
}

void TLabel::SetLayout(TTextLayout Value) {
    if (FLayout == Value) return;
    FLayout = Value;
    Invalidate();
}

void TLabel::SetWordWrap(bool Value) {
    if (FWordWrap == Value) return;
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

UINT TLabel::TextFlags() const {
    UINT f = FWordWrap ? DT_WORDBREAK : DT_SINGLELINE;
    if (FAlignment == taRightJustify) f |= DT_RIGHT;
    else if (FAlignment == taCenter) f |= DT_CENTER;
    return f;
}

void TLabel::AdjustBounds() {
    // While the form loads, text, font and alignment may still be incomplete, so measuring would
    // give a wrong size.
    if (!FAutoSize || GetComponentState().Contains(csLoading)) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
    // A space stands in for an empty text, so that the label keeps the height of one line.
    const WideString text = FText.empty() ? WideString(u" ") : FText;
    // With word wrap the present width is the limit and only the height is found; without it the
    // width starts at 0 and grows to fit the text.
    TRect r{0, 0, FWordWrap ? FWidth : 0, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &r, TextFlags() | DT_CALCRECT);
    SelectObject(dc, old);
    DeleteDC(dc);
    int left = FLeft;
    // Keeps the right edge in place: at left 10 and width 65, a text 40 wide moves left to 35, and
    // the edge stays at 75.
    if (FAlignment == taRightJustify) left += FWidth - r.Width();
    SetBounds(left, FTop, r.Width(), r.Height());
}

void TLabel::CMTextChanged(TMessage& Message) {
    AdjustBounds();
    TGraphicControl::CMTextChanged(Message);
}

void TLabel::CMFontChanged(TMessage& Message) {
    AdjustBounds();
    TGraphicControl::CMFontChanged(Message);
}

void TLabel::Paint() {
    HDC dc = GetCanvasHandle();
    if (!dc) return;
    TRect r{0, 0, FWidth, FHeight};
    if (!FTransparent) {
        HBRUSH b = CreateSolidBrush(ColorToRGB(FColor));
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, FEnabled ? ColorToRGB(GetFont()->GetColor()) : GetSysColor(COLOR_GRAYTEXT));
    UINT flags = TextFlags();
    if (FLayout != tlTop) {
        // Measured in a copy, because DT_CALCRECT overwrites the rectangle and the drawing needs
        // the full one. In a height of 60, a text 20 high moves down by 40 for the bottom and by
        // 20 for the centre.
        TRect m = r;
        DrawTextW(dc, FText.c_str(), int(FText.size()), &m, flags | DT_CALCRECT);
        const int dy = FLayout == tlBottom ? r.Height() - m.Height() : (r.Height() - m.Height()) / 2;
        r.Top += dy;
    }
    DrawTextW(dc, FText.c_str(), int(FText.size()), &r, flags);
    SelectObject(dc, old);
}

void TLabel::CMDialogChar(TMessage& Message) {
    if (FFocusControl && FEnabled && IsAccel(WideChar(Message.WParam), FText) && FFocusControl->CanFocus()) {
        FFocusControl->SetFocus();
        Message.Result = 1;
    }
}

// --- TButtonControl ------------------------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* AOwner) : TWinControl(AOwner), FBrush(std::make_unique<TBrush>()) {
    FTabStop = true;
    // The button window says when it was clicked (BN_CLICKED); the mouse's own click would
    // be a second one.
    FControlStyle.Exclude(csClickEvents);
}

void TButtonControl::CreateWnd() {
    TWinControl::CreateWnd();
    SendFont();
}

void TButtonControl::ButtonClicked() { Click(); }

void TButtonControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case CN_COMMAND:
            // The high word holds the notification code. ButtonClicked() is where the kinds
            // differ: a button clicks, a check box moves to its next state and a radio button
            // becomes checked.
            if (HIWORD(Message.WParam) == BN_CLICKED) ButtonClicked();
            Message.Result = 1;
            return;
        case CN_CTLCOLORBTN:
        case CN_CTLCOLORSTATIC: Message.Result = ControlColor(reinterpret_cast<HDC>(Message.WParam), FBrush.get()); return;
        case CM_FONTCHANGED:
            // The inherited handling goes first; then the window is sent the font again, as it
            // keeps using the one it was last given.
            TWinControl::Dispatch(Message);
            SendFont();
            return;
    }
    TWinControl::Dispatch(Message);
}

// --- TButton ------------------------------------------------------------------------------------------

TButton::TButton(TComponent* AOwner) : TButtonControl(AOwner) {
    FWidth = 75;
    FHeight = 25;
    FParentColor = false;
}

void TButton::CreateParams(TCreateParams& Params) {
    TButtonControl::CreateParams(Params);
    CreateSubClass(Params, WC_BUTTON);
    Params.Style |= FDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::SetDefault(bool Value) {
    if (FDefault == Value) return;
    FDefault = Value;
    // The window can change this style in place, so it need not be recreated.
    if (HandleAllocated()) SendMessage(FHandle, BM_SETSTYLE, Value ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void TButton::Click() {
    // Set before the inherited click, so code that runs there has the last word and can change the
    // form's result again.
    if (TCustomForm* form = GetParentForm(this); form && FModalResult != mrNone) form->SetModalResult(FModalResult);
    TButtonControl::Click();
}

void TButton::ButtonClicked() { Click(); }

// Decides who answers Enter. A focused button always does; the default button does so only while
// no other TButton has the focus. With the focus in an edit field, Enter clicks the default
// button; with the focus on another button, it clicks that one.
bool TButton::Active() {
    if (Focused()) return true;
    if (!FDefault) return false;
    TCustomForm* form = GetParentForm(this);
    TWinControl* active = form ? form->GetActiveControl() : nullptr;
    return !active || !active->Focused() || !dynamic_cast<TButton*>(active);
}

void TButton::CMDialogKey(TMessage& Message) {
    const bool enter = Message.WParam == VK_RETURN && Active(), esc = Message.WParam == VK_ESCAPE && FCancel;
    // Enter or Esc together with Shift, Ctrl or Alt is left for others to handle.
    if ((enter || esc) && Plain(Message.LParam) && CanFocus()) {
        Click();
        Message.Result = 1;
    }
}

void TButton::CMDialogChar(TMessage& Message) {
    if (IsAccel(WideChar(Message.WParam), GetCaption()) && CanFocus()) {
        Click();
        Message.Result = 1;
    }
}

// --- TCheckBox ----------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* AOwner) : TButtonControl(AOwner) {
    FWidth = 97;
    FHeight = 17;
}

void TCheckBox::CreateParams(TCreateParams& Params) {
    TButtonControl::CreateParams(Params);
    CreateSubClass(Params, WC_BUTTON);
    // This style does not change its own mark on a click. The control decides the next state in
    // Toggle() and sends it with BM_SETCHECK, so the field and the window cannot drift apart.
    Params.Style |= BS_3STATE;
}

void TCheckBox::CreateWnd() {
    TButtonControl::CreateWnd();
    // The number of the state is sent as it is, so the values of TCheckBoxState have to match
    // those of BM_SETCHECK.
    if (FHandle) SendMessage(FHandle, BM_SETCHECK, WPARAM(FState), 0);
}

void TCheckBox::SetState(TCheckBoxState Value) {
    if (FState == Value) return;
    FState = Value;
    if (HandleAllocated()) SendMessage(FHandle, BM_SETCHECK, WPARAM(Value), 0);
    // A state set from code counts as a click too; setting the present state again does not, as it
    // returned above.
    Click();
}

void TCheckBox::Toggle() {
    switch (FState) {
        // With FAllowGrayed the cycle is unchecked, grayed, checked, unchecked. Without it the
        // grayed state is never entered from here, but a box already grayed still moves on to
        // checked.
        case cbsUnchecked: SetState(FAllowGrayed ? cbsGrayed : cbsChecked); break;
        case cbsChecked: SetState(cbsUnchecked); break;
        case cbsGrayed: SetState(cbsChecked); break;
    }
}

void TCheckBox::ButtonClicked() { Toggle(); }

void TCheckBox::CMDialogChar(TMessage& Message) {
    if (IsAccel(WideChar(Message.WParam), GetCaption()) && CanFocus()) {
        SetFocus();
        // The focus may not arrive, for example when another control's exit code holds on to it;
        // the box then keeps its state.
        if (Focused()) Toggle();
        Message.Result = 1;
    }
}

// --- TRadioButton -----------------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* AOwner) : TButtonControl(AOwner) {
    FWidth = 113;
    FHeight = 17;
    FTabStop = false;
}

void TRadioButton::CreateParams(TCreateParams& Params) {
    TButtonControl::CreateParams(Params);
    CreateSubClass(Params, WC_BUTTON);
    Params.Style |= BS_RADIOBUTTON;
}

void TRadioButton::CreateWnd() {
    TButtonControl::CreateWnd();
    if (FHandle) SendMessage(FHandle, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TRadioButton::SetChecked(bool Value) {
    // This test also ends the recursion below: siblings that are already unchecked return here at
    // once.
    if (FChecked == Value) return;
    FChecked = Value;
    // Only the checked button is a tab stop, so Tab enters the group at the current choice.
    SetTabStop(Value);
    if (HandleAllocated()) SendMessage(FHandle, BM_SETCHECK, Value ? BST_CHECKED : BST_UNCHECKED, 0);
    // A button that is switched off is done here; the click belongs to the one that was switched
    // on.
    if (!Value) return;
    if (FParent)
        for (int i = 0; i < FParent->GetControlCount(); ++i)
            if (auto* r = dynamic_cast<TRadioButton*>(FParent->GetControl(i)); r && r != this) r->SetChecked(false);
    // Comes after the siblings were unchecked, so a click handler finds the group with this button
    // as its only choice.
    Click();
}

void TRadioButton::ButtonClicked() { SetChecked(true); }

void TRadioButton::CMDialogChar(TMessage& Message) {
    if (IsAccel(WideChar(Message.WParam), GetCaption()) && CanFocus()) {
        SetFocus();
        SetChecked(true);
        Message.Result = 1;
    }
}

// --- TGroupBox ----------------------------------------------------------------------------------------

TGroupBox::TGroupBox(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle.Include(csAcceptsControls);
    FWidth = 185;
    FHeight = 105;
}

// An etched frame from half the caption's height down, broken by the caption at its top left.
void TGroupBox::Paint() {
    TCanvas* c = GetCanvas();
    HDC dc = c->GetHandle();
    TRect r = GetClientRect();
    HBRUSH back = CreateSolidBrush(ColorToRGB(FColor));
    FillRect(dc, &r, back);
    HGDIOBJ old = SelectObject(dc, GetFont()->GetHandle());
    SIZE ext{};
    // The height comes from a fixed digit and not from the caption, so the frame stays at the same
    // place when the caption is empty.
    GetTextExtentPoint32W(dc, u"0", 1, &ext);
    // The line runs through the middle of the caption: with a text height of 16 the frame starts
    // at 8.
    TRect frame{0, ext.cy / 2, r.Right, r.Bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    if (!FText.empty()) {
        TRect t{8, 0, r.Right - 8, ext.cy};
        DrawTextW(dc, FText.c_str(), int(FText.size()), &t, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        // The cleared gap is one pixel wider than the text on each side, so the frame does not
        // touch the letters. Left is moved back before drawing, and the text still starts at 8.
        t.Left -= 1;
        t.Right += 1;
        FillRect(dc, &t, back);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, FEnabled ? ColorToRGB(GetFont()->GetColor()) : GetSysColor(COLOR_GRAYTEXT));
        t.Left += 1;
        DrawTextW(dc, FText.c_str(), int(FText.size()), &t, DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(dc, old);
    DeleteObject(back);
}

void TGroupBox::CMTextChanged(TMessage& Message) {
    TCustomControl::CMTextChanged(Message);
    Invalidate();
}

// --- TComboBox ---------------------------------------------------------------------------------------

TComboBox::TComboBox(TComponent* AOwner)
    : TWinControl(AOwner),
      FItems(std::make_unique<TStringList>()),
      FBrush(std::make_unique<TBrush>()),
      FCanvas(std::make_unique<TCanvas>()) {
    FWidth = 145;
    FHeight = 21;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    // Its click is the choice of an item (CBN_SELCHANGE), not a release of the button: a
    // handler that takes the choice would otherwise run at every press into the field.
    FControlStyle.Exclude(csClickEvents);
    FItems->OnChange = [this](TObject* Sender) { ItemsChanged(Sender); };
}

// The handler captures this and would call Reload(), so it is unhooked before the members are
// destroyed.
TComboBox::~TComboBox() { FItems->OnChange = nullptr; }

void TComboBox::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    CreateSubClass(Params, WC_COMBOBOX);
    Params.Style |= FStyle == csDropDown ? CBS_DROPDOWN : CBS_DROPDOWNLIST;
    // Both owner-drawn styles use the fixed kind, so every item has the same height, FItemHeight.
    if (FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable) Params.Style |= CBS_OWNERDRAWFIXED;
}

void TComboBox::SetStyle(TComboBoxStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    // The style bits are chosen in CreateParams(), so a new style needs a new window.
    RecreateWnd();
}

void TComboBox::SetItemHeight(int Value) {
    if (Value < 1) return;
    FItemHeight = Value;
    if (HandleAllocated() && FStyle != csDropDownList) SendMessage(FHandle, CB_SETITEMHEIGHT, 0, Value);
}

void TComboBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    if (OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    FCanvas->FillRect(Rect);
    // The index can be -1 when the field is drawn without a selection; it then gets just the
    // background.
    if (Index >= 0 && Index < FItems->GetCount()) FCanvas->TextOut(Rect.Left + 2, Rect.Top, FItems->Get(Index));
}

void TComboBox::CreateWnd() {
    TWinControl::CreateWnd();
    if (!FHandle) return;
    SendFont();
    SendMessage(FHandle, CB_SETMINVISIBLE, WPARAM(FDropDownCount), 0);
    if (FStyle != csDropDownList) SendMessage(FHandle, CB_SETITEMHEIGHT, 0, FItemHeight);
    Reload();
    if (FStyle == csDropDown) {
        // Reload() has reset the window's content, and with it the editable field, so the text is
        // put in afterwards. The window is then asked which item is selected, as FItemIndex may no
        // longer fit.
        SetWindowText(FHandle, FText);
        FItemIndex = int(SendMessage(FHandle, CB_GETCURSEL, 0, 0));
    }
}

// The window shows the list afresh: every item, and the selection when it is still one.
void TComboBox::Reload() {
    // Done even without a window, so that GetText() never reads past the list: index 4 becomes -1
    // when three items are left.
    if (FItemIndex >= FItems->GetCount()) FItemIndex = -1;
    if (!HandleAllocated()) return;
    SendMessage(FHandle, CB_RESETCONTENT, 0, 0);
    for (Integer i = 0; i < FItems->GetCount(); ++i)
        SendMessage(FHandle, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FItems->Get(i).c_str()));
    // Resetting the content dropped the selection, so it is set again; -1 leaves nothing selected.
    SendMessage(FHandle, CB_SETCURSEL, WPARAM(FItemIndex), 0);
}

void TComboBox::ItemsChanged(TObject*) { Reload(); }

void TComboBox::SetItemIndex(int Value) {
    // An index out of range clears the selection instead of raising. Change() and Click() are not
    // called here; Dispatch() calls them for the user's choices.
    if (Value < 0 || Value >= FItems->GetCount()) Value = -1;
    FItemIndex = Value;
    // An editable field takes the chosen item's text.
    if (FStyle == csDropDown && Value >= 0) FText = FItems->Get(Value);
    if (HandleAllocated()) SendMessage(FHandle, CB_SETCURSEL, WPARAM(Value), 0);
}

void TComboBox::SetDropDownCount(int Value) {
    FDropDownCount = Value;
    if (HandleAllocated()) SendMessage(FHandle, CB_SETMINVISIBLE, WPARAM(Value), 0);
}

bool TComboBox::GetDroppedDown() { return HandleAllocated() && SendMessage(FHandle, CB_GETDROPPEDSTATE, 0, 0) != 0; }

// GetHandle() creates the window if needed, while GetDroppedDown() just answers false without one.
void TComboBox::SetDroppedDown(bool Value) { SendMessage(GetHandle(), CB_SHOWDROPDOWN, Value ? TRUE : FALSE, 0); }

WideString TComboBox::GetText() {
    // Only the editable style has a text of its own; in the others the text is the selected item,
    // or empty without a selection.
    if (FStyle == csDropDown) return TWinControl::GetText();
    return FItemIndex >= 0 ? FItems->Get(FItemIndex) : WideString();
}

int TComboBox::GetSelStart() {
    DWORD start = 0, end = 0;
    if (HandleAllocated()) SendMessage(FHandle, CB_GETEDITSEL, WPARAM(&start), LPARAM(&end));
    return int(start);
}

int TComboBox::GetSelLength() {
    DWORD start = 0, end = 0;
    if (HandleAllocated()) SendMessage(FHandle, CB_GETEDITSEL, WPARAM(&start), LPARAM(&end));
    return int(end - start);
}

void TComboBox::Change() {
    if (OnChange) OnChange(this);
}

void TComboBox::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case CN_COMMAND:
            if (HIWORD(Message.WParam) == CBN_SELCHANGE) {
                // The index must be read before the text, because GetText() looks up the item by
                // FItemIndex in the list styles. Both are current before Change() and then Click()
                // run.
                FItemIndex = int(SendMessage(FHandle, CB_GETCURSEL, 0, 0));
                FText = GetText();
                Change();
                Click();
            } else if (HIWORD(Message.WParam) == CBN_EDITCHANGE) {
                // Typing can match an item or stop matching one, so the index is read again. It is
                // a change but not a choice, hence no Click().
                FItemIndex = int(SendMessage(FHandle, CB_GETCURSEL, 0, 0));
                FText = GetText();
                Change();
            }
            Message.Result = 1;
            return;
        case CN_CTLCOLORLISTBOX:
        case CN_CTLCOLORSTATIC: Message.Result = ControlColor(reinterpret_cast<HDC>(Message.WParam), FBrush.get()); return;
        case CN_DRAWITEM:
            // DrawOwnerItem() works with the control's canvas and colour and calls back into
            // DrawItem(), where OnDrawItem can take over.
            DrawOwnerItem(this, FCanvas.get(), FColor, *reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam),
                          [this](int Index, TRect Rect, TOwnerDrawState State) { DrawItem(Index, Rect, State); });
            Message.Result = TRUE;
            return;
        case CM_TEXTCHANGED:
            // A text set in the field selects the item it equals.
            if (FStyle == csDropDown) {
                if (HandleAllocated()) FItemIndex = int(SendMessage(FHandle, CB_GETCURSEL, 0, 0));
                else FItemIndex = FItems->IndexOf(FText);
            }
            break;
        case CM_FONTCHANGED:
            TWinControl::Dispatch(Message);
            SendFont();
            return;
    }
    TWinControl::Dispatch(Message);
}

namespace {

// The caption in the rectangle, one line, placed by the alignment and centred down.
void DrawCaption(HDC DC, TFont* Font, TColor Color, TRect R, const WideString& Text, UINT Align) {
    // A temporary canvas borrows the DC, and its handle is set back to null at the end so that it
    // does not hold on to a DC it does not own. The font is a copy, so the colour set here does
    // not touch the control's font.
    TCanvas c;
    c.SetHandle(DC);
    c.GetFont()->Assign(Font);
    c.GetFont()->SetColor(Color);
    c.GetBrush()->SetStyle(bsClear);
    RECT r{R.Left, R.Top, R.Right, R.Bottom};
    DrawTextW(c.GetHandle(), reinterpret_cast<const WCHAR*>(Text.c_str()), int(Text.size()), &r,
              Align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    c.SetHandle(nullptr);
}

}  // namespace

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(std::make_unique<TBitmap>()) {
    FWidth = 23;
    FHeight = 22;
    FGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() { FGlyph->OnChange = nullptr; }

void TSpeedButton::SetGlyph(TBitmap* Value) {
    // The picture is copied, so Value stays the caller's.
    FGlyph->Assign(Value);
    Invalidate();
}

void TSpeedButton::SetDown(bool Value) {
    // Without a group a button cannot stay down.
    if (FGroupIndex == 0) Value = false;
    if (Value == FDown) return;
    // The button that is down can be released only with FAllowAllUp; otherwise another one of the
    // group has to be pressed.
    if (FDown && !Value && !FAllowAllUp) return;
    FDown = Value;
    // The other buttons of the group let go.
    if (FDown && FParent)
        for (int i = 0; i < FParent->GetControlCount(); ++i)
            if (auto* b = dynamic_cast<TSpeedButton*>(FParent->GetControl(i)); b && b != this && b->FGroupIndex == FGroupIndex) {
                // The field is set directly, since SetDown(false) would refuse to release a button
                // without FAllowAllUp.
                b->FDown = false;
                b->Invalidate();
            }
    Invalidate();
}

void TSpeedButton::Click() {
    // In a group without FAllowAllUp, clicking the button that is down leaves it down, but the
    // click itself still goes through.
    if (FGroupIndex != 0) SetDown(!FDown);
    TGraphicControl::Click();
}

void TSpeedButton::Paint() {
    HDC dc = GetCanvasHandle();
    if (!dc) return;
    TRect r = GetClientRect();
    {
        TCanvas c;
        c.SetHandle(dc);
        c.GetBrush()->SetColor(FDown ? TColor(0xE0E0E0) : clBtnFace);
        c.FillRect(r);
        c.SetHandle(nullptr);
    }
    if (FPressed || FDown) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    else if (!FFlat) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    TRect text = GetClientRect();
    // The content moves one pixel right and down with the sunken edge, so the button looks pressed
    // in.
    if (FPressed || FDown) text = Rect(text.Left + 1, text.Top + 1, text.Right + 1, text.Bottom + 1);
    if (!FGlyph->GetEmpty()) {
        const int gw = FGlyph->GetWidth(), gh = FGlyph->GetHeight();
        TCanvas c;
        c.SetHandle(dc);
        c.GetFont()->Assign(GetFont());
        // The 2 is the gap between glyph and text, and it is left out when there is no text.
        const int tw = FText.empty() ? 0 : c.TextWidth(FText) + 2;
        // Glyph, gap and text are centred as one block. With a button 80 wide, a glyph of 16 and a
        // text of 30, x is (80 - 16 - 32) / 2 = 16 and the text runs from 34 to 64, leaving 16 on
        // both sides.
        const int x = text.Left + (text.Width() - gw - tw) / 2, y = text.Top + (text.Height() - gh) / 2;
        c.SetHandle(nullptr);
        // The last colour is the one the face was filled with above, so the two have to be changed
        // together.
        DrawButtonGlyph(dc, FGlyph.get(), x, y, FEnabled, FDown ? TColor(0xE0E0E0) : clBtnFace);
        text.Left = x + gw + 2;
        if (!FText.empty())
            DrawCaption(dc, GetFont(), FEnabled ? GetFont()->GetColor() : clGrayText, text, FText, DT_LEFT);
        return;
    }
    DrawCaption(dc, GetFont(), FEnabled ? GetFont()->GetColor() : clGrayText, text, FText, DT_CENTER);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && FEnabled) {
        FPressed = true;
        Invalidate();
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // FPressed is set only by a left press on an enabled button, so a release that began elsewhere
    // changes nothing here.
    if (Button == mbLeft && FPressed) {
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

}  // namespace tarvex
