// The month calendar window class.
#include "MonthCalWindow.h"

#include <algorithm>
#include <cmath>

#include "../gdi/Gdi.h"
#include "ControlClass.h"
#include "../rtl/DateTime.h"
#include "../rtl/NumberText.h"
#include "Paint.h"
#include "SysColors.h"
#include "User.h"

namespace tarvex {
namespace {

// Draws one month as a grid of six weeks and lets the mouse, the keyboard and messages move a
// single selected day. Dates are held as whole day numbers, so stepping a day or a week is plain
// addition. Measure derives the pixel sizes from the font, and painting, clicks and hit-testing
// share the rectangles built from them, so what is drawn is also what is hit. Changes by the user
// run from Proc through Select to Notify, while MCM_SETCURSEL sets the day quietly. The month
// shown is the month of the selected day.
constexpr int kMargin = 4;

// Days since 1899-12-30, whole.
int DayOf(TDateTime D) { return static_cast<int>(std::floor(D)); }

SYSTEMTIME ToSystemTime(int Day) {
    SYSTEMTIME st;
    Word y, m, d;
    DecodeDate(TDateTime(Day), y, m, d);
    st.wYear = y;
    st.wMonth = m;
    st.wDay = d;
    // DayOfWeek counts Sunday as 1 and SYSTEMTIME counts it as 0, hence the minus one.
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek(TDateTime(Day)) - 1);
    return st;
}

// Leaves Day untouched when the date does not exist, such as 30 February. MCM_SETTODAY relies on
// this to keep its fallback. The weekday in St is ignored.
bool FromSystemTime(const SYSTEMTIME& St, int& Day) {
    TDateTime d;
    if (!TryEncodeDate(St.wYear, St.wMonth, St.wDay, d)) return false;
    Day = DayOf(d);
    return true;
}

int FirstOfMonth(int Year, int Month) { return DayOf(EncodeDate(Word(Year), Word(Month), 1)); }

// Monday 0 .. Sunday 6.
int WeekdayMondayFirst(int Day) { return (DayOfWeek(TDateTime(Day)) + 5) % 7; }

class TMonthCal {
public:
    // The selection starts on today. The sizes keep their defaults until WM_CREATE calls Measure.
    explicit TMonthCal(HWND Wnd) : FWnd(Wnd) {
        FToday = DayOf(Date());
        FSel = FToday;
        ShowMonthOf(FSel);
    }
    LRESULT Proc(UINT Msg, WPARAM wParam, LPARAM lParam);

private:
    DWORD Style() const { return static_cast<DWORD>(GetWindowLongPtr(FWnd, GWL_STYLE)); }
    bool Popup() const { return !(Style() & WS_CHILD); }
    // The font stays the property of whoever set it with WM_SETFONT; it is never deleted here.
    HFONT Font() const { return FFont ? FFont : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }
    void Measure();
    // The two extra pixels hold the line under the weekday names and a gap below it.
    int GridTop() const { return FTitleH + FWeekH + 2; }
    int GridStart() const;   // the day in the first cell
    TRect CellRect(int Index) const;
    // A square as high as the title less two pixels at top and bottom. With a title height of 22
    // it is {4, 2, 22, 20}.
    TRect PrevRect() const { return {kMargin, 2, kMargin + FTitleH - 4, FTitleH - 2}; }
    TRect NextRect() const { return {FWidth - kMargin - (FTitleH - 4), 2, FWidth - kMargin, FTitleH - 2}; }
    // Has no height under MCS_NOTODAY, so users of it test FTodayH first.
    TRect TodayRect() const { return {kMargin, GridTop() + 6 * FCellH + 2, FWidth - kMargin, GridTop() + 6 * FCellH + 2 + FTodayH}; }
    void ShowMonthOf(int Day);
    void Select(int Day, bool Announce);
    void Notify(UINT Code);
    // Into DC when given (WM_PAINT with a device context, as the class library sends it).
    void Paint(HDC Given);

