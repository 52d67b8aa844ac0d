// Grid files from any bytes: a load ends in a loaded grid, a refusal with a message or an
// error of the library, and in every case leaves a sound sheet, the file-format version as it
// was and no update bracket open; a load that does not complete leaves the user's sheet as it
// was, to the byte; what loads is written again, and that file loads without a refusal or an
// error, and so does its packed form, to the same body; with its cells made on two threads the
// same sheet loads, and under other separators and date formats the load ends alike. Seeds:
// the demo's samples, plain copies of them, one packed in chunks by zlib's full flush, and
// older versions.
#include <cstring>
#include <memory>
#include <string>

#include "cells/CellInfo.h"
#include "exchange/GridFile.h"
#include "fuzz/FuzzTarget.h"
#include "grid/GridCellState.h"
#include "grid/SheetFaults.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/Streams.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
using namespace tarvex::test;

namespace {

bool Load(TProbeGrid* G, const void* Data, size_t Size) {
    TMemoryStream s;
    if (Size > 0) s.WriteBuffer(Data, static_cast<Integer>(Size));
    s.SetPosition(0);
    try {
        G->LoadFromStream(&s);
    } catch (const Exception&) {
        return false;
    }
    const bool refused = !MessageBoxResponder().Shown().empty();
    MessageBoxResponder().Clear();
    return !refused;
}

void CheckSound(TProbeGrid* G) {
    const std::string fault = SheetFault(G);
    if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
    TARVEX_FUZZ_CHECK(fault.empty(), "a load left the sheet unsound");
    TARVEX_FUZZ_CHECK(GridFileVersion == 14, "a load left another file-format version");
    TARVEX_FUZZ_CHECK(G->GetUpdateCount() == 0 && !TCustomRyxGrid::TCellState(*G).GetAssigning(),
                      "a load left the grid updating");
}

bool SameFile(TProbeGrid* A, const std::string& B) {
    TMemoryStream s;
    A->SaveToStream(&s, false, true);
    return size_t(s.GetSize()) == B.size() && std::memcmp(s.GetMemory(), B.data(), B.size()) == 0;
}

// Unsaved work of the user's, which a load that does not complete must leave as it is.
std::string UserWork(TProbeGrid* G) {
    G->SetRows(3);
    G->SetCols(3);
    G->Cells(0, 0)->SetText(u"mine");
    G->Cells(0, 1)->SetText(u"1.5");
    G->Cells(0, 2)->SetText(u"=B1*2");
    G->Cells(1, 1)->GetFont()->SetSize(15);
    G->SetColWidth(2, 90);
    G->MergeCells(1, 0, 2, 0);
    TMemoryStream s;
    G->SaveToStream(&s, false, true);
    return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
}

}  // namespace

TARVEX_FUZZ_TARGET(grid_file) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    auto* grid = new TProbeGrid(form.get());
    grid->SetParent(form.get());
    form->Show();
    const std::string work = UserWork(grid);
    const bool loaded = Load(grid, Data, Size);
    CheckSound(grid);
    TARVEX_FUZZ_CHECK(loaded || SameFile(grid, work), "a load that did not complete changed the user's sheet");
    // Under other separators and date formats the load ends alike, and leaves the same soundness.
    const struct {
        WideChar Point, Group;
        const char16_t* ShortDate;
        WideChar DateSep, TimeSep;
    } others[] = {{u',', u'.', u"dd.mm.yyyy", u'.', u':'}, {u',', u' ', u"yyyy/m/d", u'/', u'.'},
                  {u'.', u'\0', u"m/d/yyyy", u'/', u':'}};
    for (const auto& o : others) {
        const TRestore<TFormatSettings> keep(FormatSettings, FormatSettings);
        DecimalSeparator = o.Point;
        ThousandSeparator = o.Group;
        ShortDateFormat = o.ShortDate;
        DateSeparator = o.DateSep;
        TimeSeparator = o.TimeSep;
        auto* other = new TProbeGrid(form.get());
        other->SetParent(form.get());
        const std::string mine = UserWork(other);
        const bool alike = Load(other, Data, Size) == loaded;
        CheckSound(other);
        TARVEX_FUZZ_CHECK(alike, "a load under other separators or date formats ends otherwise");
        TARVEX_FUZZ_CHECK(loaded || SameFile(other, mine), "a load that did not complete changed the user's sheet");
    }
    // Its cells made on two threads, the same sheet loads, or the same refusal or error.
    {
        const unsigned threads = GridFileCellThreads;
        GridFileCellThreads = 2;
        auto* twice = new TProbeGrid(form.get());
        twice->SetParent(form.get());
        const bool alike = Load(twice, Data, Size) == loaded;
        GridFileCellThreads = threads;
        CheckSound(twice);
        TARVEX_FUZZ_CHECK(alike, "a load on two threads ends otherwise");
        if (loaded) {
            TMemoryStream one, two;
            grid->SaveToStream(&one, false, true);
            twice->SaveToStream(&two, false, true);
            TARVEX_FUZZ_CHECK(one.GetSize() == two.GetSize() &&
                                  std::memcmp(one.GetMemory(), two.GetMemory(), size_t(one.GetSize())) == 0,
                              "a load on two threads makes another grid");
        }
    }
    if (loaded) {
        TMemoryStream again;
        grid->SaveToStream(&again, false, true);
        auto* copy = new TProbeGrid(form.get());
        copy->SetParent(form.get());
        TARVEX_FUZZ_CHECK(Load(copy, again.GetMemory(), size_t(again.GetSize())), "a written grid file does not load");
        CheckSound(copy);
        // Packed in chunks, the same body comes back: its load saves as the plain one's does.
        TMemoryStream packed, fromPlain, fromPacked;
        grid->SaveToStream(&packed, true, true);
        auto* unpacked = new TProbeGrid(form.get());
        unpacked->SetParent(form.get());
        TARVEX_FUZZ_CHECK(Load(unpacked, packed.GetMemory(), size_t(packed.GetSize())), "a packed grid file does not load");
        copy->SaveToStream(&fromPlain, false, true);
        unpacked->SaveToStream(&fromPacked, false, true);
        TARVEX_FUZZ_CHECK(fromPlain.GetSize() == fromPacked.GetSize() &&
                              std::memcmp(fromPlain.GetMemory(), fromPacked.GetMemory(), size_t(fromPlain.GetSize())) == 0,
                          "a packed grid file loads another grid");
    }
    form.reset();
    headless::Pump();
    return 0;
}
