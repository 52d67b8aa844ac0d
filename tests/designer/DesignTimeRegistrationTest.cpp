// What a form designer gets of the library: the palette page, the grid's verbs, the
// PageSize editor over the printer's papers and the About editor.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "designer/AboutBox.h"
#include "designer/DesignTimeRegistration.h"
#include "designer/PrinterPapers.h"
#include "grid/RyxGrid.h"
#include "platform/backend/Headless.h"
#include "platform/gdi/Printers.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ComponentStreams.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Printers.h"
#include "print/RyxPrint.h"

using namespace tarvex;

namespace {

// Obtains component and property editors through the registration lookups, then drives them as an
// object inspector would: read the attributes and values, set a value, run a verb. This designer
// counts the Modified calls, which tells a real change from a refused one. The modal responder,
// the printer source, the printer object and the paper capabilities are shared by the whole
// process, so each helper or TearDown puts them back. Papers come from a fake driver that must be
// installed before the editor is asked for.
struct TCountingDesigner : IDesigner {
    int Count = 0;
    void Modified() override { ++Count; }
};

// Records the classes of the forms shown modally, and closes them.
struct TModalLog {
    std::vector<WideString> Shown;
    // The responder is a single global slot and keeps a pointer to this log, so only one log can
    // be active at a time and it must stay where it was built.
    TModalLog() {
        TCustomForm::ModalResponder() = [this](TCustomForm* F) {
            Shown.push_back(ClassNameOf(F));
            // Without a result the modal form would wait for a user.
            F->SetModalResult(mrOk);
        };
    }
    ~TModalLog() { TCustomForm::ModalResponder() = nullptr; }
};

// A driver whose papers are codes First, First + 1, ... named "P<code>"; Count may be 0 or
// below, or a lie the second time it is asked.
TPaperCapabilities Driver(int Count, int First = 1, int SecondCount = -2) {
    // The count of filling calls is shared, because the returned function may be copied and every
    // copy must see the same count.
    auto asked = std::make_shared<int>(0);
    return [=](const WCHAR*, const WCHAR*, uint16_t Cap, void* Out, const DEVMODEW*) -> int {
        // A null buffer only asks how many entries there are; it does not count as a filling call.
        if (!Out) return Count;
        // The first filling call answers Count and later ones SecondCount, with -2 meaning no
        // second count. With 5 and 3, the first list gets five entries and the next only three. A
        // count of 0 or -1 fills nothing and is returned as it is.
        const int n = ++*asked > 1 && SecondCount != -2 ? SecondCount : Count;
        for (int i = 0; i < n; ++i) {
            if (Cap == DC_PAPERS) static_cast<uint16_t*>(Out)[i] = uint16_t(First + i);
            if (Cap == DC_PAPERNAMES) {
                const WideString name = u"P" + IntToStr(First + i);
                // Names lie in fixed slots of 64 characters. The terminator is not copied, so a
                // name ends properly only in a buffer the caller has zeroed.
                std::memcpy(static_cast<WCHAR*>(Out) + 64 * i, name.c_str(), name.size() * sizeof(WCHAR));
            }
        }
        return n;
    };
}

class DesignTime : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs again for every test in the process, so the check for exactly two classes on the
        // page also needs repeated registration to add nothing.
        RegisterGridComponents();
        Form = std::make_unique<TForm>(nullptr);
        Grid = new TRyxGrid(Form.get());
        Grid->SetName(u"RyxGrid1");
        Grid->SetParent(Form.get());
        // Owned by the form but without a parent, unlike the grid, as it is not a visual control.
        // Form.reset() frees both, which leaves these raw pointers dangling until the next SetUp.
        Print = new TRyxPrint(Form.get());
        Print->SetName(u"RyxPrint1");
    }
    void TearDown() override {
        Form.reset();
        headless::Pump();
        SetPrinterSource(prBuiltIn);
        SetPrinterObject(nullptr);
    }
    // Gives null when no editor is found or it is of another class, so callers assert on the
    // result before using it.
    std::unique_ptr<TRyxPageSizeProperty> PageSizeEditor() {
        auto e = GetPropertyEditor(Print, "PageSize", &Designer);
        return std::unique_ptr<TRyxPageSizeProperty>(dynamic_cast<TRyxPageSizeProperty*>(e.release()));
    }
    std::vector<WideString> Values(TPropertyEditor* E) {
        std::vector<WideString> r;
        E->GetValues([&](const WideString& V) { r.push_back(V); });
        return r;
    }
    std::unique_ptr<TForm> Form;
    TRyxGrid* Grid = nullptr;
    TRyxPrint* Print = nullptr;
    TCountingDesigner Designer;
};

}  // namespace

