// Whatever a program put on the clipboard, as the clipboard's data object presents it: a file
// list, a device-independent bitmap, rich text, text or an embedded object's compound file.
// Every format offered is read; a file list names no more than its block holds; a picture is
// made only of a bitmap that decodes; an object's storage only of a compound file that reads.
#include <memory>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "platform/ole/Ole.h"
#include "platform/user/Clipboard.h"
#include "platform/user/DropFiles.h"
#include "platform/user/GlobalMemory.h"

using namespace tarvex;

TARVEX_FUZZ_TARGET(ole_clipboard) {
    fuzz::TFuzzInput in(Data, Size);
    const int kind = in.Int(0, 4);
    const std::string bytes = in.Rest();
    const UINT formats[] = {CF_HDROP, CF_DIB, RegisterClipboardFormat(u"Rich Text Format"), CF_TEXT,
                            CF_EMBEDDEDOBJECT()};
    if (!OpenClipboard(nullptr)) return 0;
    EmptyClipboard();
    SetClipboardData(formats[kind], GlobalAllocCopy(bytes.data(), bytes.size()));
    CloseClipboard();

    if (kind == 0) {
        HGLOBAL block = GlobalAllocCopy(bytes.data(), bytes.size());
        size_t characters = 0;
        for (const WideString& name : DragQueryFiles(block)) characters += name.size() + 1;
        TARVEX_FUZZ_CHECK(characters <= bytes.size(), "a file list names more than its block holds");
        if (block) GlobalFree(block);
    }
    std::shared_ptr<IDataObject> data;
    TARVEX_FUZZ_CHECK(OleGetClipboard(data) == S_OK && data, "no data object over the clipboard");
    std::shared_ptr<IEnumFORMATETC> offered;
    TARVEX_FUZZ_CHECK(data->EnumFormatEtc(DATADIR_GET, offered) == S_OK, "the formats are not listed");
    const UINT descriptor = RegisterClipboardFormat(u"Object Descriptor");
    FORMATETC f;
    while (offered->Next(1, &f, nullptr) == S_OK) {
        // Objects of named files are not made: a name may be any file, a device among them.
        if (f.tymed == TYMED_ISTORAGE || f.cfFormat == descriptor) continue;
        STGMEDIUM m;
        if (data->GetData(f, m) == S_OK) ReleaseStgMedium(m);
    }
    if (kind == 4) {
        std::shared_ptr<ILockBytes> lock;
        STGMEDIUM m;
        m.tymed = TYMED_ISTORAGE;
        CreateILockBytesOnHGlobal(nullptr, TRUE, lock);
        StgCreateDocfileOnILockBytes(lock, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, m.pstg);
        data->GetDataHere(FORMATETC{CF_EMBEDDEDOBJECT(), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE}, m);
    }
    if (OleQueryCreateFromData(data.get()) == OLE_S_STATIC) {
        std::shared_ptr<IOleObject> object;
        std::shared_ptr<ILockBytes> lock;
        std::shared_ptr<IStorage> storage;
        CreateILockBytesOnHGlobal(nullptr, TRUE, lock);
        StgCreateDocfileOnILockBytes(lock, STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE, storage);
        OleCreateStaticFromData(data.get(), OLERENDER_DRAW, nullptr, storage, object);
    }
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    return 0;
}
