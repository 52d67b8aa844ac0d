// Form streams from any bytes, read into a form that holds a grid: a damaged stream raises
// EReadError and the components leave their loading state; the grid's "GridCells" is applied
// in Loaded, whose errors are its own to keep. The sheet stays sound either way.
#include <memory>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "grid/SheetFaults.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/ComponentStreams.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
using namespace tarvex::test;

TARVEX_FUZZ_TARGET(form_stream) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName(u"Form1");
    auto* grid = new TProbeGrid(form.get());
    grid->SetName(u"RyxGrid1");
    grid->SetParent(form.get());
    TMemoryStream stream;
    if (Size > 0) stream.WriteBuffer(Data, static_cast<Integer>(Size));
    stream.SetPosition(0);
    try {
        TReader(&stream).ReadRootComponent(form.get());
    } catch (const EReadError&) {
    }
    MessageBoxResponder().Clear();
    TARVEX_FUZZ_CHECK(!form->GetComponentState().Contains(csLoading) && !grid->GetComponentState().Contains(csLoading),
                      "a form stream left a component loading");
    const std::string fault = SheetFault(grid);
    if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
    TARVEX_FUZZ_CHECK(fault.empty(), "a form stream left the sheet unsound");
    form.reset();
    headless::Pump();
    return 0;
}
