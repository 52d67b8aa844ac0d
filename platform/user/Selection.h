// The desktop's selection (PRIMARY on X): the text a person selected last, in an edit of ours
// or of another program, that a middle click pastes. It is apart from the clipboard: selecting
// changes nothing there. An edit control announces what the person selects; where no desktop
// shares a selection, it stays in the program.
#pragma once

#include <string_view>

#include "../rtl/Strings.h"

namespace tarvex {

void SetSelectionText(std::u16string_view Text);
WideString GetSelectionText();

}  // namespace tarvex
