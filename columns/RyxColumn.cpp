// The column object: its cell defaults and how a change of one reaches the formatted
// cells of the column, its name, its field, its width and visibility.
#include "RyxColumn.h"

#include <algorithm>

#include "../cells/CellInfo.h"
#include "../cells/NameList.h"
#include "../cells/ObjList.h"
#include "../cells/RyxConsts.h"
#include "SortData.h"
#include "../gif/GIFImage.h"
#include "../grid/GridBoundFields.h"
#include "../grid/GridCellState.h"
#include "../grid/GridCellSupport.h"
#include "../grid/GridUpdateHold.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/MessageBox.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/ImgList.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

// FGrid is set before SetDefault runs, which takes the back colour from it. The change handlers
// carry edits made directly to the item list or the picture to the cells, so a setter and a direct
// edit both end in ItemsChange or PictureChange.
TRyxColumn::TRyxColumn(TCustomRyxGrid* AGrid)
    : FGrid(AGrid), FGraphic(std::make_unique<TPicture>()), FItems(std::make_unique<TRyxStrings>()) {
    FItems->OnChange = [this](TObject* Sender) { ItemsChange(Sender); };
    FGraphic->OnChange = [this](TObject* Sender) { PictureChange(Sender); };
    FTitle = std::make_unique<TRyxColumnTitle>(this);
    SetDefault();
}

// The name leaves the grid's list first, while FName still exists. The handlers are cleared so
// that the list and the picture, destroyed after this body, cannot call back into a column that is
// going away.
TRyxColumn::~TRyxColumn() {
    if (FGrid) TCustomRyxGrid::TCellSupport(*FGrid).RemoveColumnName(FName, nullptr);
    FItems->OnChange = nullptr;
    FGraphic->OnChange = nullptr;
}

// Writes the fields directly instead of through the setters, so no cell record is changed and
// nothing is repainted. The name, field name, width and visibility are not touched.
void TRyxColumn::SetDefault() {
    FAlignment = taLeftJustify;
    FVerAlignment = vtaCenter;
    FGraphicVerAlignment = vtaCenter;
    FGraphicHorAlignment = taCenter;
    FBackColor = FGrid ? FGrid->GetColor() : TColor(0xFFFFFF);
    FBiasColor = 0;
    FBiasWidth = 1;
    FBiasDirection = bdDown;
    FBiasStyle = psSolid;
    FDigits = 2;
    FThousandSeparators = true;
    FDirectInput = true;
    FValueType = vtString;
    FCellType = ctEdit;
    FComboItemHeight = 13;
    FTextLMargin = 3;
    FTextTMargin = 2;
    FTextRMargin = 4;
    FTextBMargin = 2;
    FGraphicLMargin = 4;
    FGraphicTMargin = 2;
    FGraphicRMargin = 4;
    FGraphicBMargin = 2;
    FImageIndex = -1;
    FCursor = crDefault;
    FIncrement = 1.0;
    FBrushStyle = bsSolid;
    FMask.clear();
    FHint.clear();
    FTag.clear();
    FValueChecked.clear();
    FValueUnChecked.clear();
    FFormulaType = ftNone;
    FTrimZero = false;
    FShrinkToFit = false;
    FAutoHeight = false;
    FWordWrap = false;
    FVerticalText = false;
    FReadOnly = false;
    FFixCell = false;
    FTileGraphic = false;
    FStretch = false;
    FStretchFine = false;
    FTransparent = false;
    FTransparentColor = 0;
    FPasswordChar = 0;
    FFontAngle = 0;
    FPrintable = true;
    FPrintCurrencyLine = true;
    FShowCurrencyLine = true;
    FVerticalTextSpace = 3;
    FDropDownCount = 7;
    FCharCase = ecNormal;
}

// While the grid reports that it is assigning, the change handlers stay quiet and SetName settles
// a clash without a message box.
bool TRyxColumn::GridAssigning() const { return FGrid && TCustomRyxGrid::TCellState(*FGrid).GetAssigning(); }

bool TRyxColumn::HasWindow() const { return FGrid && FGrid->HandleAllocated(); }

// Visits the rows of this column and hands over each data record found. Cells for which PeekCell
// gives null, or that have no record, are passed over.
template <class W>
void TRyxColumn::ForEachCellRecord(W Write) {
    if (!FGrid) return;
    for (Integer r = 0; r < FGrid->GetRows(); ++r) {
        TCellInfo* c = FGrid->PeekCell(r, FIndex);
        if (c && c->GetData()) Write(*c->GetData());
    }
}

