/*
 * Loads a form stream into a TForm the host owns and works on its components through the editors
 * registered for them. RunVerb and PropertyEditor pass the host itself as the designer, so an
 * editor can report a change through Modified. That sets FModified, which OfferToSave checks
 * before it asks, and Save clears it after writing the form back to FFileName.
 */
#include "apps/tarvex-designer/DesignHost.h"

#include "cells/RyxConsts.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/ComponentStreams.h"

namespace tarvex {

namespace {

// The properties a component's editors are asked about when it is described.
const char* const EditedProperties[] = {"PageSize", "About"};

std::string Utf8(const WideString& S) { return WideToUtf8(S); }

}  // namespace

TDesignHost::TDesignHost(const WideString& FileName) : FFileName(FileName), FForm(std::make_unique<TForm>(nullptr)) {
    // The stream is local, so the file is closed again before a later Save replaces it.
    TFileStream f(FileName, fmOpenRead | fmShareDenyNone);
    TReader(&f).ReadRootComponent(FForm.get());
}

TDesignHost::~TDesignHost() = default;

std::vector<std::string> TDesignHost::Describe() const {
    std::vector<WideString> pages = PalettePages();
    // The empty name goes last, so the loop below gathers the components without a page after all
    // the named pages.
    pages.push_back(WideString());
    std::vector<std::string> lines;
    for (const WideString& page : pages) {
        bool header = false;
        for (int i = 0; i < FForm->GetComponentCount(); ++i) {
            TComponent* c = FForm->GetComponent(i);
            if (PalettePageOf(c) != page) continue;
            if (!header) lines.push_back(page.empty() ? "(no page):" : Utf8(page) + ":");
            header = true;
            lines.push_back("  " + Utf8(c->GetName()) + ": " + Utf8(ClassNameOf(c)));
            // Listing passes no designer, unlike RunVerb, so these editors have no host to notify.
            std::unique_ptr<TComponentEditor> editor = GetComponentEditor(c, nullptr);
            for (int v = 0; v < editor->GetVerbCount(); ++v)
                lines.push_back("    verb " + std::to_string(v) + ": " + Utf8(editor->GetVerb(v)));
            for (const char* name : EditedProperties)
                if (std::unique_ptr<TPropertyEditor> p = GetPropertyEditor(c, name, nullptr))
                    lines.push_back("    " + std::string(name) + " = " + Utf8(p->GetValue()));
        }
    }
    return lines;
}

bool TDesignHost::RunVerb(const WideString& ComponentName, const WideString& Verb) {
    TComponent* c = FForm->FindComponent(ComponentName);
    if (!c) return false;
    std::unique_ptr<TComponentEditor> editor = GetComponentEditor(c, this);
    int index = -1;
    Integer n = 0;
    // A number is taken as the index and skips the text search: with two verbs, "1" runs the
    // second, while "2" fails the range check below. A negative number still goes through the
    // search as text.
    if (TryStrToInt(Verb, n)) index = n;
    for (int v = 0; v < editor->GetVerbCount() && index < 0; ++v)
        if (SameText(editor->GetVerb(v), Verb)) index = v;
    if (index < 0 || index >= editor->GetVerbCount()) return false;
    editor->ExecuteVerb(index);
    return true;
}

std::unique_ptr<TPropertyEditor> TDesignHost::PropertyEditor(const WideString& ComponentName,
                                                            const AnsiString& Property) {
    TComponent* c = FForm->FindComponent(ComponentName);
    return c ? GetPropertyEditor(c, Property, this) : nullptr;
}

bool TDesignHost::OfferToSave() {
    if (!FModified) return true;
    // Any answer but Yes returns false and leaves FModified set, so a later call asks again.
    if (MessageBox(nullptr, SSaveWarning(), SErrorCaption(), MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
    Save();
    return true;
}

void TDesignHost::Save() {
    TMemoryStream s;
    TWriter(&s).WriteRootComponent(FForm.get());
    // FModified is cleared only after this returns; an exception here leaves the form marked as
    // changed.
    WriteFileAtomic(FFileName, std::string_view(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize())));
    FModified = false;
}

}  // namespace tarvex
