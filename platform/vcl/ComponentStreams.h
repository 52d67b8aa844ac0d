// Components in a form stream: a form and the components it owns, each by name and class
// with the properties its DefineProperties declares. Only properties whose value is a block
// of bytes exist here; a stream written by TWriter is read back by TReader into a form made
// in code with the same component names, or into any form, whose missing components are
// made by their registered classes (ClassRegistry.h).
#pragma once

#include <functional>
#include <memory>

#include "../rtl/Streams.h"
#include "Component.h"

namespace tarvex {

using TStreamProc = std::function<void(TStream* Stream)>;

class TFiler : public TObject {
public:
    explicit TFiler(TStream* Stream) : FStream(Stream) {}
    // A property whose value is bytes: WriteData writes them (only when HasData);
    // ReadData is given a stream that holds exactly the bytes once written.
    virtual void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData,
                                      const TStreamProc& WriteData, bool HasData) = 0;

protected:
    TStream* FStream;
};

class TWriter : public TFiler {
public:
    using TFiler::TFiler;
    // Writes Root, then every named component Root owns, in their order.
    void WriteRootComponent(TComponent* Root);
    void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData) override;

private:
    void WriteComponent(TComponent* Component);
};

class TReader : public TFiler {
public:
    using TFiler::TFiler;
    // Reads what WriteRootComponent wrote into Root and the components it owns, matched by
    // name; a component Root does not have is made when its class is registered, else
    // passed over. Every property is read before any component's Loaded runs. A stream
    // that is not a form stream, or ends inside one, raises EReadError; the components made
    // for it are freed and the others leave their loading state without Loaded.
    void ReadRootComponent(TComponent* Root);
    void DefineBinaryProperty(const AnsiString& Name, const TStreamProc& ReadData, const TStreamProc& WriteData,
                              bool HasData) override;

private:
    void ReadProperties(TComponent* Component);
    AnsiString FPropName;           // the property being read
    TMemoryStream* FPropData = nullptr;
    bool FPropRead = false;
};

}  // namespace tarvex
