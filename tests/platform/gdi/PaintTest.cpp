// A solid colour laid through a text's coverage straight onto a raster surface.
#include <gtest/gtest.h>

#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/GdiInternal.h"

using namespace tarvex;

namespace {

// Every coverage (one per row) over every channel value of the destination (one per column).
struct TCoverGrid {
    static constexpr int kSide = 256;
    std::vector<uint8_t> Cover = std::vector<uint8_t>(kSide * kSide);
    std::vector<uint32_t> Dst = std::vector<uint32_t>(kSide * kSide);
    TCoverGrid() {
        for (int m = 0; m < kSide; ++m)
            for (int d = 0; d < kSide; ++d) {
                Cover[size_t(m * kSide + d)] = uint8_t(m);
                // Each channel walks the values in its own order.
                Dst[size_t(m * kSide + d)] =
                    uint32_t(d) << 24 | uint32_t(255 - d) << 16 | uint32_t((d * 7) & 255) << 8 | uint32_t((d * 13 + 5) & 255);
            }
    }
};

// What pixman's OVER of the opaque pixel Src through the coverage makes of Dst.
std::vector<uint32_t> PixmanOver(const TCoverGrid& G, uint32_t Src, pixman_format_code_t Format) {
    std::vector<uint32_t> out = G.Dst;
    const int side = TCoverGrid::kSide;
    pixman_image_t* dst = pixman_image_create_bits_no_clear(Format, side, side, out.data(), side * 4);
    pixman_image_t* mask = pixman_image_create_bits_no_clear(
        PIXMAN_a8, side, side, reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(G.Cover.data())), side);
    const pixman_color_t c{uint16_t(((Src >> 16) & 255) * 257), uint16_t(((Src >> 8) & 255) * 257),
                           uint16_t((Src & 255) * 257), 0xFFFF};
    pixman_image_t* src = pixman_image_create_solid_fill(&c);
    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, side, side);
    pixman_image_unref(src);
    pixman_image_unref(mask);
    pixman_image_unref(dst);
    return out;
}

}  // namespace

TEST(CoverageOver, EveryCoverageAndChannelValueLandsAsPixmanLaysIt) {
    const TCoverGrid g;
    const int side = TCoverGrid::kSide;
    // Pieces of one, three and all pixels a call: the single pixels and the groups of four.
    for (const int piece : {1, 3, side}) {
        for (int v = 0; v < 256; v += piece == side ? 1 : 17) {
            const uint32_t src = 0xFF000000u | uint32_t(v) << 16 | uint32_t(255 - v) << 8 | uint32_t((v * 29) & 255);
            for (const pixman_format_code_t format : {PIXMAN_a8r8g8b8, PIXMAN_x8r8g8b8}) {
                const std::vector<uint32_t> want = PixmanOver(g, src, format);
                std::vector<uint32_t> got = g.Dst;
                for (int y = 0; y < side; ++y)
                    for (int x = 0; x < side; x += piece)
                        gdi::CoverRow(got.data() + size_t(y * side + x), g.Cover.data() + size_t(y * side + x),
                                      std::min(piece, side - x), src);
                size_t wrong = 0, first = 0;
                for (size_t i = 0; i < got.size(); ++i)
                    if (got[i] != want[i] && wrong++ == 0) first = i;
                ASSERT_EQ(wrong, 0u) << "piece " << piece << ", source " << std::hex << src << ": coverage "
                                     << std::dec << first / side << " over " << std::hex << g.Dst[first] << " gives "
                                     << got[first] << ", not " << want[first];
            }
        }
    }
}
