// A form with a grid that has a window (headless), freed after each test.
#pragma once

#include <gtest/gtest.h>

#include "grid/ProbeGrid.h"
#include "platform/backend/Headless.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"

namespace tarvex::test {

// A form shown headless with one grid on it.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBoxResponder().Clear();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        Grid = new TProbeGrid(Form);
        Grid->SetParent(Form);
        Form->Show();
        headless::Pump();
        Grid->Invalidates = 0;
    }
    void TearDown() override {
        delete Form;
        headless::Pump();
        MessageBoxResponder().Clear();
    }
    TCellInfo* Cell(Integer R, Integer C) { return Grid->Cells(R, C); }
    TCellInfo* Peek(Integer R, Integer C) { return Grid->PeekCell(R, C); }
    TRyxColumn* Column(Integer C) { return Grid->Columns(C); }

    TForm* Form = nullptr;
    TProbeGrid* Grid = nullptr;
};

}  // namespace tarvex::test
