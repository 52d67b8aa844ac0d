/*
 * Builds four small dialogs in code: a text list editor, a prompt for a count, a field picker and
 * a rows and columns box. Each constructor places its controls, ties buttons to modal results and
 * picks the control that starts with the focus. The two count dialogs treat bad input differently:
 * TdlgInsertCount falls back to 1, while TfrmTableRC refuses to close on OK. PositiveCount is the
 * one rule behind both that refusal and the TfrmTableRC getters.
 */
#include "SmallDialogs.h"

#include "../cells/RyxConsts.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/VirtualKeys.h"
#include "../platform/vcl/Containers.h"
#include "../platform/vcl/DialogLayout.h"
#include "../platform/vcl/Dialogs.h"
#include "../platform/vcl/Edit.h"
#include "../platform/vcl/ExtCtrls.h"
#include "../platform/vcl/ListBox.h"
#include "../platform/vcl/Memo.h"
#include "../platform/vcl/StdCtrls.h"
#include "../platform/vcl/UpDown.h"

namespace tarvex {

namespace {

// A word of the message table as the 15-byte ANSI string it is kept in; a character that
// would be cut in two is left out.
AnsiString ShortWord(const WideString& Text) {
    // The limit counts bytes, not characters, and a byte of 0x81 or more is taken as the first of
    // a pair. Eight two-byte characters make 16 bytes: after seven of them n is 14, the next would
    // reach 16, and the result is 14 bytes long. Sixteen plain letters are cut to 15.
    AnsiString a = WideToAnsi(Text);
    if (a.size() <= 15) return a;
    size_t n = 0;
    while (n < 15) {
        const size_t step = static_cast<unsigned char>(a[n]) >= 0x81 ? 2 : 1;
        if (n + step > 15) break;
        n += step;
    }
    return a.substr(0, n);
}

}  // namespace

// --- String list editor -------------------------------------------------------------------------

TItemEditForm::TItemEditForm(TComponent* AOwner) : TForm(AOwner) {
    DialogForm(this, 430, 278);
    SetPosition(poScreenCenter);
    SetCaption(u"String list editor");
    Bevel1 = Place<TBevel>(this, 8, 8, 413, 229);
    Bevel1->SetShape(bsFrame);
    LineCount = Place<TLabel>(this, 12, 12, 169, 17);
    LineCount->SetAutoSize(false);
    const WideString filter =
        u"Text files (*.TXT)|*.TXT|Config files (*.SYS;*.INI)|*.SYS;*.INI|Batch files (*.BAT)|*.BAT|All files (*.*)|*.*";
    OpenDialog = new TOpenDialog(this);
    OpenDialog->SetDefaultExt(u"TXT");
    OpenDialog->SetFilter(filter);
    // Opening demands an existing file. Saving, below, demands only an existing folder and asks
    // before overwriting.
    OpenDialog->SetOptions(TOpenOptions{ofHideReadOnly, ofShowHelp, ofPathMustExist, ofFileMustExist});
    SaveDialog = new TSaveDialog(this);
    SaveDialog->SetFilter(filter);
    SaveDialog->SetOptions(TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofShowHelp, ofPathMustExist});
    OKBtn = AddButton(this, 187, 245, true, mrOk);
    CancelBtn = AddButton(this, 267, 245, false, mrCancel);
    HelpBtn = Place<TButton>(this, 347, 245, 75, 25);
    HelpBtn->OnClick = [this](TObject* S) { HelpBtnClick(S); };
    LoadBtn = Place<TButton>(this, 8, 245, 75, 25);
    LoadBtn->OnClick = [this](TObject* S) { FileOpen(S); };
    SaveBtn = Place<TButton>(this, 92, 245, 75, 25);
    SaveBtn->OnClick = [this](TObject* S) { FileSave(S); };
    // Both words must be set before the first UpdateStatus call below, which shows one of them.
    SingleLine = ShortWord(SSingleLine());
    MultipleLines = ShortWord(SMultipleLines());
    LoadBtn->SetCaption(SStringsLoad());
    SaveBtn->SetCaption(SStringSave());
    OKBtn->SetCaption(SOK());
    CancelBtn->SetCaption(SCancel());
    HelpBtn->SetCaption(SHelp());
    // The titles are copied from the buttons, so this has to follow the setting of their captions.
    OpenDialog->SetTitle(LoadBtn->GetCaption());
    SaveDialog->SetTitle(SaveBtn->GetCaption());
    Memo = Place<TMemo>(this, 16, 28, 397, 201);
    Memo->OnChange = [this](TObject* S) { UpdateStatus(S); };
    Memo->OnKeyDown = [this](TObject* S, WORD& Key, TShiftState Shift) { MemoKeyDown(S, Key, Shift); };
    // Called by hand to fill the label for the still empty memo; later updates come through
    // OnChange.
    UpdateStatus(Memo);
    DialogFont(this, SStringsFormFontName(), SStringsFormFontSize());
    SetActiveControl(Memo);
}

