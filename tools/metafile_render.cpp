// Renders a metafile file (enhanced, or placeable Windows) as a user's program shows it, for
// tools/check-metafile-reference.sh: the picture's frame is played onto its size in the
// reference device's pixels times SCALE, on a white bitmap that also covers the bounds the
// header gives (where a picture draws past its frame), saved as PNG. Prints the device
// pixel of the bitmap's top left corner, so that a picture rendered elsewhere can be laid
// over it.
//   metafile_render FILE OUT.png [SCALE]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/metafile/MetafileEn.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: metafile_render FILE OUT.png [SCALE]\n");
        return 2;
    }
    const double scale = argc > 3 ? std::atof(argv[3]) : 1.0;
    StartMetafileUnit();
    TMetafileEn m;
    try {
        TFileStream s(Utf8ToWide(argv[1]), fmOpenRead);
        m.LoadFromStream(&s);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[1], WideToUtf8(e.GetMessage()).c_str());
        return 1;
    }
    ENHMETAHEADER h{};
    GetEnhMetaFileHeader(m.GetHandle(), sizeof h, &h);
    const double px = h.szlDevice.cx / (std::max(h.szlMillimeters.cx, 1) * 100.0);
    const double py = h.szlDevice.cy / (std::max(h.szlMillimeters.cy, 1) * 100.0);
    // The frame and the bounds in device pixels; bounds far from the frame are not believed.
    const double fl = h.rclFrame.left * px, ft = h.rclFrame.top * py;
    const double fr = h.rclFrame.right * px, fb = h.rclFrame.bottom * py;
    double l = fl, t = ft, r = fr, b = fb;
    const double span = std::max({fr - fl, fb - ft, 1.0});
    if (h.rclBounds.left <= h.rclBounds.right && h.rclBounds.top <= h.rclBounds.bottom &&
        h.rclBounds.left > fl - 2 * span && h.rclBounds.right < fr + 2 * span && h.rclBounds.top > ft - 2 * span &&
        h.rclBounds.bottom < fb + 2 * span) {
        l = std::min<double>(l, h.rclBounds.left);
        t = std::min<double>(t, h.rclBounds.top);
        r = std::max<double>(r, h.rclBounds.right + 1.0);
        b = std::max<double>(b, h.rclBounds.bottom + 1.0);
    }
    const int w = std::clamp(int(std::ceil((r - l) * scale)), 1, 4000);
    const int hh = std::clamp(int(std::ceil((b - t) * scale)), 1, 4000);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(w, hh, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, w, hh};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT dest{int(std::lround((fl - l) * scale)), int(std::lround((ft - t) * scale)),
              int(std::lround((fr - l) * scale)), int(std::lround((fb - t) * scale))};
    PlayEnhMetaFile(dc, m.GetHandle(), &dest);
    const bool saved = SaveDCToPng(dc, argv[2]);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    std::printf("%g %g\n", l, t);
    return saved ? 0 : 1;
}