    HWND FWnd;
    // The parent given at creation, kept because notifications go there even after the window is
    // given another parent.
    HWND FOwner = nullptr;
    HFONT FFont = nullptr;
    // Day numbers as DayOf gives them, not dates with a time.
    int FSel = 0, FToday = 0;
    int FYear = 1900, FMonth = 1;
    int FFirstDay = 0;   // 0 Monday
    bool FFocused = false;
    // True from a press on a day or on the today row until the release or the loss of the capture.
    bool FPressed = false;
    int FCellW = 20, FCellH = 16, FTitleH = 22, FWeekH = 18, FTodayH = 20, FWidth = 148, FHeight = 160;
};

// Has to run again whenever the font changes. It does not resize the window; a parent asks for the
// new size with MCM_GETMINREQRECT. With a line height of 16 and a widest text of 16, cells are 24
// by 18, the title 24, the weekday row 20 and the today row 22, which makes 176 by 180 in all.
void TMonthCal::Measure() {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, Font());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SIZE digits{}, han{};
    GetTextExtentPoint32W(dc, u"00", 2, &digits);
    GetTextExtentPoint32W(dc, u"日", 1, &han);
    DeleteDC(dc);
    // Keeps the rows at a positive height when the font gives no metrics.
    const int lh = std::max<int>(1, tm.tmHeight);
    FCellW = std::max(digits.cx, han.cx) + 8;
    FCellH = lh + 2;
    FTitleH = lh + 8;
    FWeekH = lh + 4;
    // The style is read here and not while painting, so a later change of MCS_NOTODAY shows after
    // the next WM_SETFONT.
    FTodayH = (Style() & MCS_NOTODAY) ? 0 : lh + 6;
    FWidth = 7 * FCellW + 2 * kMargin;
    // GridTop reads FTitleH and FWeekH, so this comes after both are set.
    FHeight = GridTop() + 6 * FCellH + 2 + FTodayH + 2;
}

int TMonthCal::GridStart() const {
    const int first = FirstOfMonth(FYear, FMonth);
    // Adding 7 keeps the value from going negative before the remainder. With weeks starting on
    // Sunday (6) and a first on Wednesday (2), (2 - 6 + 7) % 7 = 3 days of the month before come
    // first. The offset is at most 6, so 42 cells hold even a month of 31 days.
    const int offset = (WeekdayMondayFirst(first) - FFirstDay + 7) % 7;
    return first - offset;
}

TRect TMonthCal::CellRect(int Index) const {
    // Cells run left to right, then down. Index 10 is row 1, column 3.
    const int r = Index / 7, c = Index % 7;
    const int x = kMargin + c * FCellW, y = GridTop() + r * FCellH;
    return {x, y, x + FCellW, y + FCellH};
}

void TMonthCal::ShowMonthOf(int Day) {
    Word y, m, d;
    DecodeDate(TDateTime(Day), y, m, d);
    if (y == FYear && m == FMonth) return;
    FYear = y;
    FMonth = m;
    InvalidateRect(FWnd, nullptr, FALSE);
}

void TMonthCal::Select(int Day, bool Announce) {
    ShowMonthOf(Day);
    // Choosing the day already selected sends no MCN_SELCHANGE.
    if (Day == FSel) return;
    // Set before Notify, which reads the day from FSel.
    FSel = Day;
    InvalidateRect(FWnd, nullptr, FALSE);
    if (Announce) Notify(MCN_SELCHANGE);
}

