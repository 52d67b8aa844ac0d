// The clipboard object over the clipboard: its nested opening when the clipboard refuses a handle.
#include <gtest/gtest.h>

#include "platform/gdi/Gdi.h"
#include "platform/rtl/Exceptions.h"
#include "platform/user/Clipboard.h"
#include "platform/vcl/Clipboard.h"

using namespace tarvex;

TEST(ClipboardObject, AHandleTheClipboardCannotTakeLeavesItsOpeningAsItWas) {
    TClipboard* clip = Clipboard();
    clip->Open();
    clip->SetAsHandle(CF_BITMAP, CreateBitmap(1, 1, 1, 32, nullptr));
    // The bitmap it replaces cannot be let go.
    SetClipboardObjectDeleter([](HANDLE) { throw Exception(u"the bitmap is in use"); });
    HBITMAP second = CreateBitmap(1, 1, 1, 32, nullptr);
    EXPECT_THROW(clip->SetAsHandle(CF_BITMAP, second), Exception);
    SetClipboardObjectDeleter([](HANDLE H) { DeleteObject(static_cast<HGDIOBJ>(H)); });
    DeleteObject(second);
    EXPECT_FALSE(OpenClipboard(nullptr));   // still open for the outer call
    clip->Close();
    EXPECT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
    clip->Clear();
}
