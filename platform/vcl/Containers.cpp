/*
 * Implements containers that paint themselves and decide which of their children show. The page
 * control and its sheets keep two links in step: a sheet's SetPageControl stores the pointer and
 * then calls InsertPage or RemovePage, which keep the page list, the parent link and the active
 * page. Clicks and keys end in SetActivePage, which shows one sheet, hides the other and fires
 * OnChange. Painting goes through two small helpers that draw on a DC they do not own.
 */
#include "Containers.h"

#include <algorithm>

#include "../user/Paint.h"
#include "../user/SysColors.h"
#include "../user/VirtualKeys.h"

namespace tarvex {

namespace {

// The text in the rectangle in the control's font, one line, without prefix handling
// unless asked; answers the extent drawn.
TSize DrawLine(HDC DC, TFont* Font, TColor Color, TRect R, const WideString& Text, UINT Flags, bool Fill = false,
               TColor Back = clBtnFace) {
    // The canvas only borrows the DC: it is detached again before the function ends, so the
    // caller's DC outlives the local canvas.
    TCanvas c;
    c.SetHandle(DC);
    c.GetFont()->Assign(Font);
    c.GetFont()->SetColor(Color);
    if (Fill) {
        // The fill has to come before the brush is made clear for the text.
        c.GetBrush()->SetColor(Back);
        c.FillRect(R);
    }
    c.GetBrush()->SetStyle(bsClear);
    RECT r{R.Left, R.Top, R.Right, R.Bottom};
    DrawTextW(c.GetHandle(), reinterpret_cast<const WCHAR*>(Text.c_str()), int(Text.size()), &r,
              Flags | DT_SINGLELINE);
    SIZE sz{};
    GetTextExtentPoint32W(c.GetHandle(), reinterpret_cast<const WCHAR*>(Text.c_str()), int(Text.size()), &sz);
    c.SetHandle(nullptr);
    return TSize{sz.cx, sz.cy};
}

// The brush is made for this one call and must be deleted here, or each repaint would leak a GDI
// object.
void Fill(HDC DC, const TRect& R, TColor Color) {
    HBRUSH b = CreateSolidBrush(ColorToRGB(Color));
    TRect r = R;
    FillRect(DC, &r, b);
    DeleteObject(b);
}

}  // namespace

// --- TCustomPanel ---------------------------------------------------------------------------------

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    FWidth = 185;
    FHeight = 41;
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value) {
    FBevelOuter = Value;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel Value) {
    FBevelInner = Value;
    Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
}

void TCustomPanel::CMTextChanged(TMessage&) { Invalidate(); }

void TCustomPanel::CMFontChanged(TMessage& Message) {
    TCustomControl::CMFontChanged(Message);
    Invalidate();
}

// The outer bevel, then the inner one inside it, then the caption in the panel's font.
void TCustomPanel::Paint() {
    HDC dc = GetCanvasHandle();
    if (!dc) return;
    TRect r{0, 0, FWidth, FHeight};
    Fill(dc, r, FColor);
    // DrawEdge leaves the rectangle as it is, so InflateRect makes the room: a bevel that is not
    // bvNone takes one pixel per side, and bvSpace takes it without drawing. At 185 by 41 with
    // only the outer bevel, the caption gets 1,1 to 184,40.
    for (TPanelBevel b : {FBevelOuter, FBevelInner}) {
        if (b == bvNone) continue;
        if (b != bvSpace) DrawEdge(dc, &r, b == bvLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        InflateRect(&r, -1, -1);
    }
    if (FText.empty()) return;
    const UINT align = FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
    DrawLine(dc, GetFont(), FEnabled ? GetFont()->GetColor() : clGrayText, r, FText, align | DT_VCENTER | DT_NOPREFIX);
}

// --- TTabSheet ------------------------------------------------------------------------------------

TTabSheet::TTabSheet(TComponent* AOwner) : TCustomControl(AOwner) { FVisible = false; }

// Leaving here keeps the page control from holding a pointer to a dead sheet.
TTabSheet::~TTabSheet() { SetPageControl(nullptr); }

void TTabSheet::SetPageControl(TPageControl* Value) {
    if (FPageControl == Value) return;
    // The old control lets go first. The new pointer must then be stored before InsertPage,
    // because SetActivePage refuses a sheet whose page control is another one.
    if (FPageControl) FPageControl->RemovePage(this);
    FPageControl = Value;
    if (Value) Value->InsertPage(this);
}

int TTabSheet::GetPageIndex() const { return FPageControl ? FPageControl->IndexOfPage(this) : -1; }

void TTabSheet::CMTextChanged(TMessage&) {
    if (FPageControl) FPageControl->Invalidate();
}

// --- TPageControl ---------------------------------------------------------------------------------

namespace {
constexpr int kTabHeight = 20;
}

TPageControl::TPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
    FWidth = 289;
    FHeight = 193;
    FTabStop = true;
}

