// Column widths kept between runs, one value "Col<n>" per column in a section of an ini file
// or of a registry key.
#include <memory>

#include "../cells/RecordIO.h"
#include "RyxGrid.h"
#include "../platform/rtl/IniFiles.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Registry.h"

namespace tarvex {

namespace {

std::unique_ptr<TCustomIniFile> OpenLayout(const WideString& FileOrKey, TLocation Location) {
    if (Location == slRegistry) return std::make_unique<TRegistryIniFile>(FileOrKey);
    return std::make_unique<TIniFile>(FileOrKey);
}

WideString ColKey(Integer Index) { return u"Col" + IntToStr(Index); }

}  // namespace

/// \details FileOrKey is the ini file's path for slIniFile, the key for slRegistry; the section is emptied first.
/// \throws the store's error when it cannot be written.
void TCustomRyxGrid::SaveLayout(const WideString& FileOrKey, const WideString& Section, TLocation Location) {
    std::unique_ptr<TCustomIniFile> store = OpenLayout(FileOrKey, Location);
    // Values of columns the grid no longer has must not stay.
    store->EraseSection(Section);
    for (Integer c = 0; c < FCols; ++c) store->WriteInteger(Section, ColKey(c), GetColWidth(c));
    store->UpdateFile();
}

void TCustomRyxGrid::LoadLayout(const WideString& FileOrKey, const WideString& Section, TLocation Location) {
    HideEditor();
    std::unique_ptr<TCustomIniFile> store = OpenLayout(FileOrKey, Location);
    BeginUpdate();
    struct TEnd {
        TCustomRyxGrid* Grid;
        ~TEnd() { Grid->EndUpdate(); }
    } end{this};
    for (Integer c = 0; c < FCols; ++c) {
        const Integer width = store->ReadInteger(Section, ColKey(c), GetColWidth(c));
        // A negative width is no width a column can have.
        if (width >= 0 && width <= MaxStoredPixels) SetColWidth(c, width);
    }
}

}  // namespace tarvex
