// A headless form with one grid for the tests of sorting, filtering, grouping, moving and
// finding: one column's texts set and read as lists, and the row records at hand.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "grid/GridFixture.h"
#include "platform/rtl/Strings.h"

namespace tarvex::test {

class ColumnsTest : public GridTest {
protected:
    // Rows x Cols, column Col holding Texts from row 0 down.
    void Column(Integer Col, std::initializer_list<WideString> Texts) {
        Integer r = 0;
        for (const WideString& t : Texts) Grid->Cells(r++, Col)->SetText(t);
    }
    void Sheet(Integer Rows, Integer Cols) {
        Grid->SetRows(Rows);
        Grid->SetCols(Cols);
    }
    std::vector<WideString> Texts(Integer Col) {
        std::vector<WideString> v;
        for (Integer r = 0; r < Grid->GetRows(); ++r) v.push_back(Grid->GetCellText(r, Col));
        return v;
    }
    std::vector<Integer> RowTypes() {
        std::vector<Integer> v;
        for (Integer r = 0; r < Grid->GetRows(); ++r) v.push_back(Grid->GetRowInfo(r)->RowType);
        return v;
    }
    std::vector<Integer> VisibleRows() {
        std::vector<Integer> v;
        for (Integer r = 0; r < Grid->GetRows(); ++r)
            if (Grid->GetRowInfo(r)->Visible) v.push_back(r);
        return v;
    }
    void AddOption(TRyxGridOption O) {
        TRyxGridOptions o = Grid->GetOptions();
        o.Include(O);
        Grid->SetOptions(o);
    }
};

inline std::vector<WideString> W(std::initializer_list<const char*> Utf8) {
    std::vector<WideString> v;
    for (const char* s : Utf8) v.push_back(Utf8ToWide(s));
    return v;
}

}  // namespace tarvex::test