void TMonthCal::Notify(UINT Code) {
    // The parent of the moment serves when no parent was known at creation.
    HWND target = FOwner ? FOwner : GetParent(FWnd);
    if (!target) return;
    NMSELCHANGE nm;
    nm.nmhdr.hwndFrom = FWnd;
    nm.nmhdr.idFrom = static_cast<UINT_PTR>(GetWindowLongPtr(FWnd, GWLP_ID));
    nm.nmhdr.code = Code;
    // A single day is selected, so the range starts and ends on it.
    nm.stSelStart = nm.stSelEnd = ToSystemTime(FSel);
    // The structure lives on the stack, so a receiver has to copy what it wants to keep.
    SendMessage(target, WM_NOTIFY, nm.nmhdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

void TMonthCal::Paint(HDC Given) {
    PAINTSTRUCT ps;
    HDC dc = Given ? Given : BeginPaint(FWnd, ps);
    if (!dc) return;
    // Gives a caller's own DC back with its font, colours and background mode as they were.
    const int saved = SaveDC(dc);
    TRect client;
    GetClientRect(FWnd, client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    SelectObject(dc, Font());
    SetBkMode(dc, TRANSPARENT);
    // Title with the two arrows.
    TRect title{0, 0, client.Right, FTitleH};
    FillRect(dc, &title, GetSysColorBrush(COLOR_ACTIVECAPTION));
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    WideString caption = IntToStr(FYear) + u"年" + IntToStr(FMonth) + u"月";
    DrawTextW(dc, caption.c_str(), int(caption.size()), &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    HBRUSH arrow = CreateSolidBrush(GetSysColor(COLOR_CAPTIONTEXT));
    HGDIOBJ oldBrush = SelectObject(dc, arrow);
    // Without an outline pen the triangles are the filled shape alone.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    for (int side = 0; side < 2; ++side) {
        TRect r = side == 0 ? PrevRect() : NextRect();
        // For the button {4, 2, 22, 20} the centre is (13, 11) and h is 4, so the left arrow has
        // its tip at (10, 11) and its back edge at x 15, from y 7 to 15.
        const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2, h = std::max(3, r.Height() / 4);
        const int tip = side == 0 ? cx - h / 2 - 1 : cx + h / 2 + 1, back = side == 0 ? cx + h / 2 : cx - h / 2;
        TPoint tri[3] = {{tip, cy}, {back, cy - h}, {back, cy + h}};
        Polygon(dc, tri, 3);
    }
    SelectObject(dc, oldPen);
    // The brush has to leave the DC before it is deleted.
    SelectObject(dc, oldBrush);
    DeleteObject(arrow);
    // Weekday names.
    static const char16_t kNames[] = u"一二三四五六日";
    SetTextColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
    for (int c = 0; c < 7; ++c) {
        TRect r{kMargin + c * FCellW, FTitleH + 1, kMargin + (c + 1) * FCellW, FTitleH + FWeekH - 1};
        // The names start at Monday, so the index wraps: with FFirstDay 6 the first column shows
        // entry 6, Sunday, and the next one entry 0, Monday.
        DrawTextW(dc, &kNames[(FFirstDay + c) % 7], 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    TRect line{kMargin, FTitleH + FWeekH, client.Right - kMargin, FTitleH + FWeekH + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_GRAYTEXT));
    // Days.
    const int start = GridStart();
    for (int i = 0; i < 42; ++i) {
        const int day = start + i;
        Word y, m, d;
        DecodeDate(TDateTime(day), y, m, d);
        TRect r = CellRect(i);
        // Days of the neighbouring months are greyed; the selection below overrides either colour.
        COLORREF color = (y == FYear && m == FMonth) ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
        if (day == FSel) {
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            color = GetSysColor(COLOR_HIGHLIGHTTEXT);
            if (FFocused) DrawFocusRect(dc, &r);
        }
        // Drawn after the highlight, so the red frame stays visible when today is selected.
        if (day == FToday) {
            HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
            FrameRect(dc, &r, red);
            DeleteObject(red);
        }
        SetTextColor(dc, color);
        WideString t = IntToStr(d);
        DrawTextW(dc, t.c_str(), int(t.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (FTodayH > 0) {
        TRect r = TodayRect();
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        WideString t = u"今天: " + DateToStr(TDateTime(FToday));
        DrawTextW(dc, t.c_str(), int(t.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    RestoreDC(dc, saved);
    if (!Given) EndPaint(FWnd, ps);
}

LRESULT TMonthCal::Proc(UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
        case WM_CREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            FOwner = cs ? cs->hwndParent : nullptr;
            Measure();
            return 0;
        }
        case WM_PAINT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
        // Paint fills the whole client area itself, so erasing first would just flicker.
        case WM_ERASEBKGND: return 1;
        case WM_SETFONT:
            FFont = reinterpret_cast<HFONT>(wParam);
            Measure();
            if (lParam) InvalidateRect(FWnd, nullptr, FALSE);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(FFont);
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_MOUSEACTIVATE:
            // The click still arrives, but the window that opened the drop-down stays active.
            if (Popup()) return MA_NOACTIVATE;
            break;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            FFocused = Msg == WM_SETFOCUS;
            InvalidateRect(FWnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN: {
            if (!Popup() && !FFocused) SetFocus(FWnd);
            if (!IsWindow(FWnd)) return 0;
            const TPoint p = LParamToPoint(lParam);
            // An arrow moves the selection by a month. FPressed stays false, so the release sends
            // no MCN_SELECT.
            if (PrevRect().Contains(p) || NextRect().Contains(p)) {
                Word y, m, d;
                DecodeDate(TDateTime(FSel), y, m, d);
                int month = m + (PrevRect().Contains(p) ? -1 : 1), year = y;
                if (month < 1) month = 12, --year;
                if (month > 12) month = 1, ++year;
                // The day number drops until the month has it: from 31 March back to February, 31,
                // 30 and 29 fail in a common year and 28 is taken.
                TDateTime n;
                while (!TryEncodeDate(Word(year), Word(month), d, n)) --d;
                Select(DayOf(n), true);
                return 0;
            }
            for (int i = 0; i < 42; ++i)
                if (CellRect(i).Contains(p)) {
                    Select(GridStart() + i, true);
                    FPressed = true;
                    // With the capture the release arrives here even when the mouse has left the
                    // window.
                    SetCapture(FWnd);
                    return 0;
                }
            if (FTodayH > 0 && TodayRect().Contains(p)) {
                Select(FToday, true);
                FPressed = true;
                SetCapture(FWnd);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            if (!FPressed) return 0;
            FPressed = false;
            if (GetCapture() == FWnd) ReleaseCapture();
            const TPoint p = LParamToPoint(lParam);
            for (int i = 0; i < 42; ++i)
                if (CellRect(i).Contains(p)) {
                    Select(GridStart() + i, true);
                    // Sent even when the day did not change, so picking the day already selected
                    // still counts as a pick.
                    Notify(MCN_SELECT);
                    return 0;
                }
            // A release outside the days and the today row picks nothing.
            if (FTodayH > 0 && TodayRect().Contains(p)) Notify(MCN_SELECT);
            return 0;
        }
        // Losing the capture drops the press, so a later release is ignored.
        case WM_CAPTURECHANGED: FPressed = false; return 0;
        // Keys move the selection with MCN_SELCHANGE and never send MCN_SELECT. Day and week steps
        // cross month ends by themselves, as they work on the day number.
        case WM_KEYDOWN: {
            Word y, m, d;
            DecodeDate(TDateTime(FSel), y, m, d);
            int day = FSel;
            switch (wParam) {
                case VK_LEFT: day -= 1; break;
                case VK_RIGHT: day += 1; break;
                case VK_UP: day -= 7; break;
                case VK_DOWN: day += 7; break;
                case VK_HOME: day = FirstOfMonth(y, m); break;
                // The day before the first of the next month. December takes 1 January of the next
                // year, less one, which is 31 December.
                case VK_END: day = FirstOfMonth(m == 12 ? y + 1 : y, m == 12 ? 1 : m + 1) - 1; break;
                case VK_PRIOR:
                case VK_NEXT: {
                    int month = m + (wParam == VK_PRIOR ? -1 : 1), year = y;
                    if (month < 1) month = 12, --year;
                    if (month > 12) month = 1, ++year;
                    TDateTime n;
                    while (!TryEncodeDate(Word(year), Word(month), d, n)) --d;
                    day = DayOf(n);
                    break;
                }
                default: return 0;
            }
            Select(day, true);
            return 0;
        }
        case MCM_GETCURSEL:
            if (lParam) *reinterpret_cast<SYSTEMTIME*>(lParam) = ToSystemTime(FSel);
            return TRUE;
        // Does not go through Select, so a change made by the program is not announced. A date
        // that does not exist leaves the selection alone.
        case MCM_SETCURSEL: {
            int day;
            if (!lParam || !FromSystemTime(*reinterpret_cast<const SYSTEMTIME*>(lParam), day)) return FALSE;
            ShowMonthOf(day);
            if (day != FSel) {
                FSel = day;
                InvalidateRect(FWnd, nullptr, FALSE);
            }
            return TRUE;
        }
        case MCM_GETMINREQRECT:
            if (lParam) *reinterpret_cast<TRect*>(lParam) = {0, 0, FWidth, FHeight};
            return TRUE;
        case MCM_SETTODAY: {
            // The clock's date stands when lParam is null or its date is not valid.
            int day = DayOf(Date());
            if (lParam) FromSystemTime(*reinterpret_cast<const SYSTEMTIME*>(lParam), day);
            FToday = day;
            InvalidateRect(FWnd, nullptr, FALSE);
            return 0;
        }
        case MCM_HITTEST: {
            auto* ht = reinterpret_cast<MCHITTESTINFO*>(lParam);
            if (!ht) return MCHT_NOWHERE;
            ht->uHit = MCHT_NOWHERE;
            if (PrevRect().Contains(ht->pt)) ht->uHit = MCHT_TITLEBTNPREV;
            else if (NextRect().Contains(ht->pt)) ht->uHit = MCHT_TITLEBTNNEXT;
            else if (FTodayH > 0 && TodayRect().Contains(ht->pt)) ht->uHit = MCHT_TODAYLINK;
            // The loop stops at the first hit, and is not entered when an arrow or the today row
            // was hit. Other places, such as the title text, stay MCHT_NOWHERE, with st not
            // filled.
            for (int i = 0; i < 42 && ht->uHit == MCHT_NOWHERE; ++i)
                if (CellRect(i).Contains(ht->pt)) {
                    const int day = GridStart() + i;
                    ht->st = ToSystemTime(day);
                    const int first = FirstOfMonth(FYear, FMonth);
                    // Once days before the first are ruled out, a different month can only be the
                    // next one.
                    ht->uHit = day < first ? MCHT_CALENDARDATEPREV
                               : (ht->st.wMonth != FMonth) ? MCHT_CALENDARDATENEXT : MCHT_CALENDARDATE;
                }
            return ht->uHit;
        }
        case MCM_GETTODAY:
            if (lParam) *reinterpret_cast<SYSTEMTIME*>(lParam) = ToSystemTime(FToday);
            return TRUE;
        case MCM_SETFIRSTDAYOFWEEK: {
            int old = FFirstDay;
            // No new measuring is needed: the weekday names and GridStart both read this value
            // when the window is painted.
            FFirstDay = std::clamp(static_cast<int>(lParam), 0, 6);
            InvalidateRect(FWnd, nullptr, FALSE);
            return old;
        }
        case MCM_GETFIRSTDAYOFWEEK: return FFirstDay;
    }
    return DefWindowProc(FWnd, Msg, wParam, lParam);
}


}  // namespace

void RegisterMonthCalClass() {
    // Later calls return at once, so the class is registered once.
    static bool done = false;
    if (done) return;
    done = true;
    wm::RegisterControlClass(MONTHCAL_CLASS, wm::ControlProc<TMonthCal>, IDC_ARROW, CS_DBLCLKS);
}

}  // namespace tarvex
