// Grid data files on disk and the grid's property "GridCells" in a form stream.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "FileModes.h"
#include "GridFileFixture.h"
#include "cells/RyxConsts.h"
#include "platform/db/DataSource.h"
#include "platform/db/SQLiteDataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumberText.h"
#include "platform/vcl/ComponentStreams.h"
#include "platform/rtl/TempDir.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

std::string FileBytes(const WideString& Name) {
    std::string data;
    ReadFileBytes(Name, data);
    return data;
}

size_t FilesIn(const TempDir& Dir) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(Dir.Path())) {
        (void)e;
        ++n;
    }
    return n;
}

}  // namespace

TEST_F(GridFileTest, ADataFileIsAPackedGridFile) {
    TempDir dir;
    const WideString name = dir.WPath("表格.tvd");
    Grid->Cells(1, 1)->SetText(u"磁盘");
    Grid->SaveToFile(name, true);
    const std::string bytes = FileBytes(name);
    EXPECT_EQ(bytes.substr(bytes.size() - 7), "Encrypt");
    EXPECT_EQ(bytes, Save(Grid, true));
    Other->LoadFromFile(name);
    EXPECT_EQ(Other->PeekCell(1, 1)->GetText(), u"磁盘");
    EXPECT_EQ(FileBytes(name), bytes);   // reading changes nothing
    EXPECT_EQ(FilesIn(dir), 1u);         // nothing left beside it
    // A missing file is no error and changes nothing.
    Other->LoadFromFile(dir.WPath("missing.tvd"));
    EXPECT_EQ(Other->PeekCell(1, 1)->GetText(), u"磁盘");
    EXPECT_TRUE(Shown().empty());
}

// A saved file gets the mode any new file gets; one replaced keeps its mode.
TEST_F(GridFileTest, ASavedFileTakesTheModeOfANewFileOrOfTheFileReplaced) {
    TempDir dir;
    const TUmaskScope mask(027);
    Grid->SaveToFile(dir.WPath("a.tvd"), true);
    EXPECT_EQ(FileMode(dir.Path("a.tvd")), 0640u);
    ASSERT_EQ(::chmod(dir.Path("a.tvd").c_str(), 0664), 0);
    Grid->SaveToFile(dir.WPath("a.tvd"), true);
    EXPECT_EQ(FileMode(dir.Path("a.tvd")), 0664u);
}

TEST_F(GridFileTest, AFailedSaveKeepsTheOldFile) {
    TempDir dir;
    const WideString name = dir.WPath("a.tvd");
    Grid->Cells(0, 0)->SetText(u"old");
    Grid->SaveToFile(name, true);
    const std::string old = FileBytes(name);
    // A text that cannot be written stops the save part way.
    Grid->OnGetText = [](TObject*, Integer R, Integer, WideString&) {
        if (R == 2) throw EWriteError("disk full");
    };
    EXPECT_THROW(Grid->SaveToFile(name, true), EWriteError);
    Grid->OnGetText = nullptr;
    EXPECT_EQ(FileBytes(name), old);
    EXPECT_EQ(FilesIn(dir), 1u);
    // A read-only file is not replaced.
    ASSERT_TRUE(FileSetReadOnly(name, true));
    EXPECT_THROW(Grid->SaveToFile(name, true), EFCreateError);
    EXPECT_EQ(FileBytes(name), old);
    EXPECT_EQ(FilesIn(dir), 1u);
    FileSetReadOnly(name, false);
    // Nor is one in a folder that does not exist created.
    EXPECT_THROW(Grid->SaveToFile(dir.WPath("no/such/a.tvd"), true), EFCreateError);
}

namespace {

// A form with one grid, as a host application would make it.
struct THostForm {
    explicit THostForm(TForm* Parent) {
        Form = new TForm(nullptr);
        Form->SetName(u"Form1");
        Grid = new TRyxGrid(Form);
        Grid->SetName(u"RyxGrid1");
        Grid->SetParent(Form);
    }
    ~THostForm() { delete Form; }
    TForm* Form;
    TRyxGrid* Grid;
};

}  // namespace

