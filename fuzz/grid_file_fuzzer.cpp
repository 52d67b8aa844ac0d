// libFuzzer target: any bytes as a grid file, read by TCustomRyxGrid::LoadFromStream into a
// grid on a headless form. A load ends in a loaded grid, a refusal with a message, or an
// exception of the library; never in a crash, a hang or memory beyond the data.
// Seeds: samples/*.tvd and the files in fuzz/corpus/grid_file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "grid/RyxGrid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

TRyxGrid* TheGrid() {
    static TRyxGrid* grid = [] {
        setenv("TARVEX_BACKEND", "headless", 0);
        Application()->Initialize(false);
        auto* form = new TForm(nullptr);
        form->SetBounds(0, 0, 640, 480);
        auto* g = new TRyxGrid(form);
        g->SetParent(form);
        form->Show();
        return g;
    }();
    return grid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TRyxGrid* grid = TheGrid();
    TMemoryStream stream;
    if (Size > 0) stream.WriteBuffer(Data, static_cast<Integer>(Size));
    stream.SetPosition(0);
    try {
        grid->LoadFromStream(&stream);
        // What was loaded can be written again.
        TMemoryStream again;
        grid->SaveToStream(&again, false, true);
    } catch (const Exception&) {
    }
    MessageBoxResponder().Clear();
    return 0;
}