TPageControl::~TPageControl() {
    // With no handler and no active page, taking the sheets out neither fires OnChange nor
    // activates a successor.
    OnChange = nullptr;
    FActivePage = nullptr;
    // The loop needs a copy, since SetPageControl(nullptr) erases from FPages through RemovePage.
    // The sheets lose their parent there too, so the base destructor, which deletes remaining
    // child controls, does not delete them.
    const std::vector<TTabSheet*> pages = FPages;
    for (TTabSheet* p : pages) p->SetPageControl(nullptr);
}

void TPageControl::InsertPage(TTabSheet* Page) {
    FPages.push_back(Page);
    Page->SetParent(this);
    PlacePages();
    // Sheets are constructed hidden, so a later sheet stays hidden until it is activated; the
    // first one to join is shown at once.
    if (!FActivePage) SetActivePage(Page);
    Invalidate();
}

void TPageControl::RemovePage(TTabSheet* Page) {
    std::erase(FPages, Page);
    if (FActivePage == Page) {
        // Cleared first so that SetActivePage does not treat the leaving sheet as the one to hide.
        // The first remaining sheet takes over, unless the control itself is being destroyed.
        FActivePage = nullptr;
        if (!FPages.empty() && !GetComponentState().Contains(csDestroying)) SetActivePage(FPages.front());
    }
    if (Page->GetParent() == this) Page->SetParent(nullptr);
    Invalidate();
}

int TPageControl::IndexOfPage(const TTabSheet* Page) const {
    auto it = std::find(FPages.begin(), FPages.end(), Page);
    return it == FPages.end() ? -1 : static_cast<int>(it - FPages.begin());
}

int TPageControl::GetActivePageIndex() const { return IndexOfPage(FActivePage); }

// An index outside the pages is ignored and the active page stays.
void TPageControl::SetActivePageIndex(int Index) {
    if (Index >= 0 && Index < GetPageCount()) SetActivePage(FPages[static_cast<size_t>(Index)]);
}

void TPageControl::SetActivePage(TTabSheet* Page) {
    // Nil is accepted and leaves no sheet active; a sheet of another page control is ignored.
    if (Page == FActivePage || (Page && Page->GetPageControl() != this)) return;
    if (Page) Page->Show();
    if (FActivePage) FActivePage->Hide();
    FActivePage = Page;
    Invalidate();
    // Fires for changes made by code as well as by the user, after the new page is in place.
    if (OnChange) OnChange(this);
}

void TPageControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    PlacePages();
}

// At 289 by 193 this gives 4,24 to 285,189. The lower limits keep a very small control from
// producing a negative width or height.
TRect TPageControl::SheetRect() { return TRect{4, kTabHeight + 4, std::max(4, FWidth - 4), std::max(kTabHeight + 4, FHeight - 4)}; }

