/*
 * Lends hidden rich edits and takes them back, and answers two questions about rich text: a
 * stream's bytes as a string, and a control's height. Lend prefers the first idle pooled control;
 * otherwise it makes one, which joins the pool or, past the limit, the loose list. The flag set
 * for a loose one makes GiveBack free it, while a pooled one is only marked idle.
 */
#include "RichEditPool.h"

#include "../platform/rtl/Strings.h"
#include "../platform/user/ScrollBar.h"

namespace tarvex {

TRichEditList::~TRichEditList() { Clear(); }

TPooledRichEdit* TRichEditList::Lend(int Limit) {
    for (auto& e : FItems)
        if (!e->GetInUsing()) {
            e->SetInUsing(true);
            e->SetWordWrap(false);
            return e.get();
        }
    std::unique_ptr<TPooledRichEdit> e = FMaker();
    TPooledRichEdit* p = e.get();
    p->SetSelfCreate(true);
    p->SetInUsing(true);
    p->SetTop(-1000);
    p->SetWordWrap(false);
    // With Limit 2 and both pooled controls lent, a third lands in FLoose.
    if (int(FItems.size()) < Limit) {
        FItems.push_back(std::move(e));
    } else {
        p->SetNew(true);
        FLoose.push_back(std::move(e));
    }
    return p;
}

void TRichEditList::GiveBack(TPooledRichEdit* RichEdit) {
    if (!RichEdit) return;
    if (RichEdit->GetNew()) {
        for (auto it = FLoose.begin(); it != FLoose.end(); ++it)
            if (it->get() == RichEdit) {
                FLoose.erase(it);
                return;
            }
        return;
    }
    RichEdit->SetInUsing(false);
}

void TRichEditList::Clear() {
    // Resetting one by one fixes the order of destruction, which clear() alone does not promise.
    for (auto& e : FItems) e.reset();
    FItems.clear();
    FLoose.clear();
}

WideString GetRichString(TMemoryStream* Stream) {
    if (!Stream) return {};
    Stream->SetPosition(0);
    std::string bytes(size_t(Stream->GetSize()), '\0');
    if (!bytes.empty()) Stream->ReadBuffer(bytes.data(), Integer(bytes.size()));
    return AnsiToWide(bytes);
}

int GetRTFHeight(TRyxCustomRichEdit* RichEdit, int Default) {
    RichEdit->SetWordWrap(true);
    RichEdit->SetHideScrollBars(false);
    RichEdit->SetScrollBars(ssVertical);
    RichEdit->SetHeight(0);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE;
    if (GetScrollInfo(RichEdit->GetHandle(), SB_VERT, si)) return RichEdit->GetDefAttributes()->GetSize() + si.nMax;
    return Default;
}

}  // namespace tarvex
