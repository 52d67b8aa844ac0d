/*
 * Builds the floating inspector window and routes its keyboard and wheel input to the inspector on
 * the shown page. The constructor works from the outside in, panel, pages, sheets and then
 * inspectors, because each is parented to the one before. The window's bounds travel through one
 * registry key: Localize reads them at each show, and SaveLayout writes them on close and again on
 * destruction. FParentHandle serves both as the owner window in CreateParams and as the window
 * that F4 activates.
 */
#include "PropertyWindow.h"

#include <algorithm>

#include "../cells/RyxConsts.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Registry.h"
#include "../platform/user/WindowStyles.h"

namespace tarvex {

namespace {

constexpr const char16_t* kLayoutKey = u"SOFTWARE\\Tarvex";

// The sheet is owned by the owner of Pages, here the form, which therefore frees it. The order of
// the calls gives the order of the tabs.
TTabSheet* AddSheet(TPageControl* Pages, const char16_t* Caption) {
    auto* sheet = new TTabSheet(Pages->GetOwner());
    sheet->SetPageControl(Pages);
    sheet->SetCaption(Caption);
    return sheet;
}

TInspector* AddInspector(TComponent* Owner, TTabSheet* Sheet) {
    auto* i = new TInspector(Owner);
    i->SetParent(Sheet);
    i->SetAlign(alClient);
    return i;
}

}  // namespace

// FParentHandle is set before the body runs because CreateParams reads it as soon as the window
// handle is created.
TfrmInspForm::TfrmInspForm(TComponent* AOwner, HWND ParentHandle) : TForm(AOwner), FParentHandle(ParentHandle) {
    SetVisible(false);
    SetBounds(492, 137, 223, 390);
    SetBorderStyle(bsSizeToolWin);
    SetCaption(u"frmInspForm");
    SetColor(clBtnFace);
    pnlClient = new TPanel(this);
    pnlClient->SetParent(this);
    pnlClient->SetAlign(alClient);
    pnlClient->SetBevelOuter(bvNone);
    pnlClient->OnResize = [this](TObject* Sender) { FormResize(Sender); };
    PageControl1 = new TPageControl(this);
    PageControl1->SetParent(pnlClient);
    PageControl1->SetBounds(-3, 32, 221, 324);
    TabCell = AddSheet(PageControl1, u"Cell");
    TabColumn = AddSheet(PageControl1, u"Column");
    TabGrid = AddSheet(PageControl1, u"Grid");
    TabReport = AddSheet(PageControl1, u"Report");
    cbbObject = new TComboBox(this);
    cbbObject->SetParent(pnlClient);
    cbbObject->SetBounds(1, 7, 213, 21);
    cbbObject->SetStyle(csDropDownList);
    cbbObject->SetItemHeight(13);

    FGridInspector = AddInspector(this, TabGrid);
    FCellInspector = AddInspector(this, TabCell);
    FColumnInspector = AddInspector(this, TabColumn);
    FReportInspector = AddInspector(this, TabReport);
    PageControl1->SetActivePage(TabCell);

    GetFont()->SetName(SInspectorFormFontName());
    GetFont()->SetSize(StrToIntDef(SInspectorFormFontSize(), 8));
    GetFont()->SetCharset(GetFont()->GetName() == u"宋体" ? 134 : 1);

    // F4 goes back to the design, as F4 there came here.
    SetKeyPreview(true);
    // With KeyPreview on, the form sees F4 before the focused control does, and zeroing Key keeps
    // it from going further. F4 with Shift, Ctrl or Alt passes through. The inspector is
    // deactivated first, while this window is still the active one.
    OnKeyDown = [this](TObject*, WORD& Key, TShiftState Shift) {
        if (Key != VK_F4 || !Shift.Empty() || !FParentHandle) return;
        Key = 0;
        ActiveInspector()->Deactivate();
        SetActiveWindow(FParentHandle);
    };
    OnShow = [this](TObject*) { Localize(); };
    OnResize = [this](TObject* Sender) { FormResize(Sender); };
    // caHide keeps the form object alive, so it can be shown again.
    OnClose = [this](TObject*, TCloseAction& Action) {
        SaveLayout();
        Action = caHide;
    };
    // Switching to the designer never loses what is being typed.
    OnDeactivate = [this](TObject*) { ActiveInspector()->Deactivate(); };
    OnMouseWheelDown = [this](TObject*, TShiftState, TPoint, bool& Handled) { FormWheel(true, Handled); };
    OnMouseWheelUp = [this](TObject*, TShiftState, TPoint, bool& Handled) { FormWheel(false, Handled); };
}

TfrmInspForm::~TfrmInspForm() { SaveLayout(); }

void TfrmInspForm::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    // Set after the base call, which fills Params and would otherwise overwrite it.
    Params.WndParent = FParentHandle;
}

