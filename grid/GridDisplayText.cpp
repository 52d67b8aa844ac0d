// The text a cell shows, derived from what it stores: formula values in place of formulas,
// thousand separators and fixed decimals, percentages, Chinese numerals for amounts and
// dates, password masks; and the reverse step that gives the editor its text back.
#include <algorithm>
#include <cmath>

#include "../cells/CellData.h"
#include "../cells/CellInfo.h"
#include "../cells/CellLook.h"
#include "../cells/CellReference.h"
#include "../cells/ChineseMoney.h"
#include "../cells/FormulaErrors.h"
#include "../cells/KeyFilter.h"
#include "../columns/RyxColumn.h"
#include "GridBoundFields.h"
#include "GridCellState.h"
#include "GridCellTexts.h"
#include "GridUtils.h"
#include "RyxGrid.h"
#include "../platform/rtl/DateTime.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/FormatSettings.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"
#include "../platform/sheet/NumberFormat.h"
#include "../platform/sheet/SheetDates.h"

namespace tarvex {

namespace {

// Numerals of the date parts: the year's digits use 0..9, months 1..12, days 1..31.
const char16_t* const DateNumerals[32] = {
    u"○", u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九",
    u"十", u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九",
    u"二十", u"二十一", u"二十二", u"二十三", u"二十四", u"二十五", u"二十六", u"二十七",
    u"二十八", u"二十九", u"三十", u"三十一"};

// A typed number as the separators in force write it ("1.234,5" with a comma point); 0 for
// what is no number, as before.
double TypedValue(const WideString& Text) {
    std::u16string_view s(Text);
    while (!s.empty() && s.front() <= u' ') s.remove_prefix(1);
    while (!s.empty() && s.back() <= u' ') s.remove_suffix(1);
    double v = 0;
    return ReadTypedNumber(s, v) ? v : StrToFloatDef(Text, 0);
}

// An amount in words is read exactly from a plain text, and from one grouped with the
// separators in force ("1.234,5" with a comma point) as the number it is; 0 for what is no
// amount, or none the currency holds.
Currency TypedAmount(const WideString& Text) {
    const Currency exact = AnsiStrToCurrDef(WideToAnsi(Text), Currency());
    if (exact != Currency()) return exact;
    const double v = TypedValue(Text);
    return ValueTypeHolds(vtCurrency, v) ? Currency(v) : Currency();
}

WideString ChineseDateText(const WideString& Text) {
    TDateTime d = 0;
    // What is no date is shown as typed: never as a date nobody entered.
    if (!TryStrToDate(Text, d)) return Text;
    Word y = 0, m = 0, day = 0;
    DecodeDate(d, y, m, day);
    WideString r;
    for (char16_t c : Format(u"%.4d", {Integer(y)}))
        if (c >= u'0' && c <= u'9') r += DateNumerals[c - u'0'];
    r += u"年";
    r += DateNumerals[std::min<Word>(m, 31)];
    r += u"月";
    r += DateNumerals[std::min<Word>(day, 31)];
    r += u"日";
    return r;
}

// The Chinese forms of amounts; false for the other value types.
bool ChineseConversion(TValueType ValueType, WideString& Text) {
    switch (ValueType) {
        case vtChineseLongCurr:
            Text = ChineseFullMoney(TypedAmount(Text));
            return true;
        case vtChineseShortCurr:
            Text = ChineseMoney(TypedAmount(Text));
            return true;
        default:
            return false;
    }
}

// The formats below put the process's decimal separator in, so that is what the cut and
// the trimming look for.
void CutAtDecimal(WideString& Text) {
    const size_t p = Text.find(DecimalSeparator);
    if (p != WideString::npos) Text.erase(p);
}

void TrimZeros(WideString& Text) {
    const size_t p = Text.find(DecimalSeparator);
    if (p == WideString::npos) return;
    size_t end = Text.size();
    while (end > p + 1 && Text[end - 1] == u'0') --end;
    if (end == p + 1) end = p;
    Text.erase(end);
}

// Formats Text for its value type: the Chinese forms, separators, decimals, percentages. A
// number its type does not hold (70000 in a word, a positive one in vtNegInt) shows that it
// does not fit, never as another number; what is no number formats as 0.
void FormatValue(TValueType ValueType, bool Separators, Integer Digits, bool TrimZero, WideString& Text,
                 bool KeepNegInt = false) {
    if (Text.empty() || ValueType == vtString || ValueType == vtChineseCurrency) return;
    if (ValueType == vtChineseDate) {
        Text = ChineseDateText(Text);
        return;
    }
    const double v = TypedValue(Text);
    if (!ValueTypeHolds(ValueType, v)) {
        Text = NotShownFigure;
        return;
    }
    if (ChineseConversion(ValueType, Text)) return;
    if (KeepNegInt && ValueType == vtNegInt) return;
    const bool isFloat = ValueType == vtFloat || ValueType == vtPosFloat || ValueType == vtNegFloat ||
                         ValueType == vtCurrency;
    if (Separators) {
        switch (ValueType) {
            case vtWord:
            case vtInteger:
            case vtNegInt:
                Text = Format(u"%n", {v});
                CutAtDecimal(Text);
                return;
            case vtPercent:
                Text = Format(u"%.*n", {std::max(Digits - 2, 0), v * 100});
                if (TrimZero) TrimZeros(Text);
                Text += u"%";
                return;
            default:
                if (!isFloat) return;
                Text = Format(u"%.*n", {Digits, v});
                if (TrimZero) TrimZeros(Text);
                return;
        }
    }
    if (ValueType == vtPercent) {
        Text = Format(u"%.*f", {std::max(Digits - 2, 0), v * 100});
        if (TrimZero) TrimZeros(Text);
        Text += u"%";
    } else if (isFloat) {
        Text = Format(u"%.*f", {Digits, v});
        if (TrimZero) TrimZeros(Text);
    }
}

// A formula's last value in the general number format; nothing for values without a text.
WideString FormulaValueText(const Variant& Value) {
    if (Value.Type() & varArray) return WideString();
    try {
        return VarToStr(Value);
    } catch (const Exception&) {
        return WideString();
    }
}

bool IsDigit(char16_t C) { return C >= u'0' && C <= u'9'; }

// Rounds a figure to Digits decimals, halves away from zero as a number shows (its text holds
// the 15 digits a figure shows); the stored value keeps its precision. With Digits 0 the point
// stays. A text with more than digits after its point (an exponent) is left as it is.
void RoundDigits(WideString& Text, Integer Digits) {
    const size_t p = Text.find(DecimalSeparator);
    if (p == WideString::npos || Digits < 0) return;
    const size_t keep = p + 1 + size_t(Digits);
    if (Text.size() <= keep || !std::all_of(Text.begin() + std::ptrdiff_t(p) + 1, Text.end(), IsDigit)) return;
    const bool up = Text[keep] >= u'5';
    Text.resize(keep);
    size_t i = keep;
    for (bool carry = up; carry;) {
        if (i == 0 || (!IsDigit(Text[i - 1]) && Text[i - 1] != DecimalSeparator && Text[i - 1] != ThousandSeparator)) {
            Text.insert(i, 1, u'1');   // 9.996 gives 10.00
            break;
        }
        char16_t& c = Text[--i];
        if (!IsDigit(c)) continue;
        carry = c == u'9';
        c = carry ? u'0' : char16_t(c + 1);
    }
    // A figure that rounds to nothing shows no minus.
    if (!Text.empty() && Text[0] == u'-' &&
        std::none_of(Text.begin(), Text.end(), [](char16_t C) { return C >= u'1' && C <= u'9'; }))
        Text.erase(0, 1);
}

// Text, a number, as the cell's workbook number format shows it, and under a date or time code
// a date or time text as the serial it means; false, Text unchanged, for a cell without a code
// or a text that is no such number.
bool WorkbookFormatted(const TCellLook& L, WideString& Text) {
    if (!L.Cell) return false;
    const WideString& code = L.Cell->GetNumberFormat();
    if (code.empty()) return false;
    const std::string utf8 = WideToUtf8(code);
    double number = 0;
    // A date text first: with '.' between thousands, "15.03.2023" would read as 15 032 023.
    const TSheetDateParts parts = SheetDateParts(utf8);
    if (!((parts.Day || parts.Time) && ReadDateText(Text, utf8, number)) && !ReadTypedNumber(Text, number))
        return false;
    Text = Utf8ToWide(FormatSheetNumber(number, utf8));
    return true;
}

WideString Masked(AnsiChar Ch, size_t Length) {
    const WideString c = AnsiToWide(std::string_view(&Ch, 1));
    return WideString(Length, c.size() == 1 ? c[0] : u'?');
}

}  // namespace

void TCustomRyxGrid::TCellTexts::FormatValueText(TValueType ValueType, bool Separators, Integer Digits, bool TrimZero,
                                                 WideString& Text, bool KeepNegInt) {
    FormatValue(ValueType, Separators, Digits, TrimZero, Text, KeepNegInt);
}

WideString TCustomRyxGrid::TCellTexts::CellValueText(TCellInfo* Cell) {
    if (!Cell) return WideString();
    if (Cell->TextIsFormula()) return FormulaValueText(Cell->GetFormulaValue());
    return ConvertCellText(Cell->GetText());
}

bool TCustomRyxGrid::TCellTexts::GroupBlank(Integer ARow, Integer ACol) const {
    const TRowInfo* row = G.GetRowInfo(ARow);
    const TRyxColumn* column = G.Columns(ACol);
    if (!row || !column) return false;
    if (row->RowType == 0 && column->GetColGrouped() && TCellState(G).InGroupRows(ARow))
        return true;
    return row->RowType == 2 && ACol < row->GroupedCol;
}

TCellData* TCustomRyxGrid::TCellTexts::OverrideRecord(Integer ARow, Integer ACol, TCellData* CellData) {
    if (CellData) return CellData;
    G.FTempCellData->Init();
    if (G.OnGetCellData) G.OnGetCellData(&G, ARow, ACol, G.FTempCellData.get());
    return G.FTempCellData.get();
}

void TCustomRyxGrid::TCellTexts::ResolveLook(TCellLook& L, TCellInfo* Cell, Integer ARow, Integer ACol,
                                             TCellData* CellData) {
    L.Resolve(&G, Cell, ARow, ACol, OverrideRecord(ARow, ACol, CellData));
}

namespace {

bool CheckValued(const TCustomRyxGrid* G, TField* Field, const auto* Owner) {
    return TCustomRyxGrid::TBoundFields(*G).FieldIsBoolean(Field) ||
           Owner->GetValueChecked() != Owner->GetValueUnChecked();
}

}  // namespace

bool TCustomRyxGrid::TCellTexts::BoundCheckCell(const TCellLook& L) const {
    if (TField* field = G.MasterDBField(L.Row, L.Col)) return CheckValued(&G, field, L.Cell);
    if (!G.IsBodyDBCell(L.Row, L.Col) || !L.Column) return false;
    return CheckValued(&G, L.Column->GetField(), L.Column);
}

bool TCustomRyxGrid::TCellTexts::BoundCheckInBothFields(const TCellLook& L) const {
    TField* field = G.MasterDBField(L.Row, L.Col);
    return field && L.Cell && CheckValued(&G, field, L.Cell) && G.IsBodyDBCell(L.Row, L.Col) && L.Column &&
           CheckValued(&G, L.Column->GetField(), L.Column);
}

WideString TCustomRyxGrid::TCellTexts::ShownText(const TCellLook& L, bool Painted, bool WithSymbol) {
    TShownTextOptions o;
    o.Painted = Painted;
    o.WithSymbol = WithSymbol;
    return ShownText(L, o);
}

WideString TCustomRyxGrid::TCellTexts::ShownText(const TCellLook& L, const TShownTextOptions& Options) {
    const bool Painted = Options.Painted;
    if (GroupBlank(L.Row, L.Col)) return WideString();
    WideString text;
    // Bound check-mark cells show a glyph instead of a text.
    const bool checkMark = Options.CheckMark == cmByLook ? (Painted || !L.Cell) && BoundCheckCell(L)
                                                         : Options.CheckMark == cmDrop;
    bool failed = false;
    if (!checkMark) {
        if (L.Cell) {
            const WideString own = L.Cell->GetText();
            if (IsFormulaText(own)) {
                const Variant value = L.Cell->GetFormulaValue();
                failed = FormulaErrorOf(value) != fekNone;
                text = FormulaValueText(value);
                // A formula in a date cell counts days (=A1+1): it shows the day, as the date
                // picker writes one. A workbook's date code shows it below.
                if (!failed && !text.empty() && !IsStringValue(value) && L.Cell->GetNumberFormat().empty() &&
                    G.GetCellType(L.Row, L.Col) == ctDate)
                    text = DateToStr(value.AsDouble());
            } else {
                text = ConvertCellText(own);
            }
        } else {
            text = G.GetCellText(L.Row, L.Col);
        }
    }
    if (G.OnGetText) G.OnGetText(&G, L.Row, L.Col, text);
    // A failed formula shows its error as it is: formatted as a number it would read 0.
    if (text.empty() || (failed && FormulaErrorOf(Variant(text)) != fekNone)) return text;
    if (WorkbookFormatted(L, text)) {
        if (L.PasswordChar != 0) G.AddPassWord(L.PasswordChar, text);
        return text;
    }
    // Ledger cells draw their digits column by column from the raw text; a slot of a ledger
    // column keeps the raw text as its display text too.
    const bool ledger = Painted ? L.CurrencyLines() : !L.Cell && L.ValueType == vtCurrency && L.ShowCurrencyLine;
    if (!ledger) FormatValue(L.ValueType, L.ThousandSeparators, L.Digits, L.TrimZero, text, Options.KeepNegInt);
    if (L.IsNumber) RoundDigits(text, L.Digits);
    if (ledger) return text;
    if (Options.WithSymbol && L.ValueType == vtCurrency) text = G.FCurrencySymbol + text;
    if (L.PasswordChar != 0) G.AddPassWord(L.PasswordChar, text);
    return text;
}

WideString TCustomRyxGrid::TCellTexts::FormatCellText(TCellInfo* Cell, TCellData* CellData, bool WithSymbol) {
    TCellLook look;
    ResolveLook(look, Cell, Cell->GetRow(), Cell->GetCol(), CellData);
    return ShownText(look, false, WithSymbol);
}

WideString TCustomRyxGrid::TCellTexts::AutoHeightText(const TCellLook& L) { return ShownText(L, true, true); }

/// \details The format puts in separators, decimals, dates and amounts, and the currency symbol before an amount
/// shown without ledger boxes, as the cell shows it. Empty out of range and for group rows' blanks.
WideString TCustomRyxGrid::CellDisplayText(Integer ARow, Integer ACol) {
    if (ErrorRowCol(ARow, ACol)) return WideString();
    TCellTexts texts(*this);
    if (texts.GroupBlank(ARow, ACol)) return WideString();
    TCellLook look;
    texts.ResolveLook(look, PeekCell(ARow, ACol), ARow, ACol, nullptr);
    return texts.ShownText(look, false, !look.CurrencyLines());
}

void TCustomRyxGrid::AddThousandSept(TCellInfo* Cell, WideString& Text, TCellData* CellData) {
    if (!Cell) return;
    TCellLook look;
    TCellTexts(*this).ResolveLook(look, Cell, Cell->GetRow(), Cell->GetCol(), CellData);
    FormatValue(look.ValueType, look.ThousandSeparators, look.Digits, look.TrimZero, Text);
}

void TCustomRyxGrid::AddEmptyCellThousandSept(Integer ARow, Integer ACol, TRyxColumn* Column, WideString& Text,
                                              TCellData* CellData) {
    if (!Column) return;
    const TValueType vt = Column->GetValueType();
    // Amounts and dates in Chinese need no override record.
    if (vt == vtChineseCurrency) return;
    if (vt == vtChineseLongCurr || vt == vtChineseShortCurr || vt == vtChineseDate) {
        FormatValue(vt, false, 0, false, Text);
        return;
    }
    TCellData* data = TCellTexts(*this).OverrideRecord(ARow, ACol, CellData);
    const bool separators = data->TestSet(cdThousandSeparators) ? data->GetThousandSeparators()
                                                                 : Column->GetThousandSeparators();
    const Integer digits = data->TestSet(cdDigits) ? data->GetDigits() : Column->GetDigits();
    const bool trim = data->TestSet(cdTrimZero) ? data->GetTrimZero() : Column->GetTrimZero();
    FormatValue(vt, separators, digits, trim, Text);
}

void TCustomRyxGrid::DeleteThousandSept(TCellInfo* Cell, WideString& Text) {
    if (!Cell || Cell->GetValueType() == vtString || Text.empty() || !Cell->GetThousandSeparators()) return;
    // The separator the formats put in; another one would take the decimal point away.
    const WideChar sep = ThousandSeparator;
    if (sep == 0) return;
    Text.erase(std::remove(Text.begin(), Text.end(), sep), Text.end());
}

void TCustomRyxGrid::AddPassWord(AnsiChar Ch, WideString& Text) { Text = Masked(Ch, Text.size()); }

void TCustomRyxGrid::AddEmptyCellPassWord(TRyxColumn* Column, WideString& Text) {
    if (!Column || Column->GetPasswordChar() == 0) return;
    AddPassWord(Column->GetPasswordChar(), Text);
}

}  // namespace tarvex
