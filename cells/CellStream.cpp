// The cell record: writing a cell, and its three readers (the whole record through the
// setters, the grid file's reader that keeps cells without attribute record so, and the
// texts alone).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "CellInfo.h"
#include "CellParts.h"
#include "CellRecord.h"
#include "RecordIO.h"
#include "../grid/GridCellRecords.h"
#include "../grid/GridUpdateHold.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Streams.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

// --- Writing ------------------------------------------------------------------------------

namespace {

// The record's tag and first texts.
template <class W>
void PutCellRecordHead(const TCellRecordValues& V, W& w) {
    w.Tag(V.HasRecord ? "Cell" : "Cel_");
    for (const WideString* t : {&V.Text, &V.LeftText, &V.RightText, &V.Name, &V.Tag, &V.Mask}) w.Text(*t);
}

// The record's other fields in their order, for a writer, a counter or a placer.
template <class W>
void PutCellRecordTail(const TCellRecordValues& V, W& w) {
    // An emptied list of the cell's own is the count -1: every reader takes a count below 1
    // for an empty text, and ours tells it from having no list, which falls back to the column's.
    if (!V.HasItems) w.I32(0);
    else if (V.Items.empty()) w.I32(EmptyOwnItems);
    else w.Text(V.Items);
    w.Blob(V.Picture);
    // The font record's values, with the name as a stream text.
    w.Text(V.Font.Name);
    w.I32(V.Font.Size);
    w.U8(V.Font.Charset);
    w.I32(V.Font.Color);
    for (bool b : {V.Font.Bold, V.Font.Italic, V.Font.Underline, V.Font.StrikeOut}) w.Bool(b);
    w.Bool(V.ReadOnly);
    w.U8(V.HorAlignment);
    w.U8(V.VerAlignment);
    w.I32(V.BackColor);
    w.I32(V.Rows);
    w.I32(V.Cols);
    w.Bool(V.FixCell);
    w.Bool(V.WordWrap);
    w.Bool(V.AutoHeight);
    w.U8(V.CellType);
    w.U8(V.GraphicHorAlign);
    w.I32(V.BiasColor);
    w.Bool(V.Checked);
    for (bool b : {V.TopLine, V.LeftLine, V.RightLine, V.BottomLine}) w.Bool(b);
    w.U8(V.ValueType);
    w.I32(V.Digits);
    w.Bool(V.ThousandSeparators);
    w.U8(static_cast<Byte>(V.PasswordChar));
    w.I32(V.MaxLength);
    w.Bool(V.DirectInput);
    for (bool b : {V.LeftFrame, V.TopFrame, V.RightFrame, V.BottomFrame}) w.Bool(b);
    for (bool b : {V.TileGraphic, V.Stretch, V.StretchFine, V.VerticalText}) w.Bool(b);
    for (Integer i : {V.LeftFrameWidth, V.TopFrameWidth, V.RightFrameWidth, V.BottomFrameWidth}) w.I32(i);
    for (TColor c : {V.LeftFrameColor, V.RightFrameColor, V.TopFrameColor, V.BottomFrameColor}) w.I32(c);
    for (TPenStyle s : {V.LeftFrameStyle, V.TopFrameStyle, V.RightFrameStyle, V.BottomFrameStyle}) w.U8(s);
    w.U8(V.BiasDirection);
    w.I32(V.BiasWidth);
    w.U8(V.BiasStyle);
    w.I32(V.TransparentColor);
    w.Bool(V.Transparent);
    w.I32(V.ColWidth);
    w.I32(V.RowHeight);
    w.I32(V.ComboItemHeight);
    w.U8(V.GraphicVerAlign);
    for (Word m : {V.GraphicLMargin, V.GraphicTMargin, V.GraphicRMargin, V.GraphicBMargin, V.TextLMargin,
                   V.TextTMargin, V.TextRMargin, V.TextBMargin})
        w.I32(m);
    w.I32(V.ImageIndex);
    w.Bool(V.Ctl3D);
    w.I16(V.Cursor);
    w.Text(V.Hint);
    w.I32(V.ItemIndex);
    w.F80(V.Increment);
    w.Blob(V.RichText);
    w.F80(V.FormulaValue);
    w.U8(V.BrushStyle);
    w.Bool(V.IsNumber);
    w.Text(V.ValueChecked);
    w.Text(V.ValueUnChecked);
    w.Text(V.FieldName);
    w.Bool(V.TrimZero);
    w.I32(V.FontAngle);
    w.Bool(V.ShrinkToFit);
    w.Bool(V.Printable);
    w.Bool(V.PrintCurrencyLine);
    w.I32(V.VerticalTextSpace);
    w.F64(V.PhyColWidth);
    w.F64(V.PhyRowHeight);
    w.I32(V.TabNextRow);
    w.I32(V.TabNextCol);
    w.Bool(V.ShowCurrencyLine);
    w.I32(V.DropDownCount);
    w.U8(V.CharCase);
}

size_t HeadSize(const TCellRecordValues& V) {
    TRecordCounter c;
    PutCellRecordHead(V, c);
    return c.Size();
}

template <class W>
void PutCellRecord(const TCellRecordValues& V, W& w) {
    PutCellRecordHead(V, w);
    PutCellRecordTail(V, w);
}

// Appends what Put puts, measured first so that it is stored at once into room made once.
template <class F>
void Append(std::string& Out, F&& Put) {
    TRecordCounter c;
    Put(c);
    const size_t at = Out.size();
    Out.resize(at + c.Size());
    TRecordPlacer p(Out.data() + at);
    Put(p);
}

}  // namespace

