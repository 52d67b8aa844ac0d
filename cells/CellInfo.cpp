// The cell's record and its readers: each attribute answers from the record when the
// cell has one, else from its column, the grid or a constant.
#include "CellInfo.h"

#include <algorithm>
#include <bit>
#include "CellColumn.h"
#include "CellParts.h"
#include "CellReference.h"
#include "FormulaText.h"

#include "ObjList.h"
#include "../columns/RyxColumn.h"
#include "../grid/GridBoundFields.h"
#include "../grid/GridCellState.h"
#include "../grid/GridFormulaSteps.h"
#include "../grid/RyxGrid.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {
// Holds a cell's formula value, text and attributes, and makes larger storage only when a value or
// a write needs it. A value sits in a tagged word, moves to a heap block when the word cannot
// carry it, and moves into the full record once one is made. CheckNil makes that record and then
// fills it from the column, so later reads no longer ask the column for the copied attributes. The
// text lives outside the record, either as the cell's own string or as a share of a formula text,
// and it answers only when no open editor, bound field or rich content does. Fonts, item lists and
// pictures are made on first request and then report their changes to the cell.
const WideString EmptyText;
}

// std::bit_cast needs both sides to have the same size, so a build with 32-bit pointers stops
// here.
static_assert(sizeof(uintptr_t) == sizeof(double), "a number is kept in the slot's word");

TCellSideSlot::~TCellSideSlot() { delete Block(); }

// The slot owns its block. The old block is freed before the word is taken over, and Other is set
// to 0 so that its destructor does not free the same block again. The self check keeps the slot
// from deleting the block it is about to keep.
TCellSideSlot& TCellSideSlot::operator=(TCellSideSlot&& Other) noexcept {
    if (this != &Other) {
        delete Block();
        FBits = Other.FBits;
        Other.FBits = 0;
    }
    return *this;
}

// Without a block, a word of 0 is the integer 0, and any other word is a double whose lowest bit
// serves as the tag. Clearing that bit gives the exact number back, because operator= puts a
// double in the word only when the bit was 0.
Variant TCellSideSlot::Value() const {
    if (const TCellSide* side = Block(); side) return side->FormulaValue;
    if (FBits == 0) return Variant(0);
    return Variant(std::bit_cast<double>(FBits & ~uintptr_t(1)));
}

// The result refers either to the block's value or to Scratch, so it holds only until the slot
// changes or Scratch goes. Scratch is written only when there is no block.
const Variant& TCellSideSlot::Get(Variant& Scratch) const {
    if (const TCellSide* side = Block(); side) return side->FormulaValue;
    Scratch = Value();
    return Scratch;
}

// Only the integer 0 counts as no value here. A block holding the double 0.0 is not empty, nor is
// one whose Texts were made and later all cleared.
bool TCellSide::Empty() const {
    return !Texts && TabNextRow == -1 && TabNextCol == -1 && FormulaValue.Type() == varInteger &&
           FormulaValue.AsInteger() == 0;
}

TCellSide& TCellSideSlot::Side() {
    if (TCellSide* side = Block(); side) return *side;
    auto side = std::make_unique<TCellSide>();
    // Value() still decodes the old word here, so this has to come before FBits is overwritten
    // with the pointer. Until release the unique_ptr frees the block if copying the value throws.
    side->FormulaValue = Value();
    FBits = reinterpret_cast<uintptr_t>(side.release());
    return *Block();
}

void TCellSideSlot::DropWhenEmpty() {
    if (TCellSide* side = Block(); side && side->Empty()) {
        delete side;
        FBits = 0;
    }
}

TCellSideSlot& TCellSideSlot::operator=(const Variant& Value) {
    // A block that went back to 0 stays: a formula is set to 0 before every evaluation and
    // takes its result right after, which would free and allocate the block each time.
    if (TCellSide* side = Block(); side) {
        // A block that exists also takes values that would fit in the word, since its texts and
        // tab targets have to stay.
        side->FormulaValue = Value;
    } else if (Value.Type() == varInteger && Value.AsInteger() == 0) {
        // The integer 0 is the all-zero word. The double 0.0 takes the next branch and becomes the
        // word 1, so the two types stay apart when read back.
        FBits = 0;
    } else if (const uintptr_t bits = Value.Type() == varDouble ? std::bit_cast<uintptr_t>(Value.DoubleValue()) : 1;
               !(bits & 1)) {
        FBits = bits | 1;
    } else {
        Side().FormulaValue = Value;
    }
    return *this;
}

const WideString& TCellSideSlot::Text(WideString TCellTexts::*Field) const {
    const TCellSide* side = Block();
    // EmptyText lives as long as the program, so the returned reference is valid even when the
    // slot has no texts.
    return side && side->Texts ? (*side->Texts).*Field : EmptyText;
}

void TCellSideSlot::SetText(WideString TCellTexts::*Field, const WideString& Value) {
    const TCellSide* side = Block();
    if (!side || !side->Texts) {
        // Clearing a text that was never there allocates nothing. Once Texts exists, an empty
        // value is stored like any other and Texts is kept.
        if (Value.empty()) return;
        Side().Texts = std::make_unique<TCellTexts>();
    }
    (*Block()->Texts).*Field = Value;
}

