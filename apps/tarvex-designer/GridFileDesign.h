// tarvex-designer on a grid data file: the Cell Designer in file mode, where the designer
// opens and saves the file itself. With a screen a person works it; without one a script
// works it and writes what each step shows as pictures.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/Strings.h"

namespace tarvex {

// Opens the designer on FileName (a new sheet when empty) and runs it until it is left.
// EFOpenError when FileName names no file.
void DesignGridFile(const WideString& FileName);

// The pictures of the scripted run, in the order written.
struct TDesignerTourResult {
    std::vector<std::string> Written;   // files written
    std::vector<std::string> Missing;   // what did not show, by picture name
};

// Without a screen: the designer on FileName worked by a script, writing into Dir the
// designer with its property window, a recoloured block, the cell format dialog, the
// page-setup dialog and the print preview; the design is then saved with Ctrl+S.
TDesignerTourResult RunDesignerTour(const WideString& FileName, const std::filesystem::path& Dir);

}  // namespace tarvex