void TItemEditForm::UpdateStatus(TObject*) {
    const int n = Memo->GetLines()->GetCount();
    // Only a count of exactly 1 takes the singular word, so an empty memo shows 0 with the plural
    // one.
    LineCount->SetCaption(Format(u"%d %s", {n, AnsiToWide(n == 1 ? SingleLine : MultipleLines)}));
}

void TItemEditForm::FileOpen(TObject*) {
    // Cancelling the file dialog leaves the memo as it was; a chosen file replaces its whole text.
    if (OpenDialog->Execute()) Memo->GetLines()->LoadFromFile(OpenDialog->GetFileName());
}

void TItemEditForm::FileSave(TObject*) {
    // The name offered is that of the last opened file, set anew on each save. A name chosen in an
    // earlier save is therefore not offered again.
    SaveDialog->SetFileName(OpenDialog->GetFileName());
    if (SaveDialog->Execute()) Memo->GetLines()->SaveToFile(SaveDialog->GetFileName());
}

void TItemEditForm::MemoKeyDown(TObject*, WORD& Key, TShiftState) {
    // Escape typed in the memo acts as a click on Cancel, whatever modifier keys are held.
    if (Key == VK_ESCAPE) CancelBtn->Click();
}

// The host's help, when it installs one, opens the form's topic.
void TItemEditForm::HelpBtnClick(TObject*) { Application()->HelpContext(GetHelpContext()); }

// --- Insert count -------------------------------------------------------------------------------

TdlgInsertCount::TdlgInsertCount(TComponent* AOwner) : TForm(AOwner) {
    DialogForm(this, 302, 75);
    SetCaption(u"插入行");
    Label1 = Place<TLabel>(this, 10, 25, 70, 12);
    Label1->SetCaption(u"输入行数：");
    edtCount = Place<TEdit>(this, 84, 23, 139, 21);
    Button1 = Place<TButton>(this, 233, 22, 57, 22);
    Button1->SetCaption(u"确定");
    // As the default button it also answers Enter typed in the edit.
    Button1->SetDefault(true);
    Button1->SetModalResult(mrOk);
    DialogFont(this, SInsertCountDlgFontName(), SInsertCountDlgFontSize());
    SetActiveControl(edtCount);
}

// Blanks around the number are ignored. The fallback covers only text that is no number: an empty
// box or "abc" gives 1, while "12" gives 12.
int TdlgInsertCount::GetCount() const { return StrToIntDef(Trim(edtCount->GetText()), 1); }

// --- Field names --------------------------------------------------------------------------------

TfrmFieldNames::TfrmFieldNames(TComponent* AOwner) : TForm(AOwner) {
    DialogForm(this, 232, 256);
    SetCaption(u"Fields");
    Label1 = Place<TLabel>(this, 8, 10, 60, 13);
    Label1->SetCaption(u"Fields:");
    ListBox1 = Place<TListBox>(this, 8, 29, 217, 177);
    ListBox1->OnDblClick = [this](TObject* S) { ListBox1DblClick(S); };
    Button1 = AddButton(this, 68, 220, true, mrOk);
    Button1->SetCaption(u"OK");
    Button2 = AddButton(this, 150, 220, false, mrCancel);
    Button2->SetCaption(u"Cancel");
    SetActiveControl(ListBox1);
}

// A double click on the list closes the dialog with the same result as the OK button.
void TfrmFieldNames::ListBox1DblClick(TObject*) { SetModalResult(mrOk); }