int32_t TCellSideSlot::GetTabNext(bool Row) const {
    const TCellSide* side = Block();
    if (!side) return -1;
    return Row ? side->TabNextRow : side->TabNextCol;
}

void TCellSideSlot::SetTabNext(bool Row, int32_t Value) {
    // -1 means no target, which a slot without a block already answers, so no block is made for
    // it.
    if (!Block() && Value == -1) return;
    (Row ? Side().TabNextRow : Side().TabNextCol) = Value;
    // Setting the last target back to -1 can leave a block with nothing in it. It is then freed
    // and the word returns to the integer 0, so references taken from Get or Side end here.
    DropWhenEmpty();
}

TCellRecordSlot::~TCellRecordSlot() {
    // The word may be a record, a tagged block or an inline value. For an inline value both
    // lookups give null, and deleting null does nothing.
    if (TCellRec* r = get()) delete r;
    else delete Block();
}

void TCellRecordSlot::MakeRecord() {
    if (get()) return;
    auto r = std::make_unique<TCellRec>();
    // The value and the number mark are read through the old word, so both must be copied before
    // the block is deleted and FBits replaced. A cell that held 12.5 without a record still holds
    // 12.5 with one.
    r->FFormulaValue = Value();
    r->SetBool(cbIsNumber, Number());
    delete Block();
    FBits = reinterpret_cast<uintptr_t>(r.release());
}

void TCellRecordSlot::Reset() {
    // An existing record is overwritten in place, so its address stays the same while everything
    // in it is cleared.
    if (TCellRec* r = get()) {
        *r = TCellRec{};
        return;
    }
    delete Block();
    // With the word at 0, MakeRecord starts from the integer 0 and no number mark, so unlike a
    // plain MakeRecord the old value is not carried over. Either way the slot ends with a record.
    FBits = 0;
    MakeRecord();
}

Variant TCellRecordSlot::Value() const {
    // Works through Get with a local scratch, so the caller receives a copy that does not depend
    // on the slot.
    Variant scratch(0);
    return Get(scratch);
}

const Variant& TCellRecordSlot::Get(Variant& Scratch) const {
    if (const TCellRec* r = get()) return r->FFormulaValue.Get(Scratch);
    if (const TCellValue* b = Block()) return b->Value;
    // The tags are masked off to restore the double. An inline word without kDouble stands for the
    // integer 0, whether or not the number mark is set.
    Scratch = FBits & kDouble ? Variant(std::bit_cast<double>(FBits & ~kTags)) : Variant(0);
    return Scratch;
}

bool TCellRecordSlot::Number() const {
    if (const TCellRec* r = get()) return r->GetBool(cbIsNumber);
    if (const TCellValue* b = Block()) return b->Number;
    return FBits & kNumber;
}

// Without a record the value and the number mark share one word or block, so a change to one has
// to pass the other along. Number() is read here, before Hold rewrites the word.
void TCellRecordSlot::SetValue(const Variant& Value) {
    if (TCellRec* r = get()) r->FFormulaValue = Value;
    else Hold(Value, Number());
}

void TCellRecordSlot::SetNumber(bool Value) {
    if (TCellRec* r = get()) r->SetBool(cbIsNumber, Value);
    else if (TCellValue* b = Block()) b->Number = Value;
    else Hold(this->Value(), Value);
}

// Callers must have ruled out a record first, because this overwrites FBits without freeing one.
// The value stays in the word if it is the integer 0 or a double whose tag bits are all 0.
void TCellRecordSlot::Hold(const Variant& Value, bool Number) {
    const bool zero = Value.Type() == varInteger && Value.AsInteger() == 0;
    // For a value that is not a double, kTags makes the test below fail, so a string or the
    // integer 5 goes to a block, while 1.0, whose low bits are all 0, stays in the word.
    const uintptr_t bits = Value.Type() == varDouble ? std::bit_cast<uintptr_t>(Value.DoubleValue()) : kTags;
    if (zero || !(bits & kTags)) {
        // A block that is there stays: a formula is set to 0 before each evaluation and takes
        // its result right after, which would free and make the block each time.
        if (TCellValue* b = Block()) {
            b->Value = Value;
            b->Number = Number;
            return;
        }
        // The bare 0 is kept for a zero without the number mark. A marked zero needs kNumber and
        // kInline, and the double 0.0 needs kDouble and kInline, so neither is taken for an empty
        // slot or a record pointer.
        if (zero && !Number) FBits = 0;
        else FBits = (zero ? 0 : bits | kDouble) | (Number ? kNumber : 0) | kInline;
        return;
    }
    TCellValue* b = Block();
    if (!b) {
        b = new TCellValue;
        // kBlock in the low bits tells this pointer from that of a record, which MakeRecord stores
        // without a tag.
        FBits = reinterpret_cast<uintptr_t>(b) + kBlock;
    }
    b->Value = Value;
    b->Number = Number;
}

TRyxColumn* FallbackColumn() {
    // Built on the first call and shared by every caller, so a setting changed on it would show to
    // all of them.
    static TRyxColumn fallback(nullptr);
    return &fallback;
}

// Any write to the record needs this first. The value and its number mark survive, because
// MakeRecord carries them over and FillFromColumn does not set them. The record must exist before
// the fill, which writes through FData.
void TCellInfo::CheckNil() {
    if (FData) return;
    FData.MakeRecord();
    FillFromColumn();
}

void TCellInfo::StoreEditedText(const WideString& Value) {
    // An edited text leaves the cell with a record, whereas InternalSetText stores the text
    // without making one.
    CheckNil();
    KeepText(Value);
}

void TCellInfo::InternalSetText(const WideString& Value) { KeepText(Value); }

void TCellInfo::KeepText(const WideString& Value) {
    // Taken before the old text goes: Value may be what the cell holds.
    const TFormulaText* shared = IsFormulaText(Value)
                                     ? TCustomRyxGrid::TFormulaSteps(*FOwner).FormulaTexts().Acquire(Value, FRow, FCol)
                                     : nullptr;
    // From here FText is a live string again, whether or not the cell held a share, so both paths
    // below can rely on it. Acquire may have given null for a formula too, and that text is then
    // kept as the cell's own.
    DropShared();
    if (!shared) {
        AssignText(FText, Value);
        return;
    }
    // FText and FShared use the same storage, so the string has to be destroyed before the share
    // is written over it. FSharedText then tells which of the two is alive, and FText must not be
    // touched while it is true.
    FText.~WideString();
    // The row and column are kept with the share because the text is written out for that place.
    // StoredText and OwnText pass these saved numbers to WriteAt, not the cell's current FRow and
    // FCol.
    FShared = {shared, FRow, FCol};
    FSharedText = true;
}

void TCellInfo::DropShared() noexcept {
    if (!FSharedText) return;
    // Gives back the one share that KeepText acquired. Afterwards an empty string is built in the
    // storage, since later assignments expect a live FText.
    TCustomRyxGrid::TFormulaSteps(*FOwner).FormulaTexts().Release(FShared.Text);
    FSharedText = false;
    ::new (&FText) WideString();
}

void TCellInfo::OwnText() {
    if (!FSharedText) return;
    WideString s;
    // The text is written out while the cell still holds its share. After DropShared, FShared is
    // gone and its storage holds the empty FText.
    FShared.Text->WriteAt(FShared.Row, FShared.Col, s);
    DropShared();
    AssignText(FText, s);
}

WideString TCellInfo::StoredText() const {
    if (!FSharedText) return FText;
    WideString s;
    FShared.Text->WriteAt(FShared.Row, FShared.Col, s);
    return s;
}

void TCellInfo::SetDefault() {
    // The cell's place in a merged area belongs to the sheet, whose merge list still holds
    // the area, and each border is shared with the neighbour across it, which keeps its
    // side: only the cell's own attributes go back to the column's.
    struct TPlace {
        uint32_t Rows = 1, Cols = 1;
        int32_t MergeRow = -1, MergeCol = -1;
        bool NeedDraw = true;
    } place;
    constexpr TBorderKind kinds[] = {bkLine, bkFrame, bkWidth, bkColor, bkStyle};
    // Filled and read only when there was a record. The second index is the border kind itself, so
    // the five kinds must have the values 0 to 4.
    uint32_t borders[4][5];
    const bool had = bool(FData);
    if (had) {
        place = {FData->FRows, FData->FCols, FData->FMergeRow, FData->FMergeCol, FData->GetBool(cbNeedDraw)};
        for (int side = 0; side < 4; ++side)
            for (TBorderKind k : kinds) borders[side][k] = BorderValue(side, k);
    }
    // Clears the record or makes one, so a cell that had none ends up with one too. The formula
    // value, field name, name and number format are lost here, while the cell's text stays because
    // it is not in the record.
    FData.Reset();
    FillFromColumn();
    TCellRec& r = *FData;
    // FillFromColumn has just set a 1 by 1 cell with no merge, so the saved place must be written
    // after it. A cell that had no record gets the same values from the defaults of TPlace.
    r.FRows = place.Rows;
    r.FCols = place.Cols;
    r.FMergeRow = place.MergeRow;
    r.FMergeCol = place.MergeCol;
    r.SetBool(cbNeedDraw, place.NeedDraw);
    if (had)
        for (int side = 0; side < 4; ++side)
            for (TBorderKind k : kinds) StoreBorder(side, k, borders[side][k]);
}

