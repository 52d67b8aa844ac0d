// The designer run on a grid file for a screen test: it runs its own loop until it is
// closed, so the person's steps run inside that loop, once it shows.
#pragma once

#include <functional>

#include "apps/tarvex-designer/GridFileDesign.h"
#include "designer/CellDesigner.h"
#include "platform/user/MessageBox.h"
#include "platform/user/User.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Timer.h"

namespace tarvex::test {

// Opens the designer on FileName; Steps run once it shows, is active and Ready holds of it, and
// however they end the designer is closed after them. A designer that never gets there is
// closed after twenty seconds, so that the test ends. Message boxes are answered by the
// responder on the screen too, from what the caller queued. False when Steps never ran.
inline bool RunDesigner(const WideString& FileName, const std::function<bool(TfrmDesign*)>& Ready,
                        const std::function<void(TfrmDesign*)>& Steps) {
    bool ran = false;
    TfrmDesign* d = nullptr;
    TTimer watch(nullptr);
    watch.SetInterval(20);
    int ticks = 0;
    watch.SetOnTimer([&](TObject*) {
        for (int f = 0; f < Screen()->GetFormCount(); ++f)
            if (auto* form = dynamic_cast<TfrmDesign*>(Screen()->GetForm(f))) d = form;
        if (!d || !IsWindowVisible(d->GetHandle()) || GetActiveWindow() != d->GetHandle() || !Ready(d)) {
            if (++ticks == 1000 && d) PostMessage(d->GetHandle(), WM_CLOSE, 0, 0);
            return;
        }
        watch.SetEnabled(false);
        ran = true;
        struct TClose {
            TfrmDesign* D;
            ~TClose() { PostMessage(D->GetHandle(), WM_CLOSE, 0, 0); }
        } close{d};
        Steps(d);
    });
    MessageBoxResponder().AnswerOnScreen = true;
    DesignGridFile(FileName);
    MessageBoxResponder().AnswerOnScreen = false;
    watch.SetEnabled(false);
    return ran;
}

}  // namespace tarvex::test