TEST_F(GridFileTest, AFormKeepsItsGridInTheFormStream) {
    TMemoryStream stream;
    {
        THostForm a(Form);
        a.Grid->SetRows(6);
        a.Grid->Cells(5, 3)->SetText(u"窗体");
        TWriter(&stream).WriteRootComponent(a.Form);
    }
    stream.SetPosition(0);
    THostForm b(Form);
    TReader(&stream).ReadRootComponent(b.Form);
    EXPECT_EQ(b.Grid->GetRows(), 6);
    EXPECT_EQ(b.Grid->PeekCell(5, 3)->GetText(), u"窗体");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(GridFileTest, AFormStreamWithoutGridCellsLeavesTheGridAlone) {
    TMemoryStream stream;
    {
        TForm* f = new TForm(nullptr);
        f->SetName(u"Form1");
        TWriter(&stream).WriteRootComponent(f);
        delete f;
    }
    stream.SetPosition(0);
    THostForm b(Form);
    b.Grid->Cells(0, 0)->SetText(u"own");
    TReader(&stream).ReadRootComponent(b.Form);
    EXPECT_EQ(b.Grid->PeekCell(0, 0)->GetText(), u"own");
}

TEST_F(GridFileTest, GridCellsThatAreNoGridFileAreReportedAndTheFormIsMade) {
    THostForm a(Form);
    TMemoryStream junk;
    junk.WriteBuffer("\x05\x00\x00\x00not a grid file at all", 26);
    a.Grid->ReadBinaryData(&junk);
    a.Form->BeginLoading();
    a.Form->EndLoading();
    const std::vector<WideString> shown = Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], SInvalidDataType());
    // Bytes that look packed but are not fail quietly: the form is made all the same.
    junk.Clear();
    junk.WriteBuffer("pretending to be packed", 23);
    a.Grid->ReadBinaryData(&junk);
    a.Form->BeginLoading();
    a.Form->EndLoading();
    EXPECT_TRUE(Shown().empty());
}

namespace {

struct TRecords {
    TRecords() {
        Db.SetFileName(u":memory:");
        Db.Open();
        Db.ExecSQL(u"CREATE TABLE T (A INTEGER)");
        Db.ExecSQL(u"INSERT INTO T VALUES (1)");
        Q.SetDatabase(&Db);
        Q.GetSQL()->SetText(u"SELECT * FROM T");
        Source.SetDataSet(&Q);
    }
    TSQLiteDatabase Db{nullptr};
    TSQLiteQuery Q{nullptr};
    TDataSource Source{nullptr};
};

}  // namespace

TEST_F(GridFileTest, ABoundGridKeepsOnlyItsTitleAndFooterRowsWhileItsDatasetHasRecords) {
    TRecords data;
    THostForm a(Form);
    a.Grid->SetRows(10);
    a.Grid->SetTitleRows(2);
    a.Grid->SetFooterRows(1);
    a.Grid->SetDataSource(&data.Source);
    auto rowsInStream = [&] {
        TMemoryStream s;
        a.Grid->WriteBinaryData(&s);
        s.SetPosition(0);
        Other->LoadFromStream(&s);
        return Other->GetRows();
    };
    EXPECT_EQ(rowsInStream(), 10);   // the dataset is closed
    data.Q.Open();
    EXPECT_EQ(rowsInStream(), 3);
    // Loading a form whose grid is bound to an open dataset: the dataset is set aside for it.
    TMemoryStream s;
    Grid->SetRows(7);
    Grid->WriteBinaryData(&s);
    a.Grid->ReadBinaryData(&s);
    a.Form->BeginLoading();
    a.Form->EndLoading();
    EXPECT_EQ(a.Grid->GetRows(), 1);   // no title or footer rows read, one record
    EXPECT_EQ(a.Grid->GetDataSource(), &data.Source);
    EXPECT_TRUE(Shown().empty());
    a.Grid->SetDataSource(nullptr);
}