void TCellInfo::FillFromColumn() {
    TCellRec& r = *FData;
    const TRyxColumn* c = DefaultsColumn();
    // These five bits start as on, which is also what GetLeftLine, InternalTopLine, GetNeedDraw
    // and the others answer without a record. A default changed in one place has to change in the
    // other, or a cell would look different after its first write.
    SetBitRange(&r.BoolData1, 8, 12);   // the four grid lines and NeedDraw
    r.SetBool(cbVerticalText, c->GetVerticalText());
    r.SetBool(cbFixCell, c->GetFixCell());
    r.SetBool(cbReadOnly, c->GetReadOnly());
    r.SetBool(cbThousandSeparators, c->GetThousandSeparators());
    r.SetBool(cbDirectInput, c->GetDirectInput());
    r.SetBool(cbTileGraphic, c->GetTileGraphic());
    r.SetBool(cbStretch, c->GetStretch());
    r.SetBool(cbStretchFine, c->GetStretchFine());
    r.SetBool(cbTransparent, c->GetTransparent());
    r.SetBool(cbAutoHeight, c->GetAutoHeight());
    r.SetBool(cbWordWrap, c->GetWordWrap());

    r.Set(cbHorAlignment, FOwner->GetDefaultAlignment(FRow, FCol));
    r.Set(cbVerAlignment, c->GetVerAlignment());
    r.Set(cbGraphicHorAlign, c->GetGraphicHorAlignment());
    r.Set(cbGraphicVerAlign, c->GetGraphicVerAlignment());
    r.Set(cbValueType, c->GetValueType());
    // The same rule as a cell without record, so that the first write keeps the type.
    r.Set(cbCellType, FOwner->GetDefaultCellType(FRow, FCol));

    r.Set(cbBiasStyle, c->GetBiasStyle());
    r.Set(cbBrushStyle, c->GetBrushStyle());
    r.Set(cbBiasDirection, c->GetBiasDirection());

    r.FBackColor = c->GetBackColor();
    r.FBiasColor = c->GetBiasColor();
    r.FRows = 1;
    r.FCols = 1;
    r.FMergeCol = -1;
    r.FMergeRow = -1;

    r.SetText(&TCellTexts::Mask, c->GetMask());
    // Digits and the bias width are limited to 0 to 255, so a column value of 300 is stored as 255
    // and -1 as 0. A negative maximum length becomes 0 before the cast, which would otherwise turn
    // it into a huge unsigned number.
    r.Set(cbDigits, static_cast<uint32_t>(std::clamp(c->GetDigits(), 0, 255)));
    r.FMaxLength = static_cast<uint32_t>(std::max(c->GetMaxLength(), 0));
    // The cast through uint8_t keeps a character above 127 in the range 128 to 255 where char is
    // signed. Without it the value would be extended with ones in the higher bits.
    r.Set(cbPasswordChar, static_cast<uint8_t>(c->GetPasswordChar()));
    // The four widths match the 1 that the frame width getters answer for a cell without a record.
    r.Set(cbLeftFrameWidth, 1);
    r.Set(cbBottomFrameWidth, 1);
    r.Set(cbRightFrameWidth, 1);
    r.Set(cbTopFrameWidth, 1);
    r.Set(cbBiasWidth, static_cast<uint32_t>(std::clamp(c->GetBiasWidth(), 0, 255)));

    r.FTransparentColor = c->GetTransparentColor();
    r.FComboItemHeight = static_cast<uint16_t>(c->GetComboItemHeight());
    // Each word carries two margins, left or right in the low half and top or bottom in the high
    // half.
    TCellRec::SetLo(r.tmData1, c->GetTextLMargin());
    TCellRec::SetHi(r.tmData1, c->GetTextTMargin());
    TCellRec::SetLo(r.tmData2, c->GetTextRMargin());
    TCellRec::SetHi(r.tmData2, c->GetTextBMargin());
    TCellRec::SetLo(r.gmData1, c->GetGraphicLMargin());
    TCellRec::SetHi(r.gmData1, c->GetGraphicTMargin());
    TCellRec::SetLo(r.gmData2, c->GetGraphicRMargin());
    TCellRec::SetHi(r.gmData2, c->GetGraphicBMargin());
    r.FImageIndex = c->GetImageIndex();
    r.FCursor = c->GetCursor();
    r.SetText(&TCellTexts::Hint, c->GetHint());
    r.FItemIndex = -1;
    r.FIncrement = c->GetIncrement();

    r.SetText(&TCellTexts::ValueChecked, c->GetValueChecked());
    r.SetText(&TCellTexts::ValueUnChecked, c->GetValueUnChecked());
    r.SetBool(cbTrimZero, c->GetTrimZero());
    r.SetText(&TCellTexts::Tag, c->GetTag());
    r.FFontAngle = c->GetFontAngle();
    r.SetBool(cbShrinkToFit, c->GetShrinkToFit());
    r.SetBool(cbPrintable, c->GetPrintable());
    r.SetBool(cbPrintCurrencyLine, c->GetPrintCurrencyLine());
    r.FVerticalTextSpace = c->GetVerticalTextSpace();
    r.SetTabNext(true, -1);
    r.SetTabNext(false, -1);
    r.SetBool(cbShowCurrencyLine, c->GetShowCurrencyLine());
    r.FDropDownCount = c->GetDropDownCount();
    r.Set(cbCharCase, c->GetCharCase());
}

// --- Text ----------------------------------------------------------------------------------

