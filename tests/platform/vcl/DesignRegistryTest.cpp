// The design registry: classes found by name (and made again by form streams), palette
// pages, component editors and property editors over published properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ComponentStreams.h"
#include "platform/vcl/DesignRegistry.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

using namespace tarvex;

namespace {

// A control with one binary property, as a grid keeps its cells in a form.
class TSheetProbe : public TCustomControl {
public:
    explicit TSheetProbe(TComponent* AOwner) : TCustomControl(AOwner) {}
    std::string Data;
    int Width = 0;
    // Set once the inherited Loaded has returned, so the stream tests can tell a component whose
    // loading was finished from one the reader gave up on.
    bool LoadedCalled = false;
    void DefineProperties(TFiler* Filer) override {
        // The last argument says whether there is anything to write, so a probe with empty Data
        // declares the property without content.
        Filer->DefineBinaryProperty(
            "Data",
            [this](TStream* S) {
                // The string is sized first because ReadBuffer copies straight into its storage;
                // "cells" makes it 5 bytes long. Taking the whole size of S relies on S holding
                // this property's bytes alone and standing at its start.
                Data.assign(size_t(S->GetSize()), '\0');
                S->ReadBuffer(Data.data(), Integer(Data.size()));
            },
            [this](TStream* S) { S->WriteBuffer(Data.data(), Integer(Data.size())); }, !Data.empty());
    }

protected:
    void Loaded() override {
        TCustomControl::Loaded();
        LoadedCalled = true;
    }
};

// Adds nothing to its base, so a lookup that answers differently for the two classes can only have
// gone by class. Being a TSheetProbe, it also suits the Width accessors registered for the base.
class TWideSheetProbe : public TSheetProbe {
public:
    using TSheetProbe::TSheetProbe;
};

// A component no one registers.
class TUnlistedProbe : public TComponent {
public:
    using TComponent::TComponent;
};

class TProbeEditor : public TComponentEditor {
public:
    using TComponentEditor::TComponentEditor;
    int GetVerbCount() override { return 1; }
    WideString GetVerb(int Index) override { return Index == 0 ? u"Probe" : WideString(); }
    void ExecuteVerb(int Index) override {
        // An index other than 0, or an editor without a designer, does nothing; otherwise the
        // verb's only effect is one Modified call.
        if (Index == 0 && GetDesigner()) GetDesigner()->Modified();
    }
};

class TWideProbeEditor : public TProbeEditor {
public:
    using TProbeEditor::TProbeEditor;
    // Only the text differs; the verb count and the execution are inherited, so "Wide" or "Probe"
    // shows which editor the registry picked.
    WideString GetVerb(int Index) override { return Index == 0 ? u"Wide" : WideString(); }
};

struct TCountingDesigner : IDesigner {
    int Count = 0;
    void Modified() override { ++Count; }
};

void RegisterProbes() {
    // The registry outlives a single test, and each test here calls this first, so the tests can
    // run alone or in any order while the registrations happen once per process.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterComponents(u"Probes", {ComponentClass<TSheetProbe>(), ComponentClass<TWideSheetProbe>()});
    // A second page for the same class: it stays listed on "Probes", but its own page becomes
    // "Other".
    RegisterComponents(u"Other", {ComponentClass<TWideSheetProbe>()});
    RegisterComponentEditor(ComponentClass<TSheetProbe>(), ComponentEditorClass<TProbeEditor>());
    RegisterComponentEditor(ComponentClass<TWideSheetProbe>(), ComponentEditorClass<TWideProbeEditor>());
    TPropertyInfo width;
    width.Name = "Width";
    width.Kind = tkInteger;
    // The cast is unchecked, so these accessors are valid only for TSheetProbe and its
    // descendants, the class the property is published for below.
    width.GetOrd = [](TObject* O) -> Int64 { return static_cast<TSheetProbe*>(O)->Width; };
    width.SetOrd = [](TObject* O, Int64 V) { static_cast<TSheetProbe*>(O)->Width = int(V); };
    RegisterPublishedProperty(ComponentClass<TSheetProbe>(), width);
    RegisterPropertyEditor(tkInteger, ComponentClass<TSheetProbe>(), "Width", PropertyEditorClass<TOrdinalProperty>());
}

// A form stream of a form holding a probe with Data and, when asked, a component of a
// class no one registers.
TMemoryStream FormStream(const std::string& Data, bool WithUnlisted) {
    TForm form(nullptr);
    form.SetName(u"Form1");
    auto* p = new TWideSheetProbe(&form);
    p->SetName(u"Sheet1");
    p->Data = Data;
    // Made between the two sheets, so a reader has to get past the unknown component and still
    // find Sheet2 after it.
    if (WithUnlisted) (new TUnlistedProbe(&form))->SetName(u"Thing1");
    auto* q = new TSheetProbe(&form);
    q->SetName(u"Sheet2");
    q->Data = "second";
    TMemoryStream s;
    TWriter(&s).WriteRootComponent(&form);
    // Writing leaves the position at the end; without this a reader given the stream would find
    // nothing to read.
    s.SetPosition(0);
    return s;
}

}  // namespace

