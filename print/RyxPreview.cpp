/*
 * Shows the pages of a single or composite print one at a time, with zooming, scrolling and page
 * turning. The form holds the report, scale and page count, while TPagePaint draws the sheet and
 * turns keys and mouse moves into scroll positions. Navigation, scaling and page setup all end in
 * SetPageNo, which sizes the sheet, resets the scroll ranges and makes the panel draw. Scroll bar
 * changes flow back as panel offsets. Until DoShow has counted the pages, SetPageNo merely
 * remembers the page number.
 */
#include "RyxPreview.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "../cells/RyxConsts.h"
#include "../grid/RyxGrid.h"
#include "../platform/metafile/MetafileEn.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/Cursors.h"
#include "../platform/user/MessageBox.h"
#include "../platform/user/Paint.h"
#include "../platform/user/ScrollBar.h"
#include "../platform/user/SysColors.h"
#include "../platform/user/User.h"
#include "../platform/user/VirtualKeys.h"
#include "../platform/vcl/Printers.h"
#include "CompositePrint.h"
#include "PageSetup.h"
#include "PreviewPictures.h"
#include "PrintSetting.h"
#include "PrintUnits.h"
#include "PrnProgressForm.h"
#include "RyxPrint.h"

namespace tarvex {

namespace {

// Slots in the screen's cursor table. The panel's current cursor is also the magnifier's state:
// MouseDown reads it to decide what a click does.
constexpr TCursor crZoomIn = 100, crZoomOut = 101;

// Halves to even, as everywhere in the preview.
Integer RoundEven(double Value) { return Integer(std::nearbyint(Value)); }

// "页 %d/%d " with the page and the count.
WideString PageText(Integer Page, Integer Count) {
    // Each number replaces the first "%d" still left: page 3 of 12 gives "页 3/%d " and then "页
    // 3/12 ". A text with fewer placeholders simply drops the rest.
    WideString s = SPageNo();
    for (Integer v : {Page, Count}) {
        const size_t at = s.find(u"%d");
        if (at != WideString::npos) s.replace(at, 2, IntToStr(v));
    }
    return s;
}

// Resets the cursor on every way out, early returns and exceptions included. It goes back to
// crDefault, not to the cursor before, so an inner scope also ends the wait cursor of an outer
// one.
struct TCursorScope {
    TCursorScope() { Screen()->SetCursor(crAppStart); }
    ~TCursorScope() { Screen()->SetCursor(crDefault); }
};

}  // namespace

// --- The page panel ----------------------------------------------------------------------

TPagePaint::TPagePaint(TComponent* AOwner) : TCustomControl(AOwner) {
    // Paint covers the whole client area itself, which is what csOpaque promises; the tab stop
    // lets the panel take the keyboard.
    FControlStyle.Exclude(csAcceptsControls);
    FControlStyle.Include(csOpaque);
    FDoubleBuffered = true;
    FTabStop = true;
    // An A4 sheet at the screen's resolution until a page is set up.
    FViewWidth = XmmToPixel(210);
    FViewHeight = YmmToPixel(297);
}

void TPagePaint::SetPageNo(Integer Value) {
    FPageNo = Value;
    // Redraws even when the number is unchanged, since the scale may be what changed. Update
    // paints before returning, and the form relies on that when it allows painting only around
    // this call.
    if (!FShowing && HandleAllocated()) {
        Invalidate();
        Update();
    }
}

void TPagePaint::SetOffX(Integer Value) {
    if (Value == FOffx) return;
    if (HandleAllocated()) {
        const TRect r = GetClientRect();
        // Shifts the pixels already on screen by old minus new and invalidates only the strip laid
        // bare. Going from 10 to 40 moves the picture 30 pixels left. FOffx must be updated after
        // this, as the distance needs the old value.
        ScrollWindowEx(FHandle, FOffx - Value, 0, &r, &r, nullptr, nullptr, SW_INVALIDATE);
    }
    FOffx = Value;
}

void TPagePaint::SetOffY(Integer Value) {
    if (Value == FOffy) return;
    if (HandleAllocated()) {
        const TRect r = GetClientRect();
        ScrollWindowEx(FHandle, 0, FOffy - Value, &r, &r, nullptr, nullptr, SW_INVALIDATE);
    }
    FOffy = Value;
}

TRect TPagePaint::SheetRect() {
    const Integer w = GetClientWidth(), h = GetClientHeight();
    // Centres the sheet if it fits with 10 pixels on either side, otherwise starts it at 10. A
    // panel 820 wide with a sheet of 600 gives (800 - 600) / 2 + 10 = 110; a sheet of 900 gives
    // 10. SetRanges counts on the same 20 pixels.
    const Integer x0 = w - 20 > FViewWidth ? (w - 20 - FViewWidth) / 2 + 10 : 10;
    const Integer y0 = h - 20 > FViewHeight ? (h - 20 - FViewHeight) / 2 + 10 : 10;
    return Rect(x0 - FOffx, y0 - FOffy, x0 + FViewWidth - FOffx, y0 + FViewHeight - FOffy);
}

void TPagePaint::Paint() {
    // The form turns this off while it changes sizes and offsets, so no half-updated state is
    // drawn.
    if (!FCanPaint) return;
    const Integer w = GetClientWidth(), h = GetClientHeight();
    if (w <= 0 || h <= 0) return;
    // The page is recorded in a metafile, played into a bitmap, and only the finished bitmap goes
    // to the screen. The inner block ends the recording canvas before the metafile is played.
    TMetafileEn page;
    page.SetWidth(w);
    page.SetHeight(h);
    {
        TMetafileCanvasEn c(&page, nullptr);
        c.GetBrush()->SetColor(TColor(0x808080));
        c.FillRect(Rect(0, 0, w, h));
        TRect sheet = SheetRect();
        c.GetPen()->SetColor(clBlack);
        c.GetBrush()->SetColor(clWhite);
        c.Rectangle(sheet);
        c.GetBrush()->SetColor(clBlack);
        // Two one-pixel lines, shifted by one, give the sheet a shadow at the bottom and right.
        c.FillRect(Rect(sheet.Left + 1, sheet.Bottom, sheet.Right + 1, sheet.Bottom + 1));
        c.FillRect(Rect(sheet.Right, sheet.Top + 1, sheet.Right + 1, sheet.Bottom + 1));
        // Asked for by page, because in a composite the page decides which report supplies the
        // margins.
        TRyxPrint* r = FPreview ? FPreview->GetPrint(FPageNo) : nullptr;
        if (r) {
            const double scale = FPreview->Scale;
            TPageMargins* m = r->GetPageMargins();
            // Margins are millimetres on paper, so they shrink with the preview: 15 mm at scale
            // 0.5 is drawn as 7.5 mm.
            sheet = Rect(sheet.Left + XmmToPixel(m->GetLeft() * scale), sheet.Top + YmmToPixel(m->GetTop() * scale),
                         sheet.Right - XmmToPixel(m->GetRight() * scale),
                         sheet.Bottom - YmmToPixel(m->GetBottom() * scale));
            if (FPreview->GetReport()) {
                const double sx = r->ScaleX, sy = r->ScaleY;
                // DrawPage takes its scale from the report, so the preview's scale is lent to it.
                // TBack puts the old values back even if drawing throws; otherwise the preview
                // scale would stay in the report.
                r->ScaleX = r->ScaleY = scale;
                struct TBack {
                    TRyxPrint* R;
                    double X, Y;
                    ~TBack() { R->ScaleX = X, R->ScaleY = Y; }
                } back{r, sx, sy};
                r->DrawPage(FPageNo, &c, sheet);
            } else if (TRyxCompositePrint* cr = FPreview->GetCompositeReport()) {
                // A composite gets the scale as an argument, so nothing has to be restored.
                cr->DrawPage(FPageNo, &c, sheet, scale);
            }
        }
    }
    TBitmap shown;
    shown.SetSize(w, h);
    shown.GetCanvas()->Draw(0, 0, &page);
    GetCanvas()->Draw(0, 0, &shown);
}

void TPagePaint::KeyDown(WORD& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    if (!FPreview) return;
    // With the small change of 10 set by the form, Page Up and Page Down move 160 pixels and the
    // arrows 30. Turning pages needs Ctrl and is handled in the form's KeyDown.
    const TScrollBar &h = *FPreview->HScrollBar, &v = *FPreview->VScrollBar;
    switch (Key) {
        case VK_PRIOR: FPreview->SetVPosition(v.GetPosition() - v.GetSmallChange() * 16); break;
        case VK_NEXT: FPreview->SetVPosition(v.GetPosition() + v.GetSmallChange() * 16); break;
        case VK_END: FPreview->SetVPosition(v.GetMax()); break;
        case VK_HOME: FPreview->SetVPosition(0); break;
        case VK_LEFT: FPreview->SetHPosition(h.GetPosition() - h.GetSmallChange() * 3); break;
        case VK_RIGHT: FPreview->SetHPosition(h.GetPosition() + h.GetSmallChange() * 3); break;
        case VK_UP: FPreview->SetVPosition(v.GetPosition() - v.GetSmallChange() * 3); break;
        case VK_DOWN: FPreview->SetVPosition(v.GetPosition() + v.GetSmallChange() * 3); break;
        default: return;
    }
    // Marks the key as used; keys not listed have already returned with their value intact.
    Key = 0;
}

void TPagePaint::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (CanFocus()) SetFocus();
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (!FPreview) return;
    // A click with the zoom-in cursor goes to 100%, one with the zoom-out cursor fits the page
    // height (tag 2). The cursor is swapped each time, so clicks alternate between the two.
    if (Button == mbLeft && FCursor == crZoomIn) {
        SetCursor(crZoomOut);
        FPreview->ApplyScale(100);
        return;
    }
    if (Button == mbLeft && FCursor == crZoomOut) {
        SetCursor(crZoomIn);
        FPreview->ApplyScale(2);
        return;
    }
    // Any other press starts a drag. Both the mouse point and the bar positions are kept, so
    // MouseMove works from the start and adds up no rounding or clamping.
    FDown = true;
    FDownPoint = {X, Y};
    FDownPos = {FPreview->HScrollBar->GetPosition(), FPreview->VScrollBar->GetPosition()};
}

