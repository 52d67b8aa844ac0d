/*
 * Keeps process-wide lists of palette classes, component editors, published properties and
 * property editors, and answers a design host's lookups from them. Lookups for a given component
 * walk a list from its end, so the latest matching registration wins. A property editor is found
 * in two steps: the property's info first, then an editor that fits its kind, name and class. The
 * editor then reads and writes through that info's functions, and a write is reported to the
 * designer.
 */
#include "DesignRegistry.h"

#include <algorithm>

#include "../rtl/NumberText.h"
#include "../rtl/Strings.h"

namespace tarvex {

namespace {

struct TPaletteEntry {
    WideString Page;
    TComponentClass Class;
};

struct TEditorEntry {
    TComponentClass Class;
    TComponentEditorFactory Factory;
};

struct TPropertyEntry {
    TComponentClass Class;
    TPropertyInfo Info;
};

struct TPropertyEditorEntry {
    TTypeKind Kind;
    TComponentClass Class;
    AnsiString Name;
    TPropertyEditorFactory Factory;
};

struct TRegistry {
    std::vector<TPaletteEntry> Palette;
    std::vector<TEditorEntry> Editors;
    // Entries are never removed, so the infos handed out stay where they are.
    std::vector<std::unique_ptr<TPropertyEntry>> Properties;
    std::vector<TPropertyEditorEntry> PropertyEditors;
};

TRegistry& Registry() {
    // Built on the first call, so registrations made by static initialisers in other source files
    // find the lists ready, whatever order they run in.
    static TRegistry registry;
    return registry;
}

// The last entry of List whose class Object belongs to.
template <class E>
const E* LastMatch(const std::vector<E>& List, const TObject* Object) {
    // Order decides, not how close the class is: a base class registered after a derived one also
    // matches the derived one's objects and hides its entry. Register general classes first.
    for (auto it = List.rbegin(); it != List.rend(); ++it)
        if (it->Class.IsInstance(Object)) return &*it;
    return nullptr;
}

}  // namespace

// --- Palette ----------------------------------------------------------------------------

void RegisterComponents(const WideString& Page, std::initializer_list<TComponentClass> Classes) {
    for (const TComponentClass& c : Classes) {
        RegisterClass(c);
        auto& palette = Registry().Palette;
        // A repeat on the same page is dropped, with class names compared ignoring case. The same
        // class on two pages makes two entries, and PalettePageOf then reports the later one.
        const bool known = std::any_of(palette.begin(), palette.end(), [&](const TPaletteEntry& E) {
            return E.Page == Page && SameText(E.Class.Name, c.Name);
        });
        if (!known) palette.push_back({Page, c});
    }
}

WideString PalettePageOf(const TObject* Component) {
    const TPaletteEntry* e = Component ? LastMatch(Registry().Palette, Component) : nullptr;
    return e ? e->Page : WideString();
}

std::vector<WideString> PalettePages() {
    std::vector<WideString> pages;
    for (const TPaletteEntry& e : Registry().Palette)
        if (std::find(pages.begin(), pages.end(), e.Page) == pages.end()) pages.push_back(e.Page);
    return pages;
}

std::vector<const TComponentClass*> PaletteClasses(const WideString& Page) {
    // The pointers refer to entries inside the palette list, so they hold only until a
    // registration adds to it.
    std::vector<const TComponentClass*> r;
    for (const TPaletteEntry& e : Registry().Palette)
        if (e.Page == Page) r.push_back(&e.Class);
    return r;
}

// --- Component editors --------------------------------------------------------------------

void RegisterComponentEditor(const TComponentClass& ComponentClass, const TComponentEditorFactory& Editor) {
    Registry().Editors.push_back({ComponentClass, Editor});
}

std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* Component, IDesigner* Designer) {
    const TEditorEntry* e = Component ? LastMatch(Registry().Editors, Component) : nullptr;
    if (e) return e->Factory(Component, Designer);
    // Also reached for a nil component, so the host gets an editor without verbs instead of nil.
    return std::make_unique<TComponentEditor>(Component, Designer);
}

// --- Published properties -----------------------------------------------------------------

void RegisterPublishedProperty(const TComponentClass& ComponentClass, const TPropertyInfo& Info) {
    Registry().Properties.push_back(std::make_unique<TPropertyEntry>(TPropertyEntry{ComponentClass, Info}));
}

const TPropertyInfo* GetPropInfo(const TObject* Component, const AnsiString& Name) {
    if (!Component) return nullptr;
    const auto& list = Registry().Properties;
    // As with LastMatch, the latest entry wins, so a derived class can replace an inherited
    // property by registering the same name after its base class. The pointer returned stays valid
    // as the list grows, which lets an editor keep it.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (SameText((*it)->Info.Name, Name) && (*it)->Class.IsInstance(Component)) return &(*it)->Info;
    return nullptr;
}

// --- Property editors ---------------------------------------------------------------------

Int64 TPropertyEditor::GetOrdValue() const {
    return FPropInfo && FPropInfo->GetOrd ? FPropInfo->GetOrd(FInstance) : 0;
}

void TPropertyEditor::SetOrdValue(Int64 Value) {
    // Without a setter the call does nothing and the designer hears of no change. With one,
    // Modified follows even when the value equals the old one.
    if (!FPropInfo || !FPropInfo->SetOrd) return;
    FPropInfo->SetOrd(FInstance, Value);
    Modified();
}

WideString TPropertyEditor::GetStrValue() const {
    return FPropInfo && FPropInfo->GetStr ? FPropInfo->GetStr(FInstance) : WideString();
}

void TPropertyEditor::SetStrValue(const WideString& Value) {
    if (!FPropInfo || !FPropInfo->SetStr) return;
    FPropInfo->SetStr(FInstance, Value);
    Modified();
}

void TPropertyEditor::Modified() {
    if (FDesigner) FDesigner->Modified();
}

WideString TOrdinalProperty::GetValue() { return IntToStr(GetOrdValue()); }

void RegisterPropertyEditor(TTypeKind Kind, const TComponentClass& ComponentClass, const AnsiString& PropertyName,
                            const TPropertyEditorFactory& Editor) {
    Registry().PropertyEditors.push_back({Kind, ComponentClass, PropertyName, Editor});
}

std::unique_ptr<TPropertyEditor> GetPropertyEditor(TComponent* Component, const AnsiString& Name,
                                                   IDesigner* Designer) {
    const TPropertyInfo* info = GetPropInfo(Component, Name);
    if (!info) return nullptr;
    const auto& list = Registry().PropertyEditors;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        // The kind comes from the property info found above, so an editor registered for tkString
        // is passed over when the property is tkInteger, even if name and class match.
        if (it->Kind != info->Kind || !SameText(it->Name, Name) || !it->Class.IsInstance(Component)) continue;
        std::unique_ptr<TPropertyEditor> editor = it->Factory(Designer, 1);
        // The object and property are set only after the factory returns, so an editor's
        // constructor cannot read the value yet; GetOrdValue would give 0 there.
        editor->SetPropEntry(Component, info);
        return editor;
    }
    return nullptr;
}

}  // namespace tarvex