bool TCellInfo::StoredTextAnswers() const {
    // Decides whether the text kept in the cell is what GetText would answer. The Peek methods and
    // the two tests below rely on it, so a new source of text in GetText needs its refusal here as
    // well.
    TCustomRyxGrid* g = FOwner;
    // Asked of every cell a file writes: the editor and the bound rows are looked for only
    // where the grid has them.
    if (WideString editing; g->GetEditorMode() && g->Editors().EditorTextOf(this, editing))
        return false;   // an open editor answers
    if (FData && !FData->Text(&TCellTexts::FieldName).empty()) return false;   // bound or blank
    if (g->GetBinding() && g->GetDBNo(FRow, FCol) != -1) return false;
    // Rich content takes over only while the cell type is ctRichEdit. With another type the stored
    // text answers, even if rich content is still there.
    return !(HasRichText() && GetCellType() == ctRichEdit);
}

const WideString* TCellInfo::PeekText() const {
    // Null tells the caller that another source answers and that GetText is needed. Otherwise the
    // pointer leads to the cell's own string and holds until the text changes. A shared formula
    // text is first turned into an own one, which gives up the sharing.
    if (!StoredTextAnswers()) return nullptr;
    // Only the representation changes: the cell answers the same text.
    const_cast<TCellInfo*>(this)->OwnText();
    return &FText;
}

// Unlike the version without Scratch, this leaves a shared text shared and writes it into Scratch.
// The result may therefore point to the cell's string, to Scratch or nowhere.
const WideString* TCellInfo::PeekText(WideString& Scratch) const { return PeekStoredText().Written(Scratch); }

TCellInfo::TStoredText TCellInfo::PeekStoredText() const {
    if (!StoredTextAnswers()) return {};
    // A filled result has either Text or Shared set, and an empty one has neither. It only points
    // at the cell's data, so it must be used before the text changes.
    if (FSharedText) return {nullptr, FShared.Text, FShared.Row, FShared.Col};
    return {&FText};
}

const WideString* TCellInfo::TStoredText::Written(WideString& Scratch) const {
    // With neither pointer set this returns the null Text, which passes on that the stored text
    // does not answer.
    if (!Shared) return Text;
    Shared->WriteAt(Row, Col, Scratch);
    return &Scratch;
}

bool TCellInfo::TextIsFormula() const {
    // KeepText shares only texts that IsFormulaText accepts, so a share is known to be a formula
    // without writing it out.
    if (StoredTextAnswers()) return FSharedText || IsFormulaText(FText);
    return IsFormulaText(GetText());
}

bool TCellInfo::TextIsEmpty() const {
    // A shared text is a formula and counts as not empty, so here too nothing is written out.
    if (StoredTextAnswers()) return !FSharedText && FText.empty();
    return GetText().empty();
}

WideString TCellInfo::GetText() const {
    if (StoredTextAnswers()) return StoredText();
    TCustomRyxGrid* g = FOwner;
    // The order matters: what is being typed comes before the bound field, and the field before
    // anything kept in the cell.
    if (WideString editing; g->Editors().EditorTextOf(this, editing)) return editing;
    if (TField* f = g->MasterDBField(FRow, FCol)) return g->GetFieldText(f);
    // A field name for which no field was found reads as blank, not as the stored text.
    if (!GetFieldName().empty()) return WideString();
    if (g->GetDBNo(FRow, FCol) != -1) return TCustomRyxGrid::TBoundFields(*g).ReadBodyFieldText(FRow, FCol);
    // A rich text cell without rich content still answers its text.
    if (GetCellType() == ctRichEdit && HasRichText()) return const_cast<TCellInfo*>(this)->RichPlainText();
    return StoredText();
}

WideString TCellInfo::GetDisplayText() const { return FOwner->CellDisplayText(FRow, FCol); }

bool TCellInfo::GetChecked() const {
    TCustomRyxGrid* g = FOwner;
    TCustomRyxGrid::TBoundFields fields(*g);
    bool stored = Bool(cbChecked, false);
    if (TField* f = g->MasterDBField(FRow, FCol)) {
        WideString on = GetValueChecked(), off = GetValueUnChecked();
        if (fields.FieldIsBoolean(f)) return fields.FieldAsBoolean(f);
        // With equal texts for checked and unchecked the field's text cannot tell the states
        // apart, so the stored mark answers. With "Y" and "N", a field text of "Y" is checked, and
        // everything else, empty text included, is unchecked.
        if (on == off) return stored;
        return g->GetFieldText(f) == on;
    }
    if (g->GetDBNo(FRow, FCol) != -1) return fields.ReadBodyFieldChecked(FRow, FCol, stored);
    return stored;
}

bool TCellInfo::GetIsNumber() const { return FData.Number(); }

Variant TCellInfo::GetFormulaValue() const { return FData.Value(); }

Integer TCellInfo::GetItemIndex() const {
    // A combo cell with its own list looks its text up on each call, so the index follows the
    // text. Otherwise the index from the record answers, or -1 without one.
    if (ItemsPart() && GetCellType() == ctCombo) return ItemsPart()->IndexOf(GetText());
    return FData ? FData->FItemIndex : -1;
}

TRyxColumn* TCellInfo::Column() const { return DefaultsColumn(); }

double TCellInfo::GetIncrement() const { return FData ? FData->FIncrement : DefaultsColumn()->GetIncrement(); }

WideString TCellInfo::GetValueChecked() const {
    return FData ? FData->Text(&TCellTexts::ValueChecked) : DefaultsColumn()->GetValueChecked();
}