// The common path of the cell defaults: the new value replaces the one in each record of the
// column, including values set for single cells. An equal value stops at once and leaves those
// alone. With a column default of 2 digits and one cell at 4, setting 2 changes nothing, while
// setting 3 turns that cell to 3 as well.
template <class T, class W>
void TRyxColumn::SetCellDefault(T& Field, const T& Value, bool Bracket, W Write) {
    if (Field == Value) return;
    Field = Value;
    TCustomRyxGrid::TUpdateBracket bracket(Bracket ? FGrid : nullptr);
    ForEachCellRecord([&](TCellRec& R) { Write(R, Value); });
}

// Closes the editor only when it is open in this column. Setters whose value decides whether or
// how a cell is edited call it before the change, so no editor opened under the old value stays
// up.
void TRyxColumn::HideGridEditor() {
    if (FGrid && FGrid->GetRealCol() == FIndex && FGrid->GetEditorMode()) FGrid->HideEditor();
}

// --- Cell defaults --------------------------------------------------------------------------------

#define TARVEX_COLUMN_BITS(Type, Name, Field, Bits, Bracket)                                        \
    void TRyxColumn::Set##Name(Type Value) {                                                        \
        SetCellDefault(Field, Value, Bracket, [](TCellRec& R, Type V) { R.Set(Bits, static_cast<uint32_t>(V)); }); \
    }

// Each line generates one setter that stores the value in the bit field named by its fourth
// argument, a bool as 0 or 1. The last argument asks for the update bracket; the two print
// settings and the character case go without it.
TARVEX_COLUMN_BITS(TAlignment, Alignment, FAlignment, cbHorAlignment, true)
TARVEX_COLUMN_BITS(TVerAlignment, VerAlignment, FVerAlignment, cbVerAlignment, true)
TARVEX_COLUMN_BITS(TBiasDirection, BiasDirection, FBiasDirection, cbBiasDirection, true)
TARVEX_COLUMN_BITS(TPenStyle, BiasStyle, FBiasStyle, cbBiasStyle, true)
TARVEX_COLUMN_BITS(TBrushStyle, BrushStyle, FBrushStyle, cbBrushStyle, true)
TARVEX_COLUMN_BITS(TAlignment, GraphicHorAlignment, FGraphicHorAlignment, cbGraphicHorAlign, true)
TARVEX_COLUMN_BITS(TVerAlignment, GraphicVerAlignment, FGraphicVerAlignment, cbGraphicVerAlign, true)
TARVEX_COLUMN_BITS(bool, ThousandSeparators, FThousandSeparators, cbThousandSeparators, true)
TARVEX_COLUMN_BITS(bool, TileGraphic, FTileGraphic, cbTileGraphic, true)
TARVEX_COLUMN_BITS(bool, Stretch, FStretch, cbStretch, true)
TARVEX_COLUMN_BITS(bool, StretchFine, FStretchFine, cbStretchFine, true)
TARVEX_COLUMN_BITS(bool, Transparent, FTransparent, cbTransparent, true)
TARVEX_COLUMN_BITS(bool, VerticalText, FVerticalText, cbVerticalText, true)
TARVEX_COLUMN_BITS(bool, WordWrap, FWordWrap, cbWordWrap, true)
TARVEX_COLUMN_BITS(TValueType, ValueType, FValueType, cbValueType, true)
TARVEX_COLUMN_BITS(bool, TrimZero, FTrimZero, cbTrimZero, true)
TARVEX_COLUMN_BITS(bool, ShrinkToFit, FShrinkToFit, cbShrinkToFit, true)
TARVEX_COLUMN_BITS(bool, ShowCurrencyLine, FShowCurrencyLine, cbShowCurrencyLine, true)
TARVEX_COLUMN_BITS(bool, Printable, FPrintable, cbPrintable, false)
TARVEX_COLUMN_BITS(bool, PrintCurrencyLine, FPrintCurrencyLine, cbPrintCurrencyLine, false)
TARVEX_COLUMN_BITS(TEditCharCase, CharCase, FCharCase, cbCharCase, false)

#undef TARVEX_COLUMN_BITS

void TRyxColumn::SetBiasWidth(Integer Value) {
    // The column keeps the value as given, but the records take it limited to 0 to 3: setting 5
    // leaves FBiasWidth at 5 and the cells at 3.
    SetCellDefault(FBiasWidth, Value, true,
                   [](TCellRec& R, Integer V) { R.Set(cbBiasWidth, static_cast<uint32_t>(std::clamp(V, 0, 3))); });
}

