// Writes a workbook holding every function the grid computes, called with typical arguments,
// as the grid exports it, for tools/check-xlsx-recalc.sh: column A holds numbers and texts,
// column B one call a row, each with the figure the grid computed.
//   formula_samples FILE.xlsx
#include <cstdio>
#include <memory>

#include "cells/CellInfo.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

// Column A, read by the calls.
const char16_t* const kValues[] = {u"2.5", u"-4", u"9", u"abc", u"", u"100", u"0.5", u"Hello World", u"12", u"-2.5"};

// Every built-in (aliases too), ranges reaching past the grid's rows and columns, and refusals
// where spreadsheets fail too. ATAN2(0,0) is left
// out: the grid fails with #DIV/0! as the workbooks' own program does, LibreOffice gives 0.
const char16_t* const kCalls[] = {
    u"=PI()", u"=PI*2", u"=ABS(A2)", u"=POWER(A1,3)", u"=POWER(A3,0.5)", u"=CEILING(A1)", u"=CEILING(A10)",
    u"=COMBIN(A3,3)", u"=GCD(A9,A3,30)", u"=GCD(0,A9)", u"=LCM(4,6,A3)", u"=INT(A10)", u"=INT(A1)",
    u"=FRAC(A10)", u"=FACT(5)", u"=FACT(A1)", u"=FACTDOUBLE(7)", u"=LOG(A6)", u"=LOG(8,2)", u"=LOG10(A6)",
    u"=MOD(-7,3)", u"=MOD(A3,A1)", u"=MOD(A10,2)", u"=RAND(0)", u"=RANDBETWEEN(4,4)", u"=MAX(A1:A3)",
    u"=MAX(A2,A10)", u"=MAX(A2,A5)", u"=MAX(A2:A5)", u"=MIN(A1:A3)", u"=MIN(A1,A3,A5)", u"=RADIANS(180)",
    u"=DEGREES(A7)", u"=FLOOR(A1)", u"=FLOOR(A10)", u"=TAN(A7)", u"=TANH(A7)", u"=ATAN(A1)", u"=ATAN2(A1,A3)",
    u"=ATANH(A7)", u"=COS(A1)", u"=EXP(A7)", u"=LN(A6)", u"=ROUND(A1)", u"=ROUND(A10)", u"=ROUND(108.0625,2)",
    u"=ROUND(1234.5678,-2)", u"=ROUND(2.675,2)", u"=SIN(A1)", u"=SQRT(A3)", u"=SQR(A10)", u"=TRUNC(2.567,2)",
    u"=TRUNC(A10)", u"=ASIN(A7)", u"=ACOS(A7)", u"=COSH(A7)", u"=ACOSH(A3)", u"=SINH(A7)", u"=ASINH(A1)",
    u"=SUM(A1:A5)", u"=SUM(A1,A2,7)", u"=AVG(A1:A3)", u"=AVG(A1:A5)", u"=CONCATENATE(A8,\"-\",A9)",
    u"=LEN(A8)", u"=LENGTH(A4)", u"=POS(\"o\",A8)", u"=FIND(\"z\",A8)", u"=FIND(\"o\",A8,6)",
    u"=SEARCH(\"WORLD\",A8)", u"=LEFT(A8,5)", u"=RIGHT(A8,5)", u"=MID(A8,7,3)", u"=COPY(A8,1,4)",
    u"=LOWER(A8)", u"=UPPER(A4)", u"=TEXT(A1)", u"=FLOATTOSTR(A6)", u"=INTTOSTR(A9)", u"=TRIM(\"  x y  \")",
    u"=VALUE(\"2.5\")+1", u"=STRTOFLOAT(\"1E3\")", u"=STRTOINT(\"42\")",
    u"=MIN(A1:D1)", u"=MAX(A2:E2)", u"=AVG(A1:D1)", u"=AVG(A1:A200)", u"=MIN(C1)",
    u"=SQRT(A2)", u"=LN(0)", u"=LOG(8,1)", u"=ACOS(2)", u"=FACT(-1)", u"=MID(A8,0,1)", u"=1/0",
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: formula_samples FILE.xlsx\n");
        return 2;
    }
    int status = 0;
    {
        std::unique_ptr<TForm> form(new TForm(nullptr));
        form->SetBounds(0, 0, 800, 600);
        form->Show();
        headless::Pump();
        auto* grid = new TRyxGrid(form.get());
        grid->SetParent(form.get());
        headless::Pump();
        grid->SetCols(2);
        grid->SetRows(Integer(std::size(kCalls)));
        grid->BeginUpdate();
        for (Integer r = 0; r < Integer(std::size(kValues)); ++r) grid->Cells(r, 0)->SetText(kValues[r]);
        for (Integer r = 0; r < Integer(std::size(kCalls)); ++r) grid->Cells(r, 1)->SetText(kCalls[r]);
        grid->EndUpdate();
        if (!grid->ExportToExcel(Utf8ToWide(argv[1]), u"", nullptr, false, nullptr, false, 0, u"")) {
            std::fprintf(stderr, "formula_samples: %s\n", WideToUtf8(grid->GetLastExchangeError()).c_str());
            status = 1;
        }
        form.reset();
        headless::Pump();
    }
    return status;
}