void TPagePaint::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (!FDown || !FPreview) return;
    // The page follows the hand.
    FPreview->SetVPosition(FDownPos.Y + FDownPoint.Y - Y);
    FPreview->SetHPosition(FDownPos.X + FDownPoint.X - X);
}

void TPagePaint::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    FDown = false;
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Without this the arrow keys would move the focus between controls and never reach KeyDown.
void TPagePaint::WMGetDlgCode(TWMGetDlgCode& Message) { Message.Message.Result = DLGC_WANTARROWS; }

// --- The form ----------------------------------------------------------------------------

void TfrmRyxPreview::CMDialogKey(TMessage& Message) {
    // The high bit of GetKeyState means the key is down, so Escape with Alt held is left to the
    // default handling.
    if (Message.WParam == VK_ESCAPE && !(GetKeyState(VK_MENU) & 0x8000)) {
        Close();
        Message.Result = 1;
        return;
    }
    TForm::CMDialogKey(Message);
}

void TfrmRyxPreview::KeyDown(WORD& Key, TShiftState Shift) {
    TForm::KeyDown(Key, Shift);
    // Compares the whole shift set: Ctrl+Shift is not ctrl here. Ctrl+P therefore prints and
    // Ctrl+Shift+P opens the page setup.
    const bool ctrl = Shift == TShiftState{ssCtrl};
    if (Key == 'P' && (ctrl || Shift == TShiftState{ssCtrl, ssShift})) {
        Key = 0;
        // Printing is the print button's, and only while that is enabled.
        if (!ctrl) PageSetupClick();
        else if (btnPrint->GetEnabled()) PrintClick();
        return;
    }
    if (!ctrl) return;
    switch (Key) {
        case VK_HOME: FirstPage(); break;
        case VK_PRIOR: PriorPage(); break;
        case VK_NEXT: NextPage(); break;
        case VK_END: LastPage(); break;
        default: return;
    }
    // Cleared so that the panel does not also scroll on the same key.
    Key = 0;
}

TfrmRyxPreview::TfrmRyxPreview(TComponent* AOwner) : TForm(AOwner) {
    // Lets the form see the shortcuts before the focused control does.
    SetKeyPreview(true);
    SetCaption(SPreviewFormCaption());
    SetPrintFormFont(GetFont(), SPreviewFormFontName(), SPreviewFormFontSize());
    SetBounds(0, 0, 800, 600);
    // Left edge of the next toolbar control. Each button moves it on by its width plus 2, so
    // creation order is screen order: the first, 53 wide at 4, puts the next at 59.
    int x = 4;
    auto button = [&](const WideString& Caption, const WideString& Hint, int Width, TNotifyEvent Click,
                      int Glyph = -1) {
        auto* b = new TSpeedButton(this);
        if (Glyph >= 0) DrawPreviewGlyph(b->GetGlyph(), TPreviewGlyph(Glyph));
        b->SetParent(this);
        b->SetBounds(x, 5, Width, 22);
        b->SetCaption(Caption);
        b->SetHint(Hint);
        b->SetShowHint(true);
        b->OnClick = std::move(Click);
        x += Width + 2;
        return b;
    };
    btnZoom = button(SZoomCaption(), SZoomHint(), 53, [this](TObject*) {
        // ScaleMenu is created further down; the handler reads the member only when clicked.
        const TPoint p = btnZoom->GetParent()->ClientToScreen({btnZoom->GetLeft(), btnZoom->GetTop() + btnZoom->GetHeight()});
        ScaleMenu->Popup(p.X, p.Y);
    });
    btnZoomFlag = button(u"", SZoomFlagHint(), 23, [this](TObject*) { MagnifierClick(); }, pgMagnifier);
    // A group of one that may be all up makes the button a toggle, whose state MagnifierClick
    // reads.
    btnZoomFlag->SetGroupIndex(1);
    btnZoomFlag->SetAllowAllUp(true);
    x += 6;
    btnPrint = button(u"", SPrintHint(), 25, [this](TObject*) { PrintClick(); }, pgPrint);
    btnPageSetup = button(u"", SPageSetupHint(), 23, [this](TObject*) { PageSetupClick(); }, pgPageSetup);
    x += 6;
    FZoomCombo = new TRyxFlatComboBox(this);
    // csDropDown also allows typing, so ZoomSelect has to check the text.
    FZoomCombo->SetStyle(csDropDown);
    FZoomCombo->SetParent(this);
    FZoomCombo->SetBounds(x, 5, 64, 22);
    for (const char16_t* z : {u"500%", u"200%", u"150%", u"100%", u"90%", u"80%", u"70%", u"60%", u"50%", u"25%", u"10%"})
        FZoomCombo->GetItems()->Add(z);
    FZoomCombo->SetDropDownCount(11);
    FZoomCombo->SetHint(SPrintZoomHint());
    FZoomCombo->SetShowHint(true);
    FZoomCombo->OnKeyPress = [this](TObject* Sender, WideChar& Key) { ZoomKeyPress(Sender, Key); };
    FZoomCombo->OnClick = [this](TObject*) { ZoomSelect(); };
    x += 70;
    btnFirst = button(u"", SFirstPageHint(), 23, [this](TObject*) { FirstPage(); }, pgFirst);
    btnPrior = button(u"", SPriorPageHint(), 23, [this](TObject*) { PriorPage(); }, pgPrior);
    btnNext = button(u"", SNextPageHint(), 23, [this](TObject*) { NextPage(); }, pgNext);
    btnLast = button(u"", SLastPageHint(), 23, [this](TObject*) { LastPage(); }, pgLast);
    FedtPage = new TRyxFlatEdit(this);
    FedtPage->SetParent(this);
    FedtPage->SetBounds(x + 2, 6, 27, 20);
    FedtPage->SetText(u"1");
    FedtPage->OnKeyPress = [this](TObject* Sender, WideChar& Key) { PageKeyPress(Sender, Key); };
    x += 33;
    btnGo = button(u"GO", u"", 30, [this](TObject*) { GoPage(); });
    x += 6;
    btnExit = button(u"", SExitHint(), 23, [this](TObject*) { Close(); }, pgExit);

    lblPage = new TLabel(this);
    lblPage->SetParent(this);
    lblPage->SetAutoSize(false);
    lblPage->SetLayout(tlCenter);
    Bevel1 = new TBevel(this);
    Bevel1->SetParent(this);
    // The range of 32000 is provisional; SetRanges replaces it and enables the bar if there is
    // something to scroll. The handlers use FPaintBox, which is created later, so the bars must
    // not move before then.
    auto bar = [this](TScrollBarKind Kind, std::function<void(int)> Moved) {
        auto* b = new TScrollBar(this);
        b->SetKind(Kind);
        b->SetParent(this);
        b->SetParams(0, 0, 32000);
        b->SetSmallChange(10);
        b->SetLargeChange(200);
        b->SetEnabled(false);
        b->OnChange = [b, Moved](TObject*) { Moved(b->GetPosition()); };
        return b;
    };
    HScrollBar = bar(sbHorizontal, [this](int Pos) { FPaintBox->SetOffX(Pos); });
    VScrollBar = bar(sbVertical, [this](int Pos) { FPaintBox->SetOffY(Pos); });
    auto turn = [this](TPreviewGlyph Glyph, const WideString& Hint, TNotifyEvent Click) {
        auto* b = new TSpeedButton(this);
        b->SetParent(this);
        DrawPreviewGlyph(b->GetGlyph(), Glyph);
        b->SetHint(Hint);
        b->SetShowHint(true);
        b->OnClick = std::move(Click);
        return b;
    };
    PgUp = turn(pgPageUp, SPriorPageHint(), [this](TObject*) { PriorPage(); });
    PgDown = turn(pgPageDown, SNextPageHint(), [this](TObject*) { NextPage(); });

    ScaleMenu = new TPopupMenu(this);
    // Tags 1 and 2 mean page width and page height and take their captions from the message texts;
    // the larger tags are percentages, used as they are by ApplyScale.
    struct { const char16_t* Caption; int Tag; } items[] = {
        {u"200%", 200}, {u"150%", 150}, {u"100%", 100}, {u"50%", 50}, {u"10%", 10}, {nullptr, 1}, {nullptr, 2}};
    for (const auto& it : items) {
        auto item = std::make_unique<TMenuItem>(ScaleMenu);
        item->SetCaption(it.Caption ? WideString(it.Caption) : it.Tag == 1 ? SPageWidth() : SPageHeight());
        item->SetTag(it.Tag);
        item->SetRadioItem(true);
        item->SetGroupIndex(1);
        item->OnClick = [this](TObject* Sender) { ApplyScale(static_cast<TMenuItem*>(Sender)->GetTag()); };
        ScaleMenu->GetItems()->Add(std::move(item));
    }
    // Must precede the Resize and MagnifierClick calls below, as both look up menu items and read
    // their check marks.
    ScaleItem(100)->SetChecked(true);

    // Runs once per start: 300 ms after a wheel page turn it lets downward scrolling work again.
    WheelTimer = new TTimer(this);
    WheelTimer->SetEnabled(false);
    WheelTimer->SetInterval(300);
    WheelTimer->OnTimer = [this](TObject*) {
        FWheeled = false;
        WheelTimer->SetEnabled(false);
    };

    FPaintBox = new TPagePaint(this);
    FPaintBox->SetParent(this);
    FPaintBox->SetPopupMenu(ScaleMenu);
    // Lays everything out now that the panel exists; earlier calls returned without doing so.
    Resize();

    // The magnifier cursors belong to the screen from here on: a later preview replaces them.
    RegisterPreviewCursors();
    // The cursors are loaded by name, so they have to be registered first.
    ZoomInHandle = LoadCursor(nullptr, std::u16string_view(u"ZoomIn"));
    ZoomOutHandle = LoadCursor(nullptr, std::u16string_view(u"ZoomOut"));
    Screen()->SetCursors(crZoomIn, ZoomInHandle);
    Screen()->SetCursors(crZoomOut, ZoomOutHandle);

    // The preview opens with the magnifier on. As 100% is checked, the cursor becomes crZoomOut
    // and the first click fits the page height.
    btnZoomFlag->SetDown(true);
    MagnifierClick();
    SetActiveControl(FPaintBox);
}

