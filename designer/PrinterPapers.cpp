/*
 * Asks the current printer's driver for its paper codes and names and returns them as two parallel
 * lists closed by a custom entry. ReadPrinterPapers keeps the device mode locked while it queries
 * the count, codes and names through the replaceable PaperCapabilities function. Results are built
 * aside and moved into Papers only once everything has succeeded.
 */
#include "PrinterPapers.h"

#include <algorithm>

#include "../platform/user/GlobalMemory.h"
#include "../platform/vcl/Printers.h"
#include "../print/PrintUnits.h"

namespace tarvex {

namespace {

constexpr int PaperNameLength = 64;   // a name fills its 64 characters or ends with a 0

// Holds a global memory block locked for its own lifetime. If the lock fails Mode is null and
// nothing is unlocked.
class TModeLock {
public:
    explicit TModeLock(HGLOBAL H) : FHandle(H), FMode(static_cast<DEVMODEW*>(GlobalLock(H))) {}
    ~TModeLock() {
        if (FMode) GlobalUnlock(FHandle);
    }
    TModeLock(const TModeLock&) = delete;
    TModeLock& operator=(const TModeLock&) = delete;
    const DEVMODEW* Mode() const { return FMode; }

private:
    HGLOBAL FHandle;
    DEVMODEW* FMode;
};

}  // namespace

TPaperCapabilities& PaperCapabilities() {
    // Returned by reference, so assigning to it redirects later queries.
    static TPaperCapabilities capabilities = DeviceCapabilitiesW;
    return capabilities;
}

bool ReadPrinterPapers(TPrinterPapers& Papers) {
    if (!PrinterInstalled()) return false;
    WideString device, driver, port;
    HGLOBAL handle = nullptr;
    Printer()->GetPrinter(device, driver, port, handle);
    TModeLock lock(handle);
    if (!lock.Mode()) return false;
    const TPaperCapabilities& caps = PaperCapabilities();
    const int n = caps(device.c_str(), port.c_str(), DC_PAPERS, nullptr, lock.Mode());
    if (n <= 0) return false;
    // One entry more than the driver has, for "[Custom]"; a driver whose lists disagree with
    // its count is not believed.
    std::vector<uint16_t> codes(size_t(n) + 1, 0);
    if (caps(device.c_str(), port.c_str(), DC_PAPERS, codes.data(), lock.Mode()) != n) return false;
    std::vector<WCHAR> names(size_t(n + 1) * PaperNameLength, 0);
    if (caps(device.c_str(), port.c_str(), DC_PAPERNAMES, names.data(), lock.Mode()) != n) return false;
    TPrinterPapers r;
    r.Codes.assign(codes.begin(), codes.begin() + n);
    for (int i = 0; i < n; ++i) {
        const WCHAR* p = names.data() + size_t(i) * PaperNameLength;
        // Without a 0 the search ends at p + 64, so a name filling its whole slot is taken
        // complete.
        r.Names.emplace_back(p, std::find(p, p + PaperNameLength, WCHAR(0)));
    }
    r.Codes.push_back(DMPAPER_USER);
    r.Names.emplace_back(u"[Custom]");
    Papers = std::move(r);
    return true;
}

}  // namespace tarvex