void TRyxColumn::SetDigits(Integer Value) {
    // Limited in the records only, as the bias width is: 300 is kept in FDigits and reaches the
    // cells as 255.
    SetCellDefault(FDigits, Value, true,
                   [](TCellRec& R, Integer V) { R.Set(cbDigits, static_cast<uint32_t>(std::clamp(V, 0, 255))); });
}

void TRyxColumn::SetBackColor(TColor Value) {
    if (FBackColor == Value) return;
    if (FGrid && FGrid->GetRealCol() == FIndex) {
        // An editor open on a cell of this column is recoloured directly, since the writes below
        // go to the cell records; the search ends at the first kind found showing.
        for (TEditControlType k : {ectEdit, ectMemo, ectRichEdit})
            if (FGrid->Editors().EditorShowing(k, FGrid->GetRealRow(), FIndex)) {
                FGrid->Editors().SetEditorColor(k, Value);
                break;
            }
    }
    SetCellDefault(FBackColor, Value, true, [](TCellRec& R, TColor V) { R.FBackColor = V; });
}

void TRyxColumn::SetBiasColor(TColor Value) {
    SetCellDefault(FBiasColor, Value, true, [](TCellRec& R, TColor V) { R.FBiasColor = V; });
}

void TRyxColumn::SetTransparentColor(TColor Value) {
    SetCellDefault(FTransparentColor, Value, true, [](TCellRec& R, TColor V) { R.FTransparentColor = V; });
}

#define TARVEX_COLUMN_MARGIN(Name, Field, Packed, Half)                                         \
    void TRyxColumn::Set##Name(Word Value) {                                                    \
        SetCellDefault(Field, Value, true, [](TCellRec& R, Word V) { TCellRec::Half(R.Packed, V); }); \
    }

// With the defaults, left 3 goes to the low half of tmData1 and top 2 to its high half; right and
// bottom share tmData2 in the same way, and the graphic margins use gmData1 and gmData2.
TARVEX_COLUMN_MARGIN(TextLMargin, FTextLMargin, tmData1, SetLo)
TARVEX_COLUMN_MARGIN(TextTMargin, FTextTMargin, tmData1, SetHi)
TARVEX_COLUMN_MARGIN(TextRMargin, FTextRMargin, tmData2, SetLo)
TARVEX_COLUMN_MARGIN(TextBMargin, FTextBMargin, tmData2, SetHi)
TARVEX_COLUMN_MARGIN(GraphicLMargin, FGraphicLMargin, gmData1, SetLo)
TARVEX_COLUMN_MARGIN(GraphicTMargin, FGraphicTMargin, gmData1, SetHi)
TARVEX_COLUMN_MARGIN(GraphicRMargin, FGraphicRMargin, gmData2, SetLo)
TARVEX_COLUMN_MARGIN(GraphicBMargin, FGraphicBMargin, gmData2, SetHi)

#undef TARVEX_COLUMN_MARGIN

void TRyxColumn::SetValueChecked(const WideString& Value) {
    SetCellDefault(FValueChecked, Value, true,
                   [](TCellRec& R, const WideString& V) { R.SetText(&TCellTexts::ValueChecked, V); });
}

void TRyxColumn::SetValueUnChecked(const WideString& Value) {
    SetCellDefault(FValueUnChecked, Value, true,
                   [](TCellRec& R, const WideString& V) { R.SetText(&TCellTexts::ValueUnChecked, V); });
}

void TRyxColumn::SetFontAngle(Integer Value) {
    SetCellDefault(FFontAngle, Value, true, [](TCellRec& R, Integer V) { R.FFontAngle = V; });
}

void TRyxColumn::SetVerticalTextSpace(Integer Value) {
    SetCellDefault(FVerticalTextSpace, Value, true, [](TCellRec& R, Integer V) { R.FVerticalTextSpace = V; });
}

void TRyxColumn::SetPasswordChar(AnsiChar Value) {
    if (FPasswordChar == Value) return;
    if (FGrid && FGrid->Editors().EditorShowing(ectEdit, FGrid->GetRealRow(), FIndex))
        FGrid->Editors().SetEditorPasswordChar(Value);
    // The cast to an unsigned byte comes first because AnsiChar may be signed: a character of code
    // 200 would otherwise widen to a huge number instead of 200.
    SetCellDefault(FPasswordChar, Value, true,
                   [](TCellRec& R, AnsiChar V) { R.Set(cbPasswordChar, static_cast<uint8_t>(V)); });
}

