// Spreadsheet export and import through the designer's commands: the names files are written
// under, the overwrite question, and the texts read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CellDesignerFixture.h"
#include "cells/RyxConsts.h"
#include "controls/RyxDialogs.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/ProgressBar.h"

namespace tarvex::testing {
namespace {

namespace fs = std::filesystem;

// Drives the designer's export and import commands against real files in a folder made for each
// test, and checks the files, the message boxes and the modified flag. Answer only arms a dialog;
// the click handler called after it opens the dialog, and the armed OnShow types the path and
// accepts it. Replies to message boxes are likewise queued before the click. Each filled cell's
// text holds its own row and column, such as 文3-2, so a misplaced text shows in a comparison.
class DesignerExchange : public ShownDesignerTest {
protected:
    void SetUp() override {
        ShownDesignerTest::SetUp();
        Folder = Store;
        Folder += ".d";
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        for (Integer r = 0; r < 4; ++r)
            for (Integer c = 0; c < 3; ++c) Grid->Cells(r, c)->SetText(Text(r, c));
        Design->FModified = false;
    }
    void TearDown() override {
        ShownDesignerTest::TearDown();
        fs::remove_all(Folder);
    }
    static WideString Text(Integer R, Integer C) { return u"文" + IntToStr(R) + u"-" + IntToStr(C); }
    WideString Path(const std::string& Name) const { return Utf8ToWide((Folder / Name).string()); }
    // The dialog answers with Name typed over the name it proposes.
    static void Answer(TRyxOpenDialog* Dialog, const WideString& Name) {
        // Name is captured by value because the handler runs later, when a click opens the dialog.
        // Home followed by Shift+End selects the whole proposed name, so typing replaces it
        // instead of adding to it.
        Dialog->OnShow = [Name](TObject*) {
            headless::PressKey(VK_HOME);
            headless::PressKey(VK_END, headless::kmShift);
            headless::TypeText(Name);
            headless::PressKey(VK_RETURN);
        };
    }
    fs::path Folder;
};

TEST_F(DesignerExchange, ExportNamesTheFileAndImportReadsTheSameTextsBack) {
    // Only a name already ending in .xlsx, in upper or lower case, is kept; another ending is
    // treated as part of the name, so b.xls becomes b.xls.xlsx. No two written names are equal, so
    // no overwrite question is due.
    const struct {
        const char* Typed;
        const char* Written;
    } cases[] = {{"a.txt", "a.txt.xlsx"}, {"A.XLSX", "A.XLSX"}, {"book", "book.xlsx"}, {"b.xls", "b.xls.xlsx"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        MessageBoxResponder().Clear();
        Answer(Design->ExportDialog, Path(c.Typed));
        Design->btnExportClick(nullptr);
        EXPECT_TRUE(FileExists(Path(c.Written)));
        EXPECT_TRUE(MessageBoxResponder().Shown().empty());
        EXPECT_FALSE(Design->FModified);
        EXPECT_FALSE(Design->ProgressBar->GetVisible());
    }
    // Read back into a sheet of another shape.
    Grid->SetRows(2);
    // With the sheet cut to 2 rows and 1 column and its first text replaced, the 4 by 3 texts
    // compared below can only come from the file.
    Grid->SetCols(1);
    Grid->Cells(0, 0)->SetText(u"gone");
    Answer(Design->ImportDialog, Path("a.txt.xlsx"));
    Design->btnImportClick(nullptr);
    EXPECT_TRUE(MessageBoxResponder().Shown().empty());
    ASSERT_GE(Grid->GetRows(), 4);
    ASSERT_GE(Grid->GetCols(), 3);
    for (Integer r = 0; r < 4; ++r)
        for (Integer c = 0; c < 3; ++c) EXPECT_EQ(Grid->GetCellText(r, c), Text(r, c)) << r << "," << c;
    EXPECT_TRUE(Design->FModified);
    EXPECT_FALSE(Design->ProgressBar->GetVisible());
    // The Grid tab shows the imported size.
    EXPECT_EQ(Design->GetInspectorForm()->GetGridInspector()->GetPropValueByName(u"Rows").AsInteger(),
              Grid->GetRows());
}

TEST_F(DesignerExchange, AnExistingWorkbookIsWrittenOnlyOnYes) {
    // The first export meets no file of that name, so it writes 文0-0 without a question.
    Answer(Design->ExportDialog, Path("kept.xlsx"));
    Design->btnExportClick(nullptr);
    const struct {
        int Answer;
        const char16_t* Read;   // what the first cell reads back as
    } cases[] = {{IDNO, u"文0-0"}, {IDYES, u"new"}};
    // The order of the cases matters: No must leave 文0-0 in the file for its read-back, and Yes
    // then replaces it. The import at the end of a round also overwrites the first cell, so each
    // round sets it to "new" again.
    for (const auto& c : cases) {
        Grid->Cells(0, 0)->SetText(u"new");
        MessageBoxResponder().Clear();
        MessageBoxResponder().Queue(c.Answer);
        Answer(Design->ExportDialog, Path("kept.xlsx"));
        Design->btnExportClick(nullptr);
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, Format(SFileAlreadyExist(), {Path("kept.xlsx")}));
        EXPECT_EQ(MessageBoxResponder().Shown()[0].Caption, SErrorCaption());
        EXPECT_EQ(MessageBoxResponder().Shown()[0].Flags, MB_YESNO | MB_ICONWARNING);
        Grid->Cells(0, 0)->SetText(u"");
        Answer(Design->ImportDialog, Path("kept.xlsx"));
        Design->btnImportClick(nullptr);
        EXPECT_EQ(Grid->GetCellText(0, 0), c.Read);
    }
}

TEST_F(DesignerExchange, AFileThatCannotBeWrittenOrReadSaysSo) {
    // Yes to writing over a file that is no workbook: the user asked to replace it.
    std::ofstream(Folder / "junk.xlsx") << "junk";
    MessageBoxResponder().Queue(IDYES);
    Answer(Design->ExportDialog, Path("junk.xlsx"));
    Design->btnExportClick(nullptr);
    EXPECT_EQ(MessageBoxResponder().Shown().size(), 1u);
    // The junk was 4 bytes long, so a larger size shows that a workbook took its place.
    EXPECT_GT(std::filesystem::file_size(Folder / "junk.xlsx"), 100u);
    // A file in a folder that is not there cannot be written.
    MessageBoxResponder().Clear();
    Answer(Design->ExportDialog, Path("nosuch/junk.xlsx"));
    Design->btnExportClick(nullptr);
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, Format(SCannotCreateFile(), {Path("nosuch/junk.xlsx")}));
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Caption, SErrorCaption());
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Flags, MB_ICONINFORMATION);
    EXPECT_FALSE(Design->ProgressBar->GetVisible());
    EXPECT_FALSE(Design->FModified);

    // Truncated and corrupt workbooks leave the sheet as it was.
    Answer(Design->ExportDialog, Path("whole.xlsx"));
    Design->btnExportClick(nullptr);
    std::string whole;
    {
        std::ifstream in(Folder / "whole.xlsx", std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(whole.size(), 100u);
    // Half of a real workbook, 400 bytes that form no workbook at all, and an empty file.
    const std::string bad[] = {whole.substr(0, whole.size() / 2), std::string(400, 'x'), std::string()};
    for (const std::string& bytes : bad) {
        std::ofstream(Folder / "bad.xlsx", std::ios::binary) << bytes;
        MessageBoxResponder().Clear();
        Answer(Design->ImportDialog, Path("bad.xlsx"));
        Design->btnImportClick(nullptr);
        ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
        EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, Format(SFOpenError(), {Path("bad.xlsx")}));
        // Ten rows is the size before the import, and row 3, column 2 is the last cell SetUp
        // filled, so a sheet resized or cleared before the failure would show here.
        EXPECT_EQ(Grid->GetRows(), 10);
        EXPECT_EQ(Grid->GetCellText(3, 2), Text(3, 2));
        EXPECT_FALSE(Design->ProgressBar->GetVisible());
    }
}

}  // namespace
}  // namespace tarvex::testing
