// Files that cannot be read or written say which file and what is wrong: a grid file in its
// error's message, a spreadsheet exchange (which answers False) in the grid's last exchange
// error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include "GridFileFixture.h"
#include "SpreadsheetFixture.h"
#include "exchange/GridFile.h"
#include "grid/SheetInvariants.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TempDir.h"
#include "platform/vcl/ProgressBar.h"

namespace tarvex::test {
namespace {

using TErrorClass = std::function<bool(const Exception&)>;

template <class E>
TErrorClass Is() {
    return [](const Exception& X) { return dynamic_cast<const E*>(&X) != nullptr; };
}

bool Contains(const WideString& Text, const WideString& Part) { return Text.find(Part) != WideString::npos; }

// The error a load raises, or nothing.
std::unique_ptr<Exception> LoadError(const std::function<void()>& Load) {
    try {
        Load();
    } catch (const Exception& e) {
        return std::make_unique<Exception>(e);
    }
    return nullptr;
}

// A grid whose packed file is long enough that a cut in its middle falls inside the packed data.
void FillSome(TCustomRyxGrid* G) {
    G->SetRows(60);
    G->SetCols(4);
    for (Integer r = 0; r < 60; ++r)
        for (Integer c = 0; c < 4; ++c) G->Cells(r, c)->SetText(u"cell " + IntToStr(r * 4 + c));
}

// While it lives, files of the process grow to Bytes at most: a write beyond fails with
// EFBIG instead of ending the process.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t Bytes) {
        ::getrlimit(RLIMIT_FSIZE, &FOld);
        FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = FOld;
        r.rlim_cur = Bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FOld);
        std::signal(SIGXFSZ, FOldSignal);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit FOld{};
    void (*FOldSignal)(int) = SIG_DFL;
};

}  // namespace

TEST_F(GridFileTest, AGridFileThatCannotBeReadNamesItselfAndSaysWhy) {
    TempDir dir;
    FillSome(Grid);
    const std::string packed = Save(Grid, true);
    const std::string notes(3u << 20, 'n');   // large enough that its first bytes could be a packed length
    struct {
        const char* Name;
        std::string Bytes;
        TErrorClass Class;
        const char16_t* Says;
    } cases[] = {
        {"cut.tvd", packed.substr(0, packed.size() / 2), Is<ECompressionError>(), u"ends before its data"},
        {"notes.tvd", "These are my notes, not a grid.\n", Is<EDecompressionError>(), u"is not a grid file"},
        {"long-notes.tvd", notes, Is<ECompressionError>(), u"is not a grid file"},
    };
    Other->Cells(0, 0)->SetText(u"kept");
    for (const auto& c : cases) {
        std::ofstream(dir.Path(c.Name), std::ios::binary) << c.Bytes;
        const WideString name = dir.WPath(c.Name);
        const auto e = LoadError([&] { Other->LoadFromFile(name); });
        ASSERT_NE(e, nullptr) << c.Name;
        EXPECT_EQ(e->GetMessage().substr(0, name.size() + 2), u"\"" + name + u"\"") << c.Name << ": " << e->what();
        EXPECT_TRUE(Contains(e->GetMessage(), c.Says)) << c.Name << ": " << e->what();
        // The class is the one the reader has always raised; here it is checked on a fresh load.
        try {
            Other->LoadFromFile(name);
        } catch (const Exception& x) {
            EXPECT_TRUE(c.Class(x)) << c.Name << ": " << x.what();
        }
        EXPECT_EQ(Other->GetCellText(0, 0), u"kept") << c.Name;
    }
}

