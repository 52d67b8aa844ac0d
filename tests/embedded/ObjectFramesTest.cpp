// The object frames of a grid file: a damaged object costs the grid only itself (a stand-in
// takes its place and its bytes go back to the file unchanged), and a container keeps its
// look through a save.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "cells/CellInfo.h"
#include "cells/RecordIO.h"
#include "embedded/ChartStream.h"
#include "embedded/PlacedObjects.h"
#include "embedded/RyxChart.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/ole/OleTestUtil.h"
#include "platform/rtl/Streams.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/vcl/Forms.h"

namespace tarvex::test {
namespace {

// Copies four bytes in the machine's own byte order. memcpy is used because the offset need not be
// aligned; nothing checks that At + 4 stays inside the string, so the caller has to know that it
// does.
int32_t GetI32(const std::string& S, size_t At) {
    int32_t v;
    std::memcpy(&v, S.data() + At, 4);
    return v;
}

// Overwrites four bytes in place and does not grow the string, so the field must already lie
// wholly inside it.
void PutI32(std::string& S, size_t At, int32_t V) { std::memcpy(S.data() + At, &V, 4); }

// Where a tagged frame's payload lies in a plain grid file.
struct TFrameAt {
    // The payload begins with the tag itself, so payload offsets 0 to 3 hold the tag and offset 4
    // the inner stream's length. It stays npos when the tag is not found.
    size_t Payload = std::string::npos;   // the tag's offset
    // Taken from the four bytes just before the tag; the tag's own four bytes are counted in it.
    size_t Length = 0;
};

// A plain byte search for the first occurrence at or after From. To reach the next frame of the
// same kind, pass the previous Payload + 4, which steps over the tag already found. Callers check
// Payload against npos before relying on the result, or know from the sample that the frame
// exists.
TFrameAt FindFrame(const std::string& File, const char* Tag, size_t From = 0) {
    TFrameAt f;
    f.Payload = File.find(Tag, From);
    if (f.Payload != std::string::npos) f.Length = size_t(GetI32(File, f.Payload - 4));
    return f;
}

// The file with the frame's payload replaced (its length field follows).
std::string WithPayload(const std::string& File, const TFrameAt& F, const std::string& Payload) {
    // Everything before and after the frame is kept, so the file may grow or shrink: a payload of
    // 100 bytes replaced by one of 6 makes it 94 bytes shorter and the field reads 6. The length
    // field lies in front of the splice, so its offset is still good afterwards. Because it is
    // made right again, a damage stays inside its frame and the frames behind it can still be
    // found.
    std::string out = File.substr(0, F.Payload) + Payload + File.substr(F.Payload + F.Length);
    PutI32(out, F.Payload - 4, int32_t(Payload.size()));
    return out;
}

// Gives each test a shown form with one grid on it. Tests build their content in Grid, turn it
// into bytes with Save, change the bytes, and Load them into further grids from MakeGrid.
class ObjectFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        MessageBoxResponder().Clear();
        Form = new TForm(nullptr);
        Form->SetBounds(0, 0, 800, 600);
        Grid = MakeGrid();
        Form->Show();
        headless::Pump();
    }
    void TearDown() override {
        // The form owns the grids made by MakeGrid, so this frees Grid and any grid a test did not
        // delete itself, also after a failed ASSERT has left the test early.
        delete Form;
        headless::Pump();
    }
    // All grids get the same bounds and the same 40 rows and 8 columns. The tests depend on it:
    // they compare the saves of different grids byte for byte and expect objects at the same
    // anchors.
    TRyxGrid* MakeGrid() {
        auto* g = new TRyxGrid(Form);
        g->SetParent(Form);
        g->SetBounds(0, 0, 700, 500);
        g->SetRows(40);
        g->SetCols(8);
        return g;
    }
    // The bytes are copied into the string before the stream that owns them goes. Both flags are
    // fixed here, so two saves differ only by what the grids hold.
    static std::string Save(TCustomRyxGrid* G) {
        TMemoryStream s;
        G->SaveToStream(&s, false, true);
        return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
    }
    static void Load(TCustomRyxGrid* G, const std::string& Bytes) {
        TMemoryStream s;
        s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
        // Writing leaves the position at the end; without going back to 0 the grid would start
        // reading behind the data.
        s.SetPosition(0);
        G->LoadFromStream(&s);
    }
    // A cell, a picture, a damaged-to-be chart "Broken" at (6, 2) and a sound chart "Sound".
    std::string Sample() {
        Grid->Cells(1, 1)->SetText(u"kept");
        TRyxOleContainer* pic = Grid->InsertOleObject(2, 4, u"Pic", false);
        pic->CreateObjectFromFile(oletest::SolidBmpScratchFile("frames.bmp", 16, 16, 0x0000FF), false);
        TRyxChart* broken = Grid->InsertChart(u"Broken", 6, 2, false);
        // AddSeries runs once per value, so this makes three series of one point, not one series
        // of three. The saved stream thus ends in several series blocks, which a cut near its end
        // runs into.
        for (double v : {3.0, 1.0, 4.0}) broken->AddSeries(stLine)->Add(v, u"a", clTeeColor);
        TRyxChart* sound = Grid->InsertChart(u"Sound", 12, 1, true);
        sound->AddSeries(stVertBar)->Add(7.0, u"b", clTeeColor);
        return Save(Grid);
    }
    // The stand-in and everything else came through.
    void ExpectTheRestKept(TRyxGrid* G, bool HeadRead) {
        // A failed ASSERT in here leaves this helper but not the test that called it. It is enough
        // to keep the lines below from using a missing object.
        EXPECT_EQ(G->Cells(1, 1)->GetText(), u"kept");
        ASSERT_EQ(G->GetOleObjectCount(), 1);
        EXPECT_NE(G->GetOleObject(0)->GetState(), osEmpty);
        ASSERT_EQ(G->GetRyxChartCount(), 2);
        TRyxChart* sound = G->GetChart(u"Sound");
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->SeriesCount(), 1);
        EXPECT_EQ(G->FindChart(sound), 1);
        TRyxChart* standIn = G->GetChart(0);
        EXPECT_EQ(standIn->GetChart()->SeriesCount(), 0);
        if (HeadRead) {
            EXPECT_EQ(standIn->GetChart()->GetName(), u"Broken");
            EXPECT_EQ(standIn->GetChart()->GetLeft(), G->AnchorRect(6, 2).Left);
            EXPECT_EQ(standIn->GetChart()->GetTop(), G->AnchorRect(6, 2).Top);
        }
    }
    TForm* Form = nullptr;
    TRyxGrid* Grid = nullptr;
};