WideString TCellInfo::GetValueUnChecked() const {
    return FData ? FData->Text(&TCellTexts::ValueUnChecked) : DefaultsColumn()->GetValueUnChecked();
}

WideString TCellInfo::GetFieldName() const {
    return FData ? FData->Text(&TCellTexts::FieldName) : WideString();
}

bool TCellInfo::GetTrimZero() const { return Bool(cbTrimZero, DefaultsColumn()->GetTrimZero()); }

TValueType TCellInfo::GetValueType() const {
    return static_cast<TValueType>(Packed(cbValueType, DefaultsColumn()->GetValueType()));
}

Integer TCellInfo::GetDigits() const {
    return static_cast<Integer>(Packed(cbDigits, static_cast<uint32_t>(DefaultsColumn()->GetDigits())));
}

TCellType TCellInfo::GetCellType() const {
    return FData ? static_cast<TCellType>(FData->Get(cbCellType)) : FOwner->GetDefaultCellType(FRow, FCol);
}

// Returns a reference, so a cell without a record needs EmptyText, which outlives the call. A
// reference into the record holds only until the record changes.
const WideString& TCellInfo::GetNumberFormat() const {
    return FData ? FData->Text(&TCellTexts::NumberFormat) : EmptyText;
}

WideString TCellInfo::GetName() const { return FData ? FData->Text(&TCellTexts::Name) : WideString(); }

WideString TCellInfo::GetMask() const {
    TCustomRyxGrid* g = FOwner;
    TCustomRyxGrid::TBoundFields fields(*g);
    // A bound field's edit mask goes before the cell's own. A body cell whose column has no field
    // falls through to the record and then to the column.
    if (TField* f = g->MasterDBField(FRow, FCol)) return fields.FieldEditMask(f);
    if (g->IsBodyDBCell(FRow, FCol))
        if (TField* f = fields.BodyField(FCol)) return fields.FieldEditMask(f);
    return FData ? FData->Text(&TCellTexts::Mask) : DefaultsColumn()->GetMask();
}

WideString TCellInfo::GetTag() const { return FData ? FData->Text(&TCellTexts::Tag) : DefaultsColumn()->GetTag(); }
WideString TCellInfo::GetLeftText() const { return FData ? FData->Text(&TCellTexts::LeftText) : WideString(); }
WideString TCellInfo::GetRightText() const { return FData ? FData->Text(&TCellTexts::RightText) : WideString(); }
WideString TCellInfo::GetHint() const { return FData ? FData->Text(&TCellTexts::Hint) : DefaultsColumn()->GetHint(); }

// --- Look -----------------------------------------------------------------------------------

TAlignment TCellInfo::GetAlignment() const {
    return FData ? static_cast<TAlignment>(FData->Get(cbHorAlignment)) : FOwner->GetDefaultAlignment(FRow, FCol);
}
TVerAlignment TCellInfo::GetVerAlignment() const {
    return static_cast<TVerAlignment>(Packed(cbVerAlignment, DefaultsColumn()->GetVerAlignment()));
}
TColor TCellInfo::GetBackColor() const { return FData ? FData->FBackColor : DefaultsColumn()->GetBackColor(); }
TColor TCellInfo::GetBiasColor() const { return FData ? FData->FBiasColor : DefaultsColumn()->GetBiasColor(); }
TBiasDirection TCellInfo::GetBiasDirection() const {
    return static_cast<TBiasDirection>(Packed(cbBiasDirection, DefaultsColumn()->GetBiasDirection()));
}
TPenStyle TCellInfo::GetBiasStyle() const {
    return static_cast<TPenStyle>(Packed(cbBiasStyle, DefaultsColumn()->GetBiasStyle()));
}
Integer TCellInfo::GetBiasWidth() const {
    return FData ? static_cast<Integer>(FData->Get(cbBiasWidth)) : DefaultsColumn()->GetBiasWidth();
}
bool TCellInfo::GetTransparent() const { return Bool(cbTransparent, DefaultsColumn()->GetTransparent()); }
TColor TCellInfo::GetTransparentColor() const {
    return FData ? FData->FTransparentColor : DefaultsColumn()->GetTransparentColor();
}
bool TCellInfo::GetReadOnly() const { return Bool(cbReadOnly, DefaultsColumn()->GetReadOnly()); }
bool TCellInfo::GetFixCell() const { return Bool(cbFixCell, DefaultsColumn()->GetFixCell()); }
bool TCellInfo::GetDirectInput() const { return Bool(cbDirectInput, DefaultsColumn()->GetDirectInput()); }
bool TCellInfo::GetStretch() const { return Bool(cbStretch, DefaultsColumn()->GetStretch()); }
bool TCellInfo::GetStretchFine() const { return Bool(cbStretchFine, DefaultsColumn()->GetStretchFine()); }
bool TCellInfo::GetTileGraphic() const { return Bool(cbTileGraphic, DefaultsColumn()->GetTileGraphic()); }
bool TCellInfo::GetThousandSeparators() const {
    return Bool(cbThousandSeparators, DefaultsColumn()->GetThousandSeparators());
}
bool TCellInfo::GetVerticalText() const { return Bool(cbVerticalText, DefaultsColumn()->GetVerticalText()); }
bool TCellInfo::GetWordWrap() const { return Bool(cbWordWrap, DefaultsColumn()->GetWordWrap()); }
bool TCellInfo::GetAutoHeight() const { return Bool(cbAutoHeight, DefaultsColumn()->GetAutoHeight()); }
AnsiChar TCellInfo::GetPasswordChar() const {
    return FData ? static_cast<AnsiChar>(FData->Get(cbPasswordChar)) : DefaultsColumn()->GetPasswordChar();
}
Integer TCellInfo::GetMaxLength() const {
    return FData ? static_cast<Integer>(FData->FMaxLength) : DefaultsColumn()->GetMaxLength();
}
bool TCellInfo::GetSetParentFont() const { return Bool(cbParentFont, false); }
bool TCellInfo::GetCtl3D() const { return Bool(cbCtl3D, false); }
Integer TCellInfo::GetTabNextRow() const { return FData ? FData->GetTabNext(true) : -1; }
Integer TCellInfo::GetTabNextCol() const { return FData ? FData->GetTabNext(false) : -1; }
bool TCellInfo::GetAdded() const { return Bool(cbAdded, false); }

