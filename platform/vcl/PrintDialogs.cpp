// The paper dialogs.
#include "PrintDialogs.h"

#include <cmath>
#include <cstring>

#include "../rtl/FloatText.h"
#include "../rtl/NumberText.h"
#include "../rtl/Strings.h"
#include "../user/GlobalMemory.h"
#include "DialogLayout.h"

namespace tarvex {

namespace {

// Pairs a paper source code, as stored in dmDefaultSource, with the text the source combo shows
// for it.
struct TBinName {
    int16_t Code;
    const char16_t* Name;
};
// Order matters twice: the form adds these to cbSource in this order, and GetMode uses the combo's
// index straight as an index into this table. The first entry is also the fallback for a source
// code not listed here.
constexpr TBinName Bins[] = {
    {DMBIN_AUTO, u"自动选择"}, {DMBIN_UPPER, u"上层纸盒"}, {DMBIN_LOWER, u"下层纸盒"}, {DMBIN_MANUAL, u"手动进纸"}};
constexpr int16_t CustomPaper = DMPAPER_USER;

// Builds a control through Place and sets its caption only when one is given, so combos and edits
// are left without one. T_ is the top coordinate; T is already the control's class.
template <class T>
T* Make(TComponent* Owner, TWinControl* Parent, int L, int T_, int W, int H, const WideString& Caption = {}) {
    T* c = Place<T>(Owner, Parent, L, T_, W, H);
    if (!Caption.empty()) c->SetCaption(Caption);
    return c;
}

// Hundredths of a millimetre as millimetres, one decimal at most.
WideString MmText(int Hundredths) { return FormatFloat(u"0.#", Hundredths / 100.0); }

}  // namespace

// One form serves both dialogs. A null Margins gives the plain printer settings; otherwise the
// form also gets a printer list and four margin edits. Device and Mode are kept as the starting
// state that GetDevice and GetMode fall back on.
TPaperForm::TPaperForm(TComponent* AOwner, const WideString& Device, const DEVMODEW& Mode, const TRect* Margins)
    : TForm(AOwner), FDevice(Device), FMode(Mode) {
    const bool setup = Margins != nullptr;
    if (setup) FMargins = *Margins;
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(360);
    SetClientHeight(setup ? 262 : 168);
    SetCaption(setup ? u"页面设置" : Device + u" 属性");
    int y = 10;
    if (setup) {
        Make<TLabel>(this, this, 12, y + 4, 50, 13, u"打印机");
        cbPrinter = Make<TComboBox>(this, this, 70, y, 278, 22);
        for (const TPrinterInfo& p : GetPrinterList()) cbPrinter->GetItems()->Add(p.Name);
        // If Device is not in the list nothing gets selected, and GetDevice then answers with the
        // original FDevice.
        cbPrinter->SetItemIndex(cbPrinter->GetItems()->IndexOf(Device));
        y += 32;
    }
    auto* paper = Make<TGroupBox>(this, this, 8, y, 344, 72, u"纸张");
    Make<TLabel>(paper, paper, 12, 22, 40, 13, u"大小");
    cbPaper = Make<TComboBox>(this, paper, 60, 18, 272, 22);
    // The object slot holds the paper code itself cast to a pointer, not a real object. GetMode
    // casts it back, so nothing may dereference or free it.
    for (const TPaperInfo& p : PaperTable()) cbPaper->GetItems()->AddObject(p.Name, reinterpret_cast<TObject*>(intptr_t(p.Code)));
    // The mode stores lengths in tenths of a millimetre, so a width of 2100 is shown as 210. The
    // entry exists only when the mode came in with a custom size, which is what lets GetMode keep
    // the old width and length for it.
    if (Mode.dmPaperSize == CustomPaper) {
        // A size of the program's own stays choosable as it came.
        cbPaper->GetItems()->AddObject(u"自定义 " + IntToStr(Mode.dmPaperWidth / 10) + u" × " +
                                           IntToStr(Mode.dmPaperLength / 10) + u" 毫米",
                                       reinterpret_cast<TObject*>(intptr_t(CustomPaper)));
    }
    for (int i = 0; i < cbPaper->GetItems()->GetCount(); ++i)
        if (intptr_t(cbPaper->GetItems()->GetObject(i)) == Mode.dmPaperSize) cbPaper->SetItemIndex(i);
    // A paper code missing from the list falls back to the first entry, and GetMode then returns
    // that paper.
    if (cbPaper->GetItemIndex() < 0) cbPaper->SetItemIndex(0);
    Make<TLabel>(paper, paper, 12, 48, 40, 13, u"来源");
    cbSource = Make<TComboBox>(this, paper, 60, 44, 272, 22);
    for (const TBinName& b : Bins) {
        cbSource->GetItems()->Add(b.Name);
        if (b.Code == Mode.dmDefaultSource) cbSource->SetItemIndex(cbSource->GetItems()->GetCount() - 1);
    }
    if (cbSource->GetItemIndex() < 0) cbSource->SetItemIndex(0);
    y += 80;
    auto* orientation = Make<TGroupBox>(this, this, 8, y, setup ? 120 : 344, 72, u"方向");
    rbPortrait = Make<TRadioButton>(this, orientation, 12, 20, 90, 17, u"纵向");
    rbLandscape = Make<TRadioButton>(this, orientation, 12, 44, 90, 17, u"横向");
    (Mode.dmOrientation == DMORIENT_LANDSCAPE ? rbLandscape : rbPortrait)->SetChecked(true);
    if (setup) {
        auto* margins = Make<TGroupBox>(this, this, 136, y, 216, 72, u"页边距(毫米)");
        auto edit = [&](int X, int Y, const char16_t* Caption, int Value) {
            Make<TLabel>(margins, margins, X, Y + 4, 16, 13, Caption);
            auto* e = Make<TEdit>(this, margins, X + 20, Y, 72, 21);
            e->SetText(MmText(Value));
            return e;
        };
        edtLeft = edit(10, 18, u"左", FMargins.Left);
        edtRight = edit(112, 18, u"右", FMargins.Right);
        edtTop = edit(10, 44, u"上", FMargins.Top);
        edtBottom = edit(112, 44, u"下", FMargins.Bottom);
    }
    y += 84;
    btnOK = Make<TButton>(this, this, 190, y, 75, 25, u"确定");
    btnOK->SetDefault(true);
    // ExecutePrinterSettings and PageSetupDlgW take over the choices only when ShowModal returns
    // this value.
    btnOK->SetModalResult(mrOk);
    btnCancel = Make<TButton>(this, this, 276, y, 75, 25, u"取消");
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    SetActiveControl(btnOK);
}

WideString TPaperForm::GetDevice() const {
    if (!cbPrinter || cbPrinter->GetItemIndex() < 0) return FDevice;
    return cbPrinter->GetItems()->Get(cbPrinter->GetItemIndex());
}

// Starts from the mode the form was given and overwrites just what the controls show, so settings
// without a control here are carried along.
DEVMODEW TPaperForm::GetMode() const {
    DEVMODEW m = FMode;
    const WideString device = GetDevice();
    if (device != FDevice) {
        // Another printer starts from its own defaults with the choices laid over them.
        DEVMODEW d;
        // If the other printer's defaults can't be had, the original mode stays the base.
        if (GetDefaultDevMode(device, d)) {
            MergeDevMode(d, m);
            m = d;
        }
    }
    // With nothing selected the index is -1; max turns it into 0, the first paper.
    const auto paper = int16_t(intptr_t(cbPaper->GetItems()->GetObject(std::max(cbPaper->GetItemIndex(), 0))));
    m.dmPaperSize = paper;
    int w = 0, l = 0;
    // Custom paper, or a code without a known size, keeps the width and length already in the
    // mode.
    if (paper != CustomPaper && PaperSizeOf(paper, w, l)) {
        m.dmPaperWidth = int16_t(w);
        m.dmPaperLength = int16_t(l);
    }
    m.dmDefaultSource = Bins[std::max(cbSource->GetItemIndex(), 0)].Code;
    m.dmOrientation = rbLandscape->GetChecked() ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    // dmFields tells a driver which members are valid; without these bits the values set above
    // could be ignored.
    m.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_DEFAULTSOURCE | DM_ORIENTATION;
    return m;
}

TRect TPaperForm::GetMargins() const {
    TRect r = FMargins;
    // A text that is no length of paper keeps the margin it came with.
    auto take = [](TEdit* E, int& Value) {
        double mm = 0;
        // Accepts 0 up to but not including 1000 mm and stores hundredths: "25.4" becomes 2540.
        // The null test covers a form built without margin edits.
        if (E && TryStrToFloat(Trim(E->GetText()), mm) && mm >= 0 && mm < 1000) Value = int(std::lround(mm * 100));
    };
    take(edtLeft, r.Left);
    take(edtTop, r.Top);
    take(edtRight, r.Right);
    take(edtBottom, r.Bottom);
    return r;
}

// Mode is written only after OK; on cancel it stays as it was and the result is false.
bool ExecutePrinterSettings(HWND, const WideString& Device, DEVMODEW& Mode) {
    TPaperForm form(nullptr, Device, Mode, nullptr);
    if (form.ShowModal() != mrOk) return false;
    Mode = form.GetMode();
    return true;
}

// Splits a DEVNAMES block into its three strings. All three are cleared first, so a block that
// can't be locked or is too small for the header leaves them empty.
void ReadDevNames(HGLOBAL Names, WideString& Driver, WideString& Device, WideString& Port) {
    Driver.clear();
    Device.clear();
    Port.clear();
    const size_t size = GlobalSize(Names);
    const auto* base = static_cast<const char16_t*>(GlobalLock(Names));
    if (!base) return;
    const auto* n = reinterpret_cast<const DEVNAMES*>(base);
    const size_t chars = size / sizeof(char16_t);
    auto text = [&](uint16_t Offset) {
        WideString s;
        // Offsets count characters from the start of the block, not bytes. The bound ends a string
        // at the block's end even when its zero is missing.
        for (size_t i = Offset; i < chars && base[i]; ++i) s += base[i];
        return s;
    };
    if (size >= sizeof(DEVNAMES)) {
        Driver = text(n->wDriverOffset);
        Device = text(n->wDeviceOffset);
        Port = text(n->wOutputOffset);
    }
    GlobalUnlock(Names);
}

// Shows the form for the caller's printer, or the default one, and fills Data only after OK. A
// wrong structure size, no usable printer or a cancel returns FALSE with Data untouched.
BOOL PageSetupDlgW(PAGESETUPDLGW* Data) {
    if (!Data || Data->lStructSize != sizeof(PAGESETUPDLGW)) return FALSE;
    DEVMODEW mode;
    WideString device;
    bool have = false;
    if (Data->hDevMode && GlobalSize(Data->hDevMode) >= sizeof(DEVMODEW)) {
        if (const auto* m = static_cast<const DEVMODEW*>(GlobalLock(Data->hDevMode))) {
            mode = *m;
            GlobalUnlock(Data->hDevMode);
            device = WideString(mode.dmDeviceName, std::char_traits<char16_t>::length(mode.dmDeviceName));
            TPrinterInfo info;
            have = FindPrinter(device, info);
        }
    }
    // A mode that is absent, too small or names an unknown printer is dropped whole, and the
    // default printer's own mode takes its place.
    if (!have) {
        const std::vector<TPrinterInfo> list = GetPrinterList();
        const int d = GetDefaultPrinterIndex();
        if (d < 0 || !GetDefaultDevMode(list[size_t(d)].Name, mode)) return FALSE;
        device = list[size_t(d)].Name;
    }
    // Margins come and go in the caller's unit; the form works in hundredths of a millimetre.
    const double unit = (Data->Flags & PSD_INTHOUSANDTHSOFINCHES) ? 2.54 : 1.0;
    // Without PSD_MARGINS the edits start at zero, and what is typed there is not handed back.
    TRect margins{};
    if (Data->Flags & PSD_MARGINS) {
        // In thousandths of an inch, 1000 becomes 1000 * 2.54 = 2540, that is 25.4 mm; the way
        // back divides by the same unit.
        margins = {int(std::lround(Data->rtMargin.Left * unit)), int(std::lround(Data->rtMargin.Top * unit)),
                   int(std::lround(Data->rtMargin.Right * unit)), int(std::lround(Data->rtMargin.Bottom * unit))};
    }
    TPaperForm form(nullptr, device, mode, &margins);
    if (form.ShowModal() != mrOk) return FALSE;
    const DEVMODEW chosen = form.GetMode();
    device = form.GetDevice();
    TPrinterInfo info;
    FindPrinter(device, info);
    Data->hDevMode = GlobalAllocCopy(&chosen, sizeof chosen);
    // The names block: the header, then driver, device and port, each ending in a zero.
    std::u16string block(sizeof(DEVNAMES) / sizeof(char16_t), u'\0');
    DEVNAMES n{};
    // Offsets are in characters and taken just before each string is appended. The header's four
    // 16-bit members fill 4 characters, so the driver starts at 4; an 8-letter driver name and its
    // zero would put the device at 13.
    n.wDriverOffset = uint16_t(block.size());
    block += info.Driver + u'\0';
    n.wDeviceOffset = uint16_t(block.size());
    block += info.Name + u'\0';
    n.wOutputOffset = uint16_t(block.size());
    block += info.Port + u'\0';
    // The header goes in last, over the zeros reserved for it, because its offsets are known only
    // once the strings are in place.
    std::memcpy(block.data(), &n, sizeof n);
    Data->hDevNames = GlobalAllocCopy(block.data(), block.size() * sizeof(char16_t));
    const TRect chosenMargins = form.GetMargins();
    if (Data->Flags & PSD_MARGINS)
        Data->rtMargin = {int(std::lround(chosenMargins.Left / unit)), int(std::lround(chosenMargins.Top / unit)),
                          int(std::lround(chosenMargins.Right / unit)), int(std::lround(chosenMargins.Bottom / unit))};
    const bool landscape = chosen.dmOrientation == DMORIENT_LANDSCAPE;
    const int w = chosen.dmPaperWidth * 10, l = chosen.dmPaperLength * 10;  // hundredths of mm
    // The mode keeps width and length as for portrait, so landscape swaps them here. A 2100 by
    // 2970 sheet is 21000 by 29700 hundredths of a millimetre, reported as 29700 by 21000 in
    // landscape, or 11693 by 8268 in thousandths of an inch.
    Data->ptPaperSize = {int(std::lround((landscape ? l : w) / unit)), int(std::lround((landscape ? w : l) / unit))};
    return TRUE;
}

}  // namespace tarvex
