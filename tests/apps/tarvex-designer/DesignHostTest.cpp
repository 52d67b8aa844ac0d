// The design host: a form stream's components by palette page, their verbs and property
// editors, and the stream saved only when an editor changed the form and the user agrees.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "apps/tarvex-designer/DesignHost.h"
#include "apps/tarvex-designer/HostFixture.h"
#include "cells/CellInfo.h"
#include "designer/DesignTimeRegistration.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Strings.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/ComponentStreams.h"
#include "platform/vcl/ExtCtrls.h"
#include "print/RyxPrint.h"

using namespace tarvex;

namespace {

// Each test starts from a freshly written form.txf in the fixture's folder, so a test may change
// or damage the file without touching the next one.
class DesignHost : public test::HostTest {
protected:
    DesignHost() : HostTest("tarvex-design-host-") {}
    void SetUp() override {
        HostTest::SetUp();
        RegisterGridComponents();
        File = Utf8ToWide((Folder / "form.txf").string());
        // A form with a grid holding a text, a print component on A4 and a bevel.
        TForm form(nullptr);
        form.SetName(u"Form1");
        // The form passed to the constructor owns the component and frees it, so nothing is
        // deleted here; SetParent is what places the grid on the form.
        auto* grid = new TRyxGrid(&form);
        grid->SetName(u"RyxGrid1");
        grid->SetParent(&form);
        grid->Cells(1, 1)->SetText(u"发票");
        auto* print = new TRyxPrint(&form);
        print->SetName(u"RyxPrint1");
        print->SetPageSize(9);
        (new TBevel(&form))->SetName(u"Bevel1");
        TMemoryStream s;
        TWriter(&s).WriteRootComponent(&form);
        WriteFileAtomic(File, std::string_view(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize())));
    }
    WideString File;
};

}  // namespace

// The whole description is compared line by line, so a change in page order, indentation, verb
// numbers or shown properties fails here. The cell text is checked apart because the description
// does not show it.
TEST_F(DesignHost, ListsTheComponentsByPalettePageWithTheirVerbsAndEditedProperties) {
    TDesignHost host(File);
    const std::vector<std::string> expected = {
        "Tarvex:",
        "  RyxGrid1: TRyxGrid",
        "    verb 0: Grid Designer",
        "    verb 1: About Tarvex",
        "    About = ",
        "  RyxPrint1: TRyxPrint",
        "    PageSize = A4",
        "(no page):",
        "  Bevel1: TBevel",
    };
    EXPECT_EQ(host.Describe(), expected);
    auto* grid = dynamic_cast<TRyxGrid*>(host.GetForm()->FindComponent(u"RyxGrid1"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Cells(1, 1)->GetText(), u"发票");
}

// Both cases work on the same file, and each begins with page size 9 (A4). The editor sets A3,
// which is 8: after Yes the reopened file holds 8, after No still 9.
TEST_F(DesignHost, AnEditorsChangeIsSavedOnYesAndKeptOutOfTheFileOnNo) {
    const struct {
        const char* Case;
        int Answer;
        bool Saved;
    } cases[] = {{"yes", IDYES, true}, {"no", IDNO, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        {
            // The host and its editor live only in this block, so the check below reads what
            // reached the file and not what is left in memory.
            TDesignHost host(File);
            auto editor = host.PropertyEditor(u"RyxPrint1", "PageSize");
            ASSERT_NE(editor, nullptr);
            editor->SetValue(u"A3");
            EXPECT_TRUE(host.GetModified());
            // Clearing also drops the boxes recorded in the case before, which the count of
            // exactly one box relies on.
            MessageBoxResponder().Clear();
            MessageBoxResponder().Queue(c.Answer);
            EXPECT_EQ(host.OfferToSave(), c.Saved);
            ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        }
        TDesignHost again(File);
        auto* print = dynamic_cast<TRyxPrint*>(again.GetForm()->FindComponent(u"RyxPrint1"));
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->GetPageSize(), c.Saved ? 8 : 9);
        auto* grid = dynamic_cast<TRyxGrid*>(again.GetForm()->FindComponent(u"RyxGrid1"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->Cells(1, 1)->GetText(), u"发票");
        // Puts A4 back in the file; otherwise the No case would start from the A3 that the Yes
        // case saved and could not find 9.
        print->SetPageSize(9);
        again.Save();
    }
}

TEST_F(DesignHost, VerbsRunByNumberOrTextAndOnlyAChangeAsksToSave) {
    // Stands in for the person: a form that a verb shows modally is answered with OK.
    TCustomForm::ModalResponder() = [](TCustomForm* F) { F->SetModalResult(mrOk); };
    TDesignHost host(File);
    // The grid has verbs 0 and 1, so "2" is out of range. Text matches without regard to case, but
    // "Design" is only part of "Grid Designer" and runs nothing. The bevel has no verbs, and no
    // component is called Nobody.
    const struct {
        const char16_t* Component;
        const char16_t* Verb;
        bool Ran;
    } cases[] = {{u"RyxGrid1", u"1", true},         {u"RyxGrid1", u"about tarvex", true}, {u"RyxGrid1", u"2", false},
                 {u"RyxGrid1", u"Design", false},   {u"Bevel1", u"0", false},             {u"Nobody", u"0", false}};
    for (const auto& c : cases)
        EXPECT_EQ(host.RunVerb(c.Component, c.Verb), c.Ran) << WideToUtf8(c.Component) << " " << WideToUtf8(c.Verb);
    EXPECT_FALSE(host.GetModified());
    // With nothing modified the offer reports success without asking, unlike the No answer, which
    // returns false.
    EXPECT_TRUE(host.OfferToSave());
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());
}

// A file that is not there and a file that cannot be read as a form raise different exceptions:
// EFOpenError for the first, EReadError for the second.
TEST_F(DesignHost, MissingAndDamagedStreamsAreRefusedWithAClearError) {
    EXPECT_THROW(TDesignHost(Utf8ToWide((Folder / "none.txf").string())), EFOpenError);
    std::string bytes;
    // The good stream is read before the loop overwrites the file, since the last case is its
    // first half.
    ASSERT_TRUE(ReadFileBytes(File, bytes));
    const struct {
        const char* Case;
        std::string Data;
    } cases[] = {{"empty", ""}, {"not a form", "RGRD and more"}, {"cut short", bytes.substr(0, bytes.size() / 2)}};
    for (const auto& c : cases) {
        WriteFileAtomic(File, c.Data);
        EXPECT_THROW(TDesignHost host(File), EReadError) << c.Case;
    }
}
