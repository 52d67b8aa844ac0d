// BLOB fields as pictures: the kind read from the content, bound cells drawing them, the
// viewer following the focused cell, and its load and save commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "exchange/BoundGridFixture.h"
#include "exchange/ViewBlobForm.h"
#include "gif/GIFFixture.h"
#include "gif/GIFImage.h"
#include "platform/db/DBCtrls.h"
#include "platform/db/DataLink.h"
#include "platform/db/Field.h"
#include "platform/db/SampleDatabase.h"
#include "platform/metafile/MetafileEn.h"
#include "platform/rtl/Streams.h"
#include "platform/user/Clock.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Pictures.h"
#include "platform/vcl/ThreadsFixture.h"

namespace tarvex::test {
namespace {

using tarvex::testing::ColourAnimation;
using tarvex::testing::RunUntilThreadsGone;
using tarvex::testing::RunUntilThreadsRest;

// Copies the bytes out with their length, so zero bytes are kept and the result outlives the
// stream.
std::string Saved(TGraphic& G) {
    TMemoryStream ms;
    G.SaveToStream(&ms);
    return std::string(static_cast<const char*>(ms.GetMemory()), size_t(ms.GetSize()));
}

// Tests below rely on these figures: the width of 6 is read back in the viewer and the colour 200,
// 30, 30 from a drawn cell.
std::string Bmp() { return MakeSampleBitmap(6, 4, 200, 30, 30); }

// The bitmap is left unpainted, as the tests look only at the kind and the bytes of the JPEG, not
// at its colours.
std::string Jpeg() {
    TBitmap b;
    b.SetSize(6, 4);
    TJPEGImage j;
    j.Assign(&b);
    return Saved(j);
}

// Three frames in this order; the playing test expects red first, then lime and blue.
std::string Gif() { return Saved(*ColourAnimation({clRed, clLime, clBlue})); }

std::string Emf() {
    TMetafileEn m;
    m.SetWidth(20);
    m.SetHeight(10);
    {
        // The inner block ends the canvas before the metafile is saved, because a metafile canvas
        // hands its drawing over only when it is destroyed.
        TMetafileCanvasEn c(&m, nullptr);
        c.Rectangle(0, 0, 20, 10);
    }
    return Saved(m);
}

// A bitmap behind the 8-byte graphic header.
std::string Headed(const std::string& Bytes) {
    const uint32_t n = uint32_t(Bytes.size());
    std::string h{'\x01', '\x00', '\x00', '\x01'};
    // Appends the size as four bytes, lowest first: 300 bytes, 0x12C, give 2C 01 00 00.
    for (int i = 0; i < 4; ++i) h.push_back(char(n >> (8 * i)));
    return h + Bytes;
}

// A file that can't be opened also reads as an empty string, so a test that expects an empty file
// must check first that it exists.
std::string ReadFile(const std::filesystem::path& P) {
    std::ifstream f(P, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Records of one BLOB column each: ID = row of the kinds below.
class BlobGridTest : public BoundGridTest {
protected:
    void SetUp() override {
        BoundGridTest::SetUp();
        // The process number in the name keeps test runs at the same time out of each other's
        // files.
        Dir = std::filesystem::temp_directory_path() / ("tarvex-blob-" + std::to_string(getpid()));
        std::filesystem::create_directories(Dir);
        Db->ExecSQL(u"CREATE TABLE Pics (ID INTEGER PRIMARY KEY, Data BLOB, Notes MEMO, Photo GRAPHIC)");
        // The responder is shared by all dialogs and outlives a test, so none may be left from
        // before.
        TOpenDialog::Responder() = nullptr;
    }
    void TearDown() override {
        // Responders set by the tests capture their locals and Dir by reference; they must be gone
        // before those are.
        TOpenDialog::Responder() = nullptr;
        BoundGridTest::TearDown();
        std::filesystem::remove_all(Dir);
    }
    // One record per content, in Data; the grid shows Data, Notes and Photo with one title row.
    void Bind(const std::vector<std::string>& Contents) {
        // One parameter set serves every insert, with its values overwritten in each round. IDs
        // count from 1 and the query sorts by ID, so with one title row Contents[n] shows in grid
        // row n + 1.
        TParams p;
        p.CreateParam(ftUnknown, u"id");
        p.CreateParam(ftBlob, u"data");
        p.CreateParam(ftUnknown, u"notes");
        p.CreateParam(ftBlob, u"photo");
        int id = 1;
        for (const std::string& c : Contents) {
            p.ParamByName(u"id")->SetValue(id++);
            p.ParamByName(u"data")->SetValue(Variant(AnsiString(c)));
            p.ParamByName(u"notes")->SetValue(u"memo text");
            // Photo gets the same headed bitmap in each record, whatever Data holds.
            p.ParamByName(u"photo")->SetValue(Variant(AnsiString(Headed(Bmp()))));
            Db->ExecSQL(u"INSERT INTO Pics (ID, Data, Notes, Photo) VALUES (:id, :data, :notes, :photo)", &p);
        }
        Grid->SetRows(3);
        Grid->SetCols(3);
        Grid->SetTitleRows(1);
        Column(0)->SetFieldName(u"Data");
        Column(1)->SetFieldName(u"Notes");
        Column(2)->SetFieldName(u"Photo");
        // Opened last, when the columns already know their fields.
        Open(u"SELECT * FROM Pics ORDER BY ID");
    }
    // Reads the global anew on each call. Tests ask for it after focusing a cell and don't assume
    // that the form exists before.
    TfrmViewBlob* Viewer() { return frmViewBlob; }
    std::filesystem::path Dir;
};

TEST_F(BlobGridTest, TheContentTellsThePictureKind) {
    const std::string bmp = Bmp();
    // The last three entries begin like a known kind but break off: six bytes are only the GIF
    // signature and version, and 30 bytes end inside the 54 bytes of a bitmap's two headers. A
    // matching start is therefore not enough; the picture must also load.
    struct Case {
        const char* What;
        std::string Bytes;
        TGraphicClass Kind;   // nullptr: no picture
    } cases[] = {
        {"jpeg", Jpeg(), GraphicClassOf<TJPEGImage>()},
        {"gif", Gif(), GraphicClassOf<TGIFImage>()},
        {"emf", Emf(), GraphicClassOf<TMetafileEn>()},
        {"bitmap", bmp, GraphicClassOf<TBitmap>()},
        {"graphic header", Headed(bmp), GraphicClassOf<TBitmap>()},
        {"unknown", "just some text bytes", nullptr},
        {"empty", "", nullptr},
        {"gif header only", Gif().substr(0, 6), nullptr},
        {"cut bitmap", bmp.substr(0, 30), nullptr},
        {"jpeg start only", std::string("\xFF\xD8\xFF\xE0", 4), nullptr},
    };
    std::vector<std::string> contents;
    // Records are inserted in the order of the cases, so one Next per round below keeps the data
    // set and the table of cases in step.
    for (const Case& c : cases) contents.push_back(c.Bytes);
    Bind(contents);
    TField* f = Q->FieldByName(u"Data");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Made anew for each case, so a picture from the record before can't pass for this one's.
        // For content that is no picture it must still be null after the call.
        std::unique_ptr<TGraphic> g;
        EXPECT_EQ(TCustomRyxGrid::IsGraphiField(f, g), c.Kind != nullptr);
        EXPECT_EQ(g ? g->ClassType() : nullptr, c.Kind);
        // The std::string makes this a comparison of text; two char pointers would compare
        // addresses.
        EXPECT_EQ(TCustomRyxGrid::IsParadoxGraphic(f), std::string(c.What) == "graphic header");
        Q->Next();
    }
    EXPECT_FALSE(TCustomRyxGrid::IsParadoxGraphic(Q->FieldByName(u"Notes")));
}

TEST_F(BlobGridTest, CellsDrawTheirFieldsPicturesOnlyWhenAsked) {
    Bind({Bmp(), Jpeg()});
    EXPECT_EQ(Grid->GetDBCellGraphic(1, 0), nullptr) << "AutoShowBlobField is off";
    Grid->SetAutoShowBlobField(true);
    auto first = Grid->GetDBCellGraphic(1, 0);
    // Row 2 is the second record while the data set stands on the first. Reading it means moving
    // the link's active record, which the check of GetActiveRecord below wants back at 0.
    auto second = Grid->GetDBCellGraphic(2, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->ClassType(), GraphicClassOf<TBitmap>());
    EXPECT_EQ(second->ClassType(), GraphicClassOf<TJPEGImage>());
    EXPECT_EQ(Grid->GetDBCellGraphic(1, 1), nullptr) << "a memo is no picture";
    EXPECT_EQ(Grid->GetDBCellGraphic(0, 0), nullptr) << "title rows show no record";
    EXPECT_EQ(Grid->GetDataLink()->GetActiveRecord(), 0) << "the link's record is put back";
    // The bitmap's red fills its cell's picture area.
    headless::Pump();
    // The first pump clears waiting messages; the whole grid is then marked for painting, so the
    // pixel read below comes from a drawing with pictures switched on.
    Grid->Invalidate();
    headless::Pump();
    const TRect r = Grid->GetCellRect(1, 0);
    // The mask drops the top byte, leaving the three colour bytes that RGB gives.
    EXPECT_EQ(GetWindowPixel(Grid->GetHandle(), TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}) & 0xFFFFFF,
              COLORREF(RGB(200, 30, 30)));
}

// The viewer shows what each field holds: a graphic-header picture in the data-aware
// image, a memo in the data-aware memo, another picture in the plain image, a note else.
TEST_F(BlobGridTest, TheViewerFollowsTheFocusedCell) {
    Bind({Jpeg(), "", "no picture at all"});
    // Only Data gets a label of its own. Its caption must be that label, while Notes and Photo
    // fall back to their field names.
    Q->FieldByName(u"Data")->SetDisplayLabel(u"数据");
    Grid->SetAutoShowBlobField(true);
    struct Case {
        Integer Row, Col;
        const char* Shows;   // image, dbimage, memo or the panel's note
        const char16_t* Caption;
    } cases[] = {
        {1, 0, "image", u"数据"},       {2, 0, "( Empty )", u"数据"}, {3, 0, "( Unknow )", u"数据"},
        {1, 1, "memo", u"Notes"},       {1, 2, "dbimage", u"Photo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Shows);
        Grid->SetFocusCell(c.Row, c.Col);
        // Fetched after the focus has moved, since the first focused BLOB cell may be what creates
        // the viewer.
        TfrmViewBlob* v = Viewer();
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->GetVisible());
        EXPECT_EQ(v->GetCaption(), c.Caption);
        const std::string shows = c.Shows;
        EXPECT_EQ(v->Image1->GetVisible(), shows == "image");
        EXPECT_EQ(v->DBImage1->GetVisible(), shows == "dbimage");
        EXPECT_EQ(v->DBMemo1->GetVisible(), shows == "memo");
        // Expected values that start with "(" are the panel's notes; the others name the one
        // control that may be visible. All four are checked in each round, so a control left over
        // from the previous cell is caught.
        EXPECT_EQ(v->Panel1->GetVisible(), shows[0] == '(');
        if (shows[0] == '(') { EXPECT_EQ(WideToUtf8(v->Panel1->GetCaption()), shows); }
        if (shows == "memo") { EXPECT_EQ(v->DBMemo1->GetText(), u"memo text"); }
        // 6 is the width of the bitmap behind the header, so the data-aware image must have
        // skipped those 8 bytes before loading.
        if (shows == "dbimage") { EXPECT_EQ(v->DBImage1->GetPicture()->GetWidth(), 6); }
        if (shows == "image") {
            EXPECT_EQ(v->Image1->GetPicture()->GetGraphic()->ClassType(), GraphicClassOf<TJPEGImage>());
        }
    }
    // Placed in the lower right corner of the work area.
    const TRect work = GetWorkArea();
    // Compares the right and lower edges instead of the position, so the check holds for any size
    // of viewer and screen.
    EXPECT_EQ(Viewer()->GetLeft() + Viewer()->GetWidth(), work.Right);
    EXPECT_EQ(Viewer()->GetTop() + Viewer()->GetHeight(), work.Bottom);
    // A cell that is no BLOB empties it; switching off hides it.
    Grid->SetFocusCell(0, 0);
    EXPECT_FALSE(Viewer()->Image1->GetVisible());
    EXPECT_EQ(Viewer()->FField, nullptr);
    Grid->SetAutoShowBlobField(false);
    EXPECT_FALSE(Viewer()->GetVisible());
    // Goes back to a cell that did show a picture, to prove that focus alone doesn't bring the
    // viewer up again.
    Grid->SetFocusCell(1, 0);
    EXPECT_FALSE(Viewer()->GetVisible()) << "switched off, the viewer stays hidden";
    EXPECT_EQ(Grid->GetDBCellGraphic(1, 0), nullptr);
}

// Another grid's cells are no business of the viewer: a click on them leaves it as it is,
// whether that grid is bound to nothing or asks for no BLOB fields.
TEST_F(BlobGridTest, AnotherGridLeavesTheViewerAlone) {
    Bind({Jpeg()});
    Q->FieldByName(u"Data")->SetDisplayLabel(u"照片");
    Grid->SetAutoShowBlobField(true);
    Grid->SetFocusCell(1, 0);
    ASSERT_NE(Viewer(), nullptr);
    ASSERT_TRUE(Viewer()->Image1->GetVisible());

    // Form is the owner and frees both grids, so the test doesn't delete them.
    auto* plain = new TRyxGrid(Form);
    plain->SetParent(Form);
    plain->SetBounds(0, 300, 300, 200);
    auto* unbound = new TRyxGrid(Form);
    unbound->SetParent(Form);
    unbound->SetBounds(300, 300, 300, 200);
    // This grid does ask for BLOB fields but has no data, while the first one has the option left
    // as it was made. Each takes a different way to having nothing to show.
    unbound->SetAutoShowBlobField(true);
    headless::Pump();
    for (TRyxGrid* other : {plain, unbound}) {
        // Two different cells in turn, so at least one call really moves the focus, wherever it
        // stood before.
        other->SetFocusCell(2, 2);
        other->SetFocusCell(1, 1);
        EXPECT_TRUE(Viewer()->GetVisible());
        EXPECT_TRUE(Viewer()->Image1->GetVisible());
        EXPECT_EQ(Viewer()->GetCaption(), u"照片");
        EXPECT_NE(Viewer()->FField, nullptr);
    }
}

TEST_F(BlobGridTest, ClosingTheDataSetUnbindsTheViewer) {
    Bind({Jpeg()});
    Grid->SetAutoShowBlobField(true);
    Grid->SetFocusCell(1, 1);
    // Checks the binding first; otherwise the null after Close would prove nothing.
    ASSERT_EQ(Viewer()->DBMemo1->GetDataSource(), Source.get());
    Q->Close();
    EXPECT_EQ(Viewer()->DBMemo1->GetDataSource(), nullptr);
    EXPECT_EQ(Viewer()->DBMemo1->GetDataField(), u"");
}

// A GIF in a BLOB field: the cell draws its first frame, the viewer's own copy plays.
TEST_F(BlobGridTest, AGifFieldShowsInTheCellAndPlaysInTheViewer) {
    // Time now moves only through AdvanceClock, so the frames change when the test says and not by
    // how fast it runs.
    SetManualClock(true);
    Bind({Gif()});
    Grid->SetColWidth(0, 40);
    Grid->SetRowHeight(1, 30);
    Grid->SetAutoShowBlobField(true);
    Grid->SetFocusCell(1, 0);
    TImage* image = Viewer()->Image1;
    ASSERT_TRUE(image->GetVisible());
    // Pumps before reading, as a new frame reaches the window only when it is painted.
    auto viewerPixel = [&] {
        headless::Pump();
        return TColor(GetWindowPixel(image->GetHandle(), TPoint{4, 4}) & 0xFFFFFF);
    };
    // Forces a fresh drawing each time; without Invalidate the pixel could be left from an earlier
    // one and hide a change of frame.
    auto cellPixel = [&] {
        Grid->Invalidate();
        headless::Pump();
        const TRect r = Grid->GetCellRect(1, 0);
        return TColor(GetWindowPixel(Grid->GetHandle(), TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}) &
                      0xFFFFFF);
    };
    // The frames are played by a thread, so it has to come to rest before a pixel is read.
    ASSERT_TRUE(RunUntilThreadsRest());
    EXPECT_EQ(viewerPixel(), clRed);
    EXPECT_EQ(cellPixel(), clRed);
    const TColor steps[] = {clLime, clBlue};
    for (TColor want : steps) {
        // One advance must bring exactly one new frame: red to lime, then lime to blue. The cell
        // loads its picture anew for each drawing and so stays at the first frame.
        AdvanceClock(120);
        ASSERT_TRUE(RunUntilThreadsRest());
        EXPECT_EQ(viewerPixel(), want);
        EXPECT_EQ(cellPixel(), clRed) << "the cell's picture lives for one drawing";
    }
    // Leaving the BLOB cell empties the viewer, which must end the playing thread. The real clock
    // comes back only after the threads are gone.
    Grid->SetFocusCell(0, 0);
    EXPECT_TRUE(RunUntilThreadsGone());
    SetManualClock(false);
}

// Saving by extension: the field's picture converted to the kind the name asks for, the
// bytes as they are for other names or empty fields.
TEST_F(BlobGridTest, SavingWritesTheKindOfTheExtension) {
    Bind({Jpeg(), Gif(), "", Bmp()});
    TField* f = Q->FieldByName(u"Data");
    // "raw" is a marker that the loop swaps for the field's own bytes. The metafile start needs
    // its length of 4, because a plain literal would end at the first zero; it is record type 1,
    // the header record, with the lowest byte first.
    const std::string raw = "raw", emf("\x01\x00\x00\x00", 4);
    struct Case {
        int Record;
        const char* Name;
        std::string Starts;   // "" for an empty file; "raw" for the field's bytes
    } cases[] = {
        {1, "a.bmp", "BM"}, {1, "b.JPG", "\xFF\xD8"}, {2, "c.png", raw}, {2, "d.bmp", "BM"},
        {2, "e.gif", "GIF"}, {3, "f.gif", ""},       {4, "g.gif", "GIF"}, {4, "h.jpeg", "\xFF\xD8"},
        {4, "i.emf", emf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Record numbers count from 1. The field f stays the same and reads whichever record is
        // current.
        Q->SetRecNo(c.Record);
        const auto path = Dir / c.Name;
        TfrmViewBlob::SaveField(f, Utf8ToWide(path.string()));
        ASSERT_TRUE(std::filesystem::exists(path));
        const std::string got = ReadFile(path);
        // For the .png name this becomes the whole GIF of record 2, so the file must begin with
        // all of its bytes unconverted.
        const std::string starts = c.Starts == raw ? static_cast<TBlobField*>(f)->GetBlobData() : c.Starts;
        // An empty start would match any content, since substr(0, 0) is always empty; the empty
        // file therefore needs its own check.
        if (starts.empty()) EXPECT_TRUE(got.empty());
        else EXPECT_EQ(got.substr(0, starts.size()), starts);
    }
}

TEST_F(BlobGridTest, TheSaveCommandAddsTheFiltersExtension) {
    Bind({Jpeg()});
    Grid->SetAutoShowBlobField(true);
    Grid->SetFocusCell(1, 0);
    struct Case {
        const char* Typed;
        int Filter;
        const char* Written;
    } cases[] = {{"plain", 3, "plain.bmp"}, {"kept.emf", 3, "kept.emf"}, {"other.txt", 7, "other.txt"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        // Plays the user: it fills in the name and the filter, and returning true accepts the
        // dialog. It is set anew in each round because it refers to that round's case.
        TOpenDialog::Responder() = [&](TOpenDialog* D) {
            D->SetFileName(Utf8ToWide((Dir / c.Typed).string()));
            D->SetFilterIndex(c.Filter);
            return true;
        };
        // The filter's extension is added only to a name without one. "plain" under filter 3
        // becomes plain.bmp, yet "kept.emf" under the same filter keeps its own.
        Viewer()->menSImg->Click();
        EXPECT_TRUE(std::filesystem::exists(Dir / c.Written));
    }
}

// A right click on the viewer's picture shows its menu; the letters choose saving and
// loading, and the file names are typed into the dialogs they open.
TEST_F(BlobGridTest, TheViewersMenuSavesAndLoadsThroughItsDialogsByKeys) {
    Bind({Jpeg()});
    Grid->SetAutoShowBlobField(true);
    Grid->SetFocusCell(1, 0);
    ASSERT_TRUE(Viewer()->Image1->GetVisible());
    const HWND h = Viewer()->GetHandle();
    // Ten pixels inside the picture's corner, in the viewer's coordinates, because the click is
    // sent to the form's window.
    const TPoint at{Viewer()->Image1->GetLeft() + 10, Viewer()->Image1->GetTop() + 10};
    headless::Click(h, at, imbRight);
    // The letter goes to the open menu, the text and Return to the dialog that the command opens,
    // so the order of these calls matters.
    headless::PressKey('S');
    headless::TypeText(Utf8ToWide((Dir / "saved.jpg").string()));
    headless::PressKey(VK_RETURN);
    headless::Pump();
    EXPECT_EQ(ReadFile(Dir / "saved.jpg").substr(0, 2), "\xFF\xD8");
    // The unnamed stream is closed at the end of the statement, so the file is complete before the
    // dialog loads it.
    std::ofstream(Dir / "in.bmp", std::ios::binary) << Bmp();
    headless::Click(h, at, imbRight);
    headless::PressKey('L');
    headless::TypeText(Utf8ToWide((Dir / "in.bmp").string()));
    headless::PressKey(VK_RETURN);
    headless::Pump();
    // The field held a JPEG before. Loading stores the file's bytes unchanged, without converting
    // them to the old kind.
    EXPECT_EQ(static_cast<TBlobField*>(Q->FieldByName(u"Data"))->GetBlobData(), Bmp());
}

// A graphic field takes bitmaps only; a plain BLOB field takes any file.
TEST_F(BlobGridTest, LoadingAFileIntoTheField) {
    Bind({Bmp()});
    const auto jpegFile = Dir / "in.jpg";
    std::ofstream(jpegFile, std::ios::binary) << Jpeg();
    TOpenDialog::Responder() = [&](TOpenDialog* D) {
        D->SetFileName(Utf8ToWide(jpegFile.string()));
        return true;
    };
    Grid->SetAutoShowBlobField(true);
    Grid->SetFocusCell(1, 2);
    ASSERT_TRUE(Viewer()->DBImage1->GetVisible());
    // A copy taken before the attempt, so the refused load can be shown to leave the field as it
    // was.
    const std::string before = static_cast<TBlobField*>(Q->FieldByName(u"Photo"))->GetBlobData();
    Viewer()->menLoadImage->Click();
    // Exactly one message: the refusal is told to the user once and doesn't come out of Click as
    // an exception.
    ASSERT_EQ(MessageBoxResponder().Shown().size(), 1u);
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Text, u"Invalid format type for Photo");
    EXPECT_EQ(MessageBoxResponder().Shown()[0].Caption, u"提示");
    EXPECT_EQ(static_cast<TBlobField*>(Q->FieldByName(u"Photo"))->GetBlobData(), before);

    Grid->SetFocusCell(1, 0);
    Viewer()->menLImg->Click();
    // The command posts the record itself. Were it left in the edit state, the new picture would
    // not be stored yet.
    EXPECT_EQ(Q->GetState(), dsBrowse);
    EXPECT_EQ(static_cast<TBlobField*>(Q->FieldByName(u"Data"))->GetBlobData(), Jpeg());
    EXPECT_EQ(Viewer()->Image1->GetPicture()->GetGraphic()->ClassType(), GraphicClassOf<TJPEGImage>())
        << "the viewer shows the new picture";
    TOpenDialog::Responder() = nullptr;
    // The field already holds the JPEG, so a cancelled load must neither clear it nor change it.
    Viewer()->menLImg->Click();
    EXPECT_EQ(static_cast<TBlobField*>(Q->FieldByName(u"Data"))->GetBlobData(), Jpeg()) << "a cancelled dialog";
}

}  // namespace
}  // namespace tarvex::test