TfrmRyxPreview::~TfrmRyxPreview() {
    Destroying();
    // A report that goes itself hears nothing more.
    auto finish = [](TRyxPrint* R) {
        if (!R || R->GetComponentState().Contains(csDestroying)) return;
        // Raised before the zoom is restored, so the handler still sees the zoom chosen in the
        // preview.
        if (R->OnPrintFinish) R->OnPrintFinish(R);
        // Zoom changes last only as long as the preview: SaveZoom was taken when the report was
        // set.
        R->SetPrintZoom(R->SaveZoom);
    };
    if (FReport) {
        finish(FReport);
    } else if (FCompositeReport && !FCompositeReport->GetComponentState().Contains(csDestroying)) {
        for (Integer i = 0; i < FCompositeReport->GetReportCount(); ++i) finish(FCompositeReport->GetPrint(i));
    }
}

// Returns null for a tag without an item, such as 25. ApplyScale checks for that; the lookups of
// 1, 2 and 100 rely on the items made in the constructor.
TMenuItem* TfrmRyxPreview::ScaleItem(Integer Tag) const {
    TMenuItem* items = ScaleMenu->GetItems();
    for (int i = 0; i < items->GetCount(); ++i)
        if (items->GetItem(i)->GetTag() == Tag) return items->GetItem(i);
    return nullptr;
}

