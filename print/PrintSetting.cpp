/*
 * Lets the user pick a printer and job options, and asks for an output file when the printer needs
 * one. The constructor draws the pictures into bitmaps, lays out the controls and remembers which
 * printer is current. A pick in the printer list goes straight to the shared printer object, and
 * hiding the dialog without OK selects the remembered printer again. Page range, copies and
 * collation are only held in the controls here. Owner drawing later copies the prepared bitmaps,
 * with their background colours as transparency keys.
 */
#include "PrintSetting.h"

#include <cstring>
#include <filesystem>

#include "../cells/RyxConsts.h"
#include "../platform/gdi/Printers.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/GlobalMemory.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Dialogs.h"
#include "../platform/vcl/DialogLayout.h"
#include "../platform/vcl/Printers.h"
#include "PrintUnits.h"
#include "PrnProgressForm.h"

namespace tarvex {

namespace {

// Each colour is both the background a picture is drawn on and the key BrushCopy replaces when
// painting it, so drawing and painting must use the same constant.
constexpr TColor IconBack = TColor(0x008080), PictureBack = TColor(0xC0C0C0);

// One sheet of paper with its page number, lying at (X, Y).
void Sheet(TCanvas* C, int X, int Y, int W, int H, int Page) {
    C->GetPen()->SetColor(clBlack);
    C->GetBrush()->SetColor(clWhite);
    C->Rectangle(X, Y, X + W, Y + H);
    // With a clear brush the page number is drawn without a background box of its own.
    C->GetBrush()->SetStyle(bsClear);
    C->GetFont()->SetColor(clBlack);
    // A negative height asks for the character height, here 11 pixels, without the font's internal
    // leading.
    C->GetFont()->SetHeight(-11);
    const WideString t = IntToStr(Page);
    // The number sits in the lower right corner: on a 22 x 29 sheet at (0, 0) its right edge is at
    // 19 and its bottom at 27.
    C->TextOut(X + W - 3 - C->TextWidth(t), Y + H - 2 - C->TextHeight(t), t);
    // Solid again, so that the next sheet covers the parts of the sheets it overlaps.
    C->GetBrush()->SetStyle(bsSolid);
}

constexpr char16_t PrintToFileTitle[] = u"打印到文件";

}  // namespace

// True means the job may go on, whether or not a question was asked; only a cancelled dialog gives
// false. An output file already set on the printer is kept and skips the question.
bool AskPrintFile(TComponent* Owner, const WideString& Title, const WideString& Folder) {
    if (!PrinterInstalled()) return true;
    TPrinter* p = Printer();
    if (!p->GetOutputFile().empty()) return true;
    WideString device, driver, port;
    HGLOBAL mode = nullptr;
    p->GetPrinter(device, driver, port, mode);
    // A printer that writes into the program's working folder (none was chosen for it)
    // offers Folder instead.
    std::error_code ec;
    // An empty port is compared as ".", the current folder, so it counts as the working folder.
    // The error_code overload returns false for a port that is no existing path instead of
    // throwing.
    const bool working = !Folder.empty() && std::filesystem::equivalent(WideToUtf8(port.empty() ? WideString(u".") : port),
                                                                        std::filesystem::current_path(ec), ec);
    const std::string proposed = DocumentFileName(device, Title, working ? Folder : WideString());
    if (proposed.empty()) return true;
    // This call sets ec anew, so the test of ec below concerns only this conversion and not the
    // folder comparison above.
    const std::filesystem::path where = std::filesystem::absolute(proposed, ec);
    // The driver name decides filter and extension together; any name other than PostScript gets
    // PDF.
    const bool ps = driver == u"PostScript";
    TSaveDialog dialog(Owner);
    dialog.SetTitle(PrintToFileTitle);
    dialog.SetFilter(ps ? u"PostScript (*.ps)|*.ps" : u"PDF (*.pdf)|*.pdf");
    dialog.SetDefaultExt(ps ? u"ps" : u"pdf");
    dialog.SetInitialDir(Utf8ToWide(where.parent_path().string()));
    // If no absolute path could be formed, where is empty and the proposed name is shown as it
    // stands.
    dialog.SetFileName(Utf8ToWide((ec ? std::filesystem::path(proposed) : where).string()));
    dialog.SetOptions(dialog.GetOptions().Include(ofOverwritePrompt).Include(ofPathMustExist));
    if (!dialog.Execute()) return false;
    // Set only after confirmation; a cancelled dialog leaves the output file empty, and the next
    // call asks again.
    p->SetOutputFile(dialog.GetFileName());
    return true;
}

// The 18 x 16 size is repeated in CB1DrawItem's source rectangle and must change with it. The body
// is painted after the paper, so it covers the paper's lower edge at row 7.
void DrawPrinterIcon(TBitmap* Bitmap) {
    Bitmap->SetSize(18, 16);
    TCanvas* c = Bitmap->GetCanvas();
    c->GetBrush()->SetColor(IconBack);
    c->FillRect(Rect(0, 0, 18, 16));
    c->GetPen()->SetColor(clBlack);
    // The paper coming out of the top, the grey body, a green lamp.
    c->GetBrush()->SetColor(clWhite);
    c->Rectangle(5, 1, 13, 8);
    c->GetBrush()->SetColor(TColor(0xC0C0C0));
    c->Rectangle(1, 7, 17, 14);
    c->GetBrush()->SetColor(TColor(0x808080));
    c->FillRect(Rect(2, 12, 16, 13));
    c->GetBrush()->SetColor(TColor(0x00C000));
    c->FillRect(Rect(13, 9, 15, 11));
}

// Collated: two sets of pages 1-2-3 fanned out; not collated: the pages in pairs 1-1, 2-2, 3-3.
void DrawCollatePicture(TBitmap* Bitmap, bool Collated) {
    // The sizes leave room for the outermost sheet: collated it ends at 38 + 12 + 22 = 72 across
    // and 16 + 29 = 45 down, uncollated at 60 + 6 + 22 = 88 and 8 + 29 = 37. PB1Paint repeats
    // these sizes.
    const int w = Collated ? 74 : 92, h = Collated ? 53 : 40;
    Bitmap->SetSize(w, h);
    TCanvas* c = Bitmap->GetCanvas();
    c->GetBrush()->SetColor(PictureBack);
    c->FillRect(Rect(0, 0, w, h));
    if (Collated) {
        // Pages go from 3 down to 1, so that page 1 ends up on top of its fan; the second set
        // starts 38 pixels to the right.
        for (int set = 0; set < 2; ++set)
            for (int page = 3; page >= 1; --page) Sheet(c, set * 38 + (page - 1) * 6, (page - 1) * 8, 22, 29, page);
    } else {
        // Copy 1 lies 6 right and 8 down and is drawn first, so copy 0 covers it.
        for (int page = 3; page >= 1; --page)
            for (int copy = 1; copy >= 0; --copy) Sheet(c, (page - 1) * 30 + copy * 6, copy * 8, 22, 29, page);
    }
}

TfrmPrintSetting::TfrmPrintSetting(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(485);
    SetClientHeight(234);
    SetCaption(SPrintCaption());
    SetPrintFormFont(GetFont(), SPrintFormFontName(), SPrintFormFontSize());

    Image1 = std::make_unique<TBitmap>();
    DrawPrinterIcon(Image1.get());
    CollateImg = std::make_unique<TBitmap>();
    DrawCollatePicture(CollateImg.get(), true);
    NonCollateImg = std::make_unique<TBitmap>();
    DrawCollatePicture(NonCollateImg.get(), false);

    GroupBox1 = Place<TGroupBox>(this, this, 8, 4, 469, 60);
    GroupBox1->SetCaption(SPrinter());
    Label4 = Place<TLabel>(this, GroupBox1, 14, 27, 40, 13);
    Label4->SetCaption(SName());
    CB1 = Place<TComboBox>(this, GroupBox1, 60, 23, 296, 22);
    CB1->SetStyle(csOwnerDrawFixed);
    // The row height equals the icon's height of 16.
    CB1->SetItemHeight(16);
    CB1->OnDrawItem = [this](TWinControl* C, int I, TRect R, TOwnerDrawState S) { CB1DrawItem(C, I, R, S); };
    // The pick takes effect at once, not on OK; DoHide is what undoes it.
    CB1->OnClick = [this](TObject*) { SetPrinter(CB1->GetItemIndex()); };
    PropButton = Place<TButton>(this, GroupBox1, 368, 21, 87, 25);
    PropButton->SetCaption(SPrinterProperty());
    PropButton->OnClick = [this](TObject*) { PropertiesDlg(); };

    GroupBox2 = Place<TGroupBox>(this, this, 8, 72, 236, 120);
    GroupBox2->SetCaption(SPages());
    RB1 = Place<TRadioButton>(this, GroupBox2, 14, 20, 120, 17);
    RB1->SetCaption(SAllPage());
    RB1->SetChecked(true);
    RB2 = Place<TRadioButton>(this, GroupBox2, 14, 42, 120, 17);
    RB2->SetCaption(SCurrentPage());
    RB3 = Place<TRadioButton>(this, GroupBox2, 14, 64, 60, 17);
    RB3->SetCaption(SNumbers());
    // FCreating holds the focus change back until DoShow, because a form that is not yet shown
    // cannot take the focus.
    RB3->OnClick = [this](TObject*) {
        if (!FCreating && E2->CanFocus()) E2->SetFocus();
    };
    E2 = Place<TEdit>(this, GroupBox2, 76, 62, 146, 21);
    // The reverse of RB3's click: going into the page list also selects the option it belongs to.
    E2->OnEnter = [this](TObject*) { RB3->SetChecked(true); };
    Label2 = Place<TLabel>(this, GroupBox2, 14, 88, 210, 28);
    Label2->SetAutoSize(false);
    Label2->SetWordWrap(true);
    Label2->SetCaption(SNumbersExample());

    GroupBox3 = Place<TGroupBox>(this, this, 252, 72, 225, 120);
    GroupBox3->SetCaption(SCopies());
    Label1 = Place<TLabel>(this, GroupBox3, 12, 24, 70, 13);
    Label1->SetCaption(SNumberOfCopies());
    E1 = Place<TEdit>(this, GroupBox3, 90, 20, 44, 21);
    E1->SetText(u"1");
    UpDown1 = Place<TUpDown>(this, GroupBox3, 134, 20, 16, 21);
    UpDown1->SetMin(1);
    UpDown1->SetMax(9999);
    UpDown1->SetPosition(1);
    UpDown1->SetWrap(false);
    // Without separators 1234 appears in E1 as plain digits, not as 1,234.
    UpDown1->SetThousands(false);
    UpDown1->SetAssociate(E1);
    PB1 = Place<TPaintBox>(this, GroupBox3, 10, 52, 92, 56);
    PB1->OnPaint = [this](TObject* Sender) { PB1Paint(Sender); };
    CollateCB = Place<TCheckBox>(this, GroupBox3, 120, 78, 16, 17);
    CollateCB->SetChecked(true);
    CollateCB->OnClick = [this](TObject*) { PB1->Invalidate(); };
    Label3 = Place<TLabel>(this, GroupBox3, 138, 80, 60, 13);
    Label3->SetCaption(SCollate());
    Label3->OnClick = [this](TObject*) { CollateCB->SetChecked(!CollateCB->GetChecked()); };
    // The second press of a quick pair arrives as a double click, so without this line two fast
    // clicks would toggle the box only once.
    Label3->OnDblClick = Label3->OnClick;

    Label5 = Place<TLabel>(this, this, 10, 206, 40, 13);
    Label5->SetCaption(SPrint());
    // Placed from the label's width after its caption is set: a label 40 wide puts the list at 10
    // + 40 + 11 = 61.
    CB2 = Place<TComboBox>(this, this, Label5->GetLeft() + Label5->GetWidth() + 11, 202, 110, 22);
    // The order fixes the item index: 0 for all pages, 1 for odd, 2 for even.
    for (const WideString& s : {SPrintAllPages(), SPrintOddPages(), SPrintEvenPages()}) CB2->GetItems()->Add(s);
    CB2->SetItemIndex(0);
    Button1 = Place<TButton>(this, this, 314, 200, 75, 25);
    Button1->SetCaption(SOK());
    Button1->SetDefault(true);
    Button1->SetModalResult(mrOk);
    Button2 = Place<TButton>(this, this, 400, 200, 75, 25);
    Button2->SetCaption(SCancel());
    Button2->SetCancel(true);
    Button2->SetModalResult(mrCancel);

    // Without a printer the list stays empty and OldIndex stays -1, which DoHide takes as nothing
    // to restore.
    if (PrinterInstalled()) {
        TPrinter* p = Printer();
        CB1->GetItems()->Assign(p->GetPrinters());
        OldIndex = p->GetPrinterIndex();
        CB1->SetItemIndex(OldIndex);
    }
    SetActiveControl(Button1);
}

TfrmPrintSetting::~TfrmPrintSetting() = default;

void TfrmPrintSetting::SetPrinter(int Index) {
    if (Index < 0 || !PrinterInstalled()) return;
    TPrinter* p = Printer();
    // The index goes first, so that GetPrinter below returns the names of the new printer. Handing
    // these back with a null mode drops any earlier device mode.
    p->SetPrinterIndex(Index);
    WideString device, driver, port;
    HGLOBAL mode = nullptr;
    p->GetPrinter(device, driver, port, mode);
    p->SetPrinter(device, driver, port, nullptr);  // from the printer's defaults
}

void TfrmPrintSetting::PropertiesDlg() {
    if (!PrinterInstalled()) return;
    TPrinter* p = Printer();
    WideString device, driver, port;
    HGLOBAL mode = nullptr;
    p->GetPrinter(device, driver, port, mode);
    // The driver edits a copy; the printer takes the copy over only when the user confirms.
    HGLOBAL copy = nullptr;
    DEVMODEW* work = nullptr;
    if (mode) {
        // The size comes from the memory block, not from sizeof, because drivers keep private data
        // behind the public DEVMODEW part.
        const size_t size = GlobalSize(mode);
        copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
        work = static_cast<DEVMODEW*>(GlobalLock(copy));
        if (const void* from = GlobalLock(mode)) {
            std::memcpy(work, from, size);
            GlobalUnlock(mode);
        }
    }
    // Stays -1 when the printer cannot be opened, so the copy is then freed as after a cancel.
    LONG result = -1;
    HPRINTER printer = nullptr;
    if (OpenPrinterW(device.c_str(), &printer, nullptr)) {
        HWND owner = Application()->GetHandle();
        // The same buffer is input and output, so the dialog opens with the current settings and
        // writes the edited ones over them. Without a device mode it is only shown, and its result
        // is not kept.
        result = DocumentPropertiesW(owner, printer, device.c_str(), work, work,
                                     work ? DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER : DM_IN_PROMPT);
        ClosePrinter(printer);
    }
    if (!copy) return;
    GlobalUnlock(copy);
    // 1 is IDOK. From here the copy has exactly one owner: the printer after a confirmation,
    // otherwise this method, which frees it.
    if (result == 1) p->SetPrinter(device, driver, port, copy);
    else GlobalFree(copy);
}

void TfrmPrintSetting::DoShow() {
    FCreating = false;
    TForm::DoShow();
}

// The dialog goes: unless confirmed, the printer chosen before it is current again.
void TfrmPrintSetting::DoHide() {
    // The index is compared first because SetPrinter also replaces the device mode with the
    // printer's defaults; an unchanged printer must not lose its settings that way.
    if (FModalResult != mrOk && OldIndex >= 0 && PrinterInstalled() && Printer()->GetPrinterIndex() != OldIndex)
        SetPrinter(OldIndex);
    TForm::DoHide();
}

void TfrmPrintSetting::CB1DrawItem(TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
    TCanvas* c = CB1->GetCanvas();
    c->FillRect(Rect);
    // The parameter Rect hides the function of the same name, hence the qualified call.
    const TRect icon = tarvex::Rect(Rect.Left + 2, Rect.Top, Rect.Left + 20, Rect.Top + 16);
    // Background pixels of the icon take the canvas's brush colour, so this has to come before the
    // brush is made clear for the text.
    c->BrushCopy(icon, Image1.get(), tarvex::Rect(0, 0, 18, 16), IconBack);
    // An index outside the list, such as -1 with nothing selected, gets the icon but no text.
    if (Index >= 0 && Index < CB1->GetItems()->GetCount()) {
        c->GetBrush()->SetStyle(bsClear);
        c->TextOut(Rect.Left + 24, Rect.Top + 1, CB1->GetItems()->Get(Index));
    }
}

void TfrmPrintSetting::PB1Paint(TObject*) {
    TCanvas* c = PB1->GetCanvas();
    c->GetBrush()->SetColor(clBtnFace);
    // The whole box is cleared first, because the two pictures differ in place and size and one
    // would leave edges of the other behind.
    c->FillRect(Rect(0, 0, PB1->GetWidth(), PB1->GetHeight()));
    // The target is as large as the source, so nothing is stretched: 8 + 74 = 82 across and 53
    // down. The brush colour set above replaces the picture's background.
    if (CollateCB->GetChecked()) c->BrushCopy(Rect(8, 0, 82, 53), CollateImg.get(), Rect(0, 0, 74, 53), PictureBack);
    else c->BrushCopy(Rect(0, 8, 92, 48), NonCollateImg.get(), Rect(0, 0, 92, 40), PictureBack);
}

}  // namespace tarvex
