/*
 * Runs the open and save dialogs through the installed responder: Execute asks it for a name,
 * completes that name and lets CheckFileName accept or refuse it, and a refusal starts another
 * round.
 */
#include "platform/vcl/Dialogs.h"

#include "platform/rtl/Files.h"
#include "platform/user/MessageBox.h"
#include "platform/vcl/Forms.h"

namespace tarvex {

namespace {

WideString Caption(const TOpenDialog* D, const char16_t* Default) {
    return D->GetTitle().empty() ? WideString(Default) : D->GetTitle();
}

}  // namespace

bool TOpenDialog::Execute() {
    while (Responder() && Responder()(this)) {
        // The dot is added here, so DefaultExt holds none: "notes" with "txt" becomes "notes.txt".
        if (!FDefaultExt.empty() && !FFileName.empty() && ExtractFileExt(FFileName).empty())
            FFileName += u"." + FDefaultExt;
        if (CheckFileName()) return true;
    }
    // Reached when no responder is set or when it answers false.
    return false;
}

bool TOpenDialog::CheckFileName() {
    if (!FOptions.Contains(ofFileMustExist) || FileExists(FFileName)) return true;
    Application()->MessageBox(FFileName + u"\nFile not found.\nCheck the file name and try again.",
                              Caption(this, u"Open"), MB_OK | MB_ICONWARNING);
    return false;
}

bool TSaveDialog::CheckFileName() {
    // The open check comes first, so a refused name raises no question about replacing.
    if (!TOpenDialog::CheckFileName()) return false;
    if (!GetOptions().Contains(ofOverwritePrompt) || !FileExists(GetFileName())) return true;
    return Application()->MessageBox(GetFileName() + u" already exists.\nDo you want to replace it?",
                                     Caption(this, u"Save As"), MB_YESNO | MB_ICONWARNING) == IDYES;
}

}  // namespace tarvex
