// The design host of tarvex-designer: a form read from a form stream, whose components are
// made by their registered classes; it lists them by palette page, runs their component
// editors' verbs and their property editors, and writes the stream back when an editor
// said the form changed and the user agrees.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/DesignRegistry.h"
#include "platform/vcl/Forms.h"

namespace tarvex {

class TDesignHost : public IDesigner {
public:
    // Reads the form stream FileName; EFOpenError when it cannot be opened, EReadError when
    // it is no form stream or a damaged one.
    explicit TDesignHost(const WideString& FileName);
    ~TDesignHost() override;
    TDesignHost(const TDesignHost&) = delete;
    TDesignHost& operator=(const TDesignHost&) = delete;

    void Modified() override { FModified = true; }
    bool GetModified() const { return FModified; }
    TForm* GetForm() const { return FForm.get(); }

    // One line per palette page ("Tarvex:"), then one per component of that page in the
    // form's order ("  RyxGrid1: TRyxGrid"), with its verbs and edited properties below it;
    // components of classes on no page come last under "(no page):".
    std::vector<std::string> Describe() const;
    // The verb of the named component, by its index or its text; false when there is no
    // such component or verb.
    bool RunVerb(const WideString& ComponentName, const WideString& Verb);
    // The property editor of the named component's property; nil when there is none.
    std::unique_ptr<TPropertyEditor> PropertyEditor(const WideString& ComponentName, const AnsiString& Property);
    // When the form changed: asks whether to save (SSaveWarning) and writes the stream on
    // Yes. True when nothing needed saving or it was saved.
    bool OfferToSave();
    // Writes the form stream, through a temporary file so a failed save keeps the old one.
    void Save();

private:
    WideString FFileName;
    std::unique_ptr<TForm> FForm;
    bool FModified = false;
};

}  // namespace tarvex