size_t CellRecordSize(const TCellRecordValues& V) {
    TRecordCounter c;
    PutCellRecord(V, c);
    return c.Size();
}

void WriteCellRecord(const TCellRecordValues& V, std::string& Out) {
    Append(Out, [&](auto& w) { PutCellRecord(V, w); });
}

const std::string& TBareRecordWriter::Tail(const TCellRecordValues& V) {
    const TOwnFields own{V.HorAlignment, V.CellType, V.Checked, V.RowHeight, V.PhyRowHeight};
    if (!FHasTail || !(own == FTailOf)) {
        FTail.clear();
        Append(FTail, [&](auto& w) { PutCellRecordTail(V, w); });
        FTailOf = own;
        FHasTail = true;
    }
    return FTail;
}

void TBareRecordWriter::Place(const TCellRecordValues& V, size_t Head, TPlaced& Buffer, size_t Used, std::string& Out) {
    // The head placed apart behind what Buffer holds, and appended with it: no room cleared
    // before it is written over.
    if (Used + Head <= sizeof Buffer) {
        TRecordPlacer p(Buffer + Used);
        PutCellRecordHead(V, p);
        Out.append(Buffer, Used + Head);
    } else {
        Out.append(Buffer, Used);
        TRecordWriter w(Out);
        PutCellRecordHead(V, w);
    }
    Out.append(FTail);
}

void TBareRecordWriter::Write(const TCellRecordValues& V, std::string& Out) {
    Tail(V);
    TPlaced head;
    Place(V, HeadSize(V), head, 0, Out);
}

void TBareRecordWriter::WriteFrame(Integer Index, const TCellRecordValues& V, std::string& Out) {
    const size_t head = HeadSize(V), size = head + Tail(V).size();
    TPlaced frame;
    TRecordPlacer p(frame);
    p.I32(Index);
    p.I32(static_cast<int32_t>(size));
    Place(V, head, frame, 8, Out);
}

size_t TBareRecordWriter::Size(const TCellRecordValues& V) {
    // The own fields are of fixed sizes: any tail of the column is as long.
    return HeadSize(V) + (FHasTail ? FTail.size() : Tail(V).size());
}

namespace {

// A formula value as the record keeps it: its text form taken as a number, 0 when that
// text is no number.
double StoredFormulaValue(const Variant& V) {
    if (V.Type() == varEmpty || V.Type() == varInteger) return V.Type() == varEmpty ? 0 : V.AsInteger();
    double d = 0;
    return TryStrToFloat(V.AsWideString(), d) ? d : 0;
}

}  // namespace