// One way to damage a payload. Make gets the sound payload from the tag on and returns a changed
// copy; WithPayload then puts it into the file with a matching frame length.
struct TDamage {
    const char* What;
    bool HeadRead;   // the frame's stream length, anchor and name still read
    std::function<std::string(const std::string& Payload)> Make;
};

// The chart stream inside a chart frame payload starts at 8; its length is at 4.
std::string CutStream(const std::string& P, size_t Keep) {
    // Keeps the first Keep bytes of the stream and all that follows the stream, then lets the
    // length say Keep. With a stream of 500 bytes and Keep 40, the result is bytes 0 to 47
    // followed by the old bytes from 508 on, so the name and place are still found right behind
    // the shorter stream. Keep must not exceed the old length, or bytes behind the stream would be
    // counted into it.
    std::string out = P.substr(0, 8 + Keep) + P.substr(8 + size_t(GetI32(P, 4)));
    PutI32(out, 4, int32_t(Keep));
    return out;
}

// HeadRead is false where the damage keeps the reader from getting past the stream length or the
// name, and true where the outer lengths agree and just the inside of the stream is bad. The cut
// at 6 leaves the tag and half the length field; the cut in the name leaves 13 bytes behind the
// stream and then three more, which fall inside "Broken".
const TDamage ChartDamages[] = {
    {"cut inside the stream length", false, [](const std::string& P) { return P.substr(0, 6); }},
    {"stream length past the payload", false,
     [](const std::string& P) {
         std::string out = P;
         // Still positive as a signed number, so a check of the sign does not catch it; it has to
         // be compared with the bytes that are there.
         PutI32(out, 4, 0x7FFFFFF0);
         return out;
     }},
    {"negative stream length", false,
     [](const std::string& P) {
         std::string out = P;
         PutI32(out, 4, -5);
         return out;
     }},
    {"cut inside the name", false, [](const std::string& P) { return P.substr(0, 8 + size_t(GetI32(P, 4)) + 13 + 3); }},
    {"chart block cut short", true, [](const std::string& P) { return CutStream(P, 40); }},
    {"series blocks cut short", true, [](const std::string& P) { return CutStream(P, size_t(GetI32(P, 4)) - 60); }},
    {"chart block length past the stream", true,
     [](const std::string& P) {
         std::string out = P;
         // Four bytes into the chart stream lies the length of its first block. The stream's own
         // length stays right, so the name and place behind it must still be read.
         PutI32(out, 8 + 4, 0x40000000);
         return out;
     }},
};