void TRyxColumn::SetImageIndex(Integer Value) {
    const bool bracket = FGrid && FGrid->GetImages() && FGrid->GetImages()->GetCount() > 0;
    SetCellDefault(FImageIndex, Value, bracket, [](TCellRec& R, Integer V) { R.FImageIndex = V; });
}

void TRyxColumn::SetDropDownCount(Integer Value) {
    SetCellDefault(FDropDownCount, Value, false, [](TCellRec& R, Integer V) { R.FDropDownCount = V; });
}

void TRyxColumn::SetComboItemHeight(Integer Value) {
    SetCellDefault(FComboItemHeight, Value, false,
                   [](TCellRec& R, Integer V) { R.FComboItemHeight = static_cast<uint16_t>(V); });
}

void TRyxColumn::SetCursor(TCursor Value) {
    SetCellDefault(FCursor, Value, false, [](TCellRec& R, TCursor V) { R.FCursor = V; });
}

void TRyxColumn::SetHint(const WideString& Value) {
    SetCellDefault(FHint, Value, false, [](TCellRec& R, const WideString& V) { R.SetText(&TCellTexts::Hint, V); });
}

void TRyxColumn::SetTag(const WideString& Value) {
    SetCellDefault(FTag, Value, false, [](TCellRec& R, const WideString& V) { R.SetText(&TCellTexts::Tag, V); });
}

void TRyxColumn::SetIncrement(double Value) {
    SetCellDefault(FIncrement, Value, false, [](TCellRec& R, double V) { R.FIncrement = V; });
}

void TRyxColumn::SetMask(const WideString& Value) {
    if (FMask == Value) return;
    if (FGrid && FGrid->Editors().EditorShowing(ectEdit, FGrid->GetRealRow(), FIndex))
        FGrid->Editors().SetEditorEditMask(Value);
    SetCellDefault(FMask, Value, false, [](TCellRec& R, const WideString& V) { R.SetText(&TCellTexts::Mask, V); });
}

void TRyxColumn::SetMaxLength(Integer Value) {
    if (FMaxLength == Value) return;
    if (FGrid) {
        for (TEditControlType k : {ectEdit, ectMemo, ectRichEdit})
            if (FGrid->Editors().EditorShowing(k, FGrid->GetRealRow(), FIndex)) {
                FGrid->Editors().SetEditorMaxLength(k, Value);
                break;
            }
    }
    // The editor above receives the value as given; the record's field is unsigned, so -1 is
    // stored there as 0.
    SetCellDefault(FMaxLength, Value, false,
                   [](TCellRec& R, Integer V) { R.FMaxLength = static_cast<uint32_t>(std::max(V, 0)); });
}

void TRyxColumn::SetDirectInput(bool Value) {
    if (FDirectInput == Value) return;
    HideGridEditor();
    SetCellDefault(FDirectInput, Value, false, [](TCellRec& R, bool V) { R.SetBool(cbDirectInput, V); });
}

void TRyxColumn::SetFixCell(bool Value) {
    if (FFixCell == Value) return;
    HideGridEditor();
    SetCellDefault(FFixCell, Value, false, [](TCellRec& R, bool V) { R.SetBool(cbFixCell, V); });
}

void TRyxColumn::SetReadOnly(bool Value) {
    if (FReadOnly == Value) return;
    HideGridEditor();
    SetCellDefault(FReadOnly, Value, false, [](TCellRec& R, bool V) { R.SetBool(cbReadOnly, V); });
}

// Goes around SetCellDefault because the content has to be converted along with the type, and that
// needs each cell's old type. Unlike SetCellDefault it also visits cells that have no record.
void TRyxColumn::SetCellType(TCellType Value) {
    if (FCellType == Value) return;
    HideGridEditor();
    TCustomRyxGrid::TUpdateBracket bracket(FGrid);
    if (FGrid) {
        for (Integer r = 0; r < FGrid->GetRows(); ++r) {
            TCellInfo* c = FGrid->PeekCell(r, FIndex);
            if (!c) continue;
            // Read before the record is overwritten, since the choice of conversion below depends
            // on it.
            const TCellType old = c->GetCellType();
            if (TCellRec* rec = c->GetData()) rec->Set(cbCellType, Value);
            // Turning to ctRichEdit converts the plain content; leaving it converts back only the
            // cells that were rich. Going from ctEdit to another plain type converts nothing.
            if (Value == ctRichEdit) c->ConvertPlainToRich();
            else if (old == ctRichEdit) c->ConvertRichToPlain();
        }
    }
    // Written last, so code that reads the column's type during the loop still sees the old one.
    FCellType = Value;
}

