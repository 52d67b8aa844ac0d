// A grid file's cells made on several threads: the sheet is the one a load on its own thread
// makes, from every kind of record, in files packed in chunks, packed whole, plain or damaged.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>

#include "GridFileFixture.h"
#include "cells/CellInfo.h"
#include "exchange/ChunkWorkers.h"
#include "exchange/GridFile.h"
#include "exchange/ZlibStreams.h"
#include "grid/GridExchangePart.h"
#include "grid/SheetInvariants.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/TempDir.h"
#include "platform/vcl/Pictures.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

// Some 7 MB of body, five of the saving's chunks: plain cells, and every 97th row cells of
// every other kind (formulas, merged areas, rich text, pictures, fonts, items, borders shared
// with the neighbours, texts beside the text), with column and row settings.
void FillEveryKind(TCustomRyxGrid* G) {
    constexpr Integer rows = 2400, cols = 10;
    G->SetCols(cols);
    G->SetRows(rows);
    G->BeginUpdate();
    G->Columns(2)->SetWidth(90);
    G->Columns(3)->SetBackColor(TColor(0x00E0FF));
    G->Columns(4)->SetMask(u"999");
    G->SetTitleRows(1);
    G->SetFooterRows(1);
    for (Integer r = 0; r < rows; ++r)
        for (Integer c = 0; c < cols; ++c)
            if (c != 4 || r % 3) G->Cells(r, c)->SetText(u"r" + IntToStr(r) + u"c" + IntToStr(c));
    TBitmap picture;
    picture.SetSize(3, 2);
    for (Integer r = 5; r + 3 < rows; r += 97) {
        G->SetRowHeight(r, 31);
        G->Cells(r, 0)->SetText(u"=A" + IntToStr(r) + u"&\"!\"");
        G->Cells(r, 1)->SetText(u"=LEN(C" + IntToStr(r + 2) + u")");
        G->MergeCells(r + 1, 2, r + 2, 3);
        G->Cells(r, 5)->SetRightLine(true);
        G->Cells(r, 5)->SetBottomFrame(true);
        G->Cells(r + 1, 5)->GetFont()->SetSize(14);
        G->Cells(r, 6)->SetLeftText(u"<");
        G->Cells(r, 6)->GetItems()->SetText(u"a\r\nb\r\n");
        G->Cells(r, 7)->SetCellType(ctRichEdit);
        G->Cells(r, 7)->SetText(u"rich " + IntToStr(r));
        G->Cells(r, 8)->GetGraphic()->SetBitmap(&picture);
        G->Cells(r + 1, 9)->SetBackColor(TColor(0xFF00FF));
        G->Cells(r + 2, 9)->SetText(u"==not a formula");
        G->Cells(r + 3, 9)->SetText(u"");
    }
    G->EndUpdate();
}

}  // namespace

class GridFileThreads : public GridFileTest {
protected:
    // Bytes loaded into Other on Threads threads, then saved plain; the error it raised, if any.
    std::string LoadOn(unsigned Threads, const std::string& Bytes, WideString* Error = nullptr) {
        const TRestore<unsigned> keep(GridFileCellThreads, Threads);
        try {
            Load(Other, Bytes);
        } catch (const Exception& e) {
            if (!Error) throw;
            *Error = e.GetMessage();
        }
        EXPECT_TRUE(SheetIsSound(Other)) << Threads;
        Cells = Inventory(Other);
        return Save(Other);
    }
    // What each slot of G holds.
    static std::vector<std::string> Inventory(TCustomRyxGrid* G) {
        std::vector<std::string> cells;
        for (Integer i = 0; i < G->GetCellCount(); ++i) {
            const TCellInfo* c = G->GetCellByIndex(i);
            cells.push_back(!c ? "-" : c->IsBare() ? "bare" : c->HasRecordOrValue() ? "record" : "parts");
            if (c) cells.back() += ":" + WideToUtf8(G->CellDisplayText(i / G->GetCols(), i % G->GetCols()));
        }
        return cells;
    }
    std::vector<std::string> Cells;   // what LoadOn found in each slot
};

