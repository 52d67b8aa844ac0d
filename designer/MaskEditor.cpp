/*
 * Lets the user compose an input mask and try it out. The text in edtInput is the mask itself; the
 * check box and the blank character show its last two fields, and the test box runs under it. An
 * edit on either side is carried to the other: edtInputChange takes the fields out of the mask,
 * chkSaveClick puts them back in. Updating is held during these writes so that the controls' own
 * change events do not start the next round.
 */
#include "MaskEditor.h"

#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/DialogLayout.h"
#include "../platform/vcl/Edit.h"
#include "../platform/vcl/ListBox.h"
#include "../platform/vcl/MaskEdit.h"
#include "../platform/vcl/MaskUtils.h"
#include "../platform/vcl/StdCtrls.h"

namespace tarvex {

namespace {

// Each line is name, example and mask, parted by bars, so name and example must not contain a bar
// themselves. The doubled backslashes are C++ escapes; the mask holds single ones.
constexpr const char16_t* kSamples[] = {
    u"Phone | 075512345678 | !\\(9999\\)000-00000;1;_",
    u"Mobile Phone | 13512345678 | 00000000000;1;_",
    u"Extension | 15450 | !99999;1;_",
    u"Social Security | 555555555 | 000\\-00\\-0000;1;_",
    u"Short Zip Code | 90504 | 00000;1;_",
    u"Long Zip Code | 905040000 | 00000\\-9999;1;_",
    u"Date | 20050526 | !9999/99/00;1;_",
    u"Long Time | 090515PM | !90:00:00>LL;1;_",
    u"Number | 1345 | 9999;0;_",
};

// Name, example and mask of a sample line; false when the line has not two bars.
bool ParseSample(WideString S, WideString& Name, WideString& Example, WideString& Mask) {
    // S is a copy that is eaten from the left: "Short Zip Code | 90504 | 00000;1;_" leaves " 90504
    // | 00000;1;_" after the first bar. The last Trim means that a sample cannot use a space as
    // its blank character.
    size_t p = S.find(u'|');
    if (p == WideString::npos) return false;
    Name = Trim(S.substr(0, p));
    S.erase(0, p + 1);
    p = S.find(u'|');
    if (p == WideString::npos) return false;
    Example = Trim(S.substr(0, p));
    S.erase(0, p + 1);
    Mask = Trim(S);
    return true;
}

}  // namespace

TfrmMasks::TfrmMasks(TComponent* AOwner) : TForm(AOwner) {
    DialogForm(this, 488, 210);
    SetCaption(u"Input Mask Editor");
    Label1 = Place<TLabel>(this, 7, 7, 80, 13);
    Label1->SetCaption(u"&Input Mask:");
    edtInput = Place<TEdit>(this, 7, 23, 191, 21);
    Label2 = Place<TLabel>(this, 7, 57, 130, 13);
    Label2->SetCaption(u"Character For &Blanks:");
    edtChrBlank = Place<TEdit>(this, 148, 54, 32, 21);
    edtChrBlank->SetMaxLength(1);
    edtChrBlank->SetText(u"_");
    chkSave = Place<TCheckBox>(this, 7, 84, 191, 17);
    chkSave->SetCaption(u"Save &Literal Characters");
    GroupBox1 = Place<TGroupBox>(this, 7, 108, 191, 66);
    Label3 = Place<TLabel>(this, GroupBox1, 8, 18, 80, 13);
    Label3->SetCaption(u"&Test Input:");
    edtTest = Place<TMaskEdit>(this, GroupBox1, 8, 34, 175, 21);
    Label4 = Place<TLabel>(this, 206, 7, 100, 13);
    Label4->SetCaption(u"&Sample Masks:");
    lsbSample = Place<TListBox>(this, 206, 23, 270, 151);
    // Owner drawing is what makes the list raise OnDrawItem, which splits the raw sample line into
    // two columns; the mask is not drawn.
    lsbSample->SetStyle(lbOwnerDrawFixed);
    lsbSample->SetItemHeight(16);
    btnOK = AddButton(this, 320, 180, true, mrOk);
    btnOK->SetCaption(u"OK");
    btnCancel = AddButton(this, 401, 180, false, mrCancel);
    btnCancel->SetCaption(u"Cancel");
    Label1->SetFocusControl(edtInput);
    Label2->SetFocusControl(edtChrBlank);
    Label3->SetFocusControl(edtTest);
    Label4->SetFocusControl(lsbSample);
    edtInput->OnChange = [this](TObject* S) { edtInputChange(S); };
    edtChrBlank->OnChange = [this](TObject* S) { edtChrBlankChange(S); };
    chkSave->OnClick = [this](TObject* S) { chkSaveClick(S); };
    lsbSample->OnClick = [this](TObject* S) { lsbSampleClick(S); };
    lsbSample->OnDrawItem = [this](TWinControl*, int Index, TRect Rect, TOwnerDrawState) {
        WideString name, example, mask;
        if (!ParseSample(lsbSample->GetItems()->Get(Index), name, example, mask)) return;
        TCanvas* c = lsbSample->GetCanvas();
        c->FillRect(Rect);
        // Set after the row has been filled, so the texts are drawn without a background of their
        // own.
        c->GetBrush()->SetStyle(bsClear);
        const int y = Rect.Top + (Rect.Height() - c->TextHeight(name)) / 2;
        c->TextRect(Rect, Rect.Left + 2, y, name);
        c->GetPen()->SetColor(clBlack);
        c->MoveTo(150, Rect.Top);
        c->LineTo(150, Rect.Bottom);
        c->TextRect(Rect, 152, y, example);
    };
    // Built in code, the form has no creation event of its own to wait for.
    Updating = false;
    lsbSample->GetItems()->Clear();
    for (const char16_t* s : kSamples) lsbSample->GetItems()->Add(s);
    SetActiveControl(edtInput);
}

void TfrmMasks::lsbSampleClick(TObject*) {
    const int i = lsbSample->GetItemIndex();
    // The index is -1 when no line is selected.
    if (i >= 0) SelMask(lsbSample->GetItems()->Get(i));
}

void TfrmMasks::SelMask(const WideString& Sample) {
    const TFlagScope guard(Updating);   // the dialog writes into its own controls
    WideString name, example, mask;
    if (!ParseSample(Sample, name, example, mask)) return;
    // Emptied before the mask changes, so text typed under the old mask is not forced into the new
    // one.
    edtTest->SetText(WideString());
    edtTest->SetEditMask(mask);
    edtInput->SetText(mask);
    // Both fields come from the mask: "00000;1;_" ticks the box, "9999;0;_" clears it, and each
    // gives an underscore as the blank.
    chkSave->SetChecked(MaskGetMaskSave(mask));
    edtChrBlank->SetText(WideString(1, MaskGetMaskBlank(mask)));
}

// The mask being typed is only read, never rewritten, so the user's text and caret are left alone.
void TfrmMasks::edtInputChange(TObject*) {
    if (Updating) return;
    const TFlagScope guard(Updating);   // the dialog writes into its own controls
    const WideString s = edtInput->GetText();
    chkSave->SetChecked(MaskGetMaskSave(s));
    edtChrBlank->SetText(WideString(1, MaskGetMaskBlank(s)));
    edtTest->SetEditMask(s);
}

void TfrmMasks::chkSaveClick(TObject* Sender) {
    if (Updating) return;
    const WideString s = edtInput->GetText();
    const int p = MaskSaveSeparator(s);
    const WideString save = chkSave->GetChecked() ? u"1" : u"0";
    WideString blank = edtChrBlank->GetText().substr(0, 1);
    const TFlagScope guard(Updating);   // the dialog writes into its own controls
    // An empty box counts as an underscore. It is written back only for a click on the check box,
    // not while the user is editing the blank character.
    if (blank.empty()) {
        blank = u"_";
        if (Sender == chkSave) edtChrBlank->SetText(blank);
    }
    // A mask without the two fields gets them appended: "000" with the box ticked and "#" as the
    // blank becomes "000;1;#".
    edtInput->SetText(p < 0 ? s + u";" + save + u";" + blank : s.substr(0, size_t(p)) + save + u";" + blank);
    // edtInputChange returns at once under the guard, so the test box must be given the new mask
    // here.
    edtTest->SetEditMask(edtInput->GetText());
}

void TfrmMasks::edtChrBlankChange(TObject* Sender) {
    if (Updating) return;
    if (edtChrBlank->GetText().empty()) {
        // About to type the new character: the mask keeps its blank until then.
        if (MaskBlankSeparator(edtInput->GetText()) >= 0) return;
        // Which runs this handler again and recomposes the mask.
        edtChrBlank->SetText(u"_");
    }
    // The mask is recomposed in one place for both controls; Sender tells chkSaveClick which of
    // them was used.
    chkSaveClick(Sender);
}

}  // namespace tarvex