TEST_F(ObjectFramesTest, ADamagedChartFrameLeavesAStandInAndGoesBackUnchanged) {
    const std::string whole = Sample();
    const TFrameAt frame = FindFrame(whole, "ChtD");
    ASSERT_NE(frame.Payload, std::string::npos);
    const std::string payload = whole.substr(frame.Payload, frame.Length);
    for (const TDamage& d : ChartDamages) {
        SCOPED_TRACE(d.What);
        const std::string damaged = WithPayload(whole, frame, d.Make(payload));
        TRyxGrid* g = MakeGrid();
        // The damage must not reach the caller as an exception, since that would cost the whole
        // grid.
        ASSERT_NO_THROW(Load(g, damaged));
        ExpectTheRestKept(g, d.HeadRead);
        EXPECT_EQ(Save(g), damaged);   // saved back byte for byte
        delete g;
    }
}

TEST_F(ObjectFramesTest, AStandInMovedKeepsItsBytesAndOneGivenASeriesIsSavedAsAChart) {
    const std::string whole = Sample();
    const TFrameAt frame = FindFrame(whole, "ChtD");
    // Tag, length field and 40 stream bytes make up the first 48 bytes of this payload; the
    // searches below look for exactly those.
    const std::string cut = CutStream(whole.substr(frame.Payload, frame.Length), 40);
    TRyxGrid* g = MakeGrid();
    Load(g, WithPayload(whole, frame, cut));
    const TRect to = g->AnchorRect(9, 3);
    // Row 9, column 3 differs from the anchor in the sample, and the 3 and 2 pixels put the chart
    // off the cell's corner, so an offset lost in the save would show.
    g->SetChartPos(0, to.Left + 3, to.Top + 2);

    // Moved: the damaged stream is kept, the new place goes with it.
    TRyxGrid* h = MakeGrid();
    const std::string moved = Save(g);
    // Just these 48 bytes are compared, because the place stored behind the stream has changed
    // with the move.
    EXPECT_NE(moved.find(cut.substr(0, 48)), std::string::npos);
    Load(h, moved);
    ASSERT_EQ(h->GetRyxChartCount(), 2);
    EXPECT_EQ(h->GetChart(0)->GetChart()->GetLeft(), h->AnchorRect(9, 3).Left + 3);
    EXPECT_EQ(Save(h), moved);

    // Given a series, it is a chart of its own.
    h->GetChart(0)->AddSeries(stPie)->Add(5.0, u"p", clTeeColor);
    const std::string remade = Save(h);
    EXPECT_EQ(remade.find(cut.substr(0, 48)), std::string::npos);
    TRyxGrid* k = MakeGrid();
    Load(k, remade);
    ASSERT_EQ(k->GetRyxChartCount(), 2);
    ASSERT_EQ(k->GetChart(0)->SeriesCount(), 1);
    EXPECT_EQ(k->GetChart(0)->Series(0)->GetSeriesType(), stPie);
}

