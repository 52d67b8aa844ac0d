// Routines of the subsystems built on top of the grid core, in the form they take until
// those subsystems replace them. Each section names the file that takes it over. Where
// the rule is small and fixed (the merge list, the selection block, cell names) it is
// already the real one; everything else does nothing visible.
#include <algorithm>
#include <cstring>

#include "cells/CellData.h"
#include "cells/CellInfo.h"
#include "cells/CellLook.h"
#include "cells/NameList.h"
#include "cells/ObjList.h"
#include "columns/InnerPanel.h"
#include "columns/RyxColumn.h"
#include "grid/RotatedText.h"
#include "grid/RyxGrid.h"
#include "grid/TextOutput.h"
#include "platform/rtl/Strings.h"

namespace tarvex {

// ===== Title panels (columns/) ==========================================================================

void TCustomRyxGrid::TitleChange(TObject*) {}

}  // namespace tarvex