void TCellInfo::GetRecordValues(TCellRecordValues& V) {
    TCustomRyxGrid* g = FOwner;
    // A formula's value and number mark are read back only from a full record.
    V.HasRecord = !FData.Empty();
    GetPlacedRecordValues(V);
    V.LeftText = GetLeftText();
    V.RightText = GetRightText();
    V.Name = GetName();
    V.Tag = GetTag();
    V.HasItems = HasOwnItems();
    if (V.HasItems) V.Items = GetItems()->GetText();
    else V.Items.clear();
    if (PeekGraphic()) V.Picture = TCustomRyxGrid::TCellRecords::StoredPictureBytes(GetGraphic());
    else V.Picture.clear();
    FontToRecord(ShownFont(), V.Font);
    if (!PeekFont()) V.Font.Name.clear();
    V.ReadOnly = GetReadOnly();
    V.VerAlignment = GetVerAlignment();
    V.BackColor = GetBackColor();
    V.Rows = GetRows();
    V.Cols = GetCols();
    V.FixCell = GetFixCell();
    V.WordWrap = GetWordWrap();
    V.AutoHeight = GetAutoHeight();
    V.GraphicHorAlign = GetGraphicHorAlignment();
    V.BiasColor = GetBiasColor();
    V.TopLine = InternalTopLine();
    V.LeftLine = GetLeftLine();
    V.RightLine = GetRightLine();
    V.BottomLine = InternalBottomLine();
    V.ValueType = GetValueType();
    V.Digits = GetDigits();
    V.ThousandSeparators = GetThousandSeparators();
    V.PasswordChar = GetPasswordChar();
    V.MaxLength = GetMaxLength();
    V.DirectInput = GetDirectInput();
    V.LeftFrame = GetLeftFrame();
    V.TopFrame = GetTopFrame();
    V.RightFrame = GetRightFrame();
    V.BottomFrame = GetBottomFrame();
    V.TileGraphic = GetTileGraphic();
    V.Stretch = GetStretch();
    V.StretchFine = GetStretchFine();
    V.VerticalText = GetVerticalText();
    V.LeftFrameWidth = GetLeftFrameWidth();
    V.TopFrameWidth = GetTopFrameWidth();
    V.RightFrameWidth = GetRightFrameWidth();
    V.BottomFrameWidth = GetBottomFrameWidth();
    V.LeftFrameColor = GetLeftFrameColor();
    V.RightFrameColor = GetRightFrameColor();
    V.TopFrameColor = GetTopFrameColor();
    V.BottomFrameColor = GetBottomFrameColor();
    V.LeftFrameStyle = GetLeftFrameStyle();
    V.TopFrameStyle = GetTopFrameStyle();
    V.RightFrameStyle = GetRightFrameStyle();
    V.BottomFrameStyle = GetBottomFrameStyle();
    V.BiasDirection = GetBiasDirection();
    V.BiasWidth = GetBiasWidth();
    V.BiasStyle = GetBiasStyle();
    V.TransparentColor = GetTransparentColor();
    V.Transparent = GetTransparent();
    V.ColWidth = g->GetColWidth(FCol);
    V.ComboItemHeight = GetComboItemHeight();
    V.GraphicVerAlign = GetGraphicVerAlignment();
    V.GraphicLMargin = GetGraphicLMargin();
    V.GraphicTMargin = GetGraphicTMargin();
    V.GraphicRMargin = GetGraphicRMargin();
    V.GraphicBMargin = GetGraphicBMargin();
    V.TextLMargin = GetTextLMargin();
    V.TextTMargin = GetTextTMargin();
    V.TextRMargin = GetTextRMargin();
    V.TextBMargin = GetTextBMargin();
    V.ImageIndex = GetImageIndex();
    V.Ctl3D = GetCtl3D();
    V.Cursor = GetCursor();
    V.Hint = GetHint();
    V.ItemIndex = GetItemIndex();
    V.Increment = GetIncrement();
    const TMemoryStream* rich = GetRichStream();
    V.RichText = rich && const_cast<TMemoryStream*>(rich)->GetSize() > 0
                     ? std::string_view(static_cast<const char*>(const_cast<TMemoryStream*>(rich)->GetMemory()),
                                        size_t(const_cast<TMemoryStream*>(rich)->GetSize()))
                     : std::string_view();
    V.FormulaValue = StoredFormulaValue(GetFormulaValue());
    V.BrushStyle = GetBrushStyle();
    V.IsNumber = GetIsNumber();
    V.ValueChecked = GetValueChecked();
    V.ValueUnChecked = GetValueUnChecked();
    V.FieldName = GetFieldName();
    V.TrimZero = GetTrimZero();
    V.FontAngle = GetFontAngle();
    V.ShrinkToFit = GetShrinkToFit();
    V.Printable = GetPrintable();
    V.PrintCurrencyLine = GetPrintCurrencyLine();
    V.VerticalTextSpace = GetVerticalTextSpace();
    V.PhyColWidth = g->GetPhyColWidth(FCol);
    V.TabNextRow = GetTabNextRow();
    V.TabNextCol = GetTabNextCol();
    V.ShowCurrencyLine = GetShowCurrencyLine();
    V.DropDownCount = GetDropDownCount();
    V.CharCase = GetCharCase();
}

