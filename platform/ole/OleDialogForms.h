// The OLE dialogs drawn by us, used when no responder answers them.
#pragma once

#include "OleDialogs.h"

namespace tarvex {

UINT InsertObjectForm(OLEUIINSERTOBJECT& Dialog);
UINT PasteSpecialForm(OLEUIPASTESPECIAL& Dialog);
UINT ChangeIconForm(OLEUICHANGEICON& Dialog);
UINT ObjectPropertiesForm(OLEUIOBJECTPROPS& Dialog);

}  // namespace tarvex
