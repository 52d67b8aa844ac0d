// A shown Cell Designer with its property window, its settings store in a file of its own,
// and helpers to select cells and commit Cell-tab rows as the user does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "cells/CellInfo.h"
#include "designer/CellDesigner.h"
#include "designer/PropertyWindow.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Strings.h"
#include "platform/user/MessageBox.h"
#include "platform/user/VirtualKeys.h"

namespace tarvex::testing {

class ShownDesignerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Store = std::filesystem::temp_directory_path() /
                ("tarvex-designer-store-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove(Store);
        SetRegistryFileName(Utf8ToWide(Store.string()));
        MessageBoxResponder().Clear();
        Design = new TfrmDesign(nullptr);
        Grid = Design->RyxGrid1;
        Grid->SetRows(10);
        Grid->SetCols(6);
        Design->Show();
        headless::Pump();
        Cells = Design->GetInspectorForm()->GetCellInspector();
        Columns = Design->GetInspectorForm()->GetColumnInspector();
    }
    void TearDown() override {
        delete Design;
        headless::Pump();
        MessageBoxResponder().Clear();
        SetRegistryFileName(u"");
        std::filesystem::remove(Store);
    }
    void Key(WORD Vk, UINT Mods = 0) {
        headless::PressKey(Vk, Mods);
        headless::Pump();
    }
    // The current cell at R, C, no block.
    void Focus(Integer R, Integer C) {
        Grid->SetFocus();
        Grid->ClearSelection();
        Grid->SetRow(R);
        Grid->SetCol(C);
        headless::Pump();
    }
    // The row named Name (trimmed, any case) of Insp; -1 when it is not there.
    static int RowOf(TInspector* Insp, const WideString& Name) { return Insp->IndexOfName(Trim(Name)); }
    // Commits Text into the Cell tab's row Name through the row's editor, as typed and
    // confirmed; a sub-row is opened first through its composite.
    void Commit(const WideString& Name, const WideString& Text) {
        int i = RowOf(Cells, Name);
        ASSERT_GE(i, 0) << WideToUtf8(Name);
        Cells->SetItemIndex(i);
        Cells->SetItemValue(Text);
        headless::Pump();
    }
    std::filesystem::path Store;
    TfrmDesign* Design = nullptr;
    TCustomRyxGrid* Grid = nullptr;
    TInspector* Cells = nullptr;
    TInspector* Columns = nullptr;
};

}  // namespace tarvex::testing