void TCellInfo::GetBareRecordTexts(TCellRecordValues& V) {
    TCustomRyxGrid* g = FOwner;
    // Copied into the room V already has: a record per cell allocates nothing.
    if (const WideString* t = PeekText(V.Text)) {
        if (t != &V.Text) V.Text = *t;
    } else {
        V.Text = GetText();
    }
    if (V.Text.empty() && g->OnGetText) g->OnGetText(g, FRow, FCol, V.Text);
    V.Mask = GetMask();
}

void TCellInfo::GetPlacedRecordValues(TCellRecordValues& V) {
    TCustomRyxGrid* g = FOwner;
    GetBareRecordTexts(V);
    V.HorAlignment = GetAlignment();
    V.CellType = GetCellType();
    V.Checked = GetChecked();
    V.RowHeight = g->GetRowHeight(FRow);
    V.PhyRowHeight = g->GetPhyRowHeight(FRow);
}

void TCellInfo::SaveToRecord(std::string& Out) {
    TCellRecordValues v;
    GetRecordValues(v);
    WriteCellRecord(v, Out);
}

void WriteNumberFormatFrame(TRecordWriter& W, const WideString& Code) {
    W.Tag(NumberFormatTag);
    W.Text(Code);
}

bool ReadNumberFormatCode(TRecordReader& R, Integer Version, WideString& Code) {
    WideString code;
    if (!R.Text(code, Version) || code.size() > MaxNumberFormat) return false;
    Code = std::move(code);
    return true;
}

void TCellInfo::SaveToBlockEntry(std::string& Out) {
    SaveToRecord(Out);
    if (const WideString& code = GetNumberFormat(); !code.empty()) {
        TRecordWriter w(Out);
        WriteNumberFormatFrame(w, code);
    }
}

void TCellInfo::LoadFromBlockEntry(const void* Data, size_t Size, bool ApplySize, TRecordKind Kind) {
    const size_t taken = LoadFromRecord(Data, Size, ApplySize, Kind);
    if (Kind == rkTexts) return;
    // Earlier builds read the record alone and pass over the rest of the entry.
    TRecordReader r(static_cast<const Byte*>(Data) + taken, Size - taken);
    char tag[4];
    WideString code;
    if (r.Tag(tag) && r.IsTag(tag, NumberFormatTag)) ReadNumberFormatCode(r, GridFileVersion, code);
    SetNumberFormat(code);
}

void TCellInfo::SaveToStream(TStream* Stream) {
    std::string record;
    SaveToRecord(record);
    Stream->SetSize(0);
    Stream->WriteBuffer(record.data(), static_cast<Integer>(record.size()));
    Stream->SetPosition(0);
}

// --- Reading ------------------------------------------------------------------------------

namespace {

// Ordinals a record may hold for each enumeration; others are not applied.
template <class E>
bool InRange(Byte V, E Last) {
    return V <= static_cast<Byte>(Last);
}

// A physical size that converts to pixels without overflow.
bool UsablePhySize(double V) { return std::isfinite(V) && V >= 0 && V < 1e6; }

}  // namespace