// An existing file that cannot hold a grid, or a folder, fails with why, the grid kept; only
// a name with nothing behind it passes quietly.
TEST_F(GridFileTest, AnExistingFileTooShortOrAFolderSaysWhyAndAMissingOneNothing) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path("folder.tvd"));
    struct {
        const char* Name;
        std::string Bytes;
        TErrorClass Class;
        const char16_t* Says;
    } cases[] = {
        {"empty.tvd", "", Is<ECompressionError>(), u"ends before its data"},
        {"one.tvd", "x", Is<ECompressionError>(), u"ends before its data"},
        {"four.tvd", std::string("\x0E\0\0\0", 4), Is<ECompressionError>(), u"ends before its data"},
        {"seven.tvd", "RGRD\x0E\0\0", Is<ECompressionError>(), u"ends before its data"},
        {"other-magic.tvd", std::string("\x04\0\0\0RGRX", 8) + std::string(40, '\0'), Is<EDecompressionError>(),
         u"is not a grid file"},
        {"folder.tvd", "", Is<EFOpenError>(), u"Is a directory"},
    };
    Other->Cells(0, 0)->SetText(u"kept");
    for (const auto& c : cases) {
        if (std::string(c.Name) != "folder.tvd") std::ofstream(dir.Path(c.Name), std::ios::binary) << c.Bytes;
        const WideString name = dir.WPath(c.Name);
        MessageBoxResponder().Clear();
        const auto e = LoadError([&] { Other->LoadFromFile(name); });
        ASSERT_NE(e, nullptr) << c.Name;
        EXPECT_TRUE(Contains(e->GetMessage(), u"\"" + name + u"\"")) << c.Name << ": " << e->what();
        EXPECT_TRUE(Contains(e->GetMessage(), c.Says)) << c.Name << ": " << e->what();
        try {
            Other->LoadFromFile(name);
        } catch (const Exception& x) {
            EXPECT_TRUE(c.Class(x)) << c.Name << ": " << x.what();
        }
        EXPECT_TRUE(MessageBoxResponder().Shown().empty()) << c.Name;
        EXPECT_EQ(Other->GetCellText(0, 0), u"kept") << c.Name;
    }
    EXPECT_FALSE(Other->LoadFromFile(dir.WPath("missing.tvd")));
    EXPECT_FALSE(Other->LoadFromFile(dir.WPath("no-folder/missing.tvd")));
    EXPECT_EQ(Other->GetCellText(0, 0), u"kept");
    Grid->Cells(0, 0)->SetText(u"saved");
    Grid->SaveToFile(dir.WPath("good.tvd"), true);
    EXPECT_TRUE(Other->LoadFromFile(dir.WPath("good.tvd")));
    EXPECT_EQ(Other->GetCellText(0, 0), u"saved");
}

// A save that fails names the file and gives the system's reason.
TEST_F(GridFileTest, AFailedSaveGivesTheSystemsReason) {
    TempDir dir;
    FillSome(Grid);
    std::ofstream(dir.Path("read-only.tvd")) << "old";
    ASSERT_TRUE(FileSetReadOnly(dir.WPath("read-only.tvd"), true));
    struct {
        const char* Name;
        bool Limited;   // the process may write files of a few bytes only
        TErrorClass Class;
        const char16_t* Says;
    } cases[] = {
        {"read-only.tvd", false, Is<EFCreateError>(), u"Permission denied"},
        {"no-folder/a.tvd", false, Is<EFCreateError>(), u"No such file or directory"},
        {"large.tvd", true, Is<EWriteError>(), u"File too large"},
    };
    for (const auto& c : cases) {
        const WideString name = dir.WPath(c.Name);
        std::optional<TFileSizeLimit> limit;
        if (c.Limited) limit.emplace(64);
        try {
            Grid->SaveToFile(name, true);
            ADD_FAILURE() << c.Name << " was saved";
        } catch (const Exception& x) {
            limit.reset();
            EXPECT_TRUE(c.Class(x)) << c.Name << ": " << x.what();
            EXPECT_TRUE(Contains(x.GetMessage(), name)) << c.Name << ": " << x.what();
            EXPECT_TRUE(Contains(x.GetMessage(), c.Says)) << c.Name << ": " << x.what();
        }
    }
    // Nothing is left beside, and the read-only file is as it was.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
    std::string old;
    std::getline(std::ifstream(dir.Path("read-only.tvd")), old);
    EXPECT_EQ(old, "old");
    FileSetReadOnly(dir.WPath("read-only.tvd"), false);
}