void TfrmRyxPreview::SetReport(TRyxPrint* Report) {
    // Setting the same report again must not overwrite SaveZoom with a zoom changed in the
    // preview.
    if (Report == FReport) return;
    FReport = Report;
    if (FReport) {
        FReport->Terminated = false;
        // Only one of the two report pointers is in use at a time; FReport is asked first
        // everywhere.
        FCompositeReport = nullptr;
        FZoomCombo->SetText(IntToStr(FReport->GetPrintZoom()) + u"%");
        FReport->SaveZoom = FReport->GetPrintZoom();
    }
    FPaintBox->SetOffX(0);
    FPaintBox->SetOffY(0);
    FPaintBox->SetPageNo(1);
}

void TfrmRyxPreview::SetCompositeReport(TRyxCompositePrint* Report) {
    if (Report == FCompositeReport) return;
    FCompositeReport = Report;
    if (FCompositeReport) {
        FCompositeReport->SetTerminated(false);
        FReport = nullptr;
        // Each report keeps its own zoom, so each one is saved for the destructor to restore.
        for (Integer i = 0; i < FCompositeReport->GetReportCount(); ++i)
            FCompositeReport->GetPrint(i)->SaveZoom = FCompositeReport->GetPrint(i)->GetPrintZoom();
    }
    FPaintBox->SetOffX(0);
    FPaintBox->SetOffY(0);
    FPaintBox->SetPageNo(1);
}

// Can return null, with no report set for example, so callers check before using it.
TRyxPrint* TfrmRyxPreview::GetPrint(Integer Page) {
    if (FReport) return FReport;
    if (FCompositeReport) return FCompositeReport->GetRyxPrints(Page);
    return nullptr;
}

Integer TfrmRyxPreview::GetPageCount() {
    if (FReport) return FReport->GetPageCount();
    if (FCompositeReport) return FCompositeReport->GetPageCount();
    return 0;
}

void TfrmRyxPreview::SetRanges() {
    for (auto [bar, view, panel] : {std::tuple{HScrollBar, FPaintBox->FViewWidth, FPaintBox->GetClientWidth()},
                                    std::tuple{VScrollBar, FPaintBox->FViewHeight, FPaintBox->GetClientHeight()}}) {
        // Positions beyond the new range come back into it.
        bar->SetParams(bar->GetPosition(), 0, std::max(view + 20 - panel, 0));
        bar->SetEnabled(bar->GetMax() != 0);
    }
    // A step of one panel height less one small step keeps a strip of the old view visible: a
    // panel 700 high scrolls by 690. The lower bound covers very small panels.
    VScrollBar->SetLargeChange(std::clamp(FPaintBox->GetClientHeight() - VScrollBar->GetSmallChange(),
                                          VScrollBar->GetSmallChange(), 32767));
}