TEST_F(GridFileThreads, EveryKindOfRecordLoadsAsOnOneThread) {
    FillEveryKind(Grid);
    const std::string plain = Save(Grid), packed = Save(Grid, true);
    ASSERT_GT(plain.size(), 3 * TPackedBodyWriter::ChunkSize);
    for (const std::string* file : {&packed, &plain}) {
        const std::string one = LoadOn(1, *file);
        const std::vector<std::string> oneCells = Cells;
        EXPECT_EQ(Other->GetCellText(2399, 9), u"r2399c9");
        for (unsigned threads : {2u, 3u, 8u}) {
            EXPECT_TRUE(SameBytes(LoadOn(threads, *file), one)) << threads;
            EXPECT_EQ(Cells, oneCells) << threads;
        }
    }
    EXPECT_TRUE(SameBytes(plain, Save(Other)));
}

// A process held to one core unpacks the chunks on its reading thread as it reads them, with
// no worker: the sheet is the same.
TEST_F(GridFileThreads, HeldToOneCoreLoadsAsOnOneThread) {
    FillEveryKind(Grid);
    const std::string packed = Save(Grid, true);
    const std::string one = LoadOn(1, packed);
    const std::vector<std::string> oneCells = Cells;
    cpu_set_t all, single;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&single);
    for (int k = 0; k < CPU_SETSIZE; ++k)
        if (CPU_ISSET(k, &all)) {
            CPU_SET(k, &single);
            break;
        }
    struct TAllCores {
        cpu_set_t& All;
        ~TAllCores() { sched_setaffinity(0, sizeof All, &All); }
    } back{all};
    ASSERT_EQ(sched_setaffinity(0, sizeof single, &single), 0);
    ASSERT_EQ(UsableCores(), 1u);
    EXPECT_TRUE(SameBytes(LoadOn(0, packed), one));
    EXPECT_EQ(Cells, oneCells);
    EXPECT_EQ(Other->GetCellText(2399, 9), u"r2399c9");
}

// A grid read from another as its body is made (the Cell Designer's copy and its way back) is
// the sheet a load of that body on one thread makes, whether the other grid is kept or given
// away.
TEST_F(GridFileThreads, AGridReadFromAnotherIsTheSheetALoadOnOneThreadMakes) {
    FillEveryKind(Grid);
    const std::string plain = Save(Grid);
    const std::string one = LoadOn(1, plain);
    const std::vector<std::string> oneCells = Cells;
    auto third = std::make_unique<TProbeGrid>(Form);
    for (bool goes : {false, true}) {
        third->ExchangePart().LoadFromGrid(Grid, true, false);
        Other->ExchangePart().LoadFromGrid(third.get(), true, goes);
        EXPECT_TRUE(SheetIsSound(Other)) << goes;
        EXPECT_TRUE(SameBytes(Save(Other), one)) << goes;
        EXPECT_EQ(Inventory(Other), oneCells) << goes;
    }
    EXPECT_TRUE(SameBytes(Save(Grid), plain));
}

// A grid given away as it is read into another lets go the bare cells nothing else points to
// once their records are made: not a formula's cell, a cell with a look of its own, nor any
// cell of a sheet with a merged area or an open editor; the sheet read is the same.
TEST_F(GridFileThreads, AGridGivenAwayLetsGoOnlyCellsNothingPointsTo) {
    struct TCase {
        const char* Name;
        std::function<void(TCustomRyxGrid*)> Also;
        bool BareGo;
    } cases[] = {
        {"plain sheet", [](TCustomRyxGrid*) {}, true},
        {"a merged area", [](TCustomRyxGrid* G) { G->MergeCells(3, 0, 4, 1); }, false},
        {"an open editor",
         [](TCustomRyxGrid* G) {
             G->SetRow(1);
             G->SetCol(0);
             G->ShowEditor();
         },
         false},
    };
    for (const TCase& c : cases) {
        auto source = std::make_unique<TProbeGrid>(Form);
        source->SetParent(Form);
        source->SetRows(6);
        source->SetCols(3);
        source->Cells(1, 0)->SetText(u"bare");
        source->Cells(1, 1)->SetText(u"=1+2");
        source->Cells(1, 2)->SetText(u"own");
        source->Cells(1, 2)->SetBackColor(TColor(0x00FF00));
        source->Cells(2, 0)->SetText(u"");
        c.Also(source.get());
        EXPECT_EQ(source->GetEditorMode(), std::string(c.Name) == "an open editor") << c.Name;
        const std::string plain = Save(source.get());
        Other->ExchangePart().LoadFromGrid(source.get(), true, true);
        EXPECT_TRUE(SameBytes(Save(Other), plain)) << c.Name;
        EXPECT_EQ(source->PeekCell(1, 0) == nullptr, c.BareGo) << c.Name;
        EXPECT_EQ(source->PeekCell(2, 0) == nullptr, c.BareGo) << c.Name;
        EXPECT_NE(source->PeekCell(1, 1), nullptr) << c.Name;
        EXPECT_NE(source->PeekCell(1, 2), nullptr) << c.Name;
        EXPECT_EQ(Other->GetCellText(1, 0), u"bare") << c.Name;
    }
}

