// The standard control classes, registered on first use of their names.
#include "platform/user/ButtonWindow.h"
#include "platform/user/ComboBoxWindow.h"
#include "platform/user/Dialogs.h"
#include "platform/user/EditWindow.h"
#include "platform/user/ListBoxWindow.h"
#include "platform/user/MonthCalWindow.h"
#include "platform/user/UpDownWindow.h"
#include "platform/user/WindowManager.h"

namespace tarvex::wm {

bool RegisterStandardClass(const WideString& UpperName) {
    struct TEntry {
        const char16_t* Name;
        void (*Register)();
    };
    static const TEntry kClasses[] = {
        {u"BUTTON", RegisterButtonClass},
        {u"COMBOBOX", RegisterComboBoxClass},
        {u"EDIT", RegisterEditClass},
        {u"LISTBOX", RegisterListBoxClass},
        {u"SYSMONTHCAL32", RegisterMonthCalClass},
        {u"MSCTLS_UPDOWN32", RegisterUpDownClass},
        {u"STATIC", RegisterStaticClass},
    };
    static bool busy = false;   // a class's own registration looks its name up again
    if (busy) return false;
    for (const TEntry& e : kClasses)
        if (UpperName == e.Name) {
            busy = true;
            e.Register();
            busy = false;
            return true;
        }
    return false;
}

}  // namespace tarvex::wm