TEST_F(GridFileTest, AFormGridBoundToAnOpenDatasetRebuildsItsRowsAroundTheRecords) {
    TRecords data;
    for (int i = 2; i <= 10; ++i) data.Db.ExecSQL(u"INSERT INTO T VALUES (" + IntToStr(i) + u")");
    data.Q.Open();
    Grid->SetRows(5);
    Grid->SetTitleRows(1);
    Grid->SetFooterRows(1);
    Grid->Cells(0, 0)->SetText(u"标题");
    Grid->Cells(4, 0)->SetText(u"合计");
    TMemoryStream s;
    Grid->WriteBinaryData(&s);
    THostForm a(Form);
    a.Form->Show();
    a.Grid->SetDataSource(&data.Source);
    a.Grid->ReadBinaryData(&s);
    a.Form->BeginLoading();
    a.Form->EndLoading();
    EXPECT_EQ(a.Grid->GetRows(), 1 + 10 + 1);
    EXPECT_EQ(a.Grid->GetTitleRows(), 1);
    EXPECT_EQ(a.Grid->GetFooterRows(), 1);
    EXPECT_EQ(a.Grid->GetCellText(0, 0), u"标题");
    EXPECT_EQ(a.Grid->GetCellText(11, 0), u"合计");
    EXPECT_TRUE(Shown().empty());
    a.Grid->SetDataSource(nullptr);
}

// The title fonts are stored with the columns, ahead of the grid's own font.
TEST_F(GridFileTest, AStoredColumnTitleFontSurvivesTheFileAndTheFormStream) {
    struct Way {
        const char* Name;
        std::function<void(THostForm& From, THostForm& To)> Copy;
    };
    const Way ways[] = {
        {"file", [](THostForm& From, THostForm& To) { Load(To.Grid, Save(From.Grid, true)); }},
        {"form stream",
         [](THostForm& From, THostForm& To) {
             TMemoryStream stream;
             TWriter(&stream).WriteRootComponent(From.Form);
             stream.SetPosition(0);
             TReader(&stream).ReadRootComponent(To.Form);
         }},
    };
    for (const Way& w : ways)
        for (bool ownGridFont : {true, false}) {
            SCOPED_TRACE(std::string(w.Name) + (ownGridFont ? ", Arial 10" : ", default font"));
            THostForm a(Form), b(Form);
            if (ownGridFont) {
                a.Grid->GetFont()->SetName(u"Arial");
                a.Grid->GetFont()->SetSize(10);
            }
            TFont* title = a.Grid->Columns(0)->GetTitle()->GetFont();
            title->SetName(u"Courier New");
            title->SetSize(12);
            title->SetStyle(TFontStyles{fsBold});
            const WideString gridName = a.Grid->GetFont()->GetName();
            const Integer gridSize = a.Grid->GetFont()->GetSize();
            w.Copy(a, b);
            TFont* got = b.Grid->Columns(0)->GetTitle()->GetFont();
            EXPECT_EQ(got->GetName(), u"Courier New");
            EXPECT_EQ(got->GetSize(), 12);
            EXPECT_EQ(got->GetStyle(), TFontStyles{fsBold});
            // A title that followed the grid's font still does; so does the grid.
            EXPECT_EQ(b.Grid->Columns(1)->GetTitle()->GetFont()->GetName(), gridName);
            EXPECT_EQ(b.Grid->Columns(1)->GetTitle()->GetFont()->GetSize(), gridSize);
            EXPECT_EQ(b.Grid->GetFont()->GetName(), gridName);
            EXPECT_EQ(b.Grid->GetFont()->GetSize(), gridSize);
            // Setting the grid's font afterwards still gives it to every title.
            b.Grid->GetFont()->SetSize(14);
            EXPECT_EQ(got->GetSize(), 14);
        }
    EXPECT_TRUE(Shown().empty());
}
