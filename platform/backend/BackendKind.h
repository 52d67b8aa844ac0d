// What the displays of platform/backend tell the start-up of the display they installed.
#pragma once

#include "Backend.h"

namespace tarvex {

void NoteBackend(TBackendKind Kind);

}  // namespace tarvex