void TfrmRyxPreview::SetPageNo(Integer Page) {
    // Before the window shows the page is only kept: the pages are counted when it shows.
    if (!FShown) {
        if (Page >= 1) FPaintBox->SetPageNo(Page);
        return;
    }
    // Out-of-range pages are ignored, so callers may pass a typed number unchecked. With no pages
    // at all, nothing passes.
    if (Page < 1 || Page > PageCount) return;
    TCursorScope cursor;
    // Moving the bars and changing the sheet size would otherwise draw the old page at the wrong
    // place.
    FPaintBox->FCanPaint = false;
    HScrollBar->SetPosition(0);
    VScrollBar->SetPosition(0);
    // Set directly as well, so the offsets are zero whether or not the bars report a change.
    FPaintBox->SetOffX(0);
    FPaintBox->SetOffY(0);
    TRyxPrint* r = GetPrint(Page);
    if (!r) {
        lblPage->SetCaption(u"");
        FPaintBox->FCanPaint = true;
        return;
    }
    // The navigation methods return at once while this is set, so a page turn asked for during
    // drawing is dropped.
    Updating = true;
    // A width of 793 at scale 0.5 is 396.5 and becomes 396.
    FPaintBox->FViewWidth = RoundEven(r->GetPageScreenWidth() * Scale);
    FPaintBox->FViewHeight = RoundEven(r->GetPageScreenHeight() * Scale);
    // Needs the new view sizes, so it comes after them and before the draw.
    SetRanges();
    // Painting is allowed just for this call, which draws at once, and is off again while the
    // label and buttons change.
    FPaintBox->FCanPaint = true;
    FPaintBox->SetPageNo(Page);
    FPaintBox->FCanPaint = false;
    lblPage->SetCaption(PageCount < 1 ? WideString() : PageText(Page, PageCount));
    btnFirst->SetEnabled(PageCount >= 1 && Page != 1);
    btnPrior->SetEnabled(PageCount >= 1 && Page != 1);
    btnLast->SetEnabled(PageCount > 0 && Page != PageCount);
    btnNext->SetEnabled(PageCount > 0 && Page != PageCount);
    FedtPage->SetText(IntToStr(Page));
    FPaintBox->FCanPaint = true;
    Updating = false;
}

void TfrmRyxPreview::ApplyScale(Integer Tag) {
    TRyxPrint* r = GetPrint(FPaintBox->GetPageNo());
    if (!r) {
        lblPage->SetCaption(u"");
        return;
    }
    const Integer w = r->GetPageScreenWidth(), h = r->GetPageScreenHeight();
    // Takes off the 20 pixels of edge so the whole sheet just fits: a panel 820 wide and a page
    // 1000 wide give 0.8. The max avoids dividing by zero.
    if (Tag == 1) Scale = double(FPaintBox->GetClientWidth() - 20) / std::max(w, 1);
    else if (Tag == 2) Scale = double(FPaintBox->GetClientHeight() - 20) / std::max(h, 1);
    else Scale = Tag / 100.0;
    // The items form a radio group, so checking one clears the others. A scale without an item
    // leaves the mark where it was.
    if (TMenuItem* item = ScaleItem(Tag)) item->SetChecked(true);
    // Sizes, ranges and drawing all follow from here; the view returns to the top left of the
    // page.
    SetPageNo(FPaintBox->GetPageNo());
}

// Derives the cursor from the button and the checked scale: at 100% the next click can only zoom
// out, at any other scale it zooms in to 100%.
void TfrmRyxPreview::MagnifierClick() {
    if (!btnZoomFlag->GetDown()) FPaintBox->SetCursor(crDefault);
    else FPaintBox->SetCursor(ScaleItem(100)->GetChecked() ? crZoomOut : crZoomIn);
}

// Changes the reports' own print zoom, not Scale, which only sizes the picture. The text is first
// brought to the form "150%" and then checked and applied.
void TfrmRyxPreview::ZoomSelect() {
    TRyxPrint* r = GetPrint(FPaintBox->GetPageNo());
    auto restore = [&] {
        if (r) FZoomCombo->SetText(IntToStr(r->GetPrintZoom()) + u"%");
    };
    WideString text = Trim(FZoomCombo->GetText());
    Integer zoom = 0;
    if (text.empty() || text.back() != u'%') {
        // "150" gets its percent sign here; "abc" or "0" is replaced by the zoom in force.
        if (!TryStrToInt(text, zoom) || zoom < 1) restore();
        else FZoomCombo->SetText(text + u"%");
        // Read again, because either branch may have replaced the text.
        text = FZoomCombo->GetText();
    }
    // A zoom that is no number, or none the reports take, is refused.
    if (!text.empty() && text.back() == u'%') {
        // Drops the sign and accepts 10 to 1000, so "5%" falls back to the report's zoom.
        if (!TryStrToInt(std::u16string_view(text).substr(0, text.size() - 1), zoom) || zoom < 10 || zoom > 1000) {
            restore();
        } else {
            bool changed = false;
            auto apply = [&](TRyxPrint* R) {
                // A report already at this zoom is not initialised again.
                if (R->GetPrintZoom() == zoom) return;
                R->SetPrintZoom(zoom);
                R->Init();
                changed = true;
            };
            ForEachReport(apply);
            // Only a real change recounts the pages and goes back to page 1; choosing the same
            // zoom keeps the place.
            if (changed) {
                PageCount = GetPageCount();
                SetPageNo(1);
            }
        }
    }
    // Gives the keyboard back to the page, so the arrow keys scroll instead of editing the box.
    SetActiveControl(FPaintBox);
    if (FPaintBox->CanFocus()) FPaintBox->SetFocus();
}

