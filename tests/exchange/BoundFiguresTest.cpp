// Figures of a database table in a bound grid: whatever numeric type a column is declared
// with, its cells read, add up, paint and store as the numbers the table holds.
#include <gtest/gtest.h>

#include <string>

#include "exchange/BoundGridFixture.h"
#include "grid/InplaceEditorList.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Restore.h"
#include "platform/user/Paint.h"
#include "platform/user/VirtualKeys.h"

namespace tarvex::test {
namespace {

// The numeric types a table is declared with, money among them, with and without sizes.
const char16_t* const FigureTypes[] = {
    u"CURRENCY", u"MONEY",  u"SMALLMONEY", u"DECIMAL", u"DECIMAL(10,2)", u"MONEY(19,4)", u"NUMERIC(10,2)",
    u"NUMERIC",  u"REAL",   u"DOUBLE PRECISION", u"FLOAT(8)", u"NUMBER", u"DEC(12, 2)", u"DECIMAL(18,6)"};

struct TSeparators {
    WideChar Point, Group;
};
const TSeparators Separators[] = {{u'.', u','}, {u',', u'.'}};

class BoundFigures : public BoundGridTest {
protected:
    void SetUp() override {
        BoundGridTest::SetUp();
        Grid->SetBounds(0, 0, 760, 540);
        Grid->SetOptions(Grid->GetOptions().Include(agoEditing).Include(agoAutoCalFormula));
    }
    // A table Figures (ID, Name, Amount declared as Type) holding 22.75 and 1000, and a grid
    // of one title row, the records and a footer whose total sums the amounts; column 2 is
    // no field's and has the amount column's look.
    void Bind(const WideString& Type, TValueType Look) {
        Grid->SetDataSource(nullptr);
        Q->Close();
        Db->ExecSQL(u"DROP TABLE IF EXISTS Figures");
        Db->ExecSQL(u"CREATE TABLE Figures (ID INTEGER PRIMARY KEY, Name TEXT, Amount " + Type + u")");
        Db->ExecSQL(u"INSERT INTO Figures (Name, Amount) VALUES ('a', 22.75), ('b', 1000)");
        Grid->BeginUpdate();
        Ledger();
        Column(2)->SetFieldName(WideString());
        for (Integer c : {1, 2}) {
            Column(c)->SetValueType(Look);
            Column(c)->SetDigits(2);
            Column(c)->SetShowCurrencyLine(false);
            Column(c)->SetAlignment(taRightJustify);
            Grid->SetColWidth(c, 120);
        }
        Cell(0, 1)->SetValueType(vtString);
        Cell(0, 1)->SetText(u"Amount");
        Cell(4, 1)->SetText(u"=SUM(B2:B99999)");
        Grid->EndUpdate();
        Open(u"SELECT * FROM Figures ORDER BY ID");
    }
    Variant Total() { return Grid->Cells(Grid->GetRows() - 1, 1)->GetFormulaValue(); }
    // The stored kind and value of a record's amount.
    std::string Stored(int Id) {
        return Query("SELECT typeof(Amount), Amount FROM Figures WHERE ID = " + std::to_string(Id));
    }
    TColor Pixel(Integer X, Integer Y) { return TColor(GetWindowPixel(Grid->GetHandle(), Point(X, Y)) & 0xFFFFFF); }
};

TEST_F(BoundFigures, EveryNumericTypeReadsAndAddsUpAsItsNumber) {
    const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
    for (const TSeparators& sep : Separators) {
        DecimalSeparator = sep.Point;
        ThousandSeparator = sep.Group;
        const std::string point(1, char(sep.Point)), group(1, char(sep.Group));
        for (const char16_t* type : FigureTypes)
            for (TValueType look : {vtCurrency, vtFloat}) {
                const std::string what = WideToUtf8(type) + " look " + std::to_string(int(look)) + " point " + point;
                Bind(type, look);
                ASSERT_EQ(Grid->GetRows(), 4) << what;
                EXPECT_DOUBLE_EQ(Q->FieldByName(u"Amount")->GetAsFloat(), 22.75) << what;
                EXPECT_EQ(T(1, 1), "22" + point + "75") << what;
                EXPECT_EQ(T(2, 1), "1000") << what;
                EXPECT_EQ(WideToUtf8(Grid->CellDisplayText(1, 1)), "22" + point + "75") << what;
                EXPECT_EQ(WideToUtf8(Grid->CellDisplayText(2, 1)), "1" + group + "000" + point + "00") << what;
                EXPECT_DOUBLE_EQ(Total().AsDouble(), 1022.75) << what;
                EXPECT_EQ(WideToUtf8(Grid->CellDisplayText(3, 1)), "1" + group + "022" + point + "75") << what;
            }
    }
}

// The money cell paints as a cell of the same look holding the figure typed by hand.
TEST_F(BoundFigures, AMoneyCellPaintsItsFigure) {
    for (const char16_t* type : {u"MONEY", u"DECIMAL(10,2)"}) {
        Bind(type, vtFloat);
        Cell(1, 2)->SetText(u"22.75");
        Grid->SetFocusCell(2, 0);
        Grid->Invalidate();
        headless::Pump();
        const TRect a = Grid->GetCellRect(1, 1), b = Grid->GetCellRect(1, 2);
        ASSERT_EQ(a.Right - a.Left, b.Right - b.Left);
        bool same = true, ink = false;
        for (Integer y = a.Top + 1; y < a.Bottom - 1; ++y)
            for (Integer x = a.Left + 1; x < a.Right - 1; ++x) {
                const TColor p = Pixel(x, y);
                ink = ink || p == clBlack;
                same = same && p == Pixel(x + b.Left - a.Left, y);
            }
        EXPECT_TRUE(ink) << WideToUtf8(type);
        EXPECT_TRUE(same) << WideToUtf8(type) << " paints otherwise than 22.75";
    }
}

// An amount typed into the grid, or edited in place, is stored as the number it is.
TEST_F(BoundFigures, ATypedAmountIsStoredAsANumber) {
    const struct {
        const char16_t* Type;
        const char16_t* Typed;
        const char* Stored;
    } cases[] = {{u"CURRENCY", u"30.5", "real 30.5"},   {u"MONEY", u"40", "integer 40"},
                 {u"DECIMAL(10,2)", u"7.25", "real 7.25"}, {u"NUMERIC(10,2)", u"7.25", "real 7.25"},
                 {u"BIGINT", u"41", "integer 41"},       {u"INTEGER", u"42", "integer 42"},
                 {u"REAL", u"0.5", "real 0.5"}};
    for (const auto& c : cases) {
        const std::string what = WideToUtf8(c.Type);
        Bind(c.Type, vtCurrency);
        Grid->SetFocus();
        Grid->SetFocusCell(2, 1);
        headless::Pump();
        Type(c.Typed);
        Key(VK_RETURN);
        Grid->SetFocusCell(1, 0);
        headless::Pump();
        EXPECT_EQ(Q->GetState(), dsBrowse) << what;
        EXPECT_EQ(Stored(2), c.Stored) << what;
        EXPECT_EQ(Grid->GetCellText(2, 1), WideString(c.Typed)) << what;
    }
    // Opened in place, the editor holds the figure, and a changed figure is stored as one.
    Bind(u"MONEY", vtCurrency);
    Grid->SetFocus();
    Grid->SetFocusCell(1, 1);
    headless::Pump();
    Key(VK_F2);
    ASSERT_TRUE(Grid->GetEditorMode());
    EXPECT_EQ(Grid->Editors().GetInplaceEditor()->GetText(), u"22.75");
    Key(VK_END);
    Key(VK_BACK);
    Type(u"6");
    Key(VK_RETURN);
    Grid->SetFocusCell(2, 0);
    headless::Pump();
    EXPECT_EQ(Stored(1), "real 22.76");
    EXPECT_DOUBLE_EQ(Total().AsDouble(), 1022.76);
}

}  // namespace
}  // namespace tarvex::test
