// The unit's start-up and design-time entry point.
#include <cstdlib>
#include <mutex>

#include "GIFImage.h"
#include "../platform/user/Clipboard.h"
#include "../platform/user/Paint.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

// call_once lets this be called repeatedly and from several threads: the formats are registered
// and the exit handler queued a single time.
void StartGIFUnit() {
    static std::once_flag once;
    std::call_once(once, [] {
        TPicture::RegisterFileFormat(u"GIF", u"GIF Image", GraphicClassOf<TGIFImage>());
        CF_GIF = Word(RegisterClipboardFormat(u"GIF Image"));
        TPicture::RegisterClipboardFormat(CF_GIF, GraphicClassOf<TGIFImage>());
        HDC dc = GetDC(nullptr);
        if (dc) {
            // Depth is bits per pixel times planes: 8 x 1 counts as a palette device, 24 x 1 does
            // not.
            PaletteDevice = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) <= 8;
            ReleaseDC(nullptr, dc);
        }
        DoAutoDither = PaletteDevice;
        std::atexit(FreeExtensionRegistries);
    });
}

void Register() { GIFImageDefaultDrawOptions.Exclude(goLoop); }

}  // namespace tarvex
