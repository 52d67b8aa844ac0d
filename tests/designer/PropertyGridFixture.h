// A shown form holding one inspector, for the inspector's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "designer/PropertyGrid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Forms.h"

namespace tarvex::testing {

// Builds a fresh form and inspector for each test and offers short ways to add rows, aim the mouse
// and press keys. Form owns the inspector, so Insp is a plain pointer that is valid only until
// TearDown. Names is a two-entry list for enumeration rows.
class InspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 260, 360);
        Insp = new TInspector(Form);
        Insp->SetParent(Form);
        Insp->SetBounds(10, 10, 220, 300);
        Form->Show();
        headless::Pump();
        Names = std::make_unique<TStringList>();
        Names->Add(u"Left");
        Names->Add(u"Right");
    }
    void TearDown() override {
        // Takes the inspector with it. The pump afterwards handles what is still queued before the
        // next test starts.
        delete Form;
        headless::Pump();
    }
    void Add(const WideString& Name, const Variant& Value, TDataTypes Type, const Variant& Default = Variant(),
             TSetsState State = ssOpen) {
        Insp->AddProperty(Name, Value, Type, nullptr, Null(), nullptr, Default, State, u"");
    }
    // Rows named R0 ... R(N-1), integer values equal to their index.
    void AddRows(int N) {
        Insp->BeginUpdate();
        for (int i = 0; i < N; ++i) Add(u"R" + IntToStr(i), Variant(i), TDataTypes{dtInteger}, Variant(i));
        Insp->EndUpdate();
    }
    // The client point in the middle of row I's value column.
    TPoint ValuePoint(int I) const {
        // The top offset is zero or negative: scrolled by 16, row 1 has its middle at -16 + 16 + 8
        // = 8.
        return {Insp->GetSplitterPos() + 30, Insp->GetTopOff() + I * Insp->GetRowHeight() + Insp->GetRowHeight() / 2};
    }
    TPoint CaptionPoint(int I) const {
        return {30, Insp->GetTopOff() + I * Insp->GetRowHeight() + Insp->GetRowHeight() / 2};
    }
    void Key(WORD K) {
        headless::PressKey(K);
        headless::Pump();
    }
    TForm* Form = nullptr;
    TInspector* Insp = nullptr;
    std::unique_ptr<TStringList> Names;
};

}  // namespace tarvex::testing
