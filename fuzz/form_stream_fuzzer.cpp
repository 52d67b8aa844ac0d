// libFuzzer target: any bytes as a form stream, read by TReader into a form that holds a
// grid, whose "GridCells" is then applied in Loaded. A damaged stream raises EReadError.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "grid/RyxGrid.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/ComponentStreams.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool started = [] {
        setenv("TARVEX_BACKEND", "headless", 0);
        Application()->Initialize(false);
        return true;
    }();
    (void)started;
    TForm form(nullptr);
    form.SetName(u"Form1");
    auto* grid = new TRyxGrid(&form);
    grid->SetName(u"RyxGrid1");
    grid->SetParent(&form);
    TMemoryStream stream;
    if (Size > 0) stream.WriteBuffer(Data, static_cast<Integer>(Size));
    stream.SetPosition(0);
    try {
        TReader(&stream).ReadRootComponent(&form);
    } catch (const Exception&) {
    }
    MessageBoxResponder().Clear();
    return 0;
}
