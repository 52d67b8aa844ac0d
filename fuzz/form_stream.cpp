// Form streams from any bytes, read into a form that holds a grid: a damaged stream raises
// EReadError, the components made by their classes for it are gone again and the others
// leave their loading state; a grid's "GridCells" is applied in Loaded, whose errors are
// its own to keep. Every sheet, the form's own and those the stream made, stays sound.
#include <memory>
#include <string>

#include "designer/DesignTimeRegistration.h"
#include "fuzz/FuzzTarget.h"
#include "grid/SheetFaults.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/ClassRegistry.h"
#include "platform/vcl/ComponentStreams.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;
using namespace tarvex::test;

TARVEX_FUZZ_TARGET(form_stream) {
    // The grid, the print component and the bevel are made by their classes; a grid as a
    // probe, whose sheet can be checked.
    TComponentClass probe = ComponentClass<TProbeGrid>();
    probe.Name = u"TRyxGrid";
    RegisterClass(probe);
    RegisterGridComponents();
    auto form = std::make_unique<TForm>(nullptr);
    form->SetName(u"Form1");
    auto* grid = new TProbeGrid(form.get());
    grid->SetName(u"RyxGrid1");
    grid->SetParent(form.get());
    TMemoryStream stream;
    if (Size > 0) stream.WriteBuffer(Data, static_cast<Integer>(Size));
    stream.SetPosition(0);
    bool failed = false;
    try {
        TReader(&stream).ReadRootComponent(form.get());
    } catch (const EReadError&) {
        failed = true;
    }
    MessageBoxResponder().Clear();
    TARVEX_FUZZ_CHECK(!failed || form->GetComponentCount() == 1, "a damaged form stream left components it made");
    for (int i = 0; i < form->GetComponentCount(); ++i) {
        TComponent* c = form->GetComponent(i);
        TARVEX_FUZZ_CHECK(!c->GetComponentState().Contains(csLoading), "a form stream left a component loading");
        if (auto* g = dynamic_cast<TProbeGrid*>(c)) {
            const std::string fault = SheetFault(g);
            if (!fault.empty()) std::fprintf(stderr, "%s\n", fault.c_str());
            TARVEX_FUZZ_CHECK(fault.empty(), "a form stream left a sheet unsound");
        }
    }
    TARVEX_FUZZ_CHECK(!form->GetComponentState().Contains(csLoading), "a form stream left the form loading");
    form.reset();
    headless::Pump();
    return 0;
}
