// The designer's commands: block deletes, frame presets, counts, file names, and leaving
// the designer with Cancel or the close box in either mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <unistd.h>

#include "cells/CellInfo.h"
#include "cells/RyxConsts.h"
#include "controls/RyxDialogs.h"
#include "designer/CellDesigner.h"
#include "designer/PropertyGrid.h"
#include "designer/PropertyWindow.h"
#include "designer/SmallDialogs.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Strings.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Messages.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Printers.h"
#include "print/RyxPrint.h"

using namespace tarvex;
namespace fs = std::filesystem;

namespace {

class DesignerCommands : public ::testing::Test {
protected:
    void SetUp() override {
        Folder = fs::temp_directory_path() / ("tarvex-designer-commands-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        SetRegistryFileName(Utf8ToWide((Folder / "registry").string()));
        MessageBoxResponder().Clear();
        Design = new TfrmDesign(nullptr);
        Grid = Design->GetDesignGrid();
        Grid->SetRows(8);
        Grid->SetCols(6);
        for (Integer r = 0; r < 8; ++r) Grid->Cells(r, 0)->SetText(u"r" + IntToStr(r));
    }
    void TearDown() override {
        delete Design;
        headless::Pump();
        MessageBoxResponder().Clear();
        TCustomForm::ModalResponder() = nullptr;
        SetRegistryFileName(u"");
        fs::remove_all(Folder);
    }
    WideString Path(const char* Name) const { return Utf8ToWide((Folder / Name).string()); }
    // The save dialog answers with Name typed (or Esc for none).
    void SaveAnswer(const WideString& Name) {
        Design->SaveGrid->OnShow = [Name](TObject*) {
            if (Name.empty()) {
                headless::PressKey(VK_ESCAPE);
                return;
            }
            headless::TypeText(Name);
            headless::PressKey(VK_RETURN);
        };
    }
    // The open dialog answers with Name typed and Enter; when it refuses the name, Esc
    // then closes it.
    void OpenAnswer(const WideString& Name, bool Refused = false) {
        Design->OpenGrid->OnShow = [this, Name, Refused](TObject*) {
            ++OpenShown;
            headless::TypeText(Name);
            headless::PressKey(VK_RETURN);
            if (Refused) headless::PressKey(VK_ESCAPE);
        };
    }
    // A grid file whose first cell holds Text.
    void WriteGridFile(const char* Name, const WideString& Text) {
        TForm form(nullptr);
        auto* g = new TRyxGrid(&form);
        g->Cells(0, 0)->SetText(Text);
        g->SaveToFile(Path(Name), true);
    }
    fs::path Folder;
    int OpenShown = 0;
    TfrmDesign* Design = nullptr;
    TCustomRyxGrid* Grid = nullptr;
};

}  // namespace

TEST_F(DesignerCommands, DeleteRowsRemovesExactlyTheBlocksRows) {
    Grid->SetFocusCell(3, 0);
    Grid->SelectCells(3, 0, 5, 1);
    Design->btnDelRowClick(nullptr);
    ASSERT_EQ(Grid->GetRows(), 5);
    const char16_t* left[] = {u"r0", u"r1", u"r2", u"r6", u"r7"};
    for (Integer r = 0; r < 5; ++r) EXPECT_EQ(Grid->Cells(r, 0)->GetText(), WideString(left[r]));
    EXPECT_TRUE(Design->FModified);
}

// A paste larger than the design makes it larger: nothing pasted is dropped.
TEST_F(DesignerCommands, APasteLargerThanTheDesignExtendsIt) {
    struct TCase {
        const char* What;
        std::function<void()> Copy;   // puts three rows of two columns on the clipboard
    };
    const TCase cases[] = {
        {"another program's text", [] { Clipboard()->SetAsText(u"广州\t1\r\n深圳\t2\r\n杭州\t3\r\n"); }},
        {"the grid's own cells",
         [this] {
             Grid->SetRows(8);
             for (Integer r = 5; r < 8; ++r) Grid->Cells(r, 4)->SetText(WideString(r == 5 ? u"广州" : r == 6 ? u"深圳" : u"杭州"));
             Grid->SelectCells(5, 4, 7, 5);
             Grid->CopyToClipBoard();
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        c.Copy();
        Grid->SetRows(4);
        Grid->SetCols(6);
        Grid->Cells(3, 0)->SetText(u"合计");
        Grid->SetFocusCell(2, 5);
        Design->btnPasteClick(nullptr);
        EXPECT_EQ(Grid->GetRows(), 5);
        EXPECT_EQ(Grid->GetCols(), 7);
        EXPECT_EQ(WideToUtf8(Grid->Cells(2, 5)->GetText()), "广州");
        EXPECT_EQ(WideToUtf8(Grid->Cells(3, 5)->GetText()), "深圳");
        EXPECT_EQ(WideToUtf8(Grid->Cells(4, 5)->GetText()), "杭州");
        EXPECT_EQ(WideToUtf8(Grid->Cells(3, 0)->GetText()), "合计");
        EXPECT_EQ(Design->frmInspForm->GetGridInspector()->GetPropValueByName(u"Rows").AsInteger(), 5);
    }
    // A paste that fits leaves the size alone.
    Clipboard()->SetAsText(u"a\tb");
    Grid->SetFocusCell(0, 0);
    Design->btnPasteClick(nullptr);
    EXPECT_EQ(Grid->GetRows(), 5);
    EXPECT_EQ(Grid->GetCols(), 7);
    Clipboard()->Clear();
}

// The rows a paste adds look like the last row, which it fills too; a last row with a merged
// area keeps its area to itself, so that nothing pasted is hidden under it.
TEST_F(DesignerCommands, RowsAPasteAddsLookLikeTheLastRowUnlessItIsMerged) {
    for (const bool merged : {false, true}) {
        SCOPED_TRACE(merged ? "merged" : "plain");
        Grid->SetRows(4);
        Grid->SetCols(3);
        for (Integer c = 0; c < 3; ++c) Grid->Cells(3, c)->GetFont()->SetSize(14);
        if (merged) Grid->MergeCells(3, 1, 3, 2);
        Clipboard()->SetAsText(u"a\tb\tc\r\nd\te\tf\r\ng\th\ti\r\n");
        Grid->SetFocusCell(3, 0);
        Design->btnPasteClick(nullptr);
        ASSERT_EQ(Grid->GetRows(), 6);
        for (Integer r = 4; r < 6; ++r) {
            EXPECT_EQ(Grid->Cells(r, 0)->GetFont()->GetSize() == 14, !merged) << "row " << r;
            EXPECT_EQ(Grid->Cells(r, 1)->GetCols(), 1) << "row " << r;
        }
        EXPECT_EQ(WideToUtf8(Grid->Cells(5, 2)->GetText()), "i");
    }
    Clipboard()->Clear();
}

TEST_F(DesignerCommands, OuterFrameSparesTheCentreAndNoFrameKeepsTheLines) {
    Grid->SetFocusCell(1, 1);
    Grid->SelectCells(1, 1, 3, 3);
    Design->btnFrameClick(nullptr);
    TCellInfo* centre = Grid->Cells(2, 2);
    EXPECT_FALSE(centre->GetLeftFrame() || centre->GetTopFrame() || centre->GetRightFrame() ||
                 centre->GetBottomFrame());
    EXPECT_TRUE(Grid->Cells(1, 1)->GetLeftFrame() && Grid->Cells(1, 1)->GetTopFrame());
    EXPECT_TRUE(Grid->Cells(3, 3)->GetRightFrame() && Grid->Cells(3, 3)->GetBottomFrame());
    EXPECT_FALSE(Grid->Cells(1, 1)->GetRightFrame());
    Design->btnAllFrameClick(nullptr);
    EXPECT_TRUE(centre->GetLeftFrame() && centre->GetLeftLine());
    Design->btnNoFrameClick(nullptr);
    EXPECT_FALSE(centre->GetLeftFrame() || Grid->Cells(1, 1)->GetTopFrame());
    EXPECT_TRUE(centre->GetLeftLine() && Grid->Cells(1, 1)->GetTopLine());
}

TEST_F(DesignerCommands, SeveralRowsTakeTheTypedCountOrOneAndNothingBelowOne) {
    const struct {
        const char16_t* Typed;
        Integer Added;
    } cases[] = {{u"3", 3}, {u"abc", 1}, {u"", 1}, {u"0", 0}, {u"-2", 0}};
    Grid->SetFocusCell(2, 0);
    for (const auto& c : cases) {
        const Integer before = Grid->GetRows();
        TCustomForm::ModalResponder() = [&](TCustomForm* F) {
            if (auto* d = dynamic_cast<TdlgInsertCount*>(F)) d->edtCount->SetText(c.Typed);
            F->SetModalResult(mrOk);
        };
        Design->menAddRowsClick(nullptr);
        EXPECT_EQ(Grid->GetRows() - before, c.Added) << WideToUtf8(c.Typed);
    }
}

// A bad count is answered in the box, which stays open: the command makes no sheet and
// throws nothing once the box is cancelled.
TEST_F(DesignerCommands, FileNewTakesCountsOfOneOrMoreAndLeavesTheGridOtherwise) {
    const struct {
        const char16_t *Rows, *Cols;
        bool Taken;
    } cases[] = {{u"4", u"3", true}, {u"0", u"3", false}, {u"4", u"-1", false}, {u"x", u"3", false}, {u"40", u"2", true}};
    for (const auto& c : cases) {
        const Integer rows = Grid->GetRows(), cols = Grid->GetCols();
        Design->FModified = false;
        MessageBoxResponder().Clear();
        TCustomForm::ModalResponder() = [&](TCustomForm* F) {
            auto* d = dynamic_cast<TfrmTableRC*>(F);
            ASSERT_NE(d, nullptr);
            d->edtRows->SetText(c.Rows);
            d->edtCols->SetText(c.Cols);
            headless::Click(d->btnOK->GetHandle(), TPoint{10, 10});
        };
        if (c.Taken) {
            Design->menFileNewClick(nullptr);
            EXPECT_EQ(Grid->GetRows(), StrToInt(WideString(c.Rows)));
            EXPECT_EQ(Grid->GetCols(), StrToInt(WideString(c.Cols)));
        } else {
            EXPECT_NO_THROW(Design->menFileNewClick(nullptr));
            EXPECT_EQ(MessageBoxResponder().Shown().size(), 1u) << "the bad count was not answered";
            EXPECT_EQ(Grid->GetRows(), rows);
            EXPECT_EQ(Grid->GetCols(), cols);
        }
    }
}

TEST_F(DesignerCommands, SaveAsAddsTheExtensionOnlyToANameWithoutOne) {
    fs::create_directories(Folder / "v1.2");
    const struct {
        const char* Typed;
        const char* Saved;
    } cases[] = {{"report", "report.tvd"}, {"report.old", "report.old"}, {"v1.2/report", "v1.2/report.tvd"}};
    for (const auto& c : cases) {
        Design->SetFileName(u"");   // the dialog starts from the design's name
        SaveAnswer(Path(c.Typed));
        Design->menSaveASClick(nullptr);
        EXPECT_TRUE(FileExists(Path(c.Saved))) << c.Saved;
        EXPECT_EQ(Design->GetFileName(), Path(c.Saved));
    }
}

TEST_F(DesignerCommands, CancelAndTheCloseBoxAskAndKeepTheDesignerOpenUntilSaved) {
    const struct {
        const char* Case;
        bool Internal, Modified, HasFile;
        int Answer;          // 0: no question expected
        bool SaveAsCancelled;
        TModalResult Result; // mrNone: stays open
        bool Saved;
    } cases[] = {
        {"unchanged", true, false, false, 0, false, mrCancel, false},
        {"apply: yes", true, true, false, IDYES, false, mrOk, false},
        {"apply: no", true, true, false, IDNO, false, mrCancel, false},
        {"apply: cancel", true, true, false, IDCANCEL, false, mrNone, false},
        {"file: yes, saved", false, true, true, IDYES, false, mrOk, true},
        {"file: yes, save as cancelled", false, true, false, IDYES, true, mrNone, false},
        {"file: no", false, true, true, IDNO, false, mrCancel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Design->SetInternalDesign(c.Internal);
        Design->SetFileName(c.HasFile ? Path("kept.tvd") : WideString());
        fs::remove(Folder / "kept.tvd");
        Design->FModified = c.Modified;
        Design->FmanualClose = false;
        Design->SetModalResult(mrNone);
        if (c.SaveAsCancelled) SaveAnswer(u"");
        MessageBoxResponder().Clear();
        if (c.Answer) MessageBoxResponder().Queue(c.Answer);
        Design->btnCancelClick(nullptr);
        EXPECT_EQ(MessageBoxResponder().Shown().size(), c.Answer ? 1u : 0u);
        if (c.Answer) {
            EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, c.Internal ? SApplyWarning() : SSaveWarning());
        }
        EXPECT_EQ(Design->GetModalResult(), c.Result);
        EXPECT_EQ(Design->FmanualClose, c.Result != mrNone);
        EXPECT_EQ(FileExists(Path("kept.tvd")), c.Saved);
        // The close box asks the same, and a Cancel there keeps the designer open.
        if (c.Answer) {
            Design->FmanualClose = false;
            Design->FModified = c.Modified;
            Design->SetModalResult(mrNone);
            if (c.SaveAsCancelled) SaveAnswer(u"");
            MessageBoxResponder().Clear();
            MessageBoxResponder().Queue(c.Answer);
            TCloseAction action = caHide;
            Design->FormClose(nullptr, action);
            EXPECT_EQ(action == caNone, c.Result == mrNone);
        }
    }
    Design->SetModalResult(mrNone);
}

// Open replaces the design only as New and the close box do: a modified design is saved,
// given up, or kept as the user answers, before the open dialog shows.
TEST_F(DesignerCommands, OpenAsksForAModifiedDesignAsNewDoes) {
    const struct {
        const char* Case;
        bool Modified;
        int Answer;   // 0: no question expected
        bool Opened, Saved;
    } cases[] = {
        {"unchanged", false, 0, true, false},
        {"cancel", true, IDCANCEL, false, false},
        {"no", true, IDNO, true, false},
        {"yes", true, IDYES, true, true},
    };
    WriteGridFile("b.tvd", u"other");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        fs::remove(Folder / "a.tvd");
        Design->SetInternalDesign(false);
        Design->SetFileName(Path("a.tvd"));
        Grid->Cells(0, 0)->SetText(u"改动");
        Design->FModified = c.Modified;
        OpenShown = 0;
        OpenAnswer(Path("b.tvd"));
        MessageBoxResponder().Clear();
        if (c.Answer) MessageBoxResponder().Queue(c.Answer);
        Design->btnOpenClick(nullptr);
        headless::Pump();
        ASSERT_EQ(MessageBoxResponder().Shown().size(), c.Answer ? 1u : 0u);
        if (c.Answer) {
            EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, SSaveWarning());
        }
        EXPECT_EQ(OpenShown, c.Opened ? 1 : 0);
        EXPECT_EQ(Grid->GetCellText(0, 0), c.Opened ? u"other" : u"改动");
        EXPECT_EQ(Design->GetFileName(), Path(c.Opened ? "b.tvd" : "a.tvd"));
        ASSERT_EQ(FileExists(Path("a.tvd")), c.Saved);
        if (c.Saved) {
            TForm form(nullptr);
            auto* g = new TRyxGrid(&form);
            g->LoadFromFile(Path("a.tvd"));
            EXPECT_EQ(g->GetCellText(0, 0), u"改动");
        }
    }
}

// A name that is not there is refused in the open dialog, which says why; the design keeps
// its file, so that Save writes where it was loaded from. A file that goes between the
// dialog and the load, or holds no grid, fails with why and moves nothing either.
TEST_F(DesignerCommands, OpenOfANameNotThereSaysWhyAndKeepsTheDesignsFile) {
    WriteGridFile("a.tvd", u"mine");
    WriteGridFile("gone.tvd", u"gone");
    std::ofstream(Folder / "notes.tvd") << "note";
    Design->SetInternalDesign(false);
    Design->SetFileName(Path("a.tvd"));
    Grid->Cells(0, 0)->SetText(u"mine");
    Design->FModified = false;

    OpenAnswer(Path("nosuch.tvd"), true);
    Design->btnOpenClick(nullptr);
    headless::Pump();
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_NE(MessageBoxResponder().Shown()[0].Text.find(u"找不到文件"), WideString::npos)
        << WideToUtf8(MessageBoxResponder().Shown()[0].Text);
    EXPECT_EQ(Grid->GetCellText(0, 0), u"mine");
    EXPECT_EQ(Design->GetFileName(), Path("a.tvd"));

    // Gone once the dialog took it.
    Design->OpenGrid->OnCanClose = [this](TObject*, bool& CanClose) {
        CanClose = true;
        fs::remove(Folder / "gone.tvd");
    };
    OpenAnswer(Path("gone.tvd"));
    EXPECT_THROW(Design->btnOpenClick(nullptr), EFOpenError);
    Design->OpenGrid->OnCanClose = nullptr;
    EXPECT_EQ(Design->GetFileName(), Path("a.tvd"));

    OpenAnswer(Path("notes.tvd"));
    EXPECT_THROW(Design->btnOpenClick(nullptr), Exception);
    EXPECT_EQ(Design->GetFileName(), Path("a.tvd"));
    headless::Pump();

    Grid->Cells(0, 0)->SetText(u"changed");
    Design->btnSaveClick(nullptr);
    EXPECT_FALSE(FileExists(Path("nosuch.tvd")));
    EXPECT_FALSE(FileExists(Path("gone.tvd")));
    TForm form(nullptr);
    auto* g = new TRyxGrid(&form);
    g->LoadFromFile(Path("a.tvd"));
    EXPECT_EQ(g->GetCellText(0, 0), u"changed");
}

// 文件 › 打印 on the built-in PDF printer, which the program gave no output file: a save
// dialog shows where the document goes (the name the printer would give it in the print
// folder) and the user chooses; a cancel prints nothing and replaces nothing.
TEST_F(DesignerCommands, PrintOnThePdfPrinterAsksWhereTheDocumentGoes) {
    const TPrinterSource source = GetPrinterSource();
    const std::string folder = GetPrintFolder();
    SetPrinterSource(prBuiltIn);
    SetPrintFolder(Folder.string());
    SetPrinterObject(nullptr);
    struct TRestore {
        TPrinterSource Source;
        std::string Folder;
        ~TRestore() {
            TOpenDialog::Responder() = nullptr;
            SetPrinterSource(Source);
            SetPrintFolder(Folder);
            SetPrinterObject(nullptr);
        }
    } restore{source, folder};
    Design->GetRyxPrint()->SetDocumentName(u"invoice");
    Design->GetRyxPrint()->SetShowProgress(false);
    std::ofstream(Folder / "invoice.pdf") << "mine";
    for (bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        std::vector<WideString> proposed;
        TOpenDialog::Responder() = [&](TOpenDialog* D) {
            proposed.push_back(D->GetFileName());
            return chosen;
        };
        Design->menPrintClick(nullptr);
        ASSERT_EQ(proposed.size(), 1u);
        EXPECT_EQ(proposed[0], Path("invoice (2).pdf"));
        EXPECT_EQ(FileExists(Path("invoice (2).pdf")), chosen);
        std::ifstream f(Folder / "invoice.pdf");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()), "mine");
    }
}