// The work of the three readers. Kind: rkFull reads the whole record through the setters,
// rkGridFile as rkFull but keeping the back colour at Ctl3D and reading a "Cel_" record
// into a cell without attribute record in the short form, rkTexts the first three texts.
// Answers the bytes taken.
size_t TCellInfo::LoadFromRecord(const void* Data, size_t Size, bool ApplySize, TRecordKind Kind) {
    TCustomRyxGrid* g = FOwner;
    TRecordReader r(Data, Size);
    const Integer version = GridFileVersion;
    bool autoHeightRead = false, autoHeight = false, tagCell = false;

    // The finishing steps, also after a stop and when an exception leaves the reader.
    struct TFinish {
        TCellInfo* Cell;
        TCustomRyxGrid* Grid;
        bool& AutoHeightRead;
        bool& AutoHeight;
        bool& TagCell;
        bool Texts;
        ~TFinish() {
            Cell->SetLoading(false);
            Grid->DecUpdateCount();
            if (!Texts && AutoHeightRead && (Cell->HasRecordOrValue() || TagCell)) Cell->SetAutoHeight(AutoHeight);
            Cell->DrawSelf();
        }
    };
    TCustomRyxGrid::TUpdateHold::IncUpdateCount(*g);
    SetLoading(true);
    TFinish finish{this, g, autoHeightRead, autoHeight, tagCell, Kind == rkTexts};

    char tag[4];
    if (!r.Tag(tag)) return r.Position();
    tagCell = r.IsTag(tag, "Cell");
    if (!tagCell && !r.IsTag(tag, "Cel_")) return r.Position();

    WideString t;
    if (!r.Text(t, version)) return r.Position();
    SetText(t);
    // The texts that an empty value only clears on a cell that has its record.
    auto optionalText = [&](void (TCellInfo::*Set)(const WideString&)) {
        if (!r.Text(t, version)) return false;
        if (!t.empty() || HasRecordOrValue()) (this->*Set)(t);
        return true;
    };
    if (!optionalText(&TCellInfo::SetLeftText) || !optionalText(&TCellInfo::SetRightText)) return r.Position();
    if (Kind == rkTexts) return r.Position();
    if (!optionalText(&TCellInfo::SetName) || !optionalText(&TCellInfo::SetTag) ||
        !optionalText(&TCellInfo::SetMask))
        return r.Position();

    const size_t itemsAt = r.Position();
    Integer count;
    if (!r.I32(count)) return r.Position();
    if (count == EmptyOwnItems) {
        GetItems()->Clear();
    } else {
        r.SetPosition(itemsAt);
        if (!r.Text(t, version)) return r.Position();
        if (!t.empty()) GetItems()->SetText(t);
        else if (PeekItems()) GetItems()->Clear();
    }

    std::string_view bytes;
    if (!r.Blob(bytes)) return r.Position();
    if (!bytes.empty()) TCustomRyxGrid::TCellRecords::LoadStoredPicture(GetGraphic(), bytes.data(), bytes.size());
    else if (PeekGraphic()) GetGraphic()->SetGraphic(nullptr);

    if (!r.Text(t, version)) return r.Position();
    if (!t.empty()) GetFont()->SetName(t);
    Integer i;
    Byte b;
    bool f;
    if (!r.I32(i)) return r.Position();
    if (PeekFont() && StoredFontSize(i)) GetFont()->SetSize(i);
    if (!r.U8(b)) return r.Position();
    if (PeekFont()) GetFont()->SetCharset(b);
    if (!r.I32(i)) return r.Position();
    if (PeekFont()) GetFont()->SetColor(i);
    if (PeekFont()) GetFont()->SetStyle(TFontStyles());
    for (TFontStyle s : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) {
        if (!r.Bool(f)) return r.Position();
        if (f && PeekFont()) GetFont()->SetStyle(GetFont()->GetStyle() + TFontStyles{s});
    }

    if (Kind == rkGridFile && FData.Empty() && !tagCell) {
        // The short form: a cell saved without attribute record stays without one.
        if (!r.Skip(CellAttributeBytes)) return r.Position();
        if (ApplySize) {
            if (!r.I32(i)) return r.Position();
            if (StoredSize(i) && i != g->GetColWidth(FCol)) g->SetColWidth(FCol, i);
            if (!r.I32(i)) return r.Position();
            if (StoredSize(i) && i != g->GetRowHeight(FRow)) g->SetRowHeight(FRow, i);
        } else if (!r.Skip(8)) {
            return r.Position();
        }
        if (!r.Skip(CellLayoutBytes)) return r.Position();
        // The hint is passed over by its byte count, which is right for both text forms.
        if (!r.I32(i) || !r.Skip(size_t(std::max(i, 0)) + 14)) return r.Position();
        if (r.Blob(bytes)) StoreRichText(bytes);
        return r.Position();
    }

    // Fields 18 to 65 through their setters; AutoHeight waits for the finishing steps.
    auto boolField = [&](void (TCellInfo::*Set)(bool)) {
        if (!r.Bool(f)) return false;
        (this->*Set)(f);
        return true;
    };
    auto intField = [&](void (TCellInfo::*Set)(Integer)) {
        if (!r.I32(i)) return false;
        (this->*Set)(i);
        return true;
    };
    // A merged area never reaches past the sheet.
    auto spanField = [&](void (TCellInfo::*Set)(Integer), Integer Most) {
        if (!r.I32(i)) return false;
        (this->*Set)(std::min(i, Most));
        return true;
    };
    auto colorField = [&](void (TCellInfo::*Set)(TColor)) {
        if (!r.I32(i)) return false;
        (this->*Set)(i);
        return true;
    };
    auto enumField = [&](auto Set, auto Last) {
        if (!r.U8(b)) return false;
        if (InRange(b, Last)) (this->*Set)(static_cast<decltype(Last)>(b));
        return true;
    };
    // Borders are shared with the neighbours: a value the cell already shows is not set
    // again, so that the neighbours are left as they are.
    auto lineField = [&](bool (TCellInfo::*Get)() const, void (TCellInfo::*Set)(bool)) {
        if (!r.Bool(f)) return false;
        if ((this->*Get)() != f) (this->*Set)(f);
        return true;
    };
    auto borderInt = [&](auto Get, void (TCellInfo::*Set)(Integer)) {
        if (!r.I32(i)) return false;
        if ((this->*Get)() != i) (this->*Set)(i);
        return true;
    };
    auto borderStyle = [&](TPenStyle (TCellInfo::*Get)() const, void (TCellInfo::*Set)(TPenStyle)) {
        if (!r.U8(b)) return false;
        if (InRange(b, psInsideFrame) && (this->*Get)() != b) (this->*Set)(static_cast<TPenStyle>(b));
        return true;
    };
    auto marginField = [&](void (TCellInfo::*Set)(Word)) {
        if (!r.I32(i)) return false;
        (this->*Set)(static_cast<Word>(i));
        return true;
    };
    if (!boolField(&TCellInfo::SetReadOnly) || !enumField(&TCellInfo::SetAlignment, taCenter) ||
        !enumField(&TCellInfo::SetVerAlignment, vtaCenter) || !colorField(&TCellInfo::SetBackColor) ||
        !spanField(&TCellInfo::SetRows, g->GetRows()) || !spanField(&TCellInfo::SetCols, g->GetCols()) ||
        !boolField(&TCellInfo::SetFixCell) ||
        !boolField(&TCellInfo::SetWordWrap))
        return r.Position();
    if (!r.Bool(autoHeight)) return r.Position();
    autoHeightRead = true;
    if (!enumField(&TCellInfo::SetCellType, ctMemo) || !enumField(&TCellInfo::SetGraphicHorAlignment, taCenter) ||
        !colorField(&TCellInfo::SetBiasColor) || !boolField(&TCellInfo::SetChecked) ||
        !lineField(&TCellInfo::InternalTopLine, &TCellInfo::SetTopLine) ||
        !lineField(&TCellInfo::GetLeftLine, &TCellInfo::SetLeftLine) ||
        !lineField(&TCellInfo::GetRightLine, &TCellInfo::SetRightLine) ||
        !lineField(&TCellInfo::InternalBottomLine, &TCellInfo::SetBottomLine) ||
        !enumField(&TCellInfo::SetValueType, vtChineseDate) || !intField(&TCellInfo::SetDigits) ||
        !boolField(&TCellInfo::SetThousandSeparators))
        return r.Position();
    if (!r.U8(b)) return r.Position();
    SetPasswordChar(static_cast<AnsiChar>(b));
    if (!intField(&TCellInfo::SetMaxLength) || !boolField(&TCellInfo::SetDirectInput) ||
        !lineField(&TCellInfo::GetLeftFrame, &TCellInfo::SetLeftFrame) ||
        !lineField(&TCellInfo::GetTopFrame, &TCellInfo::SetTopFrame) ||
        !lineField(&TCellInfo::GetRightFrame, &TCellInfo::SetRightFrame) ||
        !lineField(&TCellInfo::GetBottomFrame, &TCellInfo::SetBottomFrame) ||
        !boolField(&TCellInfo::SetTileGraphic) || !boolField(&TCellInfo::SetStretch) ||
        !boolField(&TCellInfo::SetStretchFine) || !boolField(&TCellInfo::SetVerticalText) ||
        !borderInt(&TCellInfo::GetLeftFrameWidth, &TCellInfo::SetLeftFrameWidth) ||
        !borderInt(&TCellInfo::GetTopFrameWidth, &TCellInfo::SetTopFrameWidth) ||
        !borderInt(&TCellInfo::GetRightFrameWidth, &TCellInfo::SetRightFrameWidth) ||
        !borderInt(&TCellInfo::GetBottomFrameWidth, &TCellInfo::SetBottomFrameWidth) ||
        !borderInt(&TCellInfo::GetLeftFrameColor, &TCellInfo::SetLeftFrameColor) ||
        !borderInt(&TCellInfo::GetRightFrameColor, &TCellInfo::SetRightFrameColor) ||
        !borderInt(&TCellInfo::GetTopFrameColor, &TCellInfo::SetTopFrameColor) ||
        !borderInt(&TCellInfo::GetBottomFrameColor, &TCellInfo::SetBottomFrameColor) ||
        !borderStyle(&TCellInfo::GetLeftFrameStyle, &TCellInfo::SetLeftFrameStyle) ||
        !borderStyle(&TCellInfo::GetTopFrameStyle, &TCellInfo::SetTopFrameStyle) ||
        !borderStyle(&TCellInfo::GetRightFrameStyle, &TCellInfo::SetRightFrameStyle) ||
        !borderStyle(&TCellInfo::GetBottomFrameStyle, &TCellInfo::SetBottomFrameStyle) ||
        !enumField(&TCellInfo::SetBiasDirection, bdUp) || !intField(&TCellInfo::SetBiasWidth) ||
        !enumField(&TCellInfo::SetBiasStyle, psInsideFrame) || !colorField(&TCellInfo::SetTransparentColor) ||
        !boolField(&TCellInfo::SetTransparent))
        return r.Position();

    // The sizes of the cell's column and row.
    if (!r.I32(i)) return r.Position();
    if (ApplySize && StoredSize(i) && i != g->GetColWidth(FCol)) g->SetColWidth(FCol, i);
    if (!r.I32(i)) return r.Position();
    if (ApplySize && StoredSize(i) && i != g->GetRowHeight(FRow)) g->SetRowHeight(FRow, i);

    if (!intField(&TCellInfo::SetComboItemHeight) || !enumField(&TCellInfo::SetGraphicVerAlignment, vtaCenter) ||
        !marginField(&TCellInfo::SetGraphicLMargin) || !marginField(&TCellInfo::SetGraphicTMargin) ||
        !marginField(&TCellInfo::SetGraphicRMargin) || !marginField(&TCellInfo::SetGraphicBMargin) ||
        !marginField(&TCellInfo::SetTextLMargin) || !marginField(&TCellInfo::SetTextTMargin) ||
        !marginField(&TCellInfo::SetTextRMargin) || !marginField(&TCellInfo::SetTextBMargin) ||
        !intField(&TCellInfo::SetImageIndex))
        return r.Position();
    if (!r.Bool(f)) return r.Position();
    {
        // The 3-D look repaints the back colour; the grid file keeps the stored one.
        const TColor back = GetBackColor();
        SetCtl3D(f);
        if (Kind == rkGridFile) SetBackColor(back);
    }
    int16_t cursor;
    if (!r.I16(cursor)) return r.Position();
    SetCursor(cursor);
    if (!r.Text(t, version)) return r.Position();
    SetHint(t);
    if (!intField(&TCellInfo::SetItemIndex)) return r.Position();
    double d;
    if (!r.F80(d)) return r.Position();
    SetIncrement(d);
    if (!r.Blob(bytes)) return r.Position();
    StoreRichText(bytes);
    if (!r.F80(d)) return r.Position();
    CheckNil();
    SetFormulaValue(Variant(d));
    if (!enumField(&TCellInfo::SetBrushStyle, bsDiagCross) || !boolField(&TCellInfo::SetNumber)) return r.Position();
    for (auto set : {&TCellInfo::SetValueChecked, &TCellInfo::SetValueUnChecked, &TCellInfo::SetFieldName}) {
        if (!r.Text(t, version)) return r.Position();
        (this->*set)(t);
    }
    if (!boolField(&TCellInfo::SetTrimZero) || !intField(&TCellInfo::SetFontAngle) ||
        !boolField(&TCellInfo::SetShrinkToFit) || !boolField(&TCellInfo::SetPrintable) ||
        !boolField(&TCellInfo::SetPrintCurrencyLine) || !intField(&TCellInfo::SetVerticalTextSpace))
        return r.Position();
    // The physical sizes come after the pixel ones and decide in grids not measured in pixels.
    const bool physical = ApplySize && g->GetUnitType() != utPixel;
    if (!r.F64(d)) return r.Position();
    if (physical && UsablePhySize(d)) g->SetPhyColWidth(FCol, d);
    if (!r.F64(d)) return r.Position();
    if (physical && UsablePhySize(d)) g->SetPhyRowHeight(FRow, d);
    if (!intField(&TCellInfo::SetTabNextRow) || !intField(&TCellInfo::SetTabNextCol) ||
        !boolField(&TCellInfo::SetShowCurrencyLine) || !intField(&TCellInfo::SetDropDownCount) ||
        !enumField(&TCellInfo::SetCharCase, ecLowerCase))
        return r.Position();
    return r.Position();
}