void TPageControl::PlacePages() {
    const TRect r = SheetRect();
    for (TTabSheet* p : FPages) p->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

// The caption's width in the control's own font plus 12 pixels of room: a text 30 pixels wide
// gives a tab of 42. Index must be valid, as it is not checked.
int TPageControl::TabWidth(int Index) {
    HDC dc = GetCanvasHandle();
    TCanvas c;
    c.SetHandle(dc);
    c.GetFont()->Assign(GetFont());
    const WideString t = FPages[static_cast<size_t>(Index)]->GetCaption();
    SIZE sz{};
    GetTextExtentPoint32W(c.GetHandle(), reinterpret_cast<const WCHAR*>(t.c_str()), int(t.size()), &sz);
    c.SetHandle(nullptr);
    return int(sz.cx) + 12;
}

// Tabs lie side by side from x = 2, so the widths before Index are summed. With widths 40 and 50,
// tab 1 spans 42 to 92.
TRect TPageControl::TabRect(int Index) {
    int x = 2;
    for (int i = 0; i < Index; ++i) x += TabWidth(i);
    return TRect{x, 2, x + TabWidth(Index), kTabHeight + 2};
}

// The sheet's raised frame, then the tabs on top of it; the active tab stands two pixels
// taller and opens into its sheet.
void TPageControl::Paint() {
    HDC dc = GetCanvasHandle();
    if (!dc) return;
    Fill(dc, {0, 0, FWidth, FHeight}, FColor);
    TRect frame{0, kTabHeight + 2, FWidth, FHeight};
    DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
    const int active = GetActivePageIndex();
    for (int i = 0; i < GetPageCount(); ++i) {
        TRect t = TabRect(i);
        if (i == active) {
            // The tab from 42,2 to 92,22 grows to 40,0 to 94,23. Its bottom passes the frame's top
            // at 22, so the fill wipes the line there, and no bottom edge is drawn.
            t = TRect{t.Left - 2, t.Top - 2, t.Right + 2, t.Bottom + 1};
            Fill(dc, t, FColor);
            DrawEdge(dc, &t, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        } else {
            DrawEdge(dc, &t, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
        }
        DrawLine(dc, GetFont(), FEnabled ? GetFont()->GetColor() : clGrayText, t, FPages[size_t(i)]->GetCaption(),
                 DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
}

void TPageControl::SelectNextPage(bool GoForward) {
    const int n = GetPageCount();
    if (n == 0) return;
    // The focus is looked up before the page turns, because hiding the old sheet can take the
    // focus from the control in it.
    TControl* focused = FindControl(GetFocus());
    const bool inPage = focused && focused != this && ContainsControl(focused);
    // Adding n - 1 steps back without going negative: from page 0 of 3, (0 + 2) % 3 gives 2.
    SetActivePageIndex((GetActivePageIndex() + (GoForward ? 1 : n - 1)) % n);
    if (!inPage || !FActivePage) return;
    // The focus must not stay behind on the hidden page.
    if (TWinControl* first = FActivePage->FindNextControl(nullptr, true, true, false))
        first->SetFocus();
    else if (CanFocus())
        SetFocus();
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft)
        for (int i = 0; i < GetPageCount(); ++i)
            if (const TRect t = TabRect(i); X >= t.Left && X < t.Right && Y >= t.Top && Y < t.Bottom) {
                // Turned before the inherited call, so OnMouseDown already finds the new page
                // active.
                SetActivePageIndex(i);
                break;
            }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TPageControl::KeyDown(WORD& Key, TShiftState Shift) {
    if (GetPageCount() > 0 && ((Key == VK_TAB && Shift.Contains(ssCtrl)) || Key == VK_RIGHT || Key == VK_LEFT)) {
        SelectNextPage(!(Key == VK_LEFT || Shift.Contains(ssShift)));
        // Zero marks the key as used, so it is not passed on to the default window procedure.
        Key = 0;
    }
    TCustomControl::KeyDown(Key, Shift);
}

// The form offers Ctrl+Tab to every control; the one that holds the focus takes it, after any
// page control inside it that holds the focus more closely.
void TPageControl::CMDialogKey(TMessage& Message) {
    // Controls inside are asked first; a nonzero Result means a nested one has already taken the
    // key.
    TCustomControl::CMDialogKey(Message);
    if (Message.Result || Message.WParam != VK_TAB || !(GetKeyState(VK_CONTROL) & 0x8000) ||
        (GetKeyState(VK_MENU) & 0x8000) || GetPageCount() == 0)
        return;
    TControl* focused = FindControl(GetFocus());
    if (!focused || !ContainsControl(focused)) return;
    SelectNextPage(!(GetKeyState(VK_SHIFT) & 0x8000));
    Message.Result = 1;
}

// The arrows turn the pages while the tabs have the focus, instead of leaving for a neighbour.
void TPageControl::WMGetDlgCode(TWMGetDlgCode& Message) {
    TCustomControl::WMGetDlgCode(Message);
    // TWinControl::DialogKey reads this bit and then lets the arrow keys through to KeyDown.
    Message.Result |= DLGC_WANTARROWS;
}

// --- TNotebook ------------------------------------------------------------------------------------

TNotebook::TNotebook(TComponent* AOwner) : TCustomControl(AOwner) {
    FWidth = 150;
    FHeight = 150;
}

TCustomControl* TNotebook::AddPage(const WideString& Name) {
    auto* p = new TCustomControl(this);
    // The first page starts visible and later ones hidden. Set before SetParent, which would
    // otherwise show the new page at once.
    p->SetVisible(FPages.empty());
    p->SetParent(this);
    p->SetBounds(0, 0, FWidth, FHeight);
    // FPages and FNames run in parallel: the same index gives a page and its name.
    FPages.push_back(p);
    FNames.push_back(Name);
    if (FPageIndex < 0) FPageIndex = 0;
    return p;
}

void TNotebook::SetPageIndex(int Value) {
    if (Value < 0 || Value >= GetPageCount() || Value == FPageIndex) return;
    // Showing the page makes its windows, whose handlers may turn the notebook again (an
    // edit's change event): they find the new index, and the page they turned to stays.
    const int old = FPageIndex;
    FPageIndex = Value;
    FPages[size_t(Value)]->Show();
    // If showing page 1 makes a handler turn back to page 0, the inner call hides 1 and sets the
    // index to 0. Here old is 0 and equals the index, so page 0 stays visible.
    if (old >= 0 && old != FPageIndex) FPages[size_t(old)]->Hide();
}

void TNotebook::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    // Hidden pages are sized too, so a page already fits when it is turned to.
    for (TCustomControl* p : FPages) p->SetBounds(0, 0, AWidth, AHeight);
}

}  // namespace tarvex