// The dialogs that write a file (Save As, export, print to file) open in the design's
// folder; for a design of no file, in the folder the designer was started in, whether the
// user has a documents folder or not.
TEST_F(DesignerCommands, TheDialogsThatWriteOpenInTheDesignsFolder) {
    const fs::path home = Folder / "home", designs = Folder / "designs";
    fs::create_directories(home);
    fs::create_directories(designs);
    struct TEnv {
        std::string Name;
        std::optional<std::string> Kept;
        explicit TEnv(const char* N) : Name(N) {
            if (const char* v = getenv(N)) Kept = v;
        }
        ~TEnv() {
            if (Kept) setenv(Name.c_str(), Kept->c_str(), 1);
            else unsetenv(Name.c_str());
        }
    } keptHome("HOME"), keptDocuments("XDG_DOCUMENTS_DIR");
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    const TPrinterSource source = GetPrinterSource();
    const std::string printFolder = GetPrintFolder();
    SetPrinterSource(prBuiltIn);
    // The printer writes into the program's working folder, as it does unless told otherwise.
    SetPrintFolder(fs::current_path().string());
    SetPrinterObject(nullptr);
    struct TRestore {
        TPrinterSource Source;
        std::string Folder;
        ~TRestore() {
            TOpenDialog::Responder() = nullptr;
            SetPrinterSource(Source);
            SetPrintFolder(Folder);
            SetPrinterObject(nullptr);
        }
    } restore{source, printFolder};
    Design->GetRyxPrint()->SetDocumentName(u"invoice");
    struct TCase {
        const char* Name;
        WideString File;
        bool Documents;
        fs::path Opens;
    };
    const TCase cases[] = {
        {"a design of a file", Utf8ToWide((designs / "a.tvd").string()), true, designs},
        {"no file, a documents folder", u"", true, fs::current_path()},
        {"no file, no documents folder", u"", false, fs::current_path()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(home / "Documents");
        if (c.Documents) fs::create_directories(home / "Documents");
        Design->SetFileName(c.File);
        std::vector<std::string> opened;
        auto note = [&opened](TRyxOpenDialog* D) {
            D->OnShow = [&opened, D](TObject*) {
                opened.push_back(WideToUtf8(AnsiToWide(D->GetInitialDir())));
                headless::PressKey(VK_ESCAPE);
            };
        };
        note(Design->SaveGrid);
        note(Design->ExportDialog);
        Design->menSaveASClick(nullptr);
        Design->btnExportClick(nullptr);
        TOpenDialog::Responder() = [&opened](TOpenDialog* D) {
            opened.push_back(fs::path(WideToUtf8(D->GetFileName())).parent_path().string());
            return false;
        };
        Design->menPrintClick(nullptr);
        EXPECT_EQ(opened, (std::vector<std::string>{c.Opens.string(), c.Opens.string(), c.Opens.string()}));
    }
}