// What LoadFromRecord does with such a record in a fresh cell, step by step: a read that
// fails ends the record with the text alone; a field read whole that would give the cell
// more than its text (a text, items, a picture, a font, rich text) makes it no plain record.
TCellInfo* TCellInfo::FromPlainRecord(TCustomRyxGrid* AOwner, Integer ARow, Integer ACol, const void* Data,
                                      size_t Size, TBlockBatch& Blocks) {
    static_assert(std::endian::native == std::endian::little, "UTF-16LE texts are taken as they lie");
    TRecordReader r(Data, Size);
    char tag[4];
    if (!r.Tag(tag) || !r.IsTag(tag, "Cel_")) return nullptr;
    const Byte* text = nullptr;
    size_t units = 0;
    // The steps after the text: false where the record is no plain one.
    const bool plain = [&] {
        int32_t n;
        if (!r.I32(n)) return true;
        units = n > 0 ? size_t(n) / 2 : 0;
        if (units * 2 > r.Left()) {
            units = 0;
            return true;
        }
        text = r.Here();
        r.Skip(units * 2);
        if (units >= 2 && text[0] == u'=' && text[1] == 0 && !(text[2] == u'=' && text[3] == 0)) return false;
        std::string_view bytes;
        // Where all of the record's fixed fields are there, as in every record a save
        // writes, the same steps as below on fields at their fixed places, taken in one go.
        constexpr size_t counts = 8 * 4, fixed = 4 + 1 + 4 + 4 + CellAttributeBytes + 8 + CellLayoutBytes;
        if (r.Left() >= counts + fixed + 4) {
            const size_t left = r.Left();
            int32_t c[8];   // the five texts', the items', the picture's and the font name's counts
            std::memcpy(c, r.Here(), sizeof c);
            if (c[0] > 1 || c[1] > 1 || c[2] > 1 || c[3] > 1 || c[4] > 1 || c[5] > 1 || c[5] == EmptyOwnItems)
                return false;
            // A picture makes no plain record, unless its bytes are cut short.
            if (c[6] > 0) return size_t(c[6]) > left - 7 * 4;
            if (c[7] > 1) return false;
            int32_t hint;
            std::memcpy(&hint, r.Here() + counts + fixed, 4);
            r.Skip(counts + fixed + 4);
            if (!r.Skip(size_t(std::max(hint, 0)) + 14)) return true;
            return !r.Blob(bytes) || bytes.empty();
        }
        // Left and right text, name, tag, mask; then the items, whose count of -1 empties a
        // list of the cell's own.
        for (int k = 0; k < 6; ++k) {
            if (!r.I32(n)) return true;
            if (n > 1 || (k == 5 && n == EmptyOwnItems)) return false;
        }
        if (!r.Blob(bytes)) return true;
        if (!bytes.empty()) return false;
        if (!r.I32(n)) return true;
        if (n > 1) return false;
        // The font's size, charset, colour and styles, the attributes, the sizes, the layout.
        if (!r.Skip(4 + 1 + 4 + 4) || !r.Skip(CellAttributeBytes) || !r.Skip(8) || !r.Skip(CellLayoutBytes))
            return true;
        if (!r.I32(n) || !r.Skip(size_t(std::max(n, 0)) + 14)) return true;
        return !r.Blob(bytes) || bytes.empty();
    }();
    if (!plain) return nullptr;
    // A block of the pool, which TCellInfo's operator delete gives back.
    auto* cell = ::new (Blocks.Take()) TCellInfo(AOwner, ARow, ACol);
    if (units > 0) {
        cell->FText.resize(units);
        std::memcpy(cell->FText.data(), text, units * 2);
    }
    return cell;
}

// Rich text bytes of a record: none empties the cell's rich text, which is kept.
void TCellInfo::StoreRichText(std::string_view Bytes) {
    if (!Bytes.empty()) {
        if (!RichPart()) Parts().RichStream = std::make_unique<TMemoryStream>();
        RichPart()->Clear();
        RichPart()->WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
    } else if (RichPart()) {
        RichPart()->Clear();
    }
}

void TCellInfo::LoadFromStream(TStream* Stream, bool ApplySize) { ReadRecordFromStream(Stream, ApplySize, rkFull); }

void TCellInfo::InternalLoadFromStream2(TStream* Stream, bool ApplySize) {
    ReadRecordFromStream(Stream, ApplySize, rkGridFile);
}

void TCellInfo::CopyTextFromStream(TStream* Stream) { ReadRecordFromStream(Stream, false, rkTexts); }

void TCellInfo::ReadRecordFromStream(TStream* Stream, bool ApplySize, TRecordKind Kind) {
    std::string buffer;
    const std::string_view data = StreamRest(Stream, buffer);
    TakeBytes(Stream, LoadFromRecord(data.data(), data.size(), ApplySize, Kind));
}

}  // namespace tarvex
