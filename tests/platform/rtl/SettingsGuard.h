// Restores the process format settings when a test has changed them.
#pragma once

#include "platform/rtl/FormatSettings.h"

namespace tarvex {

class SettingsGuard {
public:
    SettingsGuard() : FSaved(FormatSettings) {}
    ~SettingsGuard() { FormatSettings = FSaved; }
    SettingsGuard(const SettingsGuard&) = delete;
    SettingsGuard& operator=(const SettingsGuard&) = delete;

private:
    TFormatSettings FSaved;
};

// The settings the grid installs at start-up.
inline void UseGridDateFormat() {
    ShortDateFormat = u"yyyy-mm-dd";
    DateSeparator = u'-';
}

}  // namespace tarvex
