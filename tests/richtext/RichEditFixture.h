// A form shown headless with one rich text control on it.
#pragma once

#include <gtest/gtest.h>

#include "richtext/RyxRichEdit.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Strings.h"
#include "platform/user/Display.h"
#include "platform/vcl/Forms.h"

namespace tarvex::test {

// Gives each test a new form with one rich edit on it, shown and pumped before the test body runs.
// The version and stream chunk size live outside the control, so they are set to 3 and 4096 before
// it is made and again after the test, and a test may change either. The form owns the control, so
// deleting the form frees both.
class RyxRichEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitRichEdit();
        SetRichEditVersion(3);
        SetRichEditStreamChunk(4096);
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 640, 480);
        Edit = new TRyxRichEdit(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 10, 400, 300);
        Form->Show();
        headless::Pump();
    }
    void TearDown() override {
        delete Form;
        headless::Pump();
        SetRichEditVersion(3);
        SetRichEditStreamChunk(4096);
    }
    LRESULT Send(UINT Msg, WPARAM w = 0, LPARAM l = 0) { return SendMessage(Edit->GetHandle(), Msg, w, l); }
    std::string Text() { return WideToUtf8(Edit->GetText()); }
    // A new control made at the current version.
    void Remake() {
        // Deletion takes the control off its owner's list, so the form does not free it again in
        // TearDown.
        delete Edit;
        Edit = new TRyxRichEdit(Form);
        Edit->SetParent(Form);
        Edit->SetBounds(10, 10, 400, 300);
        headless::Pump();
    }

    TForm* Form = nullptr;
    TRyxRichEdit* Edit = nullptr;
};

}  // namespace tarvex::test
