// Skinned scroll bars. A TWScroll covers each scroll bar of the windows it attaches with a
// panel of its own (TDrawScroll) that paints the bar from a strip of 24 glyph tiles and
// handles the mouse on it, sending the window the WM_HSCROLL/WM_VSCROLL messages its real bar
// would send. The window keeps its real bars and its scroll range; the panels only lie on
// top. The skin diverts nine window-system routines (scroll information, scroll position,
// window placement and showing, see platform/user/EntryPoints.h) so that every move, show and
// scroll of an attached window repaints or moves its panels, and a window that asks for the
// track position while a thumb is dragged reads the full 32-bit value.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "../platform/vcl/Containers.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

// How the tracking loops talk to the window.
enum TWndType : uint8_t { wtNormal, wtListView, wtGrid, wtScollBox };

// The parts of a bar.
enum TBarPosCode : uint8_t {
    bpcNone, bpcHArrowL, bpcHArrowR, bpcHPageL, bpcHPageR, bpcHThumb,
    bpcVArrowU, bpcVArrowD, bpcVPageU, bpcVPageD, bpcVThumb, bpcCross
};

class TWScroll;
class TDrawScroll;

// One attached window. Found from the window through a property.
struct TWndScrollData {
    HWND Wnd = nullptr;
    HWND LinkWnd = nullptr;         // a drop-down list attached on this window's behalf
    WNDPROC OldWndProc = nullptr;   // the procedure the skin replaced (not for internal records)
    TWScroll* Owner = nullptr;
    TDrawScroll* HorzBar = nullptr;
    TDrawScroll* VertBar = nullptr;
    bool UseTrackPos = false;       // the diverted getters answer TrackPos
    int TrackPos = 0;
    bool Tracking = false;          // a tracking loop runs: setters leave the panels alone
    TWndType WndType = wtNormal;
    bool Internal = false;          // no subclassing; panels top-most
};

using TDrawEvent = std::function<void(TObject* Sender, const TRect& ScrollRect, TCanvas* Canvas, TBarPosCode Code,
                                      const TRect& DrawRect, bool Downed, bool Disable, bool Focused)>;

class TWScroll : public TComponent {
public:
    explicit TWScroll(TComponent* AOwner);
    // Detaches every window still attached, so none is left with the skin's procedure.
    ~TWScroll() override;

    // Attaches a window, replacing its window procedure; nothing when already attached.
    void InitWnd(HWND Wnd, TWndType WndType);
    // Attaches without replacing the procedure; the window's record (the existing one when
    // it is attached already).
    TWndScrollData* InternalInitWnd(HWND Wnd, TWndType WndType);
    // Detaches the window, then its linked drop-down list; nothing when not attached.
    void UnInitWnd(HWND Wnd);
    // Repaints both panels of every attached window.
    void UpdateAll();
    int GetWndCount() const { return static_cast<int>(FWndList.size()); }

    TBitmap* GetScrollGlyph16() const { return FBitmap16.get(); }
    void SetScrollGlyph16(TBitmap* Value) { FBitmap16->Assign(Value); }
    TBitmap* GetScrollGlyph18() const { return FBitmap18.get(); }
    void SetScrollGlyph18(TBitmap* Value) { FBitmap18->Assign(Value); }

    TDrawEvent OnDrawEvent;

private:
    TWndScrollData* Attach(HWND Wnd, TWndType WndType, bool Internal);
    // Frees the records of windows that are gone (a drop-down list closes without telling).
    void DropGoneWindows();
    void ScrollBitChange(TObject* Sender);

    std::unique_ptr<TBitmap> FBitmap16, FBitmap18;
    std::vector<std::unique_ptr<TWndScrollData>> FWndList;
};

// The window's record, or null.
TWndScrollData* GetWndScrollData(HWND Wnd);
// The skin of drop-down lists that open over an attached window.
TWScroll* GlobalWScroll();
// Places the horizontal (0) or vertical (1) panel of an attached window over its bar.
void PlaceScrollBar(int Bar, HWND Wnd);

// The panel over one bar. Rectangles are in window coordinates (origin at the window's outer
// top-left corner); the panel's canvas is the bar's rectangle moved to the origin.
class TDrawScroll : public TCustomPanel {
public:
    TDrawScroll(TComponent* AOwner, HWND Wnd, bool Vert);
    HWND GetWnd() const { return FWnd; }
    bool GetVert() const { return FVert; }
    TBarPosCode GetCurrCode() const { return FCurrCode; }
    void SetBitmaps(TBitmap* Bitmap16, TBitmap* Bitmap18) {
        FBitmap16 = Bitmap16;
        FBitmap18 = Bitmap18;
    }

    // Paints the size box where both bars meet, straight on the window: no panel covers it.
    void PaintSizeBox();
    // Repaints one arrow or thumb on the panel, not pressed.
    void RedrawScrollPart(TBarPosCode Code);
    // Draws one part on Canvas: R in window coordinates, moved by (-X, -Y); BarEnd is where
    // a thumb must end at the latest. The owner's OnDrawEvent, when set, draws instead.
    void DrawScrollPart(TCanvas* Canvas, TBarPosCode Code, TRect R, bool Downed, int X, int Y, int BarEnd,
                        bool Disable);

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    void Paint() override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;

private:
    // The size box, straight on the window.
    void DrawScrollPartOnWnd(TBarPosCode Code, const TRect& R);
    void PaintBar(int Bar, TBarPosCode Pressed);
    void TrackScrollButton(int Bar, TBarPosCode Code, int PartIndex, int ScrollCode);
    void TrackScrollThumb(int Bar, TBarPosCode Code);
    void RedrawTrackedBar(int Bar, TBarPosCode Code);
    void DrawDraggedThumb(int Bar, bool Downed, int Edge);

    HWND FWnd;
    bool FVert;
    TBitmap* FBitmap16 = nullptr;
    TBitmap* FBitmap18 = nullptr;
    TBarPosCode FCurrCode = bpcNone;
    bool FLeaved = false;
};

// The bar's rectangle in window coordinates: bar 0 horizontal, 1 vertical, 3 the size box;
// empty when the window lacks the bar.
TRect GetScrollBarRect(HWND Wnd, int Bar);
// True when the bar's range leaves nothing to scroll.
bool ScrollBarDisabled(HWND Wnd, int Bar);
// The bar's parts: first arrow, track, thumb, second arrow.
struct TScrollBarParts {
    TRect Part[4];
};
TScrollBarParts GetScrollBarParts(HWND Wnd, int Bar);
// The same with the arrows one pixel shorter towards the track, for hit tests.
TScrollBarParts GetScrollBarPartsEx(HWND Wnd, int Bar);
// Left <= x <= Right and Top <= y <= Bottom.
bool PointInRect(const TRect& R, TPoint P);
// The part under a point of the window (window coordinates); the size box is never returned.
TBarPosCode ScrollBarHitTest(HWND Wnd, TPoint P);

}  // namespace tarvex
