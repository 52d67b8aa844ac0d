// Opening a document or address with the desktop's default application. The address is
// handed over as one argument, never through a shell or a command line.
#pragma once

#include <functional>

#include "../rtl/Types.h"

namespace tarvex {

// True when an application was started for Url.
bool OpenUrl(const WideString& Url);

// Replaces what OpenUrl does (tests record the addresses); an empty function restores the
// desktop's launcher. Returns the one it replaces.
using TUrlOpener = std::function<bool(const WideString& Url)>;
TUrlOpener SetUrlOpener(TUrlOpener Opener);

}  // namespace tarvex