// The OLE stream inside an OLE frame payload starts at 8: "BDOC", the aspect, N, the data.
const TDamage OleDamages[] = {
    {"cut inside the stream length", false, [](const std::string& P) { return P.substr(0, 7); }},
    {"stream length past the payload", false,
     [](const std::string& P) {
         std::string out = P;
         PutI32(out, 4, 0x7FFFFFF0);
         return out;
     }},
    {"signature not BDOC", true,
     [](const std::string& P) {
         std::string out = P;
         // Breaks the first letter of the signature. The stream length at 4 is untouched, so the
         // name and anchor behind the stream can still be read.
         out[8] = 'X';
         return out;
     }},
    {"data no compound file", true,
     [](const std::string& P) {
         std::string out = P;
         // Offset 20 is where the data starts: 8, then four bytes each for signature, aspect and
         // N. The 40 bytes overwritten take in the compound file's own signature, while N stays
         // correct.
         for (size_t i = 20; i < 60; ++i) out[i] = char(0x5A);
         return out;
     }},
    {"data size past the stream", true,
     [](const std::string& P) {
         std::string out = P;
         // N lies at 8 + 4 + 4 = 16. The frame's stream length is still right, so the two lengths
         // now contradict each other.
         PutI32(out, 16, 0x7FFFFFF0);
         return out;
     }},
    {"negative data size", true,
     [](const std::string& P) {
         std::string out = P;
         PutI32(out, 16, -1);
         return out;
     }},
};

TEST_F(ObjectFramesTest, ADamagedOleFrameLeavesAnEmptyContainerAndGoesBackUnchanged) {
    Grid->Cells(1, 1)->SetText(u"kept");
    TRyxOleContainer* pic = Grid->InsertOleObject(3, 2, u"Pic", false);
    pic->CreateObjectFromFile(oletest::SolidBmpScratchFile("frames2.bmp", 16, 16, 0x00FF00), false);
    // A sound chart beside the damaged container shows that the other kind of object is read all
    // the same.
    Grid->InsertChart(u"Chart", 12, 1, false)->AddSeries(stLine)->Add(2.0, u"c", clTeeColor);
    const std::string whole = Save(Grid);
    const TFrameAt frame = FindFrame(whole, "OleD");
    ASSERT_NE(frame.Payload, std::string::npos);
    const std::string payload = whole.substr(frame.Payload, frame.Length);
    for (const TDamage& d : OleDamages) {
        SCOPED_TRACE(d.What);
        const std::string damaged = WithPayload(whole, frame, d.Make(payload));
        TRyxGrid* g = MakeGrid();
        ASSERT_NO_THROW(Load(g, damaged));
        EXPECT_EQ(g->Cells(1, 1)->GetText(), u"kept");
        ASSERT_EQ(g->GetRyxChartCount(), 1);
        EXPECT_EQ(g->GetChart(0)->SeriesCount(), 1);
        ASSERT_EQ(g->GetOleObjectCount(), 1);
        TRyxOleContainer* standIn = g->GetOleObject(0);
        EXPECT_EQ(standIn->GetState(), osEmpty);
        if (d.HeadRead) {
            EXPECT_EQ(standIn->GetName(), u"Pic");
            EXPECT_EQ(standIn->Anchor().Row, 3);
            EXPECT_EQ(standIn->GetLeft(), g->AnchorRect(3, 2).Left);
        }
        // An empty container has no object to write, so equal bytes can come only from the payload
        // kept at loading.
        EXPECT_EQ(Save(g), damaged);
        delete g;
    }
}

