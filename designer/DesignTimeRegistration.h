// What a form designer gets of the library: the grid and the print component on the
// palette page "Tarvex", the grid's component editor (the Cell Designer and the about box)
// and the editors of the print component's PageSize and of the grid's About.
#pragma once

#include <memory>
#include <vector>

#include "../platform/rtl/StringList.h"
#include "../platform/vcl/DesignRegistry.h"

namespace tarvex {

class TCustomRyxGrid;

/// Fills the design registry; a second call changes nothing.
void RegisterGridComponents();
/// The classes the designer's forms name in their streams; run once, by RegisterGridComponents too.
void RegisterDesignerClasses();

class TRyxGridEditor : public TComponentEditor {
public:
    using TComponentEditor::TComponentEditor;
    /// 0: the Cell Designer on a copy of the grid; 1: the about box.
    void ExecuteVerb(int Index) override;
    WideString GetVerb(int Index) override;
    int GetVerbCount() override { return 2; }
    /// The grid's own design, given back on OK; the host then hears that the form changed.
    void DoDesign();
};

/// The print component's paper code shown by the current printer's paper names.
class TRyxPageSizeProperty : public TPropertyEditor {
public:
    TRyxPageSizeProperty(IDesigner* ADesigner, int APropCount);
    TPropertyAttributes GetAttributes() override { return TPropertyAttributes{paValueList}; }
    /// The name of the paper of the code; the code itself when the printer has no such paper.
    WideString GetValue() override;
    void GetValues(const TGetStrProc& Proc) override;
    /// A paper name, or a code of the list as a number, chooses that paper; any other text
    /// changes nothing.
    void SetValue(const WideString& Value) override;
    /// Reads the printer's papers; without a printer the lists stay empty.
    void GetSettings();

    std::vector<uint16_t> PaperSizes;
    std::unique_ptr<TStringList> FPaperNames;
    int PaperSizesNum = 0;
};

/// The grid's About: no text, an ellipsis that opens the about box.
class TRyxAboutProperty : public TPropertyEditor {
public:
    using TPropertyEditor::TPropertyEditor;
    void Edit() override;
    TPropertyAttributes GetAttributes() override { return TPropertyAttributes{paDialog, paReadOnly}; }
    WideString GetValue() override { return WideString(); }
};

}  // namespace tarvex