TEST_F(GridFileTest, GridDataFromAStreamSaysWhatIsWrongWithIt) {
    FillSome(Grid);
    const std::string packed = Save(Grid, true);
    struct {
        std::string Bytes;
        const char16_t* Says;
    } cases[] = {
        {packed.substr(0, packed.size() / 2), u"The grid data ends before its data"},
        {"These are my notes, not a grid.\n", u"The grid data is not a grid file"},
    };
    for (const auto& c : cases) {
        const auto e = LoadError([&] { Load(Other, c.Bytes); });
        ASSERT_NE(e, nullptr) << c.Bytes.size();
        EXPECT_EQ(e->GetMessage().substr(0, std::char_traits<char16_t>::length(c.Says)), c.Says) << e->what();
    }
}

// A packed body damaged inside its data, or stating another length than it unpacks to, is
// read as far as it is sound: refused with what is wrong where that cuts its frames short.
TEST_F(GridFileTest, ADamagedPackedBodySaysWhatIsWrong) {
    FillSome(Grid);
    Grid->SetRows(400);
    for (Integer r = 0; r < 400; ++r) Grid->Cells(r, 1)->SetText(u"row " + IntToStr(r));
    const std::string packed = Save(Grid, true);
    auto withLength = [&](int32_t N) {
        std::string s = packed;
        std::memcpy(s.data(), &N, 4);
        return s;
    };
    std::string flipped = packed;
    flipped[packed.size() / 2] = char(~flipped[packed.size() / 2]);
    std::string badSum = packed;
    badSum[packed.size() - 8] = char(~badSum[packed.size() - 8]);
    int32_t stated;
    std::memcpy(&stated, packed.data(), 4);
    struct {
        const char* Name;
        std::string Bytes;
        const char16_t* Says;   // nil: it loads
    } cases[] = {
        {"a byte flipped in the data", flipped, u"The grid data is damaged"},
        {"stated longer than it is (its frames end before)", withLength(stated + 1), nullptr},
        {"stated shorter than it is", withLength(stated - 7), u"The grid data is damaged"},
        {"its checksum damaged", badSum, u"The grid data is damaged"},
    };
    for (const auto& c : cases) {
        const auto e = LoadError([&] { Load(Other, c.Bytes); });
        if (!c.Says) {
            EXPECT_EQ(e, nullptr) << c.Name;
            continue;
        }
        ASSERT_NE(e, nullptr) << c.Name;
        EXPECT_EQ(e->GetMessage().substr(0, std::char_traits<char16_t>::length(c.Says)), c.Says) << c.Name << ": " << e->what();
    }
}

// A fault in a later chunk of a body packed in chunks: the error says what and at which byte
// of the file zlib found it, and the sheet stays sound.
TEST_F(GridFileTest, ADamagedChunkSaysWhatAndWhere) {
    Grid->SetCols(10);
    Grid->SetRows(1600);   // some 4.8 MB unpacked: three chunks
    Grid->BeginUpdate();
    for (Integer r = 0; r < 1600; ++r)
        for (Integer c = 0; c < 10; ++c) Grid->Cells(r, c)->SetText(u"r" + IntToStr(r) + u"c" + IntToStr(c));
    Grid->EndUpdate();
    std::string packed = Save(Grid, true);
    // The second chunk's first block made one of a type that does not exist.
    const size_t first = packed.find(std::string("\0\0\xff\xff", 4), 6);
    ASSERT_NE(first, std::string::npos);
    const size_t at = first + 4;
    ASSERT_LT(at, packed.size() - 13);
    packed[at] = char(packed[at] | 6);
    const auto e = LoadError([&] { Load(Other, packed); });
    ASSERT_NE(e, nullptr);
    const std::u16string_view prefix = u"The grid data is damaged at byte ";
    const WideString& m = e->GetMessage();
    ASSERT_EQ(m.substr(0, prefix.size()), prefix) << e->what();
    const size_t where = size_t(std::stoll(WideToUtf8(m.substr(prefix.size()))));
    EXPECT_GE(where, at) << e->what();
    EXPECT_LE(where, packed.size()) << e->what();
    EXPECT_TRUE(SheetIsSound(Other));
}

