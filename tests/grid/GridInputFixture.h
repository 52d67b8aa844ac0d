// A grid on a form shown headless with the keyboard focus, worked by injected keys, text and
// mouse events on the manual clock; links go to a recorder instead of the desktop.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cells/CellInfo.h"
#include "grid/InplaceEditorList.h"
#include "grid/InplaceMemo.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/user/Clock.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/Shell.h"
#include "platform/user/User.h"
#include "platform/vcl/Forms.h"

namespace tarvex::test {

// Adds no behaviour: the using declarations make inherited members public here, so that tests can
// check focus, selection and state directly.
class TInputGrid : public TRyxGrid {
public:
    using TRyxGrid::TRyxGrid;
    using TCustomRyxGrid::FCol;
    using TCustomRyxGrid::FOldSelectionArea;
    using TCustomRyxGrid::FRow;
    using TCustomRyxGrid::MaxMoveSelRowCol;
    using TCustomRyxGrid::MinMoveSelRowCol;
    using TCustomRyxGrid::State;
};

// The helpers that inject input pump messages before they return, so a test can check the result
// on its next line. Time moves only through AdvanceClock.
class GridInputTest : public ::testing::Test {
protected:
    // The clock, input, message box responder and URL opener are global, so they are reset before
    // the form exists. The grid takes the focus only after the form has been shown and pumped,
    // because a window must be visible to receive it.
    void SetUp() override {
        SetManualClock(true);
        ClearInput();
        MessageBoxResponder().Clear();
        Opened().clear();
        SetUrlOpener([](const WideString& Url) {
            Opened().push_back(Url);
            return true;
        });
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        Grid = new TInputGrid(Form);
        Grid->SetParent(Form);
        Grid->SetBounds(0, 0, 760, 540);
        Grid->SetRows(40);
        Grid->SetCols(12);
        Form->Show();
        headless::Pump();
        Grid->SetFocus();
        headless::Pump();
    }
    // The form owns the grid, so deleting it frees both. The pump then handles what the
    // destruction left queued, before the global hooks are put back.
    void TearDown() override {
        delete Form;
        headless::Pump();
        ClearInput();
        SetUrlOpener(nullptr);
        MessageBoxResponder().Clear();
        SetManualClock(false);
    }
    // Static because the opener lambda captures nothing and so cannot reach the fixture. The list
    // outlives each test, which is why SetUp clears it.
    static std::vector<WideString>& Opened() {
        static std::vector<WideString> v;
        return v;
    }
    HWND H() const { return Grid->GetHandle(); }
    // Works on a copy of the set; the grid sees the change only through SetOptions.
    void AddOption(TRyxGridOption O) {
        TRyxGridOptions o = Grid->GetOptions();
        o.Include(O);
        Grid->SetOptions(o);
    }
    void RemoveOption(TRyxGridOption O) {
        TRyxGridOptions o = Grid->GetOptions();
        o.Exclude(O);
        Grid->SetOptions(o);
    }
    void Key(WORD Vk, UINT Mods = 0) {
        headless::PressKey(Vk, Mods);
        headless::Pump();
    }
    void Type(std::u16string_view Text) {
        headless::TypeText(Text);
        headless::Pump();
    }
    // Reads the cell's current rectangle, so call it again after scrolling or resizing. A cell
    // spanning 220..280 by 80..110 gives (250, 95).
    TPoint Mid(Integer R, Integer C) const {
        const TRect r = Grid->GetCellRect(R, C);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    void ClickAt(TPoint P, UINT Mods = 0) {
        headless::Click(H(), P, imbLeft, Mods);
        headless::Pump();
        AdvanceClock(1000);   // the next click is no double click
    }
    void ClickCell(Integer R, Integer C, UINT Mods = 0) { ClickAt(Mid(R, C), Mods); }
    // Leaves the clock alone, so Down, Move and Up form one drag with no time passing in between.
    void Down(TPoint P, UINT Mods = 0) {
        headless::MouseDown(H(), P, imbLeft, Mods);
        headless::Pump();
    }
    void Move(TPoint P) {
        headless::MouseMove(H(), P);
        headless::Pump();
    }
    void Up(TPoint P, UINT Mods = 0) {
        headless::MouseUp(H(), P, imbLeft, Mods);
        headless::Pump();
        AdvanceClock(1000);
    }
    // The open single-line or memo editor's text; empty when none is open.
    WideString EditorText() const {
        // An open editor with no text also gives an empty result, so check GetEditorMode to tell
        // the two apart.
        if (!Grid->GetEditorMode()) return {};
        if (Grid->Editors().GetEditType() == ectMemo) return Grid->Editors().GetMemoEditor()->GetText();
        return Grid->Editors().GetInplaceEditor()->GetText();
    }
    // Unlike EditorText this does not check the editor mode; the caller must know that an editor
    // is open.
    HWND EditorHandle() const {
        if (Grid->Editors().GetEditType() == ectMemo) return Grid->Editors().GetMemoEditor()->GetHandle();
        return Grid->Editors().GetInplaceEditor()->GetHandle();
    }
    // Peeks rather than creates, and a cell without an object reads as empty text.
    WideString Text(Integer R, Integer C) {
        TCellInfo* c = Grid->PeekCell(R, C);
        return c ? c->GetText() : WideString();
    }
    void Focus(Integer R, Integer C) {
        Grid->SetFocusCell(R, C);
        headless::Pump();
    }
    // Masks off the top byte, leaving the 24 colour bits to compare: 0xFF123456 becomes 0x123456.
    // X and Y are relative to the grid's window, not the form's.
    TColor Pixel(Integer X, Integer Y) { return TColor(GetWindowPixel(H(), Point(X, Y)) & 0xFFFFFF); }

    TForm* Form = nullptr;
    TInputGrid* Grid = nullptr;
};

}  // namespace tarvex::test
