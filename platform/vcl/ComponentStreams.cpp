#include "ComponentStreams.h"

#include <cstring>
#include <memory>
#include <string>

#include "../rtl/Exceptions.h"
#include "../rtl/RtlConsts.h"
#include "../rtl/Strings.h"
#include "ClassRegistry.h"
#include "Controls.h"

namespace tarvex {

namespace {

// The stream's first bytes, then per component: its name, its class name, its properties
// (name, byte count, bytes), an empty name ending them. After the root, the count of the
// components that follow it. Streams of the first signature carry no class names.
constexpr char Signature[4] = {'T', 'X', 'F', '1'};
constexpr char SignatureWithoutClasses[4] = {'T', 'X', 'F', '0'};

void WriteInt(TStream* S, Integer V) {
    const uint32_t u = static_cast<uint32_t>(V);
    const Byte b[4] = {Byte(u), Byte(u >> 8), Byte(u >> 16), Byte(u >> 24)};
    S->WriteBuffer(b, 4);
}

void WriteBytes(TStream* S, const std::string& Bytes) {
    WriteInt(S, static_cast<Integer>(Bytes.size()));
    S->WriteBuffer(Bytes.data(), static_cast<Integer>(Bytes.size()));
}

[[noreturn]] void Malformed() { throw EReadError(SInvalidStreamFormat()); }

Int64 Left(TStream* S) { return S->GetSize() - S->GetPosition(); }

Integer ReadInt(TStream* S) {
    Byte b[4];
    if (S->Read(b, 4) != 4) Malformed();
    return static_cast<Integer>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

// A count that the bytes left can hold.
Integer ReadCount(TStream* S) {
    const Integer n = ReadInt(S);
    if (n < 0 || n > Left(S)) Malformed();
    return n;
}

std::string ReadBytes(TStream* S) {
    std::string r(static_cast<size_t>(ReadCount(S)), '\0');
    S->ReadBuffer(r.data(), static_cast<Integer>(r.size()));
    return r;
}

std::vector<TComponent*> NamedComponents(TComponent* Root) {
    std::vector<TComponent*> r;
    for (int i = 0; i < Root->GetComponentCount(); ++i)
        if (!Root->GetComponent(i)->GetName().empty()) r.push_back(Root->GetComponent(i));
    return r;
}

// Ends the reading of every component, without Loaded when the reading was given up.
class TLoadingGuard {
public:
    explicit TLoadingGuard(TComponent* Root) : FRoot(Root) { FRoot->BeginLoading(); }
    ~TLoadingGuard() {
        if (FRoot) FRoot->EndLoading(false);
    }
    TLoadingGuard(const TLoadingGuard&) = delete;
    TLoadingGuard& operator=(const TLoadingGuard&) = delete;
    void Complete() {
        TComponent* root = FRoot;
        FRoot = nullptr;
        root->EndLoading(true);
    }

private:
    TComponent* FRoot;
};

// The components a reading made by their class: freed again when the reading is given up.
class TCreatedComponents {
public:
    TCreatedComponents() = default;
    ~TCreatedComponents() {
        for (auto it = FList.rbegin(); it != FList.rend(); ++it) delete *it;
    }
    TCreatedComponents(const TCreatedComponents&) = delete;
    TCreatedComponents& operator=(const TCreatedComponents&) = delete;
    void Add(TComponent* C) { FList.push_back(C); }
    void Keep() { FList.clear(); }

private:
    std::vector<TComponent*> FList;
};

// A component of a registered class, named, owned by Root and shown on it when both are
// controls; it joins the reading under way. Nil for a class nobody registered.
TComponent* CreateByClass(TComponent* Root, const WideString& Name, const WideString& ClassName) {
    const TComponentClass* cls = Name.empty() ? nullptr : GetClass(ClassName);
    if (!cls) return nullptr;
    std::unique_ptr<TComponent> c(cls->Create(Root));
    c->SetName(Name);
    auto* control = dynamic_cast<TControl*>(c.get());
    auto* parent = dynamic_cast<TWinControl*>(Root);
    if (control && parent) control->SetParent(parent);
    c->BeginLoading();
    return c.release();
}

}  // namespace

// --- TWriter ------------------------------------------------------------------------

void TWriter::WriteRootComponent(TComponent* Root) {
    FStream->WriteBuffer(Signature, 4);
    WriteComponent(Root);
    const std::vector<TComponent*> children = NamedComponents(Root);
    WriteInt(FStream, static_cast<Integer>(children.size()));
    for (TComponent* c : children) WriteComponent(c);
}

void TWriter::WriteComponent(TComponent* Component) {
    WriteBytes(FStream, WideToUtf8(Component->GetName()));
    WriteBytes(FStream, WideToUtf8(ClassNameOf(Component)));
    Component->DefineProperties(this);
    WriteInt(FStream, 0);
}

void TWriter::DefineBinaryProperty(const AnsiString& Name, const TStreamProc&, const TStreamProc& WriteData,
                                   bool HasData) {
    if (!HasData || !WriteData || Name.empty()) return;
    TMemoryStream data;
    WriteData(&data);
    WriteBytes(FStream, Name);
    WriteInt(FStream, static_cast<Integer>(data.GetSize()));
    data.SaveToStream(FStream);
}

// --- TReader ------------------------------------------------------------------------

void TReader::ReadRootComponent(TComponent* Root) {
    char sig[4];
    if (FStream->Read(sig, 4) != 4) Malformed();
    const bool classes = std::memcmp(sig, Signature, 4) == 0;
    if (!classes && std::memcmp(sig, SignatureWithoutClasses, 4) != 0) Malformed();
    TLoadingGuard loading(Root);
    TCreatedComponents created;
    ReadBytes(FStream);   // the root's own name and class: the root is Root whatever it was
    if (classes) ReadBytes(FStream);
    ReadProperties(Root);
    const Integer count = ReadInt(FStream);
    // Each component takes at least its counts.
    if (count < 0 || count > Left(FStream) / (classes ? 12 : 8)) Malformed();
    for (Integer i = 0; i < count; ++i) {
        const WideString name = Utf8ToWide(ReadBytes(FStream));
        const WideString className = classes ? Utf8ToWide(ReadBytes(FStream)) : WideString();
        TComponent* c = Root->FindComponent(name);
        if (!c && classes) {
            c = CreateByClass(Root, name, className);
            if (c) created.Add(c);
        }
        ReadProperties(c);
    }
    created.Keep();
    loading.Complete();
}

// The properties of a component; a nil component passes over them.
void TReader::ReadProperties(TComponent* Component) {
    for (;;) {
        const std::string name = ReadBytes(FStream);
        if (name.empty()) return;
        TMemoryStream data;
        const Integer n = ReadCount(FStream);
        data.SetSize(n);
        if (n > 0) FStream->ReadBuffer(data.GetMemory(), n);
        if (!Component) continue;
        FPropName = name;
        FPropData = &data;
        FPropRead = false;
        Component->DefineProperties(this);
        FPropData = nullptr;
        FPropName.clear();
    }
}

void TReader::DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc&,
                                   bool) {
    if (!FPropData || FPropRead || Name != FPropName || !ReadData) return;
    FPropRead = true;
    FPropData->SetPosition(0);
    ReadData(FPropData);
}

}  // namespace tarvex