class ExchangeErrors : public SpreadsheetTest {};

// Each failed run keeps why, naming its file; a run that succeeds clears it.
TEST_F(ExchangeErrors, AFailedExportOrImportKeepsItsReason) {
    Grid->SetRows(2);
    Grid->SetCols(2);
    Grid->Cells(0, 0)->SetText(u"keep");
    std::ofstream(File("notes.xlsx")) << "These are my notes, not a workbook.\n";
    std::filesystem::create_directory(File("folder.xlsx"));
    struct {
        const char* Name;
        bool Export;
        const char16_t* Says;
    } cases[] = {
        {"notes.xlsx", false, u"not a workbook"},
        {"missing.xlsx", false, u"No such file or directory"},
        {"folder.xlsx", false, u"Is a directory"},
        {"no-folder/out.xlsx", true, u"No such file or directory"},
    };
    for (const auto& c : cases) {
        const WideString name = WFile(c.Name);
        const bool ok = c.Export ? Grid->ExportToExcel(name, nullptr) : Grid->ImportFromExcel(name, nullptr);
        EXPECT_FALSE(ok) << c.Name;
        const WideString why = Grid->GetLastExchangeError();
        EXPECT_TRUE(Contains(why, u"\"" + name + u"\"")) << c.Name << ": " << WideToUtf8(why);
        EXPECT_TRUE(Contains(why, c.Says)) << c.Name << ": " << WideToUtf8(why);
        EXPECT_EQ(Grid->GetCellText(0, 0), u"keep") << c.Name;
        ASSERT_TRUE(Grid->ExportToExcel(WFile("good.xlsx"), nullptr));
        EXPECT_EQ(Grid->GetLastExchangeError(), u"") << c.Name;
    }
}

// An export onto a file that holds no workbook (asked for by name, as after a question to
// overwrite it) replaces the file with the workbook; a file that is a workbook is written
// into, its other sheets kept.
TEST_F(ExchangeErrors, AnExportOntoAFileThatHoldsNoWorkbookReplacesIt) {
    Grid->SetRows(2);
    Grid->SetCols(2);
    Grid->Cells(0, 0)->SetText(u"甲");
    std::ofstream(File("notes.xlsx")) << "These are my notes, not a workbook.\n";
    std::ofstream(File("empty.xlsx"));
    for (const char* name : {"notes.xlsx", "empty.xlsx"}) {
        EXPECT_TRUE(Grid->ExportToExcel(WFile(name), nullptr)) << name << ": " << WideToUtf8(Grid->GetLastExchangeError());
        EXPECT_EQ(Grid->GetLastExchangeError(), u"") << name;
        const auto cells = Dump(File(name));
        EXPECT_EQ(cells.count("Sheet1!A1.value") ? cells.at("Sheet1!A1.value") : cells.at("sheets"), "甲") << name;
    }
}

// A second run asked for while one is under way is refused, and says so.
TEST_F(ExchangeErrors, ARunRefusedWhileAnotherRunsSaysSo) {
    Grid->SetRows(2);
    Grid->SetCols(2);
    WideString why;
    Grid->OnImportExportProgress = [&](TObject*, Integer, Integer) {
        if (why.empty() && !Grid->ExportToExcel(WFile("second.xlsx"), nullptr)) why = Grid->GetLastExchangeError();
    };
    ASSERT_TRUE(Grid->ExportToExcel(WFile("first.xlsx"), nullptr));
    EXPECT_TRUE(Contains(why, u"second.xlsx")) << WideToUtf8(why);
    EXPECT_TRUE(Contains(why, u"Another")) << WideToUtf8(why);
    EXPECT_EQ(Grid->GetLastExchangeError(), u"");
}

}  // namespace tarvex::test
