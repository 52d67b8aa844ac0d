// OLE object streams from any bytes, read by a container on a form: the read either loads an
// object or fails with the stream's, the OLE layer's or the format's error and leaves the
// container empty, never allocating more than the data; a loaded object, saved and read
// again, saves the same bytes, and draws. The same bytes are also read as rich text's object
// data (an OLE 1 object around a compound file) and as such a compound file itself.
#include <memory>
#include <string>
#include <vector>

#include "embedded/OleContainer.h"
#include "fuzz/FuzzTarget.h"
#include "platform/ole/Ole.h"
#include "platform/ole/OleStreams.h"
#include "platform/backend/Headless.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

std::string Save(TCustomOleContainer* Ole) {
    TMemoryStream s;
    Ole->SaveToStream(&s);
    return std::string(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize()));
}

// Rich text's path: OLE 1 data read with every length checked, its native part loaded as an
// object's compound file, which either loads or fails with an error code.
void LoadAsRichTextData(const std::string& Bytes) {
    const std::vector<uint8_t> data(Bytes.begin(), Bytes.end());
    AnsiString className;
    std::vector<uint8_t> native;
    if (ReadOle1Object(data, className, native))
        TARVEX_FUZZ_CHECK(native.size() <= data.size(), "native data larger than the object data");
    // The bytes as the native part of an object written by us: read back whole, then loaded.
    const std::vector<uint8_t> wrapped = MakeOle1Object("Tarvex.Picture", data);
    TARVEX_FUZZ_CHECK(ReadOle1Object(wrapped, className, native) && native == data,
                      "an object's data did not read back");
    std::shared_ptr<IStorage> storage;
    std::shared_ptr<IOleObject> object;
    OleLoadFromBytes(native, nullptr, storage, object);
}

bool Load(TCustomOleContainer* Ole, const std::string& Bytes) {
    TMemoryStream s;
    s.WriteBuffer(Bytes.data(), Integer(Bytes.size()));
    s.SetPosition(0);
    try {
        Ole->LoadFromStream(&s);
        return true;
    } catch (const EOleError&) {
    } catch (const EReadError&) {
    }
    TARVEX_FUZZ_CHECK(Ole->GetState() == osEmpty, "a failed read left an object behind");
    return false;
}

}  // namespace

TARVEX_FUZZ_TARGET(ole_stream) {
    const std::string bytes(reinterpret_cast<const char*>(Data), Size);
    LoadAsRichTextData(bytes);
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 300, 200);
    auto* ole = new TCustomOleContainer(form.get());
    ole->SetParent(form.get());
    ole->SetBounds(0, 0, 160, 120);
    form->Show();
    if (Load(ole, bytes)) {
        ole->Repaint();
        const std::string once = Save(ole);
        TARVEX_FUZZ_CHECK(Load(ole, once), "a saved object did not read back");
        TARVEX_FUZZ_CHECK(Save(ole) == once, "an object changed between two saves");
    }
    form.reset();
    headless::Pump();
    return 0;
}
