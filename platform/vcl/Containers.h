// Controls that hold other controls: the panel with its bevels, the page control whose tabs
// switch among its sheets, and the notebook that shows one of its pages without tabs.
#pragma once

#include <vector>

#include "Controls.h"

namespace tarvex {

enum TPanelBevel : uint8_t { bvNone, bvLowered, bvRaised, bvSpace };

class TCustomPanel : public TCustomControl {
public:
    explicit TCustomPanel(TComponent* AOwner);
    TPanelBevel GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TPanelBevel Value);
    TPanelBevel GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TPanelBevel Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);

protected:
    void Paint() override;
    void CMTextChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;

    TPanelBevel FBevelOuter = bvRaised;
    TPanelBevel FBevelInner = bvNone;
    TAlignment FAlignment = taCenter;
};

class TPanel : public TCustomPanel {
public:
    using TCustomPanel::TCustomPanel;
};

class TPageControl;

// One page of a page control; its caption is the tab's text.
class TTabSheet : public TCustomControl {
public:
    explicit TTabSheet(TComponent* AOwner);
    ~TTabSheet() override;
    TPageControl* GetPageControl() const { return FPageControl; }
    // Joins the page control as its last page (nil leaves it).
    void SetPageControl(TPageControl* Value);
    int GetPageIndex() const;

protected:
    void CMTextChanged(TMessage& Message) override;
    TPageControl* FPageControl = nullptr;
};

// Tabs along the top, the active sheet below them. A click on a tab shows its sheet; Ctrl+Tab
// and Ctrl+Shift+Tab turn to the next or previous sheet from anywhere inside the control, and
// the arrows do while the tabs have the focus.
class TPageControl : public TCustomControl {
public:
    explicit TPageControl(TComponent* AOwner);
    ~TPageControl() override;
    int GetPageCount() const { return static_cast<int>(FPages.size()); }
    TTabSheet* GetPage(int Index) const { return FPages.at(static_cast<size_t>(Index)); }
    TTabSheet* GetActivePage() const { return FActivePage; }
    void SetActivePage(TTabSheet* Page);
    int GetActivePageIndex() const;
    void SetActivePageIndex(int Index);
    // The place of a page among the pages; -1 when it is none of them.
    int IndexOfPage(const TTabSheet* Page) const;
    // A sheet joins as the last page, or leaves (TTabSheet::SetPageControl calls these).
    void InsertPage(TTabSheet* Page);
    void RemovePage(TTabSheet* Page);
    // The tab of a page in client coordinates.
    TRect TabRect(int Index);
    // The area the sheets take.
    TRect SheetRect();
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    // Turns to the next or previous page as the user does, wrapping at the ends; a focus inside
    // the old page moves to the first tab stop of the new one.
    void SelectNextPage(bool GoForward);

    TNotifyEvent OnChange;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(WORD& Key, TShiftState Shift) override;
    void CMDialogKey(TMessage& Message) override;
    void WMGetDlgCode(TWMGetDlgCode& Message) override;
    void PlacePages();
    int TabWidth(int Index);

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
};

// The pages of a notebook: plain containers of which the notebook shows one.
class TNotebook : public TCustomControl {
public:
    explicit TNotebook(TComponent* AOwner);
    // Adds a page with that name and answers it.
    TCustomControl* AddPage(const WideString& Name);
    int GetPageCount() const { return static_cast<int>(FPages.size()); }
    TCustomControl* GetPage(int Index) const { return FPages.at(static_cast<size_t>(Index)); }
    const WideString& GetPageName(int Index) const { return FNames.at(static_cast<size_t>(Index)); }
    int GetPageIndex() const { return FPageIndex; }
    void SetPageIndex(int Value);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    std::vector<TCustomControl*> FPages;
    std::vector<WideString> FNames;
    int FPageIndex = -1;
};

}  // namespace tarvex
