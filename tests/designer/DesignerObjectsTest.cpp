// Objects put on the designer's grid through the insert-object dialog, and taken off again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CellDesignerFixture.h"
#include "cells/RyxConsts.h"
#include "embedded/PlacedObjects.h"
#include "platform/ole/OleDialogs.h"
#include "platform/ole/OleTestUtil.h"

namespace tarvex::testing {
namespace {

// Puts a picture file on the grid through the designer's insert command and removes objects
// through its delete command, checking the grid's object count, the object's cell, the message
// boxes and the modified flag. SetUp writes a small bitmap to disk, and Answer installs a
// responder that takes the place of the insert-object dialog and either names that file or
// cancels. Answer has to come before the menu handler is called, since the command consults the
// responder while it runs.
class DesignerObjects : public ShownDesignerTest {
protected:
    void SetUp() override {
        ShownDesignerTest::SetUp();
        Picture = Store;
        Picture += ".bmp";
        const std::vector<uint8_t> bytes = oletest::SolidBmpFile(16, 16, 0x0000FF);
        std::ofstream(Picture, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        Design->FModified = false;
    }
    void TearDown() override {
        // The responder is shared by the whole program and would outlive the fixture, so it is
        // taken out here.
        OleUIInsertObjectResponder() = nullptr;
        ShownDesignerTest::TearDown();
        std::filesystem::remove(Picture);
    }
    // The insert-object dialog: the picture file chosen, or cancelled.
    void Answer(bool Chosen) {
        // The path is copied into the lambda, which runs after Answer has returned.
        const WideString file = Utf8ToWide(Picture.string());
        OleUIInsertObjectResponder() = [file, Chosen](OLEUIINSERTOBJECT& D) {
            if (!Chosen) return OLEUI_CANCEL;
            D.dwFlags = IOF_SELECTCREATEFROMFILE;
            D.szFile = file;
            return OLEUI_OK;
        };
    }
    std::filesystem::path Picture;
};

TEST_F(DesignerObjects, InsertPutsTheChosenObjectAtTheCurrentCell) {
    const struct {
        const char* Case;
        bool CurrentCell, Chosen;
        Integer Objects;
        bool Modified, Message;
    } cases[] = {
        {"chosen", true, true, 1, true, false},
        {"cancelled", true, false, 0, false, false},
        {"no current cell", false, true, 0, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        while (Grid->GetOleObjectCount() > 0) Grid->DeleteOleObject(0);
        Design->FModified = false;
        MessageBoxResponder().Clear();
        Focus(3, 2);
        // Row -1 leaves no current cell. The dialog would still answer with the file, so a count
        // of 0 shows that the command stopped for want of a cell.
        if (!c.CurrentCell) Grid->SetRow(-1);
        Answer(c.Chosen);
        Design->menInsertOleClick(nullptr);
        ASSERT_EQ(Grid->GetOleObjectCount(), c.Objects);
        EXPECT_EQ(Design->FModified, c.Modified);
        if (c.Objects) {
            TRyxOleContainer* ole = Grid->GetOleObject(0);
            EXPECT_EQ(ole->Anchor().Row, 3);
            EXPECT_EQ(ole->Anchor().Col, 2);
            EXPECT_EQ(ole->GetOleClassName(), u"Tarvex.Picture");
            EXPECT_TRUE(ole->GetVisible());
        }
        ASSERT_EQ(MessageBoxResponder().Shown().size(), c.Message ? 1u : 0u);
        if (c.Message) {
            EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, SNeedSelectACell());
            EXPECT_EQ(MessageBoxResponder().Shown()[0].Caption, SErrorCaption());
            EXPECT_EQ(MessageBoxResponder().Shown()[0].Flags, MB_ICONINFORMATION);
        }
    }
}

TEST_F(DesignerObjects, DeleteRemovesTheFocusedObjectOnlyAndMarksNothing) {
    Answer(true);
    Focus(1, 1);
    Design->menInsertOleClick(nullptr);
    Focus(4, 3);
    Design->menInsertOleClick(nullptr);
    ASSERT_EQ(Grid->GetOleObjectCount(), 2);
    // Index 0 is the object inserted first, at row 1, column 1. Its pointer is kept because the
    // indexes close up after a deletion, and a count of 1 alone would not tell which object
    // survived.
    TRyxOleContainer* kept = Grid->GetOleObject(0);
    // Without a focused object nothing goes.
    Grid->SetFocus();
    headless::Pump();
    Design->FModified = false;
    Design->menDeleteOleClick(nullptr);
    EXPECT_EQ(Grid->GetOleObjectCount(), 2);
    Grid->GetOleObject(1)->SetFocus();
    headless::Pump();
    // Checks that the focus really is on the second object, since the delete command goes by
    // focus.
    ASSERT_EQ(Grid->ActivedOleObject2(), 1);
    Design->menDeleteOleClick(nullptr);
    ASSERT_EQ(Grid->GetOleObjectCount(), 1);
    EXPECT_EQ(Grid->GetOleObject(0), kept);
    EXPECT_FALSE(Design->FModified);
}

}  // namespace
}  // namespace tarvex::testing