// --- Borders --------------------------------------------------------------------------------

bool TCellInfo::GetLeftLine() const { return Bool(cbLeftLine, true); }
bool TCellInfo::GetRightLine() const { return Bool(cbRightLine, true); }
// Answers the line as stored, before GetTopLine applies the rules for grouped rows.
bool TCellInfo::InternalTopLine() const { return Bool(cbTopLine, true); }
bool TCellInfo::InternalBottomLine() const { return Bool(cbBottomLine, true); }

bool TCellInfo::GetTopLine() const {
    const TCustomRyxGrid* g = FOwner;
    const TRyxColumn* c = g->Columns(FCol);
    const TRowInfo* r = g->GetRowInfo(FRow);
    // The row's grouping matters only for a grouped column within the group rows. In all other
    // cases, and without column or row data, the stored line answers.
    if (!c || !r || !c->GetColGrouped() || !TCustomRyxGrid::TCellState(*g).InGroupRows(FRow)) return InternalTopLine();
    if (r->RowType == 0) return false;
    // With GroupedCol at 3, a row of type 2 hides the line for columns up to 2, and a row of type
    // 1 only for columns up to 1. Elsewhere the stored line still decides.
    if (r->RowType == 2 && FCol < r->GroupedCol) return false;
    if (r->RowType == 1 && FCol < r->GroupedCol - 1) return false;
    return InternalTopLine();
}

bool TCellInfo::GetBottomLine() const {
    const TCustomRyxGrid* g = FOwner;
    const TRyxColumn* c = g->Columns(FCol);
    const TRowInfo* r = g->GetRowInfo(FRow);
    if (!c || !r || !c->GetColGrouped() || !TCustomRyxGrid::TCellState(*g).InGroupRows(FRow))
        return InternalBottomLine();
    // Tested before the row type, so from column Reserved - 1 on even a row of type 0 keeps its
    // stored line. With Reserved at 4 that is column 3 and up.
    if (r->Reserved > 0 && FCol >= r->Reserved - 1) return InternalBottomLine();
    if (r->RowType == 1 && FCol < r->GroupedCol) {
        // An expanded row shows no line left of GroupedCol. A collapsed one keeps it in the last
        // of those columns only: with GroupedCol at 3, column 2 answers its stored line and the
        // columns before it none.
        if (g->Expanded(FRow)) return false;
        return FCol == r->GroupedCol - 1 ? InternalBottomLine() : false;
    }
    if (r->RowType == 0) return false;
    if (r->RowType == 2 && FCol < r->GroupedCol - 1) return false;
    return InternalBottomLine();
}

