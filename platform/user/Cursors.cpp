/*
 * Cursor handles here are numbers, not pointers. A system shape is kSystemBase plus its identifier
 * and needs no storage, while a picture cursor is a counted key into the Custom map. Pictures
 * enter the map through CreateCursorFromPixels or as clones of an entry already there. Resource
 * names map to the number of a private copy, so loading by name clones that copy. GetCursorInfo
 * turns both kinds of handle back into what a display can draw.
 */
#include "Cursors.h"

#include <map>
#include <memory>
#include <vector>

#include "../rtl/Strings.h"
#include "Display.h"

namespace tarvex {
namespace {

// Pixels holds Width x Height values row by row. When it is empty, only Shape counts.
struct TCursor {
    WORD Shape = IDC_ARROW;
    int HotX = 0, HotY = 0, Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
};

struct TCursors {
    std::map<uintptr_t, std::unique_ptr<TCursor>> Custom;
    std::map<WideString, uintptr_t> Resources;
    // Starts above the highest number a system handle can have (0x10000 + 0xFFFF = 0x1FFFF), so
    // GetCursorInfo can tell the two kinds apart by range. Numbers are not given out again, so a
    // destroyed handle does not come to name a later cursor.
    uintptr_t Next = 0x30000;
    HCURSOR Current = nullptr;
    int ShowCount = 0;
};

// The object is never deleted, so cursors still work while other static objects are being
// destroyed at exit.
TCursors& Cur() {
    static TCursors* c = new TCursors;
    return *c;
}

constexpr uintptr_t kSystemBase = 0x10000;

bool IsSystemShape(WORD Id) {
    return (Id >= IDC_ARROW && Id <= IDC_UPARROW) || (Id >= IDC_SIZE && Id <= IDC_HELP && Id != 32647) ||
           (Id >= IDC_HSPLIT && Id <= IDC_SQLWAIT);
}

}  // namespace

// IDC_ARROW, 32512 or 0x7F00, gives the handle 0x17F00.
HCURSOR LoadCursor(HINSTANCE, WORD Id) {
    if (!IsSystemShape(Id)) return nullptr;
    return reinterpret_cast<HCURSOR>(kSystemBase + Id);
}

// Each call adds a new cursor to Custom, so the caller may destroy the result without touching the
// registered copy.
HCURSOR LoadCursor(HINSTANCE, std::u16string_view ResourceName) {
    auto& c = Cur();
    auto it = c.Resources.find(UpperCase(ResourceName));
    if (it == c.Resources.end()) return nullptr;
    auto src = c.Custom.find(it->second);
    if (src == c.Custom.end()) return nullptr;
    auto copy = std::make_unique<TCursor>(*src->second);
    uintptr_t id = c.Next++;
    c.Custom[id] = std::move(copy);
    return reinterpret_cast<HCURSOR>(id);
}

HCURSOR CreateCursorFromPixels(int HotX, int HotY, int Width, int Height, const uint32_t* Pixels, WORD Shape) {
    if (Width <= 0 || Height <= 0 || Width > 256 || Height > 256 || !Pixels) return nullptr;
    auto cur = std::make_unique<TCursor>();
    cur->Shape = IsSystemShape(Shape) ? Shape : IDC_ARROW;
    cur->HotX = HotX;
    cur->HotY = HotY;
    cur->Width = Width;
    cur->Height = Height;
    cur->Pixels.assign(Pixels, Pixels + static_cast<size_t>(Width) * Height);
    uintptr_t id = Cur().Next++;
    Cur().Custom[id] = std::move(cur);
    return reinterpret_cast<HCURSOR>(id);
}

HCURSOR CreateCursor(HINSTANCE, int HotX, int HotY, int Width, int Height, const void* AndMask,
                     const void* XorMask) {
    if (Width <= 0 || Height <= 0 || Width > 256 || Height > 256 || !AndMask || !XorMask) return nullptr;
    // Bytes per mask row, rounded up to 16 bits: a width of 16 gives 2, a width of 17 gives 4.
    int stride = ((Width + 15) / 16) * 2;
    auto* a = static_cast<const uint8_t*>(AndMask);
    auto* x = static_cast<const uint8_t*>(XorMask);
    std::vector<uint32_t> px(static_cast<size_t>(Width) * Height);
    for (int y = 0; y < Height; ++y)
        for (int i = 0; i < Width; ++i) {
            // The leftmost pixel is the highest bit: pixel 10 is in byte 1 under the mask 0x20.
            bool andBit = a[y * stride + i / 8] & (0x80 >> (i % 8));
            bool xorBit = x[y * stride + i / 8] & (0x80 >> (i % 8));
            // AND 1 keeps the screen (transparent, or inverted with XOR 1 shown black).
            uint32_t v = andBit ? (xorBit ? 0xFF000000u : 0u) : (xorBit ? 0xFFFFFFFFu : 0xFF000000u);
            px[static_cast<size_t>(y) * Width + i] = v;
        }
    return CreateCursorFromPixels(HotX, HotY, Width, Height, px.data());
}

BOOL DestroyCursor(HCURSOR Cursor) {
    auto& c = Cur();
    uintptr_t id = reinterpret_cast<uintptr_t>(Cursor);
    // GetCursor must not go on answering a destroyed handle.
    if (c.Current == Cursor) c.Current = nullptr;
    return c.Custom.erase(id) ? TRUE : FALSE;
}

void RegisterCursorResource(std::u16string_view Name, HCURSOR Cursor) {
    auto& c = Cur();
    TCursorInfo info;
    if (!GetCursorInfo(Cursor, info)) return;
    // Keep a private copy so the caller may destroy its own.
    HCURSOR copy = info.Pixels ? CreateCursorFromPixels(info.HotX, info.HotY, info.Width, info.Height,
                                                        info.Pixels, info.Shape)
                               : nullptr;
    // A system shape has no pixels, and CreateCursorFromPixels refuses an empty size. So a 1 x 1
    // cursor is made and then emptied, which leaves an entry that carries just the shape.
    if (!copy) {
        uint32_t px = 0;
        copy = CreateCursorFromPixels(0, 0, 1, 1, &px, info.Shape);
        c.Custom[reinterpret_cast<uintptr_t>(copy)]->Width = 0;
        c.Custom[reinterpret_cast<uintptr_t>(copy)]->Pixels.clear();
    }
    WideString key = UpperCase(Name);
    // A name registered again drops its former copy; cursors loaded from it earlier are clones and
    // stay valid.
    if (auto it = c.Resources.find(key); it != c.Resources.end()) c.Custom.erase(it->second);
    c.Resources[key] = reinterpret_cast<uintptr_t>(copy);
}

bool GetCursorInfo(HCURSOR Cursor, TCursorInfo& Info) {
    uintptr_t id = reinterpret_cast<uintptr_t>(Cursor);
    if (id > kSystemBase && id <= kSystemBase + 0xFFFF) {
        if (!IsSystemShape(static_cast<WORD>(id - kSystemBase))) return false;
        Info = TCursorInfo{};
        Info.Shape = static_cast<WORD>(id - kSystemBase);
        return true;
    }
    auto it = Cur().Custom.find(id);
    if (it == Cur().Custom.end()) return false;
    const TCursor& c = *it->second;
    Info.Shape = c.Shape;
    Info.HotX = c.HotX;
    Info.HotY = c.HotY;
    Info.Width = c.Pixels.empty() ? 0 : c.Width;
    Info.Height = c.Pixels.empty() ? 0 : c.Height;
    // The pointer leads into the stored cursor, so it is good only until that cursor is destroyed.
    Info.Pixels = c.Pixels.empty() ? nullptr : c.Pixels.data();
    return true;
}

HCURSOR SetCursor(HCURSOR Cursor) {
    auto& c = Cur();
    HCURSOR old = c.Current;
    // Setting the same cursor again, as happens on repeated mouse moves, does not reach the
    // display.
    if (Cursor == old) return old;
    c.Current = Cursor;
    GetDisplay().SetCursorShape(Cursor);
    return old;
}

HCURSOR GetCursor() { return Cur().Current; }

int ShowCursor(BOOL Show) { return Show ? ++Cur().ShowCount : --Cur().ShowCount; }

}  // namespace tarvex
