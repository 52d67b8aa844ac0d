/*
 * Installs TCariHint as the application's hint window class and does the whole work of showing a
 * hint. ActivateHintPos looks up the settings component, measures the text, places body and tail,
 * draws both into TempBmp, cuts the window's region from those pixels and shows the window; Paint
 * then only copies the bitmap. The steps depend on that order, because placing needs the measured
 * size and drawing needs the placement. A timed hint posts WM_HINTNOTIFY to itself, and HintNotify
 * waits and hides it.
 */
#include "RyxHint.h"

#include <algorithm>
#include <vector>

#include "../platform/user/Messages.h"
#include "../platform/user/Paint.h"
#include "../platform/user/SysColors.h"
#include "../platform/user/User.h"
#include "../platform/user/WindowStyles.h"
#include "../platform/vcl/Forms.h"

namespace tarvex {

namespace {

// WParam carries the pause in milliseconds and LParam the screen point.
constexpr UINT WM_HINTNOTIFY = WM_USER + 101;

// Splits at line feeds and drops one carriage return before each, so both kinds of line break
// work. An empty text gives one empty line, and a trailing break adds an empty last one.
std::vector<WideString> SplitLines(const WideString& Text) {
    std::vector<WideString> lines;
    size_t start = 0;
    for (;;) {
        const size_t lf = Text.find(u'\n', start);
        WideString line = Text.substr(start, lf == WideString::npos ? WideString::npos : lf - start);
        if (!line.empty() && line.back() == u'\r') line.pop_back();
        lines.push_back(std::move(line));
        if (lf == WideString::npos) break;
        start = lf + 1;
    }
    return lines;
}

// An empty line counts as zero in both directions, so a blank line in a hint adds no gap.
int LineWidth(TCanvas* C, const WideString& Line) { return Line.empty() ? 0 : C->TextWidth(Line); }
int LineHeight(TCanvas* C, const WideString& Line) { return Line.empty() ? 0 : C->TextHeight(Line); }

// The picture takes the colour of its first pixel as transparent.
void MakeTransparent(TBitmap* Bitmap) {
    if (Bitmap->GetEmpty()) return;
    Bitmap->SetTransparentColor(Bitmap->GetCanvas()->GetPixel(0, 0));
    Bitmap->SetTransparent(true);
}

}  // namespace

// --- TRyxHint -------------------------------------------------------------------------------------------

TRyxHint::TRyxHint(TComponent* AOwner)
    : TComponent(AOwner), FFont(std::make_unique<TFont>()), FGraphic(std::make_unique<TBitmap>()) {
    FFont->SetColor(clBlack);
    FGraphic->OnChange = [this](TObject* S) { GraphicChange(S); };
    InstallHintWindow();
}

// The application's hint window class stays the balloon's after the component goes: the
// windows already made by it would otherwise change look under the program's feet.
TRyxHint::~TRyxHint() { FGraphic->OnChange = nullptr; }

namespace {

// Off and on again (or on and off): the application makes a new hint window of the present
// class.
void FlipShowHint() {
    TApplication* app = Application();
    const bool on = app->GetShowHint();
    app->SetShowHint(!on);
    app->SetShowHint(on);
}

}  // namespace

void TRyxHint::InstallHintWindow() {
    // Runs from the constructor and again from Loaded, when the font may have been read from the
    // form.
    if (GetComponentState().Contains(csDesigning)) return;
    HintWindowClass() = [](TComponent* AOwner) -> THintWindow* { return new TCariHint(AOwner); };
    // The flip comes first, so that UpdateFont finds the new window among the application's
    // components.
    FlipShowHint();
    UpdateFont();
}

void TRyxHint::Loaded() {
    TComponent::Loaded();
    InstallHintWindow();
}

void TRyxHint::UpdateFont() {
    TApplication* app = Application();
    for (int i = 0; i < app->GetComponentCount(); ++i)
        if (auto* hint = dynamic_cast<TCariHint*>(app->GetComponent(i))) {
            hint->GetFont()->Assign(FFont.get());
            return;
        }
}

void TRyxHint::SetFont(TFont* Value) {
    FFont->Assign(Value);
    FlipShowHint();
    UpdateFont();
}

void TRyxHint::SetGraphic(TBitmap* Value) { FGraphic->Assign(Value); }

void TRyxHint::GraphicChange(TObject*) {
    // The handler is taken off while MakeTransparent changes the bitmap, as those changes could
    // call it again.
    TNotifyEvent keep = std::move(FGraphic->OnChange);
    FGraphic->OnChange = nullptr;
    MakeTransparent(FGraphic.get());
    FGraphic->OnChange = std::move(keep);
}

// --- TCariHint ------------------------------------------------------------------------------------------

TCariHint::TCariHint(TComponent* AOwner) : THintWindow(AOwner), FGraphic(std::make_unique<TBitmap>()) {
    FControlStyle.Exclude(csOpaque);
    FGraphic->OnChange = [this](TObject* S) { GraphicChange(S); };
}

TCariHint::~TCariHint() {
    FGraphic->OnChange = nullptr;
    if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
}

void TCariHint::CreateParams(TCreateParams& Params) {
    THintWindow::CreateParams(Params);
    // The border is part of the drawn bitmap, so the window must not add one. CS_SAVEBITS asks
    // Windows to keep the screen image the hint covers.
    Params.Style &= ~WS_BORDER;
    Params.WindowClass.style |= CS_SAVEBITS;
}

void TCariHint::SetDirection(THintDirection Value) {
    FDirection = Value;
    // From now on GetHintDirection uses this window's direction instead of the settings
    // component's.
    FModified = true;
}

void TCariHint::SetGraphic(TBitmap* Value) { FGraphic->Assign(Value); }

void TCariHint::GraphicChange(TObject*) {
    // FUpdating stops re-entry through OnChange; a picture that is already transparent keeps its
    // colour key.
    if (FUpdating || FGraphic->GetTransparent()) return;
    FUpdating = true;
    MakeTransparent(FGraphic.get());
    FUpdating = false;
}

// Takes the first TRyxHint owned directly by the main form. Null, also when there is no main form
// yet, makes the callers use the window's own settings or fixed defaults.
TRyxHint* TCariHint::FindRyxHint() {
    TCustomForm* main = Application()->GetMainForm();
    if (!main) return nullptr;
    for (int i = 0; i < main->GetComponentCount(); ++i)
        if (auto* h = dynamic_cast<TRyxHint*>(main->GetComponent(i))) return h;
    return nullptr;
}

void TCariHint::ActivateHint(const TRect&, const WideString& Hint) {
    // The caller's rectangle is ignored: the hint is placed from the cursor, and a pause of 0
    // leaves hiding it to others.
    TPoint p;
    GetCursorPos(p);
    ActivateHintPos(Hint, p, 0);
}

// Adds up the lines, with the picture's width and a 6-pixel gap on the first. With a 16 by 16
// picture and two 13-pixel lines, the second line finds 13 + 10 >= 16 and adds the one-time gap of
// 6, so the text is 32 high and a plain hint 40.
TSize TCariHint::MeasureHintRect(TCanvas* Canvas, const WideString& Text, int Gw, int Gh, bool Balloon) {
    int height = 0, width = 0;
    bool grown = false;
    const std::vector<WideString> lines = SplitLines(Text);
    for (size_t i = 0; i < lines.size(); ++i) {
        int w = LineWidth(Canvas, lines[i]);
        if (Gw > 0) {
            if (i == 0) w += Gw + 6;
            if (!grown && height + 10 >= Gh) {
                height += 6;
                grown = true;
            }
        }
        height += LineHeight(Canvas, lines[i]);
        width = std::max(width, w);
    }
    height = std::max(height, Gh);
    // The least width of 50 leaves room for the tail, whose base lies between 16 and 33 pixels
    // from one side.
    if (Balloon) return TSize{std::max(width + 12, 50), std::max(height + 18, 35)};
    return TSize{width + 12, height + 8};
}

THintDirection TCariHint::GetHintDirection(const TRect& WorkArea, int W, int H, TPoint Pos, bool Balloon) {
    const TRect a{WorkArea.Left + 10, WorkArea.Top + 10, WorkArea.Right - 10, WorkArea.Bottom - 10};
    const int t = Balloon ? 16 : 0;
    // The tail adds 16 to the height. Sideways it saves 16, because the body reaches back past the
    // point.
    const bool above = H + t < Pos.Y - a.Top, below = H + t < a.Bottom - Pos.Y;
    const bool left = W - t <= Pos.X - a.Left, right = Pos.X + W - t < a.Right;
    const THintDirection asked = FRyxHint && !FModified ? FRyxHint->GetDirection() : FDirection;
    const bool up = asked == hdUpLeft || asked == hdUpRight, toLeft = asked == hdUpLeft || asked == hdDownLeft;
    // The asked direction holds only if it fits both ways. Otherwise above comes before below and
    // right before left, with below as the last resort. In a 1000 by 800 work area, a 200 by 100
    // balloon at (950, 400) asked for hdDownRight lacks room on the right (950 + 184 is not under
    // 990) and becomes hdUpLeft.
    if ((up ? above : below) && (toLeft ? left : right)) return asked;
    if (above) return right ? hdUpRight : hdUpLeft;
    return right ? hdDownRight : hdDownLeft;
}

// Fills FPlacement in screen coordinates. It can run twice in one show, so it must depend on
// nothing but its arguments and the direction settings.
void TCariHint::PlaceHint(int W, int H, TPoint Pos, bool Balloon) {
    // The cursor's height keeps a hint below the point clear of the arrow.
    const int m = GetSystemMetrics(SM_CYCURSOR);
    const int x = Pos.X, y = Pos.Y;
    TPlacement& p = FPlacement;
    p.Balloon = Balloon;
    p.Direction = GetHintDirection(Screen()->GetWorkAreaRect(), W, H, Pos, Balloon);
    int l = 0, t = 0;
    switch (p.Direction) {
        case hdUpLeft:
            l = Balloon ? x - W + 5 : x - W - 10;
            t = Balloon ? y - 6 - H - m : y - 15 - H;
            break;
        case hdUpRight:
            l = Balloon ? x - 25 : x - 10;
            t = Balloon ? y - 6 - H - m : y - 15 - H;
            break;
        case hdDownLeft:
            l = Balloon ? x - W + 16 : x - W;
            t = Balloon ? y + m + 10 : y + m;
            break;
        case hdDownRight:
            l = Balloon ? x - 16 : x;
            // With y at 100 and a 32-pixel cursor the body starts at 142 and the tail's tip, 16
            // higher, at 126. The 16 taken from x puts that tip straight under the point.
            t = Balloon ? y + m + 10 : y + m;
            break;
    }
    const TRect b{l, t, l + W, t + H};
    p.Body = b;
    if (!Balloon) {
        // Tail keeps what an earlier show left in it, so it means something only when Balloon is
        // set.
        p.Window = b;
        return;
    }
    // Tail[1] is the tip, the other two points sit on the body's edge. The window is the body plus
    // 16 pixels on the tail's side.
    switch (p.Direction) {
        case hdUpLeft:
            p.Tail[0] = {b.Right - 16, b.Bottom - 1};
            p.Tail[1] = {b.Right - 16, b.Bottom + 15};
            p.Tail[2] = {b.Right - 33, b.Bottom - 2};
            p.Window = TRect{b.Left, b.Top, b.Right, b.Bottom + 16};
            break;
        case hdUpRight:
            p.Tail[0] = {b.Left + 16, b.Bottom - 1};
            p.Tail[1] = {b.Left + 16, b.Bottom + 16};
            p.Tail[2] = {b.Left + 33, b.Bottom - 1};
            p.Window = TRect{b.Left, b.Top, b.Right, b.Bottom + 16};
            break;
        case hdDownLeft:
            p.Tail[0] = {b.Right - 16, b.Top};
            p.Tail[1] = {b.Right - 16, b.Top - 16};
            p.Tail[2] = {b.Right - 33, b.Top + 1};
            p.Window = TRect{b.Left, b.Top - 16, b.Right, b.Bottom};
            break;
        case hdDownRight:
            p.Tail[0] = {b.Left + 16, b.Top};
            p.Tail[1] = {b.Left + 16, b.Top - 16};
            p.Tail[2] = {b.Left + 33, b.Top + 1};
            p.Window = TRect{b.Left, b.Top - 16, b.Right, b.Bottom};
            break;
    }
}

void TCariHint::ActivateHintPos(const WideString& AHint, const TPoint& HintPos, int HidePause) {
    if (!TempBmp) TempBmp = std::make_unique<TBitmap>();
    // The bitmap lends its canvas for measuring first and gets its real size once the layout is
    // known.
    TempBmp->SetSize(0, 0);
    // Looked up on each show, and before PlaceHint and DrawHintText, which both read it.
    FRyxHint = FindRyxHint();
    THintStyle style = FHintStyle;
    TCanvas* c = TempBmp->GetCanvas();
    if (FRyxHint) {
        style = FRyxHint->GetHintStyle();
        FGraphic->Assign(FRyxHint->GetGraphic());
        c->GetFont()->Assign(FRyxHint->GetFont());
    } else {
        c->GetFont()->SetName(u"Tahoma");
        c->GetFont()->SetSize(8);
        c->GetFont()->SetColor(clBlack);
    }
    GetFont()->Assign(c->GetFont());
    // The line-break test looks at the hint alone, before a title joins it.
    const bool balloon = style == hsCariHint || (style == hsAuto && AHint.find(u"\r\n") != WideString::npos);
    FCaption = AHint;
    if (FRyxHint && !FRyxHint->GetTitle().empty()) FCaption = FRyxHint->GetTitle() + u"\r\n" + AHint;
    // A picture with no width or no height counts as none, and both measures become 0.
    const int gw = FGraphic->GetWidth() > 0 && FGraphic->GetHeight() > 0 ? FGraphic->GetWidth() : 0;
    const int gh = gw > 0 ? FGraphic->GetHeight() : 0;
    TSize size = MeasureHintRect(c, FCaption, gw, gh, balloon);
    PlaceHint(size.cx, size.cy, HintPos, balloon);
    if (FRyxHint && FRyxHint->OnMeasureRect) {
        TRect r = FPlacement.Body;
        FRyxHint->OnMeasureRect(FRyxHint, r, FCaption);
        // Only the size the handler leaves in r is used; the position is worked out afresh and the
        // direction may change with it.
        PlaceHint(r.Width(), r.Height(), HintPos, balloon);
    }
    // Body and tail relative to the window.
    const TRect win = FPlacement.Window;
    TRect body = FPlacement.Body;
    OffsetRect(&body, -win.Left, -win.Top);
    std::vector<TPoint> tail;
    for (const TPoint& t : FPlacement.Tail) tail.push_back(TPoint{t.X - win.Left, t.Y - win.Top});
    // The spare row at the bottom stays outside the region: in a 40-pixel window bh is 41, and a
    // run reaching the end is cut at 40, so rows 0 to 39 remain.
    TempBmp->SetSize(win.Width(), win.Height() + 1);
    c = TempBmp->GetCanvas();

    // Painting: the key colour is the border's, shifted, so it is never the border itself.
    const TColor border = FRyxHint ? FRyxHint->GetBorderColor() : clBlack;
    const TColor back = FRyxHint ? FRyxHint->GetBackColor() : clInfoBk;
    const COLORREF b = ColorToRGB(border);
    // A black border gives the key RGB(1, 2, 3); a channel at 255 wraps round instead of spilling
    // into the next.
    const TColor key = TColor(RGB((GetRValue(b) + 1) & 0xFF, (GetGValue(b) + 2) & 0xFF, (GetBValue(b) + 3) & 0xFF));
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(key);
    c->FillRect(TRect{0, 0, win.Width(), win.Height() + 1});
    c->GetBrush()->SetColor(back);
    c->GetPen()->SetColor(border);
    c->GetPen()->SetStyle(psSolid);
    if (balloon) {
        c->RoundRect(body.Left, body.Top, body.Right, body.Bottom, 15, 20);
        // The triangle is filled without an outline, which covers the body's border between the
        // two base points and opens the balloon into its tail. Then only the two free sides are
        // drawn.
        HRGN tri = CreatePolygonRgn(tail.data(), 3, WINDING);
        FillRgn(c->GetHandle(), tri, c->GetBrush()->GetHandle());
        DeleteObject(tri);
        c->MoveTo(tail[0].X, tail[0].Y);
        c->LineTo(tail[1].X, tail[1].Y);
        c->LineTo(tail[2].X, tail[2].Y);
    } else {
        c->Rectangle(body);
        // Top and left are drawn over in a second colour, while right and bottom keep the
        // border's. LineTo leaves out its end point, so the right side stays whole.
        c->GetPen()->SetColor(TColor(0xC8D0D4));
        c->MoveTo(body.Left, body.Bottom - 1);
        c->LineTo(body.Left, body.Top);
        c->LineTo(body.Right - 1, body.Top);
    }
    // A clear brush lets the text go over the background without a box of its own.
    c->GetBrush()->SetStyle(bsClear);
    if (FRyxHint && FRyxHint->OnBeforeHint) FRyxHint->OnBeforeHint(FRyxHint, body, FCaption);
    // An owner-draw handler replaces the text and picture only; background, border and tail are
    // already there. Its rectangle is in bitmap coordinates.
    if (FRyxHint && FRyxHint->OnOwnerDraw) FRyxHint->OnOwnerDraw(FRyxHint, c, body, FCaption);
    else DrawHintText(c, body, FCaption, balloon);

    // The window takes the outline of what was drawn: column by column, the runs of pixels
    // that are not the key colour (a plain hint's key matches nothing).
    const TColor regionKey = balloon ? c->GetPixel(0, 0) : TColor(c->GetPixel(0, 0) - 1);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    const int bw = TempBmp->GetWidth(), bh = TempBmp->GetHeight();
    for (int x = 0; x < bw; ++x) {
        int y = 0;
        while (y < bh) {
            while (y < bh && c->GetPixel(x, y) == regionKey) ++y;
            if (y >= bh) break;
            const int start = y;
            while (y < bh && c->GetPixel(x, y) != regionKey) ++y;
            const int end = std::min(y, bh - 1);
            if (end > start) {
                HRGN run = CreateRectRgn(x, start, x + 1, end);
                CombineRgn(rgn, rgn, run, RGN_OR);
                DeleteObject(run);
            }
        }
    }
    // The system owns the region after this call, so it must not be deleted here, unlike the
    // single runs above.
    SetWindowRgn(GetHandle(), rgn, TRUE);

    // Inside the work area: left, top, then right and bottom win.
    TRect w = win;
    const TRect area = Screen()->GetWorkAreaRect();
    if (w.Left < area.Left) OffsetRect(&w, area.Left - w.Left, 0);
    if (w.Top < area.Top) OffsetRect(&w, 0, area.Top - w.Top);
    if (w.Right > area.Right) OffsetRect(&w, area.Right - w.Right, 0);
    if (w.Bottom > area.Bottom) OffsetRect(&w, 0, area.Bottom - w.Bottom);
    FPlacement.Window = w;
    // Neither this call nor ShowWindow activates the hint, so the focus stays where the user is
    // typing.
    SetWindowPos(GetHandle(), HWND_TOPMOST, w.Left, w.Top, w.Width(), w.Height(), SWP_NOACTIVATE);
    ShowWindow(GetHandle(), SW_SHOWNOACTIVATE);
    FVisible = true;
    Invalidate();
    // The point travels in lParam: nothing to allocate, nothing to leak.
    if (HidePause > 0)
        PostMessage(GetHandle(), WM_HINTNOTIFY, WPARAM(HidePause), MAKELPARAM(WORD(HintPos.X), WORD(HintPos.Y)));
}

// Gives the box the lines fill together, placed in Rect by both alignments. Centring never starts
// before Rect's own edge: a 26-pixel block in a height of 40 starts 7 down, a block that is too
// tall at 0.
TRect TCariHint::GetTextRect(TCanvas* Canvas, const std::vector<WideString>& Lines, const TRect& Rect,
                             TAlignment Alignment, TVAlignMent VAlign) {
    int width = 0, height = 0;
    for (const WideString& l : Lines) {
        if (l.empty()) continue;
        width = std::max(width, Canvas->TextWidth(l));
        height += Canvas->TextHeight(l);
    }
    int left = Rect.Left;
    if (Alignment == taCenter) left = Rect.Left + std::max((Rect.Width() - width) / 2, 0);
    else if (Alignment == taRightJustify) left = Rect.Right - width;
    int top = Rect.Top + 3;
    if (VAlign == vtaBottomJustify) top = Rect.Bottom - height - 1;
    else if (VAlign == vtaCenter) top = Rect.Top + std::max((Rect.Height() - height) / 2, 0);
    return TRect{left, top, left + width, top + height};
}

void TCariHint::DrawHintText(TCanvas* Canvas, const TRect& Rect, const WideString& Text, bool Balloon) {
    const TAlignment align = FRyxHint ? FRyxHint->GetAlignment() : FAlignment;
    // These 6 pixels on each side are the 12 that MeasureHintRect added to the width.
    const TRect text{Rect.Left + 6, Rect.Top, Rect.Right - 6, Rect.Bottom};
    const std::vector<WideString> lines = SplitLines(Text);
    // Draws the lines from From up to, but not including, To. Each is aligned by its own width
    // within Box and clipped to the text area.
    auto drawBlock = [&](size_t From, size_t To, const TRect& Box) {
        int y = Box.Top;
        for (size_t i = From; i < To; ++i) {
            const int w = LineWidth(Canvas, lines[i]);
            int x = Box.Left;
            if (align == taCenter) x = Box.Left + (Box.Width() - w) / 2;
            else if (align == taRightJustify) x = Box.Right - w;
            Canvas->TextRect(text, x, y, lines[i]);
            y += LineHeight(Canvas, lines[i]);
        }
    };
    if (FGraphic->GetEmpty()) {
        drawBlock(0, lines.size(), GetTextRect(Canvas, lines, text, align, vtaCenter));
        return;
    }
    Canvas->Draw(text.Left, text.Top + 6, FGraphic.get());
    const int first = Balloon ? 10 : 5;
    size_t below = lines.size();
    int y = first;
    // Finds the first line that starts below the picture. With a height of 32, 13-pixel lines and
    // a start of 5, the tops are 5, 18, 31 and 44, so three lines go beside it and below is 3.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (FGraphic->GetHeight() <= y) {
            below = i;
            break;
        }
        y += LineHeight(Canvas, lines[i]);
    }
    // The smaller of the two counts keeps the range inside lines when no line goes below the
    // picture.
    const std::vector<WideString> measured(lines.begin(), lines.begin() + std::min(lines.size(), below + 1));
    TRect beside = GetTextRect(Canvas, measured, TRect{text.Left + FGraphic->GetWidth() + 6, text.Top + first, text.Right, text.Bottom},
                               align, vtaTopJustify);
    drawBlock(0, below, beside);
    if (below < lines.size()) {
        int besideHeight = 0;
        for (size_t i = 0; i < below; ++i) besideHeight += LineHeight(Canvas, lines[i]);
        const std::vector<WideString> rest(lines.begin() + below, lines.end());
        drawBlock(below, lines.size(),
                  GetTextRect(Canvas, rest, TRect{text.Left, text.Top + besideHeight + 12, text.Right, text.Bottom}, align,
                              vtaTopJustify));
    }
}

