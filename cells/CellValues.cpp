// Typed views of a cell's text, the selection of list and radio cells, the value-related
// attributes, and the cell's rich text kept as RTF bytes.
#include <algorithm>

#include "CellColumn.h"
#include "CellInfo.h"
#include "CellParts.h"
#include "../columns/RyxColumn.h"
#include "../grid/GridBoundFields.h"
#include "../grid/GridCellState.h"
#include "../grid/GridExchangePart.h"
#include "../grid/GridRichCells.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Files.h"
#include "../platform/rtl/FloatText.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/Clipboard.h"
#include "../richtext/RichEditPool.h"

namespace tarvex {

// --- Typed values -------------------------------------------------------------------------------

bool TCellInfo::GetAsBoolean() const {
    // The words match in either case. Any other text counts as true only when it reads as a
    // nonzero integer, so "2" is true while "yes" and an empty text are false.
    const WideString t = GetText();
    if (CompareText(t, u"True") == 0) return true;
    if (CompareText(t, u"False") == 0) return false;
    Integer v = 0;
    return TryStrToInt(t, v) && v != 0;
}

// Writes digits, not words; GetAsBoolean reads them back through its integer branch.
void TCellInfo::SetAsBoolean(bool Value) { SetText(Value ? u"1" : u"0"); }

// Text that is no integer, an empty cell included, reads as 0, so callers can't tell it from a
// stored 0. The float and currency getters fall back to zero in the same way.
Integer TCellInfo::GetAsInteger() const { return StrToIntDef(GetText(), 0); }

void TCellInfo::SetAsInteger(Integer Value) {
    SetText(IntToStr(Value));
    // The integer, float and currency setters also mark the cell as a number; the boolean and date
    // setters leave that flag alone.
    SetNumber(true);
}

double TCellInfo::GetAsFloat() const { return StrToFloatDef(GetText(), 0); }

void TCellInfo::SetAsFloat(double Value) {
    SetText(FloatToStr(Value));
    SetNumber(true);
}

Currency TCellInfo::GetAsCurrency() const { return StrToCurrDef(GetText(), Currency()); }

void TCellInfo::SetAsCurrency(Currency Value) {
    SetText(CurrToStr(Value));
    SetNumber(true);
}

// There is no fallback here, unlike in the numeric getters: StrToDateTime raises on text it cannot
// read, so callers must be ready for an exception.
TDateTime TCellInfo::GetAsDateTime() const { return StrToDateTime(GetText()); }

void TCellInfo::SetAsDateTime(TDateTime Value) { SetText(DateTimeToStr(Value)); }

void TCellInfo::SetNumber(bool Value) {
    if (GetIsNumber() != Value) FData.SetNumber(Value);
}

void TCellInfo::SetFormulaValue(const Variant& Value) { FData.SetValue(Value); }

// --- Lists and value attributes ------------------------------------------------------------------

void TCellInfo::SetItemIndex(Integer Value) {
    // Without items to choose from there is nothing to set, and no list of its own to make:
    // every record read sets the index.
    const TRyxStrings* shown = ItemsPart() ? ItemsPart() : DefaultsColumn()->GetItems();
    if (!shown || shown->GetCount() == 0) return;
    TRyxStrings* items = GetItems();
    if (Value == GetItemIndex()) return;
    // CheckNil has to come before a direct write through FData, here and in SetIncrement.
    CheckNil();
    // Negative values all become -1, no selection, and values past the end take the last item:
    // with three items, 7 is stored as 2.
    const Integer index = Value < 0 ? -1 : std::min(Value, items->GetCount() - 1);
    FData->FItemIndex = index;
    TCustomRyxGrid* g = FOwner;
    TCustomRyxGrid::TBoundFields fields(*g);
    const TCellType t = GetCellType();
    // Only a combo turns its choice into cell text, and not while the grid is assigning; the other
    // cell types just keep the index.
    if (t == ctCombo && !TCustomRyxGrid::TCellState(*g).GetAssigning()) {
        WideString text = index >= 0 ? items->Get(index) : WideString();
        // The handler runs before the text reaches the cell or a field.
        if (g->OnSetText) g->OnSetText(g, FRow, FCol, text);
        // The chosen item replaces the text as a typed text would, formulas included.
        const std::exception_ptr failed = ChangeFormulaText(GetText(), text, [&] { KeepText(text); });
        // A master field bound to this cell takes precedence. Otherwise the text goes to the
        // column's body field, provided the row has a record number. Either field is written only
        // if it can be modified.
        if (TField* f = g->MasterDBField(FRow, FCol)) {
            if (fields.FieldCanModify(f)) {
                fields.EditFieldDataSet(f);
                g->SetFieldText(f, text);
            }
        } else if (g->GetDBNo(FRow, FCol) != -1 && fields.FieldCanModify(fields.BodyField(FCol))) {
            fields.WriteBodyFieldText(FRow, FCol, text);
        }
        // An error from the formula change is held until the field has been written, so that the
        // bound data still receives the chosen text.
        if (failed) std::rethrow_exception(failed);
    }
    if (t != ctCombo && t != ctRadioButton) return;
    DrawSelf();
    // An open editor holds its own copy of the text and would go on showing the previous item.
    if (t == ctCombo && EditorOnCell(ectEdit)) g->Editors().ResetEditorText(ectEdit, StoredText());
    // Radio buttons have no text change to report, so the new index is announced here, except
    // while the grid is assigning.
    if (t == ctRadioButton && !TCustomRyxGrid::TCellState(*g).GetAssigning()) {
        if (g->OnChange) g->OnChange(g, FRow, FCol);
        if (g->OnUpdateData) g->OnUpdateData(g, FRow, FCol);
    }
}

void TCellInfo::SetIncrement(double Value) {
    if (GetIncrement() == Value) return;
    CheckNil();
    FData->FIncrement = Value;
}

// This setter and the text setters below return early on an equal value, which avoids a needless
// store and redraw. The member pointer tells StoreText which of the cell's texts to replace.
void TCellInfo::SetValueChecked(const WideString& Value) {
    if (GetValueChecked() == Value) return;
    StoreText(&TCellTexts::ValueChecked, Value);
    DrawSelf();
}

void TCellInfo::SetValueUnChecked(const WideString& Value) {
    if (GetValueUnChecked() == Value) return;
    StoreText(&TCellTexts::ValueUnChecked, Value);
    DrawSelf();
}

void TCellInfo::SetNumberFormat(const WideString& Value) {
    if (GetNumberFormat() == Value) return;
    StoreText(&TCellTexts::NumberFormat, Value);
    DrawSelf();
}

void TCellInfo::SetFieldName(const WideString& Value) {
    if (GetFieldName() == Value) return;
    StoreText(&TCellTexts::FieldName, Value);
    DrawSelf();
}

void TCellInfo::SetTrimZero(bool Value) {
    if (GetTrimZero() != Value) StoreBool(cbTrimZero, Value, true);
}

void TCellInfo::SetHint(const WideString& Value) {
    if (GetHint() == Value) return;
    StoreText(&TCellTexts::Hint, Value);
    // The hint text affects the cell's drawing only when the grid marks cells that have hints.
    if (FOwner->HasOption(agoShowHintSymbol)) DrawSelf();
}

// --- Rich text --------------------------------------------------------------------------------------

bool TCellInfo::HasRichText() const { return RichPart() && RichPart()->GetSize() > 0; }

void TCellInfo::LoadRichTextFromStream(TStream* Stream) {
    if (!Stream) return;
    if (!RichPart()) Parts().RichStream = std::make_unique<TMemoryStream>();
    RichPart()->Clear();
    // A count of 0 makes CopyFrom take the whole source from its start, wherever its position
    // stood.
    RichPart()->CopyFrom(Stream, 0);
    RichContentChanged();
}

// Cells of other types keep the new bytes without any redraw or event. For a rich cell an open
// editor is reloaded first, then the cell is drawn and the handlers run, unless the grid is
// assigning.
void TCellInfo::RichContentChanged() {
    if (GetCellType() != ctRichEdit) return;
    TCustomRyxGrid* g = FOwner;
    if (EditorOnCell(ectRichEdit)) g->Editors().ResetRichEditor(RichPart());
    DrawSelf();
    if (!TCustomRyxGrid::TCellState(*g).GetAssigning()) {
        if (g->OnChange) g->OnChange(g, FRow, FCol);
        if (g->OnUpdateData) g->OnUpdateData(g, FRow, FCol);
    }
}

void TCellInfo::SaveRichTextToStream(TStream* Stream) const {
    if (!Stream || !HasRichText()) return;
    const Int64 size = RichPart()->GetSize();
    // Writing straight from memory leaves the part's own position untouched.
    Stream->WriteBuffer(RichPart()->GetMemory(), static_cast<Integer>(size));
}

void TCellInfo::LoadRichTextFromFile(const WideString& FileName) {
    // A missing file leaves the cell's content as it was, with no error.
    if (!FileExists(FileName)) return;
    TFileStream f(FileName, fmOpenRead | fmShareDenyNone);
    LoadRichTextFromStream(&f);
}

void TCellInfo::SaveRichTextToFile(const WideString& FileName) const {
    // This test precedes the deletion below, so a cell without rich text leaves an existing file
    // in place.
    if (!HasRichText()) return;
    // A file that cannot be replaced is an error to report, not a save to skip.
    if (FileExists(FileName) && !DeleteFile(FileName)) throw EFCreateError(Format(SFCreateError(), {FileName}));
    TFileStream f(FileName, fmCreate);
    SaveRichTextToStream(&f);
}

void TCellInfo::SetRichText(const WideString& Value) { RichFromPlain(Value, GetFont()); }

// Lets a borrowed rich edit do the conversion: the font becomes its default formatting, the text
// is put in, and the result is stored as the cell's bytes.
void TCellInfo::RichFromPlain(const WideString& Text, TFont* Font) {
    TRichEditLoan e(TCustomRyxGrid::TRichCells(*FOwner).GetTempRichList(), 3);
    e->GetDefAttributes()->AssignFont(Font);
    e->SetText(Text);
    AssignRich(e.Get());
}

void TCellInfo::ConvertPlainToRich() { RichFromPlain(StoredText(), FontPart() ? FontPart() : FOwner->GetFont()); }

// Goes through AssignToRich, so text still being typed in an open rich editor is included.
WideString TCellInfo::RichPlainText() {
    TRichEditLoan e(TCustomRyxGrid::TRichCells(*FOwner).GetTempRichList(), 3);
    AssignToRich(e.Get());
    return e->GetText();
}

void TCellInfo::ConvertRichToPlain() {
    if (!RichPart()) return;
    // The text must be taken before the clear, since it is read from the same bytes. An empty part
    // leaves the plain text alone.
    if (HasRichText()) SetText(RichPlainText());
    RichPart()->Clear();
}

// Replaces the stored bytes only. Redrawing and events are left to callers, as
// LoadRichTextFromRichEdit and PasteFromClipboard show.
void TCellInfo::AssignRich(TRyxCustomRichEdit* RichEdit) {
    if (!RichEdit) return;
    if (!RichPart()) Parts().RichStream = std::make_unique<TMemoryStream>();
    RichPart()->Clear();
    RichEdit->GetLines()->SaveToStream(RichPart());
}

void TCellInfo::LoadRichTextFromRichEdit(TRyxCustomRichEdit* RichEdit) {
    if (!RichEdit) return;
    AssignRich(RichEdit);
    RichContentChanged();
}

void TCellInfo::AssignToRich(TRyxCustomRichEdit* RichEdit) {
    if (!RichEdit) return;
    // The open editor's text is shown as it stands; the cell keeps its own until the commit,
    // so that a cancelled edit leaves its bytes as they were.
    if (EditorOnCell(ectRichEdit)) {
        TMemoryStream editing;
        FOwner->Editors().SaveRichEditor(&editing);
        // Saving leaves the position at the end, and loading reads from the current position.
        editing.SetPosition(0);
        RichEdit->GetLines()->LoadFromStream(&editing);
        return;
    }
    SaveRichTextToRichEdit(RichEdit);
}

void TCellInfo::SaveRichTextToRichEdit(TRyxCustomRichEdit* RichEdit) const {
    if (!RichEdit) return;
    if (!HasRichText()) {
        // The control may still hold earlier content, so it is emptied rather than left alone.
        RichEdit->SetText(WideString());
        return;
    }
    // Rewinds because an earlier save or load leaves the position at the end; this moves the
    // part's position even though the method is const.
    RichPart()->SetPosition(0);
    RichEdit->GetLines()->LoadFromStream(RichPart());
}

void TCellInfo::PasteFromClipboard() {
    TCustomRyxGrid* g = FOwner;
    if (GetCellType() != ctRichEdit) {
        // Without text on the clipboard a plain cell keeps what it has.
        if (IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_UNICODETEXT))
            SetText(g->ExchangePart().ReadClipboardText());
        return;
    }
    {
        TRichEditLoan e(TCustomRyxGrid::TRichCells(*g).GetTempRichList(), 3);
        // Emptied first, so that the cell receives the pasted content alone.
        e->SetText(WideString());
        e->PasteFromClipboard();
        AssignRich(e.Get());
    }
    DrawSelf();
}

}  // namespace tarvex