TEST_F(DesignTime, BothComponentsAreOnThePageTarvexAndTheBevelIsKnownByName) {
    const std::vector<const TComponentClass*> page = PaletteClasses(u"Tarvex");
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0]->Name, u"TRyxGrid");
    EXPECT_EQ(page[1]->Name, u"TRyxPrint");
    EXPECT_EQ(PalettePageOf(Grid), u"Tarvex");
    EXPECT_EQ(PalettePageOf(Print), u"Tarvex");
    ASSERT_NE(GetClass(u"TBevel"), nullptr);
    // A form stream naming a bevel makes one in a form that lacks it.
    auto* bevel = new TBevel(Form.get());
    bevel->SetName(u"Bevel1");
    TMemoryStream s;
    TWriter(&s).WriteRootComponent(Form.get());
    // Writing left the position at the end; reading must start from the first byte.
    s.SetPosition(0);
    TForm other(nullptr);
    TReader(&s).ReadRootComponent(&other);
    EXPECT_NE(dynamic_cast<TBevel*>(other.FindComponent(u"Bevel1")), nullptr);
    EXPECT_NE(dynamic_cast<TRyxGrid*>(other.FindComponent(u"RyxGrid1")), nullptr);
    EXPECT_NE(dynamic_cast<TRyxPrint*>(other.FindComponent(u"RyxPrint1")), nullptr);
}

TEST_F(DesignTime, TheGridEditorHasTwoVerbsAndAnyOtherIndexIsEmpty) {
    auto editor = GetComponentEditor(Grid, &Designer);
    ASSERT_NE(dynamic_cast<TRyxGridEditor*>(editor.get()), nullptr);
    EXPECT_EQ(editor->GetVerbCount(), 2);
    // Index 2 is the first past the last verb and -1 the one below the first; both must give an
    // empty text, not an error.
    const struct {
        int Index;
        const char16_t* Verb;
    } cases[] = {{0, u"Grid Designer"}, {1, u"About Tarvex"}, {2, u""}, {-1, u""}, {100, u""}};
    for (const auto& c : cases) EXPECT_EQ(editor->GetVerb(c.Index), WideString(c.Verb)) << c.Index;
    // The about box is shown modally and changes nothing; other indexes do nothing.
    TModalLog log;
    editor->ExecuteVerb(1);
    editor->ExecuteVerb(7);
    ASSERT_EQ(log.Shown.size(), 1u);
    EXPECT_EQ(log.Shown[0], u"TfrmAbout");
    EXPECT_EQ(Designer.Count, 0);
}