void TRyxColumn::SetItems(TStrings* Value) { FItems->Assign(Value); }

void TRyxColumn::SetGraphic(TPicture* Value) { FGraphic->Assign(Value); }

void TRyxColumn::ItemsChange(TObject*) {
    // Assign sets FAssigning and updates the cells in its own loop, so the handler must not do the
    // work a second time.
    if (FAssigning || GridAssigning() || !FGrid) return;
    TCustomRyxGrid::TUpdateBracket bracket(FGrid);
    for (Integer r = 0; r < FGrid->GetRows(); ++r) {
        TCellInfo* c = FGrid->PeekCell(r, FIndex);
        // Only cells that already have a list of their own get the new items; a cell for which
        // PeekItems finds none is left as it is.
        if (c && c->PeekItems()) c->GetItems()->Assign(FItems.get());
    }
}

void TRyxColumn::PictureChange(TObject*) {
    if (FAssigning || GridAssigning() || !FGrid) return;
    // The next frame of an animated picture is no new picture for the cells that hold
    // their own: the cells that show the column's are drawn again.
    if (auto* gif = dynamic_cast<TGIFImage*>(FGraphic->GetGraphic()); gif && gif->GetAnimating()) {
        // One strip over the column's width, from the top of the window to its bottom, replaces
        // the pass over the rows.
        const TRect c = FGrid->GetCellRect(0, FIndex);
        FGrid->InvalidateRect(TRect{c.Left, 0, c.Right, FGrid->GetClientRect().Bottom}, false);
        return;
    }
    TCustomRyxGrid::TUpdateBracket bracket(FGrid);
    for (Integer r = 0; r < FGrid->GetRows(); ++r) {
        TCellInfo* c = FGrid->PeekCell(r, FIndex);
        if (c && c->PeekGraphic()) c->SetGraphic(FGraphic.get());
    }
}

// --- The column itself --------------------------------------------------------------------------------

void TRyxColumn::SetAutoHeight(bool Value) {
    // Kept in the column alone: unlike the defaults above, the change is not written to the
    // records here, and the grid is only redrawn.
    if (FAutoHeight == Value) return;
    FAutoHeight = Value;
    if (FGrid) FGrid->Invalidate();
}

void TRyxColumn::SetFormulaType(TFormulaType Value) {
    if (FFormulaType == Value) return;
    FFormulaType = Value;
    if (FGrid) FGrid->ReGroup();
}

void TRyxColumn::SetFieldName(const WideString& Value) {
    // There is no test for an equal name, so setting the same one again looks the field up anew.
    // Without a grid only the name is kept and FField stays as it was.
    FFieldName = Value;
    if (!FGrid) return;
    FField = TCustomRyxGrid::TBoundFields(*FGrid).BodyFieldByName(Value);
    if (!TCustomRyxGrid::TCellState(*FGrid).IsUpdating()) FGrid->Invalidate();
    TCustomRyxGrid::TCellSupport(*FGrid).SetColumnUserDefined(true);
}

// Keeps the grid's list of names and FName in step, and lets a name belong to one column at a
// time. An empty name takes the column out of the list, and any number of columns may be nameless.
void TRyxColumn::SetName(const WideString& Value) {
    if (Value == FName) return;
    if (Value.empty()) {
        if (FGrid) TCustomRyxGrid::TCellSupport(*FGrid).RemoveColumnName(FName, nullptr);
        FName.clear();
        return;
    }
    // The column's own name in another spelling is a rename, not a clash.
    TRyxColumn* holder = FGrid ? FGrid->ColumnByName(Value) : nullptr;
    if (holder && holder != this) {
        // Outside a grid assignment a name in use is refused with a message, and this column keeps
        // its old name. During one, this column wins and the former holder becomes nameless; that
        // call takes the empty-name branch, so it goes no deeper.
        if (!GridAssigning()) {
            FGrid->MessageBox(Format(SDuplicateColumnName(), {Value}), SErrorCaption(), MB_ICONINFORMATION);
            return;
        }
        holder->SetName(WideString());
    }
    if (FGrid) {
        // The old entry is removed while FName still holds it, before the new one is added.
        TCustomRyxGrid::TCellSupport(*FGrid).RemoveColumnName(FName, nullptr);
        TCustomRyxGrid::TCellSupport(*FGrid).AddColumnName(Value, this);
    }
    FName = Value;
}