// Frames a saving never writes, after a small sheet's: read on two threads as on one.
TEST_F(GridFileThreads, OddFramesLoadAsOnOneThread) {
    Grid->SetRows(6);
    Grid->SetCols(3);
    Grid->Cells(0, 0)->SetText(u"甲");
    Grid->Cells(1, 1)->SetRightLine(true);
    Grid->MergeCells(3, 0, 4, 1);
    std::string base = Save(Grid);
    base.resize(base.size() - 7);
    auto cel = [](const char16_t* Text) {
        TBytes b;
        b.Raw("Cel_").Text(Text);
        return b;
    };
    auto frame = [](Integer Index, const TBytes& Record) { return CellFrame(Index, Record.Str()); };
    // A plain record in full: the texts, items, picture and font name empty, then the rest.
    auto full = [&](const char16_t* Text, Integer Items = 0) {
        TBytes b = cel(Text);
        b.I32(0).I32(0).I32(0).I32(0).I32(0).I32(Items).I32(0).I32(0);
        b.Raw(std::string(13 + CellAttributeBytes + 8 + CellLayoutBytes, '\0')).I32(0).Raw(std::string(14, '\0')).I32(0);
        return b;
    };
    // A whole record with other counts after the text: the left text, the picture's count
    // (its bytes left out), the font's name, the hint's count and bytes, the rich text's count.
    struct TAfter {
        std::u16string_view Left = {};
        Integer Picture = 0;
        std::u16string_view FontName = {};
        Integer Hint = 0;
        size_t HintBytes = 0;
        Integer Rich = 0;
    };
    auto fullWith = [&](const char16_t* Text, const TAfter& A) {
        TBytes b = cel(Text);
        b.Text(A.Left).I32(0).I32(0).I32(0).I32(0).I32(0).I32(A.Picture).Text(A.FontName);
        b.Raw(std::string(13 + CellAttributeBytes + 8 + CellLayoutBytes, '\0')).I32(A.Hint);
        b.Raw(std::string(A.HintBytes + 14, '\0')).I32(A.Rich);
        return b;
    };
    TBytes oddLength;
    oddLength.Raw("Cel_").I32(5).Raw(std::string("a\0b\0c", 5));
    TBytes leftText = cel(u"left");
    leftText.Text(u"<");
    TBytes shortFrame;
    shortFrame.I32(7).I32(2).Raw("Ce");
    struct {
        const char* Name;
        TBytes Frames;
    } cases[] = {
        {"a second frame for a cell read before", frame(0, full(u"again"))},
        {"two frames for a fresh cell", frame(7, full(u"one")).Append(frame(7, full(u"two")))},
        {"a frame into a cell a neighbour's border made", frame(5, full(u"beside"))},
        {"a frame inside a merged area", frame(10, full(u"inside"))},
        {"a record ending after its text", frame(8, cel(u"short"))},
        {"a text of an odd byte count", frame(8, oddLength)},
        {"a left text", frame(8, leftText)},
        {"a formula", frame(8, full(u"=1+2"))},
        {"two equal signs", frame(8, full(u"==x"))},
        {"an emptied item list", frame(8, full(u"items", EmptyOwnItems))},
        {"a left text in a whole record", frame(8, fullWith(u"left", {.Left = u"<"}))},
        {"a picture's count past the record", frame(8, fullWith(u"picture", {.Picture = 100000}))},
        {"a font name", frame(8, fullWith(u"font", {.FontName = u"Arial"}))},
        {"a hint", frame(8, fullWith(u"hint", {.Hint = 4, .HintBytes = 4}))},
        {"a hint's count past the record", frame(8, fullWith(u"hint", {.Hint = 100000}))},
        {"a rich text's count past the record", frame(8, fullWith(u"rich", {.Rich = 100000}))},
        {"positions outside the sheet", frame(-1, full(u"before")).Append(frame(18, full(u"after")))},
        {"a frame too short for a tag", shortFrame},
    };
    for (const auto& c : cases) {
        TBytes frames = c.Frames;
        const std::string file = base + frames.Raw("Decrypt").Str();
        const std::string one = LoadOn(1, file);
        const std::vector<std::string> oneCells = Cells;
        EXPECT_TRUE(SameBytes(LoadOn(2, file), one)) << c.Name;
        EXPECT_EQ(Cells, oneCells) << c.Name;
    }
}

