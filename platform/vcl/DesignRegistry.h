// What a form designer needs of a package: the components it puts on its palette pages,
// the component editors that add commands (verbs) to a component's context menu, and the
// property editors that show and take a property's value. A design host asks the registry
// for them; the editors reach the edited property through the published properties
// registered here, and tell the host of a change through its IDesigner.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "ClassRegistry.h"

namespace tarvex {

// The host's view of the form being designed.
class IDesigner {
public:
    virtual ~IDesigner() = default;
    // The form changed: the host offers to save it.
    virtual void Modified() = 0;
};

// --- Components on palette pages ---------------------------------------------------------
// The classes are registered for reading by name too.
void RegisterComponents(const WideString& Page, std::initializer_list<TComponentClass> Classes);
// The palette page of the component's class, or of the last class registered that it
// derives from; empty when it is on no page.
WideString PalettePageOf(const TObject* Component);
// The pages in the order of their first registration.
std::vector<WideString> PalettePages();
// The classes of a page in their order.
std::vector<const TComponentClass*> PaletteClasses(const WideString& Page);

// --- Component editors -------------------------------------------------------------------
class TComponentEditor : public TObject {
public:
    TComponentEditor(TComponent* AComponent, IDesigner* ADesigner) : FComponent(AComponent), FDesigner(ADesigner) {}
    virtual void ExecuteVerb(int /*Index*/) {}
    // The command's text; empty for an index that names no command.
    virtual WideString GetVerb(int /*Index*/) { return WideString(); }
    virtual int GetVerbCount() { return 0; }
    TComponent* GetComponent() const { return FComponent; }
    IDesigner* GetDesigner() const { return FDesigner; }

private:
    TComponent* FComponent;
    IDesigner* FDesigner;
};

using TComponentEditorFactory = std::function<std::unique_ptr<TComponentEditor>(TComponent*, IDesigner*)>;

template <class T>
TComponentEditorFactory ComponentEditorClass() {
    return [](TComponent* C, IDesigner* D) -> std::unique_ptr<TComponentEditor> { return std::make_unique<T>(C, D); };
}

// A later registration for the same class takes its place.
void RegisterComponentEditor(const TComponentClass& ComponentClass, const TComponentEditorFactory& Editor);
// The editor registered last for a class the component belongs to; the plain editor (no
// verbs) when there is none.
std::unique_ptr<TComponentEditor> GetComponentEditor(TComponent* Component, IDesigner* Designer);

// --- Published properties ----------------------------------------------------------------
enum TTypeKind : uint8_t { tkInteger, tkString };

// A property a designer may edit: its name, its kind and how it is read and written on an
// object of the class it was registered for.
struct TPropertyInfo {
    AnsiString Name;
    TTypeKind Kind = tkInteger;
    std::function<Int64(TObject*)> GetOrd;
    std::function<void(TObject*, Int64)> SetOrd;
    std::function<WideString(TObject*)> GetStr;
    std::function<void(TObject*, const WideString&)> SetStr;
};

void RegisterPublishedProperty(const TComponentClass& ComponentClass, const TPropertyInfo& Info);
// The property Name (ignoring ASCII case) of the component's class or one it derives from.
const TPropertyInfo* GetPropInfo(const TObject* Component, const AnsiString& Name);

// --- Property editors --------------------------------------------------------------------
enum TPropertyAttribute : uint8_t {
    paValueList, paSubProperties, paDialog, paMultiSelect, paAutoUpdate, paSortList, paReadOnly, paRevertable
};
using TPropertyAttributes = TSet<TPropertyAttribute, uint16_t>;
using TGetStrProc = std::function<void(const WideString& Value)>;

class TPropertyEditor : public TObject {
public:
    TPropertyEditor(IDesigner* ADesigner, int /*APropCount*/) : FDesigner(ADesigner) {}
    virtual TPropertyAttributes GetAttributes() { return TPropertyAttributes{paRevertable}; }
    virtual WideString GetValue() { return WideString(); }
    // Calls Proc with each value of a value list.
    virtual void GetValues(const TGetStrProc& /*Proc*/) {}
    virtual void SetValue(const WideString& /*Value*/) {}
    // The dialog of a paDialog property.
    virtual void Edit() {}

    // The host names the object and property edited.
    void SetPropEntry(TObject* Instance, const TPropertyInfo* Info) {
        FInstance = Instance;
        FPropInfo = Info;
    }
    TObject* GetInstance() const { return FInstance; }
    IDesigner* GetDesigner() const { return FDesigner; }
    Int64 GetOrdValue() const;
    // Writes the value and tells the host that the form changed.
    void SetOrdValue(Int64 Value);
    WideString GetStrValue() const;
    void SetStrValue(const WideString& Value);

private:
    void Modified();
    IDesigner* FDesigner;
    TObject* FInstance = nullptr;
    const TPropertyInfo* FPropInfo = nullptr;
};

// An integer property shown as its number.
class TOrdinalProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    TPropertyAttributes GetAttributes() override { return TPropertyAttributes{paMultiSelect, paRevertable}; }
    WideString GetValue() override;
};

using TPropertyEditorFactory = std::function<std::unique_ptr<TPropertyEditor>(IDesigner*, int)>;

template <class T>
TPropertyEditorFactory PropertyEditorClass() {
    return [](IDesigner* D, int Count) -> std::unique_ptr<TPropertyEditor> { return std::make_unique<T>(D, Count); };
}

// The editor for properties of kind Kind named PropertyName of ComponentClass (and the
// classes derived from it); a later registration takes the place of an earlier one.
void RegisterPropertyEditor(TTypeKind Kind, const TComponentClass& ComponentClass, const AnsiString& PropertyName,
                            const TPropertyEditorFactory& Editor);
// The editor for the component's published property Name, set to edit it; nil when the
// property is not published or no editor was registered for it.
std::unique_ptr<TPropertyEditor> GetPropertyEditor(TComponent* Component, const AnsiString& Name,
                                                   IDesigner* Designer);

}  // namespace tarvex