TEST(ClassRegistry, ClassesAreFoundByNameIgnoringCaseAndKeepTheirFirstRegistration) {
    RegisterProbes();
    ASSERT_NE(GetClass(u"TSheetProbe"), nullptr);
    EXPECT_EQ(GetClass(u"tsheetprobe"), GetClass(u"TSheetProbe"));
    EXPECT_EQ(GetClass(u"TUnlistedProbe"), nullptr);
    const TComponentClass* before = GetClass(u"TSheetProbe");
    RegisterClass(ComponentClass<TSheetProbe>());
    // Compares pointers, not names: a repeated registration must leave in place the entry that
    // callers already hold.
    EXPECT_EQ(GetClass(u"TSheetProbe"), before);
    TForm owner(nullptr);
    TComponent* made = before->Create(&owner);
    EXPECT_EQ(ClassNameOf(made), u"TSheetProbe");
    EXPECT_EQ(made->GetOwner(), &owner);
}

TEST(DesignRegistry, PalettePagesListTheirClassesAndADerivedClassFindsItsOwnPage) {
    RegisterProbes();
    const std::vector<WideString> pages = PalettePages();
    // A lower bound, since other code in the same process may add pages of its own.
    ASSERT_GE(pages.size(), 2u);
    const std::vector<const TComponentClass*> probes = PaletteClasses(u"Probes");
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->Name, u"TSheetProbe");
    EXPECT_EQ(probes[1]->Name, u"TWideSheetProbe");
    TForm owner(nullptr);
    struct TCase {
        TComponent* Component;
        const char16_t* Page;
    } cases[] = {
        {new TSheetProbe(&owner), u"Probes"},
        {new TWideSheetProbe(&owner), u"Other"},   // registered last on "Other"
        {new TUnlistedProbe(&owner), u""},
        {nullptr, u""},
    };
    for (const TCase& c : cases) EXPECT_EQ(PalettePageOf(c.Component), WideString(c.Page)) << WideToUtf8(ClassNameOf(c.Component));
}

TEST(DesignRegistry, ComponentEditorsAreFoundByClassAndOtherVerbIndexesAreEmpty) {
    RegisterProbes();
    TForm owner(nullptr);
    TCountingDesigner designer;
    struct TCase {
        TComponent* Component;
        int Verbs;
        const char16_t* Verb0;
    } cases[] = {
        {new TSheetProbe(&owner), 1, u"Probe"},
        {new TWideSheetProbe(&owner), 1, u"Wide"},
        {new TUnlistedProbe(&owner), 0, u""},
    };
    for (const TCase& c : cases) {
        // Even the unregistered class must get an editor, one with no verbs, as the result is used
        // without a null check.
        auto editor = GetComponentEditor(c.Component, &designer);
        EXPECT_EQ(editor->GetComponent(), c.Component);
        EXPECT_EQ(editor->GetVerbCount(), c.Verbs);
        EXPECT_EQ(editor->GetVerb(0), WideString(c.Verb0));
        EXPECT_EQ(editor->GetVerb(5), WideString());
        EXPECT_EQ(editor->GetVerb(-1), WideString());
    }
    // The loop above ran no verb, so the count of 1 comes from this call alone.
    GetComponentEditor(cases[0].Component, &designer)->ExecuteVerb(0);
    EXPECT_EQ(designer.Count, 1);
}

TEST(DesignRegistry, PropertyEditorsReadAndWriteThePublishedPropertyAndTellTheHost) {
    RegisterProbes();
    TForm owner(nullptr);
    auto* probe = new TWideSheetProbe(&owner);
    probe->Width = 42;
    TCountingDesigner designer;
    // Differs from the registration twice: the name is in lower case and the component is of a
    // derived class. Both must still lead to the Width entry of TSheetProbe.
    auto editor = GetPropertyEditor(probe, "width", &designer);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetValue(), u"42");
    EXPECT_TRUE(editor->GetAttributes().Contains(paMultiSelect));
    // Goes through the SetOrd accessor into the field and then notifies the designer once; reading
    // the value before it must not have counted.
    editor->SetOrdValue(7);
    EXPECT_EQ(probe->Width, 7);
    EXPECT_EQ(designer.Count, 1);
    // No editor for a property not published or of a component without it.
    EXPECT_EQ(GetPropertyEditor(probe, "Height", &designer), nullptr);
    EXPECT_EQ(GetPropertyEditor(new TUnlistedProbe(&owner), "Width", &designer), nullptr);
}

TEST(FormStreamClasses, ComponentsTheFormLacksAreMadeByTheirClassWithTheirProperties) {
    RegisterProbes();
    TMemoryStream s = FormStream("cells", true);
    TForm form(nullptr);
    TReader(&s).ReadRootComponent(&form);
    ASSERT_EQ(form.GetComponentCount(), 2);   // the unregistered class is passed over
    auto* a = dynamic_cast<TWideSheetProbe*>(form.FindComponent(u"Sheet1"));
    auto* b = dynamic_cast<TSheetProbe*>(form.FindComponent(u"Sheet2"));
    ASSERT_TRUE(a && b);
    // The cast above would also accept a TWideSheetProbe, so the exact class is checked by name.
    EXPECT_EQ(ClassNameOf(b), u"TSheetProbe");
    EXPECT_EQ(a->Data, "cells");
    EXPECT_EQ(b->Data, "second");
    // FormStream sets no parent on its probes, so this one is given while the form is being made
    // again.
    EXPECT_EQ(a->GetParent(), &form);
    EXPECT_TRUE(a->LoadedCalled && b->LoadedCalled);
    EXPECT_FALSE(a->GetComponentState().Contains(csLoading));
}

TEST(FormStreamClasses, ADamagedStreamLeavesNoComponentItMade) {
    RegisterProbes();
    TMemoryStream whole = FormStream("abc", false);
    const auto* bytes = static_cast<const uint8_t*>(whole.GetMemory());
    // Tries each proper prefix, from the empty stream up to one byte short of the whole; the
    // complete stream is left out because it would load without an error.
    for (Int64 cut = 0; cut < whole.GetSize(); ++cut) {
        TMemoryStream part;
        part.WriteBuffer(bytes, Integer(cut));
        part.SetPosition(0);
        TForm form(nullptr);
        // Bears the name of the second sheet in the stream, so it stands for a component the form
        // already had. Sheet1 is not on the form and has to be made by the reader, so a count of 1
        // after the failure means it was removed again while this one stayed.
        auto* kept = new TSheetProbe(&form);
        kept->SetName(u"Sheet2");
        EXPECT_THROW(TReader(&part).ReadRootComponent(&form), EReadError) << cut;
        EXPECT_EQ(form.GetComponentCount(), 1) << cut;
        // Holds for late cuts too, where reading may already have reached the existing component:
        // it must be neither reported as loaded nor left in the loading state.
        EXPECT_FALSE(kept->LoadedCalled || kept->GetComponentState().Contains(csLoading)) << cut;
    }
}