// --- New sheet size -----------------------------------------------------------------------------

namespace {

// A count typed by the user: a whole number of 1 or more.
Integer PositiveCount(const WideString& Text) {
    // " 12 " gives 12, while "0", "-1", "abc" and an empty text raise EConvertError, whose message
    // quotes the text as typed, blanks included. No upper limit is checked here.
    Integer n = 0;
    if (!TryStrToInt(Trim(Text), n) || n < 1) throw EConvertError(Format(SInvalidWholeNumber(), {Text}));
    return n;
}

}  // namespace

// Both getters parse the edits afresh on each call and raise EConvertError on a bad count. After
// the box has closed with OK, both texts have already passed the same test in OnCloseQuery.
Integer TfrmTableRC::GetRowCount() const { return PositiveCount(edtRows->GetText()); }
Integer TfrmTableRC::GetColCount() const { return PositiveCount(edtCols->GetText()); }

TfrmTableRC::TfrmTableRC(TComponent* AOwner) : TForm(AOwner) {
    DialogForm(this, 279, 98);
    // poDesktopCenter centres on the whole desktop, which with several monitors could put the box
    // across the border between two of them.
    SetPosition(Screen()->GetMonitorCount() == 1 ? poDesktopCenter : poScreenCenter);
    Panel1 = Place<TPanel>(this, 8, 8, 263, 49);
    Panel1->SetBevelOuter(bvLowered);
    lblRows = Place<TLabel>(this, Panel1, 10, 18, 56, 12);
    edtRows = Place<TEdit>(this, Panel1, 66, 14, 45, 21);
    edtRows->SetText(u"8");
    UpDown1 = Place<TUpDown>(this, Panel1, 111, 14, 16, 21);
    lblCols = Place<TLabel>(this, Panel1, 138, 18, 56, 12);
    edtCols = Place<TEdit>(this, Panel1, 194, 14, 45, 21);
    edtCols->SetText(u"5");
    UpDown2 = Place<TUpDown>(this, Panel1, 239, 14, 16, 21);
    // Each arrow pair steps its edit between 1 and 32. The range is set before the position, so
    // the position is judged against the right limits, and the positions 8 and 5 match the texts
    // already in the edits.
    for (auto [u, e, p] : {std::tuple{UpDown1, edtRows, 8}, std::tuple{UpDown2, edtCols, 5}}) {
        u->SetMin(1);
        u->SetMax(32);
        u->SetAssociate(e);
        u->SetPosition(p);
    }
    btnOK = AddButton(this, 114, 66, true, mrOk);
    btnCancel = AddButton(this, 196, 66, false, mrCancel);
    SetCaption(STableRCCaption());
    // This form keeps its own character set unless the font is the Chinese one.
    const TFontCharset charset = GetFont()->GetCharset();
    // The character set is read before this call because the call may change it.
    DialogFont(this, STableRCFontName(), STableRCFontSize());
    if (STableRCFontName() != u"宋体") GetFont()->SetCharset(charset);
    lblRows->SetCaption(STableRCRowsLabel());
    lblCols->SetCaption(STableRCColsLabel());
    // The link lets a label's accelerator key, if its caption has one, move the focus to the edit
    // beside it.
    lblRows->SetFocusControl(edtRows);
    lblCols->SetFocusControl(edtCols);
    btnOK->SetCaption(SOK());
    btnCancel->SetCaption(SCancel());
    SetActiveControl(edtRows);
    // A count that is no count is answered as any bad number is, and the box stays open
    // with it selected for the correction.
    OnCloseQuery = [this](TObject*, bool& CanClose) {
        // Only OK is checked, so Cancel closes the box whatever the edits hold.
        if (GetModalResult() != mrOk) return;
        for (TEdit* e : {edtRows, edtCols}) {
            try {
                // The number itself is dropped; the call is made for the exception it raises on a
                // bad count.
                PositiveCount(e->GetText());
            } catch (const EConvertError& x) {
                CanClose = false;
                e->SetFocus();
                e->SelectAll();
                Application()->ShowException(x);
                // Stopping at the first bad edit, rows before columns, gives one message per
                // attempt and leaves the focus on the edit it concerns.
                return;
            }
        }
    };
}

}  // namespace tarvex
