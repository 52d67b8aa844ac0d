// Activation in place: a picture object in a container on a form activated over its site
// and left again (the view made, the site hatched, the data committed), 100 times a run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "embedded/OleContainer.h"
#include "platform/backend/Headless.h"
#include "platform/gdi/ImageCodecs.h"
#include "platform/ole/OleInPlace.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

// Measures how long a container takes to open its picture for editing on the form and to close it
// again. The headless backend is chosen during static initialisation, before any form exists, and
// a value already in the environment wins because setenv is told not to overwrite. The benchmark
// writes a bitmap, loads it, deletes it, and then times only the activation loop.
const bool Headless = [] {
    setenv("TARVEX_BACKEND", "headless", 0);
    return true;
}();

// Returns the path of a new file that the caller must remove; the process id in its name keeps
// concurrent runs apart.
WideString PictureFile() {
    TDib dib;
    dib.Header.biSize = 40;
    dib.Header.biWidth = dib.Header.biHeight = 200;
    dib.Header.biPlanes = 1;
    dib.Header.biBitCount = 24;
    dib.Bits.resize(size_t(dib.Stride()) * 200);
    for (size_t i = 0; i < dib.Bits.size(); ++i) dib.Bits[i] = uint8_t(i * 7);
    const std::vector<uint8_t> bytes = EncodeBmp(dib);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tarvex-bench-inplace-" + std::to_string(getpid()) + ".bmp")).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return WideString(path.begin(), path.end());
}

void PictureInPlace100(benchmark::State& state) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 640, 480);
    auto* ole = new TCustomOleContainer(form.get());
    ole->SetParent(form.get());
    ole->SetBounds(20, 20, 300, 240);
    form->Show();
    const WideString file = PictureFile();
    ole->CreateObjectFromFile(file, false);
    // Narrowing each character undoes the widening in PictureFile, so the same bytes name the
    // file.
    std::filesystem::remove(std::string(file.begin(), file.end()));
    headless::Pump();
    for (auto _ : state) {
        // The reported time covers 100 round trips, so 50 ms would mean 0.5 ms for each.
        for (int i = 0; i < 100; ++i) {
            ole->DoVerb(OLEIVERB_PRIMARY);
            headless::Pump();
            ole->DeactivateInPlace();
            headless::Pump();
        }
    }
}
BENCHMARK(PictureInPlace100)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace
