// Combo boxes with a flat look: a two-pixel button-face frame around a window-coloured ring
// and a narrow button, drawn sunken and raised while the mouse is over the control, it has
// the focus or its list is down (the button pressed while the list is down). The list drops
// with a raised edge, at most DropDownCount items high, and opens upward two pixels higher
// when it would leave the screen. The font combo lists the installed font families with a
// mark before the TrueType ones.
#pragma once

#include <memory>

#include "../platform/vcl/Graphics.h"
#include "../platform/vcl/StdCtrls.h"

namespace tarvex {

class TRyxFlatCustomComboBox : public TComboBox {
public:
    explicit TRyxFlatCustomComboBox(TComponent* AOwner);
    ~TRyxFlatCustomComboBox() override;
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // The look is hot: mouse over, focus or list down.
    bool GetSolidBorder();
    // The list's height for the items it shows (DropDownCount at most).
    int GetListHeight();
    bool GetMouseInControl() const { return msMouseInControl; }
    bool GetUpDropdown() const { return FUpDropdown; }
    int GetButtonWidth() const { return FButtonWidth; }
    HWND GetListHandle() const { return FListHandle; }
    // The text height of Font on the screen.
    int GetFontHeight();

protected:
    void CreateParams(TCreateParams& Params) override;
    void Dispatch(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    // Fills R before the text when room is kept for a picture (EditOffset).
    virtual void DrawImage(HDC DC, int Index, TRect R);
    void PaintBorder(HDC DC, bool Hot);
    // 0 flat, 1 raised, 2 pressed.
    void PaintButton(HDC DC, int State);
    void PaintButtonGlyph(HDC DC, int X, int Y);
    void PaintDisabled(HDC DC);
    // The whole look on DC (window coordinates).
    void PaintFlat(HDC DC);
    void RepaintFlat();

    bool FUpDropdown = false;
    int FButtonWidth = 11;
    bool msMouseInControl = false;
    HWND FListHandle = nullptr;
    WNDPROC FDefListProc = nullptr;
    bool FReadOnly = false;
    int FEditOffset = 0;

private:
    static LRESULT ListWndProc(HWND Wnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    void HookList(HWND List);
};

class TRyxFlatComboBox : public TRyxFlatCustomComboBox {
public:
    explicit TRyxFlatComboBox(TComponent* AOwner) : TRyxFlatCustomComboBox(AOwner) {}
};

// Each item's object holds the font type bits of the family (TRUETYPE_FONTTYPE 4), with
// 0x100 for a family that is no symbol font. OnClick does not fire while the list is filled.
class TRyxFlatFontComboBox : public TRyxFlatCustomComboBox {
public:
    explicit TRyxFlatFontComboBox(TComponent* AOwner);
    ~TRyxFlatFontComboBox() override;
    // The families of the screen (and the printer's), sorted, each once; filled on creation
    // and again when the window is made.
    virtual void PopulateList();
    // Fills the list anew, keeping the text when it is still a family, else the first.
    void Reset();
    void Click() override;
    TBitmap* GetTrueTypeBitmap() const { return FTrueTypeBMP.get(); }

    TNotifyEvent OnClick;

protected:
    void CreateWnd() override;
    void Loaded() override;
    void CMFontChanged(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void DrawImage(HDC DC, int Index, TRect R) override;

private:
    void Init();
    std::unique_ptr<TBitmap> FTrueTypeBMP;
    bool FUpdate = false;
};

}  // namespace tarvex
