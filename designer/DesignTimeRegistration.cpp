/*
 * Registers the grid and the print component with a form designer and supplies the editors it
 * opens on them. RegisterGridComponents() is the entry point: it registers the classes, then
 * describes the two published properties by accessor functions, then binds an editor to each by
 * component class and property name. The PageSize editor keeps the printer's paper names and codes
 * side by side and translates between them when the property is shown or typed.
 */
#include "DesignTimeRegistration.h"

#include "AboutBox.h"
#include "PrinterPapers.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/ExtCtrls.h"
#include "../print/RyxPrint.h"

namespace tarvex {

void RegisterDesignerClasses() { RegisterClass(ComponentClass<TBevel>()); }

void RegisterGridComponents() {
    // The flag lives as long as the process and is raised before the work starts, so each
    // registration below is made at most once.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterDesignerClasses();
    RegisterComponents(u"Tarvex", {ComponentClass<TRyxGrid>(), ComponentClass<TRyxPrint>()});
    RegisterComponentEditor(ComponentClass<TRyxGrid>(), ComponentEditorClass<TRyxGridEditor>());
    // The two properties the editors below edit, as the components publish them.
    TPropertyInfo pageSize;
    // This name and kind must match those given to RegisterPropertyEditor() below, which finds the
    // property by them.
    pageSize.Name = "PageSize";
    pageSize.Kind = tkInteger;
    // The cast is unchecked: the accessors rely on being called only with an object of the class
    // they are registered for.
    pageSize.GetOrd = [](TObject* O) -> Int64 { return static_cast<TRyxPrint*>(O)->GetPageSize(); };
    pageSize.SetOrd = [](TObject* O, Int64 V) { static_cast<TRyxPrint*>(O)->SetPageSize(Integer(V)); };
    RegisterPublishedProperty(ComponentClass<TRyxPrint>(), pageSize);
    TPropertyInfo about;
    about.Name = "About";
    about.Kind = tkString;
    about.GetStr = [](TObject* O) { return AnsiToWide(static_cast<TCustomRyxGrid*>(O)->GetAbout()); };
    about.SetStr = [](TObject* O, const WideString& V) { static_cast<TCustomRyxGrid*>(O)->SetAbout(WideToAnsi(V)); };
    RegisterPublishedProperty(ComponentClass<TRyxGrid>(), about);
    RegisterPropertyEditor(tkInteger, ComponentClass<TRyxPrint>(), "PageSize",
                           PropertyEditorClass<TRyxPageSizeProperty>());
    RegisterPropertyEditor(tkString, ComponentClass<TRyxGrid>(), "About", PropertyEditorClass<TRyxAboutProperty>());
}

// --- The grid's component editor ---------------------------------------------------------

void TRyxGridEditor::ExecuteVerb(int Index) {
    if (Index == 0) DoDesign();
    else if (Index == 1) ShowAboutBox();
}

WideString TRyxGridEditor::GetVerb(int Index) {
    if (Index == 0) return u"Grid Designer";
    if (Index == 1) return u"About Tarvex";
    return WideString();
}

void TRyxGridEditor::DoDesign() {
    auto* grid = dynamic_cast<TCustomRyxGrid*>(GetComponent());
    // Modified() is reached only when the component is a grid, the Cell Designer was confirmed and
    // a form designer is present; the order of the tests keeps DesignCells() from running on null.
    if (grid && grid->DesignCells(true, WideString()) && GetDesigner()) GetDesigner()->Modified();
}

// --- PageSize -----------------------------------------------------------------------------

TRyxPageSizeProperty::TRyxPageSizeProperty(IDesigner* ADesigner, int APropCount)
    : TPropertyEditor(ADesigner, APropCount), FPaperNames(std::make_unique<TStringList>()) {
    GetSettings();
}

void TRyxPageSizeProperty::GetSettings() {
    TPrinterPapers papers;
    // Leaving before Clear() is what keeps the earlier names and codes when no papers can be read.
    if (!ReadPrinterPapers(papers)) return;
    FPaperNames->Clear();
    for (const WideString& name : papers.Names) FPaperNames->Add(name);
    PaperSizes = std::move(papers.Codes);
    PaperSizesNum = int(PaperSizes.size());
}

WideString TRyxPageSizeProperty::GetValue() {
    const Int64 code = GetOrdValue();
    // Searches from the end, so if two papers share a code the later name is shown. SetValue()
    // searches codes the same way.
    for (int i = PaperSizesNum - 1; i >= 0; --i)
        if (PaperSizes[size_t(i)] == code) return FPaperNames->Get(i);
    return IntToStr(code);
}

void TRyxPageSizeProperty::GetValues(const TGetStrProc& Proc) {
    for (int i = 0; i < PaperSizesNum; ++i) Proc(FPaperNames->Get(i));
}

void TRyxPageSizeProperty::SetValue(const WideString& Value) {
    int i = FPaperNames->IndexOf(Value);
    if (i < 0 || i >= PaperSizesNum) {
        // An index outside the codes counts as not found. It must become -1, because the loop
        // below runs only while i is negative.
        i = -1;
        for (int j = PaperSizesNum - 1; j >= 0 && i < 0; --j)
            if (IntToStr(PaperSizes[size_t(j)]) == Value) i = j;
    }
    // Text that matched neither a name nor a code leaves i at -1 and the property untouched. With
    // a paper of code 9 in the list, typing "9" selects it unless a paper bears that very name.
    if (i >= 0) SetOrdValue(PaperSizes[size_t(i)]);
}

// --- About ----------------------------------------------------------------------------------

void TRyxAboutProperty::Edit() { ShowAboutBox(); }

}  // namespace tarvex