void TfrmRyxPreview::ZoomKeyPress(TObject*, WideChar& Key) {
    if (Key != u'\r') return;
    Key = 0;
    ZoomSelect();
}

void TfrmRyxPreview::PageKeyPress(TObject*, WideChar& Key) {
    if (Key == u'\r') {
        Key = 0;
        GoPage();
    } else if (Key != u'\b' && (Key < u'0' || Key > u'9')) {
        Key = 0;  // whole page numbers only
    }
}

void TfrmRyxPreview::FirstPage() {
    // Updating is set while SetPageNo is at work; a second call from inside it would disturb the
    // sizes being set.
    if (Updating || PageCount < 1) return;
    if (FPaintBox->GetPageNo() != 1) SetPageNo(1);
}

void TfrmRyxPreview::PriorPage() {
    if (Updating || PageCount < 1) return;
    if (FPaintBox->GetPageNo() > 1) SetPageNo(FPaintBox->GetPageNo() - 1);
}

void TfrmRyxPreview::NextPage() {
    if (Updating || PageCount < 1) return;
    if (FPaintBox->GetPageNo() < PageCount) SetPageNo(FPaintBox->GetPageNo() + 1);
}

void TfrmRyxPreview::LastPage() {
    if (Updating || PageCount < 1) return;
    if (FPaintBox->GetPageNo() != PageCount) SetPageNo(PageCount);
}

void TfrmRyxPreview::GoPage() {
    if (Updating || PageCount < 1) return;
    const WideString text = Trim(FedtPage->GetText());
    if (text.empty()) return;
    Integer page = 0;
    // Text that is no number redraws the current page, which also writes its number back into the
    // box. A number out of range, 99 of 12 say, is ignored by SetPageNo.
    if (!TryStrToInt(text, page)) page = FPaintBox->GetPageNo();
    SetPageNo(page);
}