void TRyxColumn::SetTitle(TRyxColumnTitle* Value) { FTitle->Assign(Value); }

void TRyxColumn::SetColumnAdapter(std::shared_ptr<IColumnAdapter> Value) {
    // The old adapter is detached while FColumnAdapter still holds it, and the new one is attached
    // only after it is stored. Null simply detaches; passing the current adapter detaches and
    // attaches it again.
    if (FColumnAdapter) FColumnAdapter->Detach();
    FColumnAdapter = std::move(Value);
    if (FColumnAdapter) FColumnAdapter->Attach(this);
}

// Only stores the settings; it neither sets FilterType nor filters. ClickMenu shows the two steps
// that follow: set the type, then call the grid's DoFilter.
void TRyxColumn::SetCustomFilter(TFilterCondition Condition1, const WideString& Value1, bool And2,
                                 TFilterCondition Condition2, const WideString& Value2, bool IsNumber) {
    CustomFilter.Condition1 = Condition1;
    CustomFilter.Value1 = Value1;
    CustomFilter.And2 = And2;
    CustomFilter.Condition2 = Condition2;
    CustomFilter.Value2 = Value2;
    CustomFilter.IsNumber = IsNumber;
}

void TRyxColumn::SetCustomFilter(TFilterCondition Condition1, const WideString& Value1, bool IsNumber) {
    CustomFilter.Condition1 = Condition1;
    CustomFilter.Value1 = Value1;
    CustomFilter.IsNumber = IsNumber;
    // fcNone switches the second condition off, so And2 and Value2 can keep their former values.
    CustomFilter.Condition2 = fcNone;
}

void TRyxColumn::SetTop10Filter(bool MaxTop, Integer Value, bool Item) {
    Top10Filter.MaxTop = MaxTop;
    Top10Filter.Value = Value;
    Top10Filter.Item = Item;
}

// --- Width and visibility ---------------------------------------------------------------------------------

void TRyxColumn::SetWidth(Integer Value) {
    // An equal pixel width returns before the physical width is recomputed, so a width set in
    // physical units is not replaced by a rounded one.
    if (Value == FWidth) return;
    FPhyWidth = FGrid ? FGrid->PixelToPhyWidth(std::max(Value, 0)) : std::max(Value, 0);
    FPhyCloneWidth = FPhyWidth;
    InternalSetWidth(Value);
}

void TRyxColumn::SetPhyWidth(double Value) {
    FPhyWidth = Value < 0 ? 0 : Value;
    // The physical width is kept exactly even when its pixels come out the same and
    // InternalSetWidth returns without a change. Without a grid the fraction is cut off: 12.7
    // gives 12 pixels.
    FPhyCloneWidth = FPhyWidth;
    InternalSetWidth(FGrid ? FGrid->PhyToPixelWidth(FPhyWidth) : static_cast<Integer>(FPhyWidth));
}

void TRyxColumn::InternalSetWidth(Integer Value) {
    if (Value == FWidth) return;
    const bool wasZero = FWidth == 0;
    if (FGrid && HasWindow()) FGrid->RestoreFocus();
    // A positive width shows a hidden column; 0 or less leaves FVisible as it is.
    if (Value > 0) FVisible = true;
    // CloneWidth follows the width, so setting 0 also forgets the width to show again, which
    // hiding through SetVisible does not: 80 set to 0 leaves 0 in CloneWidth, 80 hidden leaves 80.
    FWidth = CloneWidth = std::max(Value, 0);
    // The width is kept at once; the sheet's layout follows once there is a window.
    if (FGrid) FGrid->CalTotalWH(2, FIndex);
    WidthChanged(wasZero, false);
}

