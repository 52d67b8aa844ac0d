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

/// Puts the grid (TRyxGrid) and the print component (TRyxPrint) on the palette page "Tarvex"
/// of a form designer's registry, with the grid's component editor and the editors of the
/// print component's PageSize and the grid's About; a second call changes nothing.
void RegisterGridComponents();
/// Registers the classes the designer's forms name in their streams; run once, by
/// RegisterGridComponents() too.
void RegisterDesignerClasses();

/// The grid's component editor in a form designer: its two verbs open the Cell Designer on the
/// grid and the about box.
class TRyxGridEditor : public TComponentEditor {
public:
    /// Made by the form designer for the grid it edits.
    using TComponentEditor::TComponentEditor;
    /// Runs a verb: 0 opens the Cell Designer on a copy of the grid (DoDesign()), 1 the about
    /// box; other indexes do nothing.
    void ExecuteVerb(int Index) override;
    /// The verb's caption: 0 "Grid Designer", 1 "About Tarvex"; empty for other indexes.
    WideString GetVerb(int Index) override;
    /// The number of verbs: 2.
    int GetVerbCount() override { return 2; }
    /// Opens the Cell Designer on a copy of the grid; confirmed, the design goes back into the
    /// grid and the form designer hears that the form changed. Does nothing when no designer
    /// is installed (InstallCellDesigner()).
    void DoDesign();
};

/// The print component's PageSize in a form designer: the paper code shown by the current
/// printer's paper names.
class TRyxPageSizeProperty : public TPropertyEditor {
public:
    /// Made by the form designer; reads the printer's papers (GetSettings()).
    TRyxPageSizeProperty(IDesigner* ADesigner, int APropCount);
    /// Edited by choosing from a list of values.
    TPropertyAttributes GetAttributes() override { return TPropertyAttributes{paValueList}; }
    /// The name of the paper of the code; the code itself when the printer has no such paper.
    WideString GetValue() override;
    /// Gives Proc the name of each of the printer's papers.
    void GetValues(const TGetStrProc& Proc) override;
    /// A paper name, or a code of the list as a number, chooses that paper; any other text
    /// changes nothing.
    void SetValue(const WideString& Value) override;
    /// Reads the printer's papers again; without a printer the lists stay as they were.
    void GetSettings();

    /// \cond INTERNAL
    // The printer's paper codes and names, in the same order.
    std::vector<uint16_t> PaperSizes;
    std::unique_ptr<TStringList> FPaperNames;
    int PaperSizesNum = 0;
    /// \endcond
};

/// The grid's About in a form designer: no text, an ellipsis that opens the about box.
class TRyxAboutProperty : public TPropertyEditor {
public:
    /// Made by the form designer.
    using TPropertyEditor::TPropertyEditor;
    /// Opens the about box.
    void Edit() override;
    /// Edited by a dialog (the ellipsis); the text cannot be typed.
    TPropertyAttributes GetAttributes() override { return TPropertyAttributes{paDialog, paReadOnly}; }
    /// Empty: the property shows no text.
    WideString GetValue() override { return WideString(); }
};

}  // namespace tarvex
