// The windows of an object active in place: the view over its site that shows the content,
// and the tool bar of the class, put into the border space its frame gives or, when the
// frame has none, along the top of the view.
#pragma once

#include <functional>
#include <vector>

#include "OleInPlace.h"
#include "../vcl/Controls.h"

namespace tarvex {

// A button of an object's tool bar: its caption, whether it shows pressed, what it does.
struct TOleTool {
    WideString Caption;
    std::function<bool()> Down;
    std::function<void()> Run;
};

constexpr int OleToolBarHeight = 20;

class TOleToolBar : public TCustomControl {
public:
    TOleToolBar(std::vector<TOleTool> Tools);
    // The button under a client point, -1 for none.
    int ToolAt(TPoint P);
    TRect ToolRect(int Index);

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    std::vector<TOleTool> FTools;
};

// The view: draws the content through Draw, hands Esc and the loss of focus to the object.
class TOleInPlaceView : public TCustomControl {
public:
    explicit TOleInPlaceView(std::function<void(HDC DC, const RECT& R)> Draw);
    // Called once the focus has gone to a window outside the view (a click elsewhere).
    std::function<void()> OnLeave;
    // Esc pressed in the view.
    std::function<void()> OnEscape;
    // The content's rectangle: the client area below a tool bar inside the view.
    TRect ContentRect();
    // How much of the site is cut off at each side (Left, Top, Right, Bottom widths) where
    // its window shows only part of it: the content is drawn as the whole site would be.
    void SetCutEdges(const TRect& Edges);

protected:
    void Paint() override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;
    void WMKillFocus(TWMKillFocus& Message) override;
    void WndProc(TMessage& Message) override;

private:
    std::function<void(HDC, const RECT&)> FDraw;
    TRect FCut{};
};

}  // namespace tarvex