bool TCellInfo::GetLeftFrame() const { return Bool(cbLeftFrame, false); }
bool TCellInfo::GetTopFrame() const { return Bool(cbTopFrame, false); }
bool TCellInfo::GetRightFrame() const { return Bool(cbRightFrame, false); }
bool TCellInfo::GetBottomFrame() const { return Bool(cbBottomFrame, false); }
Integer TCellInfo::GetLeftFrameWidth() const { return static_cast<Integer>(Packed(cbLeftFrameWidth, 1)); }
Integer TCellInfo::GetTopFrameWidth() const { return static_cast<Integer>(Packed(cbTopFrameWidth, 1)); }
Integer TCellInfo::GetRightFrameWidth() const { return static_cast<Integer>(Packed(cbRightFrameWidth, 1)); }
Integer TCellInfo::GetBottomFrameWidth() const { return static_cast<Integer>(Packed(cbBottomFrameWidth, 1)); }
TColor TCellInfo::GetLeftFrameColor() const { return FData ? FData->FLeftFrameColor : 0; }
TColor TCellInfo::GetTopFrameColor() const { return FData ? FData->FTopFrameColor : 0; }
TColor TCellInfo::GetRightFrameColor() const { return FData ? FData->FRightFrameColor : 0; }
TColor TCellInfo::GetBottomFrameColor() const { return FData ? FData->FBottomFrameColor : 0; }
TPenStyle TCellInfo::GetLeftFrameStyle() const { return static_cast<TPenStyle>(Packed(cbLeftFrameStyle, psSolid)); }
TPenStyle TCellInfo::GetTopFrameStyle() const { return static_cast<TPenStyle>(Packed(cbTopFrameStyle, psSolid)); }
TPenStyle TCellInfo::GetRightFrameStyle() const { return static_cast<TPenStyle>(Packed(cbRightFrameStyle, psSolid)); }
TPenStyle TCellInfo::GetBottomFrameStyle() const {
    return static_cast<TPenStyle>(Packed(cbBottomFrameStyle, psSolid));
}
bool TCellInfo::GetLeftLineR() const { return Bool(cbLeftLineR, false); }
bool TCellInfo::GetTopLineR() const { return Bool(cbTopLineR, false); }
bool TCellInfo::GetRightLineR() const { return Bool(cbRightLineR, false); }
bool TCellInfo::GetBottomLineR() const { return Bool(cbBottomLineR, false); }
// The marks exist only in a record: a cell without one has none to set or clear.
void TCellInfo::SetLeftLineR(bool Value) { if (FData) FData->SetBool(cbLeftLineR, Value); }
void TCellInfo::SetTopLineR(bool Value) { if (FData) FData->SetBool(cbTopLineR, Value); }
void TCellInfo::SetRightLineR(bool Value) { if (FData) FData->SetBool(cbRightLineR, Value); }
void TCellInfo::SetBottomLineR(bool Value) { if (FData) FData->SetBool(cbBottomLineR, Value); }

// --- Merged areas ---------------------------------------------------------------------------

Integer TCellInfo::GetRows() const { return FData ? static_cast<Integer>(FData->FRows) : 1; }
Integer TCellInfo::GetCols() const { return FData ? static_cast<Integer>(FData->FCols) : 1; }
Integer TCellInfo::GetMergeRow() const { return FData ? FData->FMergeRow : -1; }
Integer TCellInfo::GetMergeCol() const { return FData ? FData->FMergeCol : -1; }
bool TCellInfo::GetNeedDraw() const { return Bool(cbNeedDraw, true); }

// --- Objects made on first read ----------------------------------------------------------------

TFont* TCellInfo::GetFont() {
    // The cell's font is in its parts if they hold one, else directly in FParts. Both places are
    // searched before a font is made, so repeated calls return the same object.
    TCellParts* parts = FParts.Parts();
    if (parts && parts->Font) return parts->Font.get();
    if (TFont* own = FParts.Own()) return own;
    // A shared font's look, else the grid's; the font tells its cell of changes without a
    // handler block of its own.
    std::unique_ptr<TFont> font = std::make_unique<TCellFont>();
    // The look is copied before OnChange is set, so the copying is not reported as a change of the
    // cell. The shared font also has to be read before SetOwn stores the new one.
    font->Assign(FParts.Shared() ? FParts.Shared() : FOwner->GetFont());
    font->OnChange = this;
    if (parts) parts->Font = std::move(font);
    else FParts.SetOwn(std::move(font));
    return FontPart();
}

TFont* TCellInfo::ShownFont() const {
    // Makes no font, which suits drawing and other reads. The result may be the grid's own font,
    // so a change made through it would reach other cells; GetFont gives one that belongs to the
    // cell.
    TFont* own = FontPart();
    return own ? own : FOwner->GetFont();
}

TRyxStrings* TCellInfo::GetItems() {
    if (!ItemsPart()) {
        Parts().Items = std::make_unique<TRyxStrings>();
        // The column's items are copied once, before the handler is set, so the filling is not
        // reported. Later changes to the column's list do not reach this copy. The handler holds
        // the cell's address, so it is valid only while the cell stays there.
        if (TRyxStrings* own = DefaultsColumn()->GetItems()) ItemsPart()->Assign(own);
        ItemsPart()->OnChange = [this](TObject* Sender) { ItemsChange(Sender); };
    }
    return ItemsPart();
}

bool TCellInfo::HasOwnItems() const {
    if (!ItemsPart()) return false;
    const TRyxStrings* column = DefaultsColumn()->GetItems();
    // An empty list still counts as the cell's own if the column has items, because it then
    // differs from the column. A cleared list over a column with 3 items gives true; with both
    // empty the answer is false.
    return ItemsPart()->GetCount() > 0 || (column && column->GetCount() > 0);
}

TPicture* TCellInfo::GetGraphic() {
    // Works like GetItems: the first read gives the cell its own copy of the column's picture, and
    // changes are reported only after that copy is made. Even a plain read therefore allocates.
    if (!GraphicPart()) {
        Parts().Graphic = std::make_unique<TPicture>();
        if (TPicture* own = DefaultsColumn()->GetGraphic()) GraphicPart()->Assign(own);
        GraphicPart()->OnChange = [this](TObject* Sender) { bmpChange(Sender); };
    }
    return GraphicPart();
}

}  // namespace tarvex