void TfrmRyxPreview::PrintClick() {
    if (!PrinterInstalled()) {
        MessageBox(GetHandle(), SNoPrinter(), SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    TRyxPrint* r = GetPrint(FPaintBox->GetPageNo());
    if (!r) return;
    // Owned here, so every early return below also destroys the dialog.
    std::unique_ptr<TfrmPrintSetting> dialog(new TfrmPrintSetting(this));
    // The dialog starts from the report on the current page; on OK its values go to every report.
    dialog->UpDown1->SetPosition(r->GetCopies());
    dialog->CollateCB->SetChecked(r->GetCollate());
    dialog->CB2->SetItemIndex(int(r->GetPrintPages()));
    if (!r->GetPageNumbers().empty()) {
        dialog->RB3->SetChecked(true);
        dialog->E2->SetText(r->GetPageNumbers());
    }
    if (dialog->ShowModal() != mrOk) return;
    // Asked before anything is stored, so declining leaves the reports' settings as they were.
    if (!AskPrintFile(this, FReport ? FReport->GetDocumentName() : FCompositeReport->GetDocumentName())) return;
    Integer copies = 1;
    // Copies that cannot be read as a number count as 1.
    if (!TryStrToInt(Trim(dialog->E1->GetText()), copies)) copies = 1;
    const WideString pages = dialog->RB1->GetChecked()   ? WideString()
                             : dialog->RB2->GetChecked() ? IntToStr(FPaintBox->GetPageNo())
                                                         : dialog->E2->GetText();
    auto take = [&](TRyxPrint* R) {
        R->SetCollate(dialog->CollateCB->GetChecked());
        R->SetCopies(copies);
        // A combo box with nothing selected has index -1, which is taken as the first entry.
        R->SetPrintPages(TPrintPages(std::max(dialog->CB2->GetItemIndex(), 0)));
        R->SetPageNumbers(pages);
    };
    ForEachReport(take);
    // The dialog goes before printing starts. The take function refers to it and must not be
    // called after this.
    dialog.reset();
    if (FReport) FReport->PrintReport();
    else FCompositeReport->PrintReport();
    // The settings or the printing may have changed the number of pages.
    PageCount = GetPageCount();
}

void TfrmRyxPreview::PageSetupClick() {
    if (!PrinterInstalled()) {
        MessageBox(GetHandle(), SNoPrinter(), SErrorCaption(), MB_ICONINFORMATION);
        return;
    }
    TRyxPrint* r = GetPrint(FPaintBox->GetPageNo());
    if (!r) return;
    TPageSetupChoice choice;
    // Cancelling leaves every report untouched.
    if (!ExecutePageSetup(FPaintBox->GetHandle(), r, choice)) return;
    bool first = true;
    ForEachReport([&](TRyxPrint* R) {
        // The order matters: the choice is stored, the first report sets up the printer, and then
        // each report reads the settings and initialises itself from them.
        choice.ApplyTo(R);
        // A composite document runs on its first report's paper.
        if (first) R->SettingPrinter();
        first = false;
        R->GetSettings();
        R->Init();
    });
    // New paper or margins can change the count, so it is read before SetPageNo checks against it.
    PageCount = GetPageCount();
    SetPageNo(1);
}

// Lets the callers treat a single print and a composite alike; with neither set, the action is not
// called.
void TfrmRyxPreview::ForEachReport(const std::function<void(TRyxPrint*)>& Action) {
    if (FReport) Action(FReport);
    else if (FCompositeReport)
        for (Integer i = 0; i < FCompositeReport->GetReportCount(); ++i) Action(FCompositeReport->GetPrint(i));
}

void TfrmRyxPreview::DoShow() {
    TCursorScope cursor;
    // Until this is set the panel draws an empty sheet and ignores keys and dragging.
    FPaintBox->FPreview = this;
    // Counted before FShown is set, because SetPageNo then checks the page against it.
    PageCount = GetPageCount();
    const TRect wa = Screen()->GetWorkAreaRect();
    SetBounds(wa.Left, wa.Top, wa.Width(), wa.Height());
    if (FReport) FReport->Terminated = false;
    else if (FCompositeReport) FCompositeReport->SetTerminated(false);
    const Integer kept = FPaintBox->GetPageNo();
    FShown = true;
    // A page chosen before showing is kept if it exists; with 5 pages, a kept 8 becomes 1.
    SetPageNo(kept <= PageCount ? kept : 1);
    // From here on a page change repaints the panel at once.
    FPaintBox->FShowing = false;
    TForm::DoShow();
}

void TfrmRyxPreview::DoClose(TCloseAction& Action) {
    // The form is freed after closing, and its destructor then finishes the reports and restores
    // their zoom.
    Action = caFree;
    // Tells a report still at work to stop.
    if (FReport) FReport->Terminated = true;
    else if (FCompositeReport) FCompositeReport->SetTerminated(true);
    TForm::DoClose(Action);
}

void TfrmRyxPreview::Resize() {
    TForm::Resize();
    // Sizes can change during construction. The panel is created after the other controls placed
    // here, so once it exists they all do.
    if (!FPaintBox) return;
    // The right strip is as wide as a scroll bar is (the bar is its window's frame bar).
    constexpr int top = 33, bottom = 18, turn = 16, label = 120;
    const int right = GetSystemMetrics(SM_CXVSCROLL);
    const int w = GetClientWidth(), h = GetClientHeight();
    // For a client height of 600 the page area ends at 582: the panel is 549 high, the page
    // buttons start at 550 and 566, and the vertical bar fills the 517 above them. The max keeps
    // heights from going negative in a tiny window.
    const int pageBottom = std::max(h - bottom, top);
    FPaintBox->SetBounds(0, top, std::max(w - right, 0), pageBottom - top);
    // The vertical bar above the two page buttons at the bottom of the right strip.
    PgDown->SetBounds(w - right, pageBottom - turn, right, turn);
    PgUp->SetBounds(w - right, pageBottom - 2 * turn, right, turn);
    VScrollBar->SetBounds(w - right, top, right, std::max(pageBottom - 2 * turn - top, 0));
    // Under the page: the framed page label, then the horizontal bar up to the right strip.
    Bevel1->SetBounds(0, pageBottom, label, bottom);
    lblPage->SetBounds(3, pageBottom + 1, label - 6, bottom - 2);
    HScrollBar->SetBounds(label, pageBottom, std::max(w - label - right, 0), bottom);
    // A fixed percentage only needs new scroll ranges; a fit to width or height needs a new scale,
    // worked out from the new panel size.
    if (!ScaleItem(1)->GetChecked() && !ScaleItem(2)->GetChecked()) {
        SetRanges();
    } else if (PageCount > 0) {
        const bool could = FPaintBox->FCanPaint;
        FPaintBox->FCanPaint = false;
        ApplyScale(ScaleItem(1)->GetChecked() ? 1 : 2);
        // SetPageNo leaves painting on, so the earlier state is put back here.
        FPaintBox->FCanPaint = could;
        FPaintBox->Invalidate();
    }
}

bool TfrmRyxPreview::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
    TForm::DoMouseWheel(Shift, WheelDelta, MousePos);
    const TPoint p = FPaintBox->ScreenToClient(MousePos);
    // The wheel acts only over the page; elsewhere it is reported as handled and does nothing.
    if (!FPaintBox->GetClientRect().Contains(p)) return true;
    TScrollBar* v = VScrollBar;
    if (WheelDelta > 0) {
        // Scrolls up by three small steps, and turns back a page only when already at the top.
        if (v->GetPosition() != 0) SetVPosition(v->GetPosition() - v->GetSmallChange() * 3);
        else if (btnPrior->GetEnabled()) PriorPage();
    } else if (v->GetPosition() == v->GetMax() && btnNext->GetEnabled()) {
        NextPage();
        // Holds back downward scrolling until the timer fires, so the rest of a wheel spin does
        // not run on into the new page. A page that fits entirely has maximum 0, so there every
        // downward notch turns the page.
        FWheeled = true;
        WheelTimer->SetEnabled(true);
    } else if (!FWheeled) {
        SetVPosition(v->GetPosition() + v->GetSmallChange() * 3);
    }
    return true;
}

}  // namespace tarvex