// Cells of a chunk unpacked before the sheet's shape is read are placed as they are taken: a
// second chunk of frames for fresh cells, cells read before and positions outside the sheet
// loads as on one thread.
TEST_F(GridFileThreads, FramesOfAChunkUnpackedBeforeTheShapeLoadAsOnOneThread) {
    FillEveryKind(Grid);
    std::string base = Save(Grid);
    base.resize(base.size() - 7);
    TBytes frames;
    for (Integer k = 0; k < 400; ++k) {
        const WideString text = u"late " + IntToStr(k * 7919 % 1000);
        TBytes record;
        record.Raw("Cel_").Text(text.c_str());
        // Fresh cells (column 4 of every third row), cells read before, and outside the sheet.
        const Integer at[] = {(k % 800) * 30 + 4, k * 59 % 24000, 24000 + k, -1 - k};
        frames.Append(CellFrame(at[k % 4], record.Str()));
    }
    TMemoryStream s;
    const int32_t n = int32_t(base.size() + frames.Str().size());
    s.WriteBuffer(&n, 4);
    {
        TChunkDeflater z(GridFilePackLevel, &s, 2);
        std::string first = base, second = frames.Str();
        z.Put(first);
        z.Put(second);
        z.Finish();
    }
    s.WriteBuffer("Encrypt", 7);
    const std::string file(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
    const std::string one = LoadOn(1, file);
    const std::vector<std::string> oneCells = Cells;
    EXPECT_EQ(Other->GetCellText(12, 4), u"late 676");
    for (unsigned threads : {2u, 8u}) {
        EXPECT_TRUE(SameBytes(LoadOn(threads, file), one)) << threads;
        EXPECT_EQ(Cells, oneCells) << threads;
    }
}

// A fault in a chunk unpacked where cells are made: the error names the byte that zlib,
// reading the stream from its start, stops at, whichever the threads; the grid stays as it was.
TEST_F(GridFileThreads, ADamagedChunkNamesTheByteTheStreamingReaderStopsAt) {
    FillEveryKind(Grid);
    std::string packed = Save(Grid, true);
    // The fourth chunk's first block made one of a type that does not exist.
    size_t at = 6;
    for (int k = 0; k < 3; ++k) {
        at = packed.find(std::string("\0\0\xff\xff", 4), at);
        ASSERT_NE(at, std::string::npos);
        at += 4;
    }
    packed[at] = char(packed[at] | 6);
    WideString expected;
    {
        TMemoryStream source;
        source.WriteBuffer(packed.data() + 4, Integer(packed.size() - 11));
        source.SetPosition(0);
        TDecompressionStream z(&source);
        std::vector<char> sink(1 << 20);
        try {
            while (z.Read(sink.data(), Integer(sink.size())) > 0) {
            }
        } catch (const EZlibError& e) {
            expected = u"The grid data is damaged at byte " + IntToStr(4 + z.GetPackedTaken()) + u": " + e.GetMessage();
        }
    }
    ASSERT_FALSE(expected.empty());
    Other->Cells(0, 1)->SetText(u"mine");
    const std::string before = Save(Other);
    for (unsigned threads : {1u, 2u, 3u, 8u}) {
        WideString error;
        LoadOn(threads, packed, &error);
        EXPECT_EQ(error, expected) << threads;
        EXPECT_TRUE(SameBytes(Save(Other), before)) << threads;
    }
}

// Saved again and again, as a user saves as they work: a cell changed between two saves,
// whether its text keeps its length or not, is in the file of the second.
TEST_F(GridFileThreads, AGridSavedAgainAfterAChangeLoadsChanged) {
    FillEveryKind(Grid);
    ASSERT_GT(Save(Grid).size(), 3 * TPackedBodyWriter::ChunkSize);
    struct {
        const char* Name;
        Integer Row;
        const char16_t* Text;
    } changes[] = {
        {"same length, in a middle chunk", 1200, u"R1200c1"},
        {"longer, near the start", 3, u"a longer text"},
        {"same length, in the last chunk", 2399, u"R2399c1"},
        {"nothing changed", 2399, u"R2399c1"},
    };
    Save(Grid, true);
    for (const auto& c : changes) {
        Grid->Cells(c.Row, 1)->SetText(c.Text);
        Load(Other, Save(Grid, true));
        EXPECT_EQ(Other->GetCellText(c.Row, 1), c.Text) << c.Name;
        EXPECT_TRUE(SameBytes(Save(Other), Save(Grid))) << c.Name;
    }
}

// A body packed as one stream, as the versions before chunks packed it: read as it goes,
// with the same cells.
TEST_F(GridFileThreads, ABodyPackedWholeLoadsAsOnOneThread) {
    FillEveryKind(Grid);
    const std::string plain = Save(Grid);
    const std::string body = plain.substr(0, plain.size() - 7);
    TMemoryStream s;
    const int32_t n = int32_t(body.size());
    s.WriteBuffer(&n, 4);
    {
        TCompressionStream z(zlib::clDefault, &s);
        z.Write(body.data(), Integer(body.size()));
    }
    s.WriteBuffer("Encrypt", 7);
    const std::string file(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
    ASSERT_EQ(TChunkInflater::Open(std::string_view(file).substr(4, file.size() - 11), body.size()), nullptr);
    for (unsigned threads : {1u, 8u}) EXPECT_TRUE(SameBytes(LoadOn(threads, file), plain)) << threads;
}

// A large file is read in parts side by side: the sheet, and the error or message of a file
// cut short, are those of the same bytes loaded from memory.
TEST_F(GridFileThreads, AFileReadInPartsLoadsAsFromMemory) {
    FillEveryKind(Grid);
    const std::string plain = Save(Grid);
    ASSERT_GT(plain.size(), size_t(4) << 20);
    TempDir dir;
    const WideString name = dir.WPath("parts.tvd");
    // Also at and just past whole huge pages, where the parts end.
    const size_t mb = size_t(1) << 20;
    for (const size_t size : {plain.size(), plain.size() - 7, plain.size() * 3 / 4, 4 * mb, 4 * mb + 1, 6 * mb + 1}) {
        if (size > plain.size()) continue;
        const std::string bytes = plain.substr(0, size);
        std::ofstream(WideToUtf8(name), std::ios::binary) << bytes;
        auto load = [&](bool FromFile) {
            WideString error;
            try {
                if (FromFile) {
                    TFileStream f(name, fmOpenRead | fmShareDenyNone);
                    Other->LoadFromStream(&f);
                } else {
                    Load(Other, bytes);
                }
            } catch (const Exception& e) {
                error = e.GetMessage();
            }
            for (const WideString& shown : Shown()) error += u"|" + shown;
            return std::make_pair(error, Save(Other));
        };
        const auto [memoryError, memorySheet] = load(false);
        const auto [fileError, fileSheet] = load(true);
        EXPECT_EQ(fileError, memoryError) << size;
        EXPECT_TRUE(SameBytes(fileSheet, memorySheet)) << size;
        if (size == plain.size()) {
            EXPECT_TRUE(memoryError.empty());
            EXPECT_TRUE(SameBytes(fileSheet, plain));
        }
    }
}

// The workers are kept for the process; a child process started after a load has none of its
// parent's threads, and loads a packed file all the same.
TEST_F(GridFileThreads, AChildProcessLoadsAfterItsParentHasLoaded) {
    FillEveryKind(Grid);
    const std::string packed = Save(Grid, true);
    LoadOn(2, packed);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(120);   // a child waiting for workers that are not there ends here
        try {
            LoadOn(2, packed);
        } catch (...) {
            _exit(2);
        }
        _exit(Other->GetCellText(2399, 9) == u"r2399c9" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}
