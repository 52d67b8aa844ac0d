// The designer's small dialogs: the string list editor, the count of rows or columns to
// insert, the choice of a field name and the size of a new sheet.
#pragma once

#include "../platform/rtl/Strings.h"
#include "../platform/vcl/Forms.h"

#include "../platform/rtl/XMacrosOff.h"

namespace tarvex {

class TLabel;
class TBevel;
class TButton;
class TEdit;
class TMemo;
class TListBox;
class TPanel;
class TUpDown;
class TOpenDialog;
class TSaveDialog;

// Edits a list of lines (a drop-down's items); Esc in the lines cancels.
class TItemEditForm : public TForm {
public:
    explicit TItemEditForm(TComponent* AOwner);

    TBevel* Bevel1;
    TLabel* LineCount;
    TOpenDialog* OpenDialog;
    TSaveDialog* SaveDialog;
    TButton* OKBtn;
    TButton* CancelBtn;
    TButton* HelpBtn;
    TButton* LoadBtn;
    TButton* SaveBtn;
    AnsiString SingleLine, MultipleLines;   // the word after the count, at most 15 bytes
    TMemo* Memo;

    void FileOpen(TObject* Sender);
    void FileSave(TObject* Sender);
    void UpdateStatus(TObject* Sender);
    void MemoKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
    void HelpBtnClick(TObject* Sender);
};

// Asks how many rows or columns to insert or append; the caller sets the texts.
class TdlgInsertCount : public TForm {
public:
    explicit TdlgInsertCount(TComponent* AOwner);
    TLabel* Label1;
    TEdit* edtCount;
    TButton* Button1;
    // The count typed, 1 when it is no number.
    int GetCount() const;
};

// A field name of the bound data set; a double click chooses as OK does.
class TfrmFieldNames : public TForm {
public:
    explicit TfrmFieldNames(TComponent* AOwner);
    TLabel* Label1;
    TListBox* ListBox1;
    TButton* Button1;
    TButton* Button2;
    void ListBox1DblClick(TObject* Sender);
};

// The rows and columns of a new sheet, 8 by 5 at first; the arrows keep them within 1 … 32.
class TfrmTableRC : public TForm {
public:
    explicit TfrmTableRC(TComponent* AOwner);
    // The counts typed, whole numbers of at least one; OK leaves the box only with both.
    Integer GetRowCount() const;
    Integer GetColCount() const;
    TPanel* Panel1;
    TLabel* lblRows;
    TEdit* edtRows;
    TUpDown* UpDown1;
    TLabel* lblCols;
    TEdit* edtCols;
    TUpDown* UpDown2;
    TButton* btnOK;
    TButton* btnCancel;
};

}  // namespace tarvex

#include "../platform/rtl/XMacrosOn.h"