// Hiding takes the base path. Showing bypasses it, so DoShow has to be called here: it fires
// OnShow, and through it Localize, before the window appears, which then comes up already in its
// stored place.
void TfrmInspForm::CMShowingChanged(TMessage& Message) {
    if (!GetShowing()) return TForm::CMShowingChanged(Message);
    DoShow();
    ShowWindow(GetHandle(), SW_SHOWNOACTIVATE);
}

void TfrmInspForm::TakeKeyboard() {
    if (!GetVisible()) return;
    SetActiveWindow(GetHandle());
    TInspector* i = ActiveInspector();
    // With no row chosen there is no value to edit, so the first row is taken. An empty inspector
    // stays without a choice and gets the focus itself below.
    if (i->GetItemIndex() < 0 && i->GetCount() > 0) i->SetItemIndex(0);
    if (TEditex* value = i->GetEdit(); value->GetVisible() && value->CanFocus()) value->SetFocus();
    else if (i->CanFocus()) i->SetFocus();
}

TInspector* TfrmInspForm::ActiveInspector() const {
    TTabSheet* page = PageControl1->GetActivePage();
    if (page == TabCell) return FCellInspector;
    if (page == TabGrid) return FGridInspector;
    if (page == TabColumn) return FColumnInspector;
    return FReportInspector;
}

// Example: a panel 215 wide and 360 high gives pages 219 wide and 360 + 2 - 32 = 330 high, ending
// at 362.
void TfrmInspForm::FormResize(TObject*) {
    // The pages reach two pixels past the panel's bottom edge and follow its width.
    PageControl1->SetBounds(PageControl1->GetLeft(), PageControl1->GetTop(), pnlClient->GetWidth() + 4,
                            pnlClient->GetHeight() + 2 - PageControl1->GetTop());
    cbbObject->SetWidth(std::max(10, pnlClient->GetWidth() - 3));
}

void TfrmInspForm::FormWheel(bool Down, bool& Handled) {
    ActiveInspector()->Perform(WM_VSCROLL, Down ? SB_LINEDOWN : SB_LINEUP, 0);
    Handled = true;
}

void TfrmInspForm::SaveLayout() {
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        // The true argument creates the key when it does not exist yet.
        if (!reg.OpenKey(kLayoutKey, true)) return;
        reg.WriteInteger(u"Left", GetLeft());
        reg.WriteInteger(u"Top", GetTop());
        reg.WriteInteger(u"Width", GetWidth());
        reg.WriteInteger(u"Height", GetHeight());
        reg.CloseKey();
    } catch (const Exception&) {
        // A store that cannot be written keeps no layout; nothing to tell the user.
    }
}

void TfrmInspForm::Localize() {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Without a stored key the window keeps its current bounds.
    if (!reg.OpenKeyReadOnly(kLayoutKey)) return;
    // The type is checked before reading, so a value of another type counts as missing instead of
    // raising an error.
    auto read = [&reg](const char16_t* Name, int Current) {
        return reg.ValueExists(Name) && reg.GetDataType(Name) == rdInteger ? reg.ReadInteger(Name) : Current;
    };
    const int sw = Screen()->GetWidth(), sh = Screen()->GetHeight();
    int left = read(u"Left", GetLeft()), top = read(u"Top", GetTop());
    // The inner max keeps the upper limit from falling below 100, since std::clamp needs ordered
    // limits. On a screen 1920 wide, a stored 3000 becomes 1920 and a stored 40 becomes 100.
    const int width = std::clamp(read(u"Width", GetWidth()), 100, std::max(100, sw));
    const int height = std::clamp(read(u"Height", GetHeight()), 100, std::max(100, sh));
    // A position too near the right or bottom edge, or negative, is replaced rather than clamped.
    // On a 1920 by 1080 screen, left 1910 stays but 1911 becomes 10, and top 1060 stays but 1061
    // becomes 30.
    if (left < 0 || left > sw - 10) left = 10;
    if (top < 0 || top > sh - 20) top = 30;
    reg.CloseKey();
    SetBounds(left, top, width, height);
}

}  // namespace tarvex