TEST_F(DesignTime, PageSizeShowsThePrintersPaperNamesAndTakesNamesOrListedCodes) {
    auto editor = PageSizeEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetAttributes(), TPropertyAttributes{paValueList});
    const std::vector<WideString> values = Values(editor.get());
    // The extra entry is [Custom], which closes the list and has the code 256.
    ASSERT_EQ(int(values.size()), int(PaperTable().size()) + 1);
    EXPECT_EQ(values.front(), u"A4");
    EXPECT_EQ(values.back(), u"[Custom]");
    EXPECT_EQ(editor->PaperSizes.back(), 256);
    // Shown value for a code; a code the printer lacks shows its number.
    const struct {
        Integer Code;
        const char16_t* Shown;
    } shown[] = {{9, u"A4"}, {8, u"A3"}, {256, u"[Custom]"}, {70, u"70"}, {0, u"0"}};
    for (const auto& c : shown) {
        Print->SetPageSize(c.Code);
        EXPECT_EQ(editor->GetValue(), WideString(c.Shown)) << c.Code;
    }
    // Typed values: a name, a listed code, or anything else (nothing changes).
    const struct {
        // A number is taken only if its code is listed: 11 is, 70 is not, so the size stays 9. The
        // name a4 matches whatever its case and reports a change although the code was 9 already.
        const char16_t* Typed;
        Integer Code;
        int Modified;
    } typed[] = {{u"A3", 8, 1},   {u"[Custom]", 256, 1}, {u"256", 256, 1}, {u"11", 11, 1},
                 {u"70", 9, 0},   {u"Tabloid", 9, 0},    {u"", 9, 0},      {u"a4", 9, 1}};
    for (const auto& c : typed) {
        // Starting each row from 9 with a cleared count keeps the rows independent of their order.
        Print->SetPageSize(9);
        Designer.Count = 0;
        editor->SetValue(c.Typed);
        EXPECT_EQ(Print->GetPageSize(), c.Code) << WideToUtf8(c.Typed);
        EXPECT_EQ(Designer.Count, c.Modified) << WideToUtf8(c.Typed);
    }
}

TEST_F(DesignTime, PageSizeListsAsManyPapersAsTheDriverHasAndNoneWithoutOne) {
    // A usable list has one entry more than the driver's papers, so 300 gives 301. With no papers,
    // an error or lists of unequal length, not even [Custom] is offered.
    const struct {
        const char* Case;
        int Count, SecondCount;
        bool NoPrinter;
        int Listed;
    } cases[] = {
        {"300 papers", 300, -2, false, 301},
        {"one paper", 1, -2, false, 2},
        {"no paper", 0, -2, false, 0},
        {"driver error", -1, -2, false, 0},
        {"fewer names than papers", 5, 3, false, 0},
        {"no printer", 4, -2, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        if (c.NoPrinter) {
            SetPrinterSource(prNone);
            SetPrinterObject(nullptr);
        }
        // Installed before the editor is made, since PaperSizesNum is read straight after that,
        // before any values are requested.
        ScopedPaperCapabilities driver(Driver(c.Count, 1, c.SecondCount));
        auto editor = PageSizeEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->PaperSizesNum, c.Listed);
        EXPECT_EQ(int(Values(editor.get()).size()), c.Listed);
        Print->SetPageSize(c.Count > 0 ? c.Count : 9);
        // With 300 papers the code 300 shows as P300. With five papers but only three names
        // nothing is listed, so the code 5 shows as the bare number.
        const WideString expected =
            c.Listed ? u"P" + IntToStr(c.Count) : IntToStr(c.Count > 0 ? c.Count : 9);
        EXPECT_EQ(editor->GetValue(), expected);
        // Starts from a code other than 256, so that a refused [Custom] is seen as 3 kept and no
        // change reported.
        Print->SetPageSize(3);
        Designer.Count = 0;
        editor->SetValue(u"[Custom]");
        EXPECT_EQ(Print->GetPageSize(), c.Listed ? 256 : 3);
        EXPECT_EQ(Designer.Count, c.Listed ? 1 : 0);
        SetPrinterSource(prBuiltIn);
        SetPrinterObject(nullptr);
    }
}

TEST_F(DesignTime, AboutHasNoTextAndOpensTheAboutBox) {
    auto editor = GetPropertyEditor(Grid, "About", &Designer);
    ASSERT_NE(dynamic_cast<TRyxAboutProperty*>(editor.get()), nullptr);
    EXPECT_EQ(editor->GetAttributes(), (TPropertyAttributes{paDialog, paReadOnly}));
    EXPECT_EQ(editor->GetValue(), u"");
    TModalLog log;
    editor->Edit();
    ASSERT_EQ(log.Shown.size(), 1u);
    EXPECT_EQ(log.Shown[0], u"TfrmAbout");
    EXPECT_EQ(Designer.Count, 0);
    // Not an editor of other properties or components.
    EXPECT_EQ(GetPropertyEditor(Print, "About", &Designer), nullptr);
    EXPECT_EQ(GetPropertyEditor(Grid, "PageSize", &Designer), nullptr);
}