TEST_F(ObjectFramesTest, AContainersLookIsKeptAndOldFramesLoadWithTheDefaults) {
    struct TLook {
        TSizeMode Mode;
        TFormBorderStyle Border;
        TColor Color;
        bool Written;   // a new grid container's look adds nothing to the frame
    };
    // The first row is the look a new container has, and so the one that must leave the frame
    // without the extra 6 bytes. The other rows differ from it in mode, in border, or in border
    // and colour together with the mode.
    const TLook looks[] = {
        {smClip, bsSingle, clWindow, false},
        {smStretch, bsSingle, clWindow, true},
        {smClip, bsNone, clWindow, true},
        {smScale, bsNone, TColor(0x336699), true},
        {smAutoSize, bsSingle, clWindow, true},
    };
    for (const TLook& l : looks) {
        // The mode's ordinal goes into the tens and the border's into the units: ordinals 3 and 1
        // show as 31.
        SCOPED_TRACE(int(l.Mode) * 10 + int(l.Border));
        TRyxGrid* g = MakeGrid();
        TRyxOleContainer* pic = g->InsertOleObject(2, 2, u"Pic", false);
        pic->CreateObjectFromFile(oletest::SolidBmpScratchFile("look.bmp", 20, 10, 0x0000FF), false);
        pic->SetBounds(pic->GetLeft(), pic->GetTop(), 90, 60);
        pic->SetSizeMode(l.Mode);
        pic->SetBorderStyle(l.Border);
        pic->SetColor(l.Color);
        const std::string file = Save(g);
        const TFrameAt f = FindFrame(file, "OleD");
        // Counted from the start of the payload, not of the file: tag and length field, then the
        // stream.
        const size_t streamEnd = 8 + size_t(GetI32(file, f.Payload + 4));
        // Fixing, X, Y, a name of 3, size and cell: 32 bytes; the look 6 more.
        EXPECT_EQ(f.Length, streamEnd + 32 + (l.Written ? 6u : 0u));

        TRyxGrid* back = MakeGrid();
        Load(back, file);
        ASSERT_EQ(back->GetOleObjectCount(), 1);
        TRyxOleContainer* p = back->GetOleObject(0);
        EXPECT_EQ(p->GetSizeMode(), l.Mode);
        EXPECT_EQ(p->GetBorderStyle(), l.Border);
        EXPECT_EQ(p->GetColor(), l.Color);
        // Compared with the first container and not with 90 by 60, because smAutoSize may have
        // given it another size.
        EXPECT_EQ(p->GetWidth(), pic->GetWidth());
        EXPECT_EQ(p->GetHeight(), pic->GetHeight());
        EXPECT_EQ(Save(back), file);

        // Without the look (an older file) and with ordinals out of range: the defaults.
        const std::string payload = file.substr(f.Payload, f.Length);
        // The length 6 is given because the bytes contain zeros; without it the string would end
        // after the second byte.
        std::string bad = payload.substr(0, streamEnd + 32) + std::string("\x09\x07\x00\x00\xFF\x00", 6);
        // The first payload stops right behind the 32 bytes of name, size and place, and the
        // second has a full look whose values fit no mode or border. Both must load, and for the
        // changed looks the defaults show that nothing of the old look was taken over.
        for (const std::string& p2 : {payload.substr(0, streamEnd + 32), bad}) {
            TRyxGrid* old = MakeGrid();
            Load(old, WithPayload(file, f, p2));
            ASSERT_EQ(old->GetOleObjectCount(), 1);
            EXPECT_EQ(old->GetOleObject(0)->GetSizeMode(), smClip);
            EXPECT_EQ(old->GetOleObject(0)->GetBorderStyle(), bsSingle);
            delete old;
        }
        delete back;
        delete g;
    }
}

