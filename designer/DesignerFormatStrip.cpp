// The designer's format strip: font, size, styles, alignment and colours written to the current
// cell and every cell of the block (and, while a rich text cell is being edited, to the
// editor's selection), the row-height and column-width boxes, the strip's refresh from a cell
// or the rich selection, and the grid's pop-up menu, a copy of the Edit menu.
#include "../cells/CellInfo.h"
#include "../cells/KeyFilter.h"
#include "../cells/RyxConsts.h"
#include "../controls/RyxFlatCombo.h"
#include "../controls/RyxFlatEdit.h"
#include "CellDesigner.h"
#include "DropDownButton.h"
#include "../grid/InplaceRichEdit.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/FontDialog.h"
#include "../platform/user/MessageBox.h"
#include "../platform/user/User.h"
#include "../platform/vcl/Menus.h"
#include "../platform/vcl/StdCtrls.h"
#include "../richtext/RyxRichEdit.h"

namespace tarvex {

namespace {

TFontStyles WithStyle(TFontStyles Style, TFontStyle Member, bool On) {
    return On ? Style.Include(Member) : Style.Exclude(Member);
}

// A key a size box's filter let through that may change its text: not Ctrl+A (select all),
// Ctrl+C (copy) or Escape.
bool ChangesSizeText(WideChar Key) { return Key != 0 && Key != 1 && Key != 3 && Key != 27; }

// The fields of a menu item that its copy takes; its own items are copied the same way.
void CopyMenuItem(TComponent* Owner, TMenuItem* Source, TMenuItem* Parent) {
    auto* item = new TMenuItem(Owner);
    item->SetEnabled(Source->GetEnabled());
    item->SetHint(Source->GetHint());
    item->SetImageIndex(Source->GetImageIndex());
    item->SetCaption(Source->GetCaption());
    item->SetVisible(Source->GetVisible());
    item->OnClick = Source->OnClick;
    item->SetShortCut(Source->GetShortCut());
    Parent->Add(item);
    for (int i = 0; i < Source->GetCount(); ++i) CopyMenuItem(Owner, Source->GetItem(i), item);
}

}  // namespace

// --- The grid's pop-up menu ---------------------------------------------------------------------

void TfrmDesign::InitPopupMenu() {
    if (TMenu* bar = menEdit->GetParent() ? menEdit->GetParent()->GetMenu() : nullptr)
        GridPopupMenu->SetImages(bar->GetImages());
    for (int i = 0; i < menEdit->GetCount(); ++i) CopyMenuItem(GridPopupMenu, menEdit->GetItem(i), GridPopupMenu->GetItems());
}

// --- The rich editor's selection ----------------------------------------------------------------

void TfrmDesign::SetFontName(const WideString& Value) {
    if (TInplaceRichEdit* e = RyxGrid1->GetRichEdit()) e->GetSelAttributes()->SetName(Value);
}

void TfrmDesign::SetFontSize(int Value) {
    if (TInplaceRichEdit* e = RyxGrid1->GetRichEdit()) e->GetSelAttributes()->SetSize(Value);
}

void TfrmDesign::SetFontStyle(TFontStyle Member, bool Value) {
    if (TInplaceRichEdit* e = RyxGrid1->GetRichEdit()) {
        TRyxTextAttributes* attributes = e->GetSelAttributes();
        attributes->SetStyle(WithStyle(attributes->GetStyle(), Member, Value));
    }
}

void TfrmDesign::SetFontBold(bool Value) { SetFontStyle(fsBold, Value); }
void TfrmDesign::SetFontItalic(bool Value) { SetFontStyle(fsItalic, Value); }
void TfrmDesign::SetFontUnderLine(bool Value) { SetFontStyle(fsUnderline, Value); }

void TfrmDesign::SetFontColor(TColor Value) {
    if (TRyxTextAttributes* attributes = OpenTextAttributes()) attributes->SetColor(Value);
}

void TfrmDesign::SetAlignment(TAlignment Value) {
    static constexpr TParaAlignment paragraph[] = {paLeftJustify, paRightJustify, paCenter};
    if (TInplaceRichEdit* e = RyxGrid1->GetRichEdit(); e && Value <= taCenter)
        e->GetParagraph()->SetAlignment(paragraph[Value]);
}

void TfrmDesign::OnInitData(TObject*) {
    TInplaceRichEdit* e = RyxGrid1->GetRichEdit();
    TextAttributes = e ? e->GetSelAttributes() : nullptr;
}

TRyxTextAttributes* TfrmDesign::OpenTextAttributes() {
    // Taken when the colour button was pressed; the editor may have closed while the palette
    // was open, and a closed editor's selection would swallow the colour.
    TInplaceRichEdit* e = RyxGrid1->GetRichEdit();
    return e && TextAttributes == e->GetSelAttributes() ? TextAttributes : nullptr;
}

// --- Font, size, styles and alignment -------------------------------------------------------------

void TfrmDesign::FormatCells(const std::function<void()>& Rich, const std::function<void(TCellInfo*)>& Apply) {
    SetModifiedTrue();
    Rich();
    ReachCells(crBracketed, Apply);
}

void TfrmDesign::edtFontChange(TObject*) {
    if (Updating || !HasCurrentCell()) return;
    const WideString name = edtFont->GetText();
    FormatCells([&] { SetFontName(name); }, [&](TCellInfo* C) { C->GetFont()->SetName(name); });
}

void TfrmDesign::cbbFontSizeChange(TObject*) {
    if (Updating || !HasCurrentCell()) return;
    const WideString text = Trim(cbbFontSize->GetText());
    if (text.empty()) return;
    // A text that is no number (pasted) gives every cell the current cell's size.
    const int current = RyxGrid1->GetSelCell()->GetFont()->GetSize();
    const int size = StrToIntDef(text, current);
    if (size < FontDialogMinSize || size > FontDialogMaxSize) {
        // Refused as the format dialog's size box refuses it; the box shows the size in force.
        cbbFontSize->SetText(IntToStr(current));
        MessageBox(Format(SNumberOutOfRange(), {FontDialogMinSize, FontDialogMaxSize}), SErrorCaption(), MB_ICONWARNING);
        return;
    }
    FormatCells([&] { SetFontSize(size); }, [&](TCellInfo* C) { C->GetFont()->SetSize(size); });
}

void TfrmDesign::cbbFontSizeKeyPress(TObject*, WideChar& Key) {
    MxFormatKeyPress(cbbFontSize->GetText(), cbbFontSize->GetSelStart(), cbbFontSize->GetSelLength(), Key, vtWord, 2,
                     false);
    if (ChangesSizeText(Key)) SetModifiedTrue();
}

void TfrmDesign::StyleClick(TSpeedButton* Button, TFontStyle Member) {
    if (!HasCurrentCell()) return;
    const bool on = Button->GetDown();
    // Each cell keeps its other style members: bold on a block leaves its italics alone.
    FormatCells([&] { SetFontStyle(Member, on); },
                [&](TCellInfo* C) { C->GetFont()->SetStyle(WithStyle(C->GetFont()->GetStyle(), Member, on)); });
}

void TfrmDesign::btnBoldClick(TObject*) { StyleClick(btnBold, fsBold); }
void TfrmDesign::btnItalicClick(TObject*) { StyleClick(btnItalic, fsItalic); }
void TfrmDesign::btnUnderLineClick(TObject*) { StyleClick(btnUnderLine, fsUnderline); }

void TfrmDesign::btnLeftJustifyClick(TObject* Sender) {
    if (!HasCurrentCell()) return;
    const auto alignment = TAlignment(static_cast<TControl*>(Sender)->GetTag());
    FormatCells([&] { SetAlignment(alignment); }, [&](TCellInfo* C) { C->SetHorAlignment(alignment); });
}

// --- Colours --------------------------------------------------------------------------------------

void TfrmDesign::SetFontColorChange(TObject*) {
    // A selected block takes the colour even without a current cell.
    if (!HasBlock() && !HasCurrentCell()) return;
    const TColor colour = btnFontColor->GetSelected();
    FormatCells([&] { SetFontColor(colour); }, [&](TCellInfo* C) { C->GetFont()->SetColor(colour); });
    FocusGrid();
}

void TfrmDesign::SetBackColorChange(TObject*) {
    if (!HasBlock() && !HasCurrentCell()) return;
    const TColor colour = btnBackColor->GetSelected();
    SetModifiedTrue();
    // In a rich text being edited the fill is the selected text's background alone.
    if (TRyxTextAttributes* attributes = OpenTextAttributes()) {
        attributes->SetBackColor(colour);
        return;
    }
    ReachCells(crBracketed, [&](TCellInfo* C) { C->SetBackColor(colour); });
    SetActiveWindow(GetHandle());
    FocusGrid();
}

// --- Row height and column width ----------------------------------------------------------------

void TfrmDesign::ResizeLines(TRyxFlatEdit* Box, bool Columns) {
    const WideString text = Trim(Box->GetText());
    if (TextChanging || text.empty() || !HasCurrentCell()) return;
    SetModifiedTrue();
    // A text that does not convert leaves each line at the size it has.
    const bool pixels = RyxGrid1->GetUnitType() == utPixel;
    auto resize = [&](Integer Line) {
        if (Columns && pixels) RyxGrid1->SetColWidth(Line, StrToIntDef(text, RyxGrid1->GetColWidth(Line)));
        else if (Columns) RyxGrid1->SetPhyColWidth(Line, StrToFloatDef(text, RyxGrid1->GetPhyColWidth(Line)));
        else if (pixels) RyxGrid1->SetRowHeight(Line, StrToIntDef(text, RyxGrid1->GetRowHeight(Line)));
        else RyxGrid1->SetPhyRowHeight(Line, StrToFloatDef(text, RyxGrid1->GetPhyRowHeight(Line)));
    };
    const Integer current = Columns ? RyxGrid1->GetRealCol() : RyxGrid1->GetRealRow();
    if (!HasBlock()) {
        resize(current);
        return;
    }
    const TCellArea block = RyxGrid1->GetSelectionArea();
    TCustomRyxGrid::TUpdateBracket bracket(RyxGrid1);
    resize(current);
    const Integer first = Columns ? block.Col1 : block.Row1, last = Columns ? block.Col2 : block.Row2;
    for (Integer line = first; line <= last; ++line) resize(line);
}

// Leaving a box applies what was typed into it; one passed through holds the size in force,
// which applied again would change nothing but a millimetre width to its rounded text.
void TfrmDesign::edtRowHeightChange(TObject*) {
    if (edtRowHeight->GetModified()) ResizeLines(edtRowHeight, false);
}
void TfrmDesign::edtColWidthChange(TObject*) {
    if (edtColWidth->GetModified()) ResizeLines(edtColWidth, true);
}

void TfrmDesign::SizeKeyPress(TRyxFlatEdit* Box, bool Columns, WideChar& Key) {
    if (Key == u'\r') {
        ResizeLines(Box, Columns);
        return;
    }
    const bool pixels = RyxGrid1->GetUnitType() == utPixel;
    MxFormatKeyPress(Box->GetText(), Box->GetSelStart(), Box->GetSelLength(), Key, pixels ? vtWord : vtPosFloat,
                     pixels ? 2 : 3, false);
    if (ChangesSizeText(Key)) SetModifiedTrue();
}

void TfrmDesign::edtRowHeightKeyPress(TObject*, WideChar& Key) { SizeKeyPress(edtRowHeight, false, Key); }
void TfrmDesign::edtColWidthKeyPress(TObject*, WideChar& Key) { SizeKeyPress(edtColWidth, true, Key); }

// --- The strip's refresh ----------------------------------------------------------------------------

void TfrmDesign::UpdateToolBarControl(TCellInfo* Cell) {
    if (!Cell) return;
    WideString name;
    int size;
    TFontStyles style;
    if (TInplaceRichEdit* e = RyxGrid1->GetRichEdit()) {
        TRyxTextAttributes* attributes = e->GetSelAttributes();
        // A selection of several faces names none: the box keeps what it shows.
        name = attributes->GetName();
        if (!name.empty() && name[0] == u'?') name.clear();
        size = attributes->GetSize();
        style = attributes->GetStyle();
    } else {
        TFont* font = Cell->GetFont();
        name = font->GetName();
        size = font->GetSize();
        style = font->GetStyle();
    }
    // The font box lists the system's faces only: a face it lacks selects nothing.
    if (!name.empty()) edtFont->SetItemIndex(edtFont->GetItems()->IndexOf(name));
    cbbFontSize->SetText(IntToStr(size));
    btnBold->SetDown(style.Contains(fsBold));
    btnItalic->SetDown(style.Contains(fsItalic));
    btnUnderLine->SetDown(style.Contains(fsUnderline));
    const TAlignment alignment = Cell->GetHorAlignment();
    btnLeftJustify->SetDown(alignment == taLeftJustify);
    btnCenter->SetDown(alignment == taCenter);
    btnRightJustify->SetDown(alignment == taRightJustify);
}

void TfrmDesign::RichEditSelectionChange(TObject*) { UpdateToolBarControl(RyxGrid1->GetSelCell()); }

}  // namespace tarvex
