// The papers of the current printer as its driver lists them, with "[Custom]" (code 256)
// after them: the lists behind the page-size choices of the designer's Report tab and of
// the print component's PageSize editor.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "../platform/gdi/Printers.h"

namespace tarvex {

struct TPrinterPapers {
    std::vector<uint16_t> Codes;
    std::vector<WideString> Names;   // Names[i] is the paper of Codes[i]
};

// Where the driver's lists come from, called as DeviceCapabilitiesW is; a test may put a
// driver of its own here (ScopedPaperCapabilities).
using TPaperCapabilities =
    std::function<int(const WCHAR* Device, const WCHAR* Port, uint16_t Capability, void* Output, const DEVMODEW* Mode)>;
TPaperCapabilities& PaperCapabilities();

// The papers: the count is asked first, so the tables fit however many the driver has.
// False, with Papers left as they were, when no printer is installed, its device mode
// cannot be locked or the driver names no paper.
bool ReadPrinterPapers(TPrinterPapers& Papers);

// Puts a driver's lists in place for as long as it lives.
class ScopedPaperCapabilities {
public:
    explicit ScopedPaperCapabilities(TPaperCapabilities Capabilities)
        : FSaved(std::exchange(PaperCapabilities(), std::move(Capabilities))) {}
    ~ScopedPaperCapabilities() { PaperCapabilities() = std::move(FSaved); }
    ScopedPaperCapabilities(const ScopedPaperCapabilities&) = delete;
    ScopedPaperCapabilities& operator=(const ScopedPaperCapabilities&) = delete;

private:
    TPaperCapabilities FSaved;
};

}  // namespace tarvex