void TRyxColumn::SetVisible(bool Value) {
    if (Value == FVisible) return;
    const bool wasZero = FWidth == 0;
    if (FGrid && FGrid->GetEditorMode()) FGrid->HideEditor();
    FVisible = Value;
    if (FGrid && FGrid->GetUnitType() != utPixel) {
        // In a physical unit the physical width leads and the pixels are derived from it; hiding
        // sets it to 0 while FPhyCloneWidth keeps the old value for showing again.
        FPhyWidth = Value ? FPhyCloneWidth : 0;
        FWidth = FGrid->PhyToPixelWidth(FPhyWidth);
        // Hidden, the pixels of the kept width too: the grid file holds the width to show
        // the column again at in pixels only.
        CloneWidth = FGrid->PhyToPixelWidth(FPhyCloneWidth);
    } else {
        // In pixels, a column 80 wide becomes 0 on hiding and gets its 80 back from CloneWidth.
        FWidth = Value ? CloneWidth : 0;
        // Shown again after a change of unit, the physical width is still the hidden one's.
        if (Value && FGrid) FPhyWidth = FGrid->PixelToPhyWidth(FWidth);
    }
    if (FGrid) FGrid->CalTotalWH(2, FIndex);
    WidthChanged(wasZero, true);
}

void TRyxColumn::WidthChanged(bool WasZero, bool Visibility) {
    if (FGrid) TCustomRyxGrid::TCellSupport(*FGrid).ColWidthChanged(FIndex, WasZero, Visibility);
}

// --- Copy ---------------------------------------------------------------------------------------------------

void TRyxColumn::Assign(TRyxColumn* Source) {
    // Copies in stages: plain fields directly, then width, visibility and field name through their
    // setters for the effects on layout and binding, and at the end one pass that writes the cell
    // records. The name is not copied, since a name belongs to one column of a grid.
    if (!Source || Source == this) return;
    FilterType = Source->FilterType;
    FTitle->Assign(Source->FTitle.get());
    FReadOnly = Source->FReadOnly;
    FAlignment = Source->FAlignment;
    FVerAlignment = Source->FVerAlignment;
    FBackColor = Source->FBackColor;
    FFixCell = Source->FFixCell;
    FWordWrap = Source->FWordWrap;
    FMask = Source->FMask;
    FAutoHeight = Source->FAutoHeight;
    FCellType = Source->FCellType;
    {
        // Silences ItemsChange and PictureChange during the two copies, because the pass below
        // brings the cells up to date; the flag gets its former value back at the end of the
        // block.
        TRestore<bool> assigning(FAssigning, true);
        FItems->Assign(Source->FItems.get());
        FGraphic->Assign(Source->FGraphic.get());
    }
    FBiasColor = Source->FBiasColor;
    FValueType = Source->FValueType;
    FDigits = Source->FDigits;
    FThousandSeparators = Source->FThousandSeparators;
    FPasswordChar = Source->FPasswordChar;
    FMaxLength = Source->FMaxLength;
    FDirectInput = Source->FDirectInput;
    FTileGraphic = Source->FTileGraphic;
    FStretch = Source->FStretch;
    FStretchFine = Source->FStretchFine;
    FVerticalText = Source->FVerticalText;
    FBiasDirection = Source->FBiasDirection;
    FBiasWidth = Source->FBiasWidth;
    FBiasStyle = Source->FBiasStyle;
    FTransparentColor = Source->FTransparentColor;
    FTransparent = Source->FTransparent;
    FComboItemHeight = Source->FComboItemHeight;
    FGraphicHorAlignment = Source->FGraphicHorAlignment;
    FGraphicVerAlignment = Source->FGraphicVerAlignment;
    FTextLMargin = Source->FTextLMargin;
    FTextTMargin = Source->FTextTMargin;
    FTextRMargin = Source->FTextRMargin;
    FTextBMargin = Source->FTextBMargin;
    FGraphicLMargin = Source->FGraphicLMargin;
    FGraphicTMargin = Source->FGraphicTMargin;
    FGraphicRMargin = Source->FGraphicRMargin;
    FGraphicBMargin = Source->FGraphicBMargin;
    FImageIndex = Source->FImageIndex;
    FCursor = Source->FCursor;
    FHint = Source->FHint;
    FIncrement = Source->FIncrement;
    FBrushStyle = Source->FBrushStyle;

    // SetWidth has to precede SetVisible, because a positive width makes the column visible.
    SetWidth(Source->FWidth);
    SetVisible(Source->FVisible);
    SetFieldName(Source->FFieldName);

    FTag = Source->FTag;
    FFormulaType = Source->FFormulaType;
    FTrimZero = Source->FTrimZero;
    FFontAngle = Source->FFontAngle;
    FPrintable = Source->FPrintable;
    FShrinkToFit = Source->FShrinkToFit;
    FPrintCurrencyLine = Source->FPrintCurrencyLine;
    FVerticalTextSpace = Source->FVerticalTextSpace;
    FShowCurrencyLine = Source->FShowCurrencyLine;
    FDropDownCount = Source->FDropDownCount;
    FCharCase = Source->FCharCase;

    if (!FGrid) return;
    {
        // The hold covers the pass over the rows and ends with its block, before the window is
        // invalidated below.
        TCustomRyxGrid::TUpdateHold hold(FGrid);
    for (Integer r = 0; r < FGrid->GetRows(); ++r) {
        TCellInfo* c = FGrid->PeekCell(r, FIndex);
        if (!c) continue;
        // Lists and pictures are reached through the cell rather than its record, so they are
        // refreshed before cells without a record are skipped.
        if (c->PeekItems()) c->GetItems()->Assign(FItems.get());
        if (c->PeekGraphic()) c->GetGraphic()->Assign(FGraphic.get());
        TCellRec* rec = c->GetData();
        if (!rec) continue;
        rec->SetBool(cbReadOnly, FReadOnly);
        rec->Set(cbHorAlignment, FAlignment);
        rec->Set(cbVerAlignment, FVerAlignment);
        rec->SetBool(cbFixCell, FFixCell);
        rec->FBackColor = FBackColor;
        rec->SetBool(cbWordWrap, FWordWrap);
        rec->SetText(&TCellTexts::Mask, FMask);
        rec->SetBool(cbAutoHeight, FAutoHeight);
        rec->Set(cbCellType, FCellType);
        c->SetItems(FItems.get());
        rec->FBiasColor = FBiasColor;
        rec->Set(cbValueType, FValueType);
        // The same limits as in SetDigits, needed again because FDigits keeps the value unlimited.
        rec->Set(cbDigits, static_cast<uint32_t>(std::clamp(FDigits, 0, 255)));
        rec->SetBool(cbThousandSeparators, FThousandSeparators);
        rec->Set(cbPasswordChar, static_cast<uint8_t>(FPasswordChar));
        rec->FMaxLength = static_cast<uint32_t>(std::max(FMaxLength, 0));
        rec->SetBool(cbDirectInput, FDirectInput);
        rec->SetBool(cbTileGraphic, FTileGraphic);
        rec->SetBool(cbStretch, FStretch);
        rec->SetBool(cbStretchFine, FStretchFine);
        rec->SetBool(cbVerticalText, FVerticalText);
        rec->Set(cbBiasDirection, FBiasDirection);
        rec->Set(cbBiasWidth, static_cast<uint32_t>(std::clamp(FBiasWidth, 0, 3)));
        rec->Set(cbBiasStyle, FBiasStyle);
        rec->FTransparentColor = FTransparentColor;
        rec->SetBool(cbTransparent, FTransparent);
        rec->FComboItemHeight = static_cast<uint16_t>(FComboItemHeight);
        rec->Set(cbGraphicHorAlign, FGraphicHorAlignment);
        rec->Set(cbGraphicVerAlign, FGraphicVerAlignment);
        TCellRec::SetLo(rec->tmData1, FTextLMargin);
        TCellRec::SetHi(rec->tmData1, FTextTMargin);
        TCellRec::SetLo(rec->tmData2, FTextRMargin);
        TCellRec::SetHi(rec->tmData2, FTextBMargin);
        TCellRec::SetLo(rec->gmData1, FGraphicLMargin);
        TCellRec::SetHi(rec->gmData1, FGraphicTMargin);
        TCellRec::SetLo(rec->gmData2, FGraphicRMargin);
        TCellRec::SetHi(rec->gmData2, FGraphicBMargin);
        rec->FImageIndex = FImageIndex;
        // The one setting in this pass that is cleared instead of being taken from the column.
        rec->SetBool(cbCtl3D, false);
        rec->FCursor = FCursor;
        rec->SetText(&TCellTexts::Hint, FHint);
        rec->FIncrement = FIncrement;
        rec->Set(cbBrushStyle, FBrushStyle);
        rec->SetBool(cbTrimZero, FTrimZero);
    }
    }
    if (FGrid->HandleAllocated()) {
        // Reaches from this column to the right edge, since a new width moves the columns after
        // it, and starts at 0 to take in the titles.
        TRect r = Rect(FGrid->GetMinColsW(FIndex) + TCustomRyxGrid::TCellState(*FGrid).SheetLeft(), 0,
                       FGrid->GetClientWidth(), FGrid->GetClientHeight());
        ::tarvex::InvalidateRect(FGrid->GetHandle(), &r, FALSE);
    }
}

}  // namespace tarvex