void TCariHint::Paint() {
    if (!TempBmp || TempBmp->GetEmpty()) return;
    BitBlt(GetCanvasHandle(), 0, 0, TempBmp->GetWidth(), TempBmp->GetHeight(), TempBmp->GetCanvas()->GetHandle(), 0, 0,
           SRCCOPY);
}

// Hides the window and clears FVisible; the timer itself is ended in HintNotify.
void TCariHint::StopTimer() {
    if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
    FVisible = false;
}

void TCariHint::CancelHint() { StopTimer(); }

void TCariHint::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_HINTNOTIFY) {
        HintNotify(Message);
        return;
    }
    THintWindow::Dispatch(Message);
}

// Waits for the pause in a message loop of its own; input, or the mouse leaving the
// control under the point, ends it early and still reaches its window.
void TCariHint::HintNotify(TMessage& Message) {
    const TPoint pos = LParamToPoint(Message.LParam);
    // The control under the point at the start; a mouse move ends the wait only once another one
    // is found there.
    TControl* target = FindDragTarget(pos, true);
    HWND self = GetHandle();
    SetTimer(self, 1, UINT(Message.WParam), nullptr);
    MSG m;
    for (;;) {
        // Without a screen nothing can end the wait but what is queued already.
        if (!MessageCanArrive()) break;
        if (!GetMessage(m, nullptr, 0, 0)) {
            // GetMessage took WM_QUIT off the queue, so it is posted again for the outer loop to
            // end on.
            PostQuitMessage(0);
            break;
        }
        const UINT msg = m.message;
        if (msg == WM_TIMER && m.hwnd == self) break;
        // WM_MOUSEMOVE lies just below the second number range, so it does not count as input and
        // gets its own test.
        const bool input = (msg >= 0x0100 && msg <= 0x0109) || msg == CM_ACTIVATE || msg == CM_DEACTIVATE ||
                           msg == CM_APPKEYDOWN || msg == CM_APPSYSCOMMAND || msg == WM_COMMAND ||
                           (msg >= 0x0201 && msg <= 0x020E) || msg == WM_NCMOUSEMOVE;
        if (input) {
            // The message is already off the queue; posting it again lets the outer loop deliver
            // it.
            PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
            break;
        }
        if (msg == WM_MOUSEMOVE) {
            TPoint cur;
            GetCursorPos(cur);
            if (FindDragTarget(cur, true) != target) {
                PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
                break;
            }
        }
        TranslateMessage(m);
        // Everything else is dispatched as usual, so the program keeps painting during the wait.
        DispatchMessage(m);
    }
    if (IsWindow(self)) KillTimer(self, 1);
    // Every way out of the loop comes through here, and the window is hidden before OnCancelHint
    // hears of it.
    StopTimer();
    if (OnCancelHint) OnCancelHint(this);
}

}  // namespace tarvex