TEST_F(ObjectFramesTest, AReloadedGridShowsItsIconsItsChartAndItsStandIn) {
    TRyxOleContainer* pic = Grid->InsertOleObject(1, 1, u"Pic", false);
    pic->CreateObjectFromFile(oletest::SolidBmpScratchFile("icon.bmp", 60, 60, 0x0000FF), true);
    pic->SetBounds(pic->GetLeft(), pic->GetTop(), 90, 70);
    TRyxChart* bars = Grid->InsertChart(u"Bars", 1, 4, false);
    // A legend would show the series colours too, and the 3D view would shade the bars. With both
    // off, the pixels counted at the end belong to the bars.
    bars->SetLegendVisible(false);
    bars->SetView3D(false);
    for (double v : {2.0, 5.0, 3.0}) bars->AddSeries(stVertBar)->Add(v, u"b", TColor(0xC07030));
    Grid->InsertChart(u"Broken", 10, 1, false)->AddSeries(stLine)->Add(1.0);
    std::string file = Save(Grid);
    // "Bars" was inserted first, so the damaged chart is the second "ChtD" frame here.
    const TFrameAt broken = FindFrame(file, "ChtD", FindFrame(file, "ChtD").Payload + 4);
    file = WithPayload(file, broken, CutStream(file.substr(broken.Payload, broken.Length), 40));

    TRyxGrid* back = MakeGrid();
    Load(back, file);
    // Both grids lie on the form at the same bounds, so the reloaded one has to be on top to be
    // what the screenshot shows.
    back->BringToFront();
    headless::Pump();
    ASSERT_EQ(back->GetOleObjectCount(), 1);
    TRyxOleContainer* icon = back->GetOleObject(0);
    EXPECT_TRUE(icon->GetIconic());
    const auto dir = std::filesystem::path(::testing::TempDir()) / "tarvex-pictures";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(headless::SaveScreenshot(Form->GetHandle(), (dir / "reloaded-objects.png").string()));
    // The icon, not the red picture, and the chart's bars.
    auto count = [&](TWinControl* C, TColor Colour) {
        int n = 0;
        // Looks at every second pixel both ways, a quarter of the area: 45 by 35 samples for a
        // control of 90 by 70.
        for (int y = 0; y < C->GetHeight(); y += 2)
            for (int x = 0; x < C->GetWidth(); x += 2)
                n += (GetWindowPixel(C->GetHandle(), TPoint{x, y}) & 0xFFFFFF) == COLORREF(Colour);
        return n;
    };
    // A red square of 60 by 60 would give about 900 hits at this spacing. The limit of 40 leaves
    // room for a few red pixels in an icon.
    EXPECT_LT(count(icon, 0x0000FF), 40);
    EXPECT_GT(count(back->GetChart(u"Bars")->GetChart(), 0xC07030), 50);
    EXPECT_EQ(back->GetChart(u"Broken")->GetChart()->SeriesCount(), 0);
}

}  // namespace

// A chart frame whose stored size no sheet holds (a damaged file: a chart as wide as an Integer
// reaches overflowed its drawing) loads the chart at its own size; sound sizes are taken.
TEST_F(ObjectFramesTest, AChartsStoredSizeIsTakenOnlyWithinTheSheetsReach) {
    const std::string whole = Sample();
    const TFrameAt broken = FindFrame(whole, "ChtD");
    // The second chart frame is that of "Sound", whose stream stays whole; the test changes
    // nothing but the stored size.
    const TFrameAt frame = FindFrame(whole, "ChtD", broken.Payload + 4);
    ASSERT_NE(frame.Payload, std::string::npos);
    const std::string payload = whole.substr(frame.Payload, frame.Length);
    // The size is followed by the anchor's row and column.
    const size_t widthAt = payload.size() - 16, heightAt = payload.size() - 12;
    // One bad side is enough to refuse the pair, as 2088065209 by 300 shows. The limits themselves
    // count as sound: MaxStoredPixels and 0 are taken, MaxStoredPixels + 1 and -5 are not.
    const struct {
        int32_t Width, Height;
        bool Taken;
    } cases[] = {
        {2088065209, 300, false}, {300, 1628598280, false}, {-5, 200, false},
        {MaxStoredPixels + 1, 200, false}, {321, 123, true}, {MaxStoredPixels, 0, true},
    };
    for (const auto& c : cases) {
        std::string damaged = payload;
        PutI32(damaged, widthAt, c.Width);
        PutI32(damaged, heightAt, c.Height);
        TRyxGrid* g = MakeGrid();
        Load(g, WithPayload(whole, frame, damaged));
        TRyxChart* sound = g->GetChart(u"Sound");
        ASSERT_NE(sound, nullptr) << c.Width << " x " << c.Height;
        TNewChart* chart = sound->GetChart();
        if (c.Taken) {
            EXPECT_EQ(chart->GetWidth(), c.Width);
            EXPECT_EQ(chart->GetHeight(), c.Height);
        } else {
            // A refused size falls back to the chart's own, which is not spelled out here; it must
            // just lie within the range that a stored size may have.
            EXPECT_GE(chart->GetWidth(), 0) << c.Width << " x " << c.Height;
            EXPECT_LE(chart->GetWidth(), MaxStoredPixels) << c.Width << " x " << c.Height;
            EXPECT_GE(chart->GetHeight(), 0) << c.Width << " x " << c.Height;
            EXPECT_LE(chart->GetHeight(), MaxStoredPixels) << c.Width << " x " << c.Height;
        }
        delete g;
    }
}

}  // namespace tarvex::test
