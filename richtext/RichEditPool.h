// Pools of hidden rich edits lent for drawing, measuring and converting rich text: the
// first control not in use is lent; beyond the pool's size a throw-away one is made, which
// goes away when it is given back.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "RyxRichEdit.h"
#include "../platform/rtl/Streams.h"

namespace tarvex {

// A rich edit that can sit in a pool.
class TPooledRichEdit : public TRyxRichEdit {
public:
    using TRyxRichEdit::TRyxRichEdit;
    bool GetInUsing() const { return FInUsing; }
    void SetInUsing(bool Value) { FInUsing = Value; }
    bool GetNew() const { return FNew; }
    void SetNew(bool Value) { FNew = Value; }
    bool GetSelfCreate() const { return FSelfCreate; }
    void SetSelfCreate(bool Value) { FSelfCreate = Value; }

private:
    bool FInUsing = false;   // lent and not given back
    bool FNew = false;       // made beyond the pool: freed when given back
    bool FSelfCreate = false;
};

// The controls of one pool (owned) and how a new one is made: the maker gives it its
// owner, parent and whatever binds it to its user.
class TRichEditList {
public:
    using TMaker = std::function<std::unique_ptr<TPooledRichEdit>()>;
    explicit TRichEditList(TMaker Maker) : FMaker(std::move(Maker)) {}
    ~TRichEditList();
    int GetCount() const { return int(FItems.size()); }
    TPooledRichEdit* Get(int Index) const { return FItems.at(size_t(Index)).get(); }
    // The throw-away controls lent and not yet given back.
    int GetLooseCount() const { return int(FLoose.size()); }

    // Lends a control; the list keeps at most Limit. The control is marked in use and does
    // not wrap its lines.
    TPooledRichEdit* Lend(int Limit);
    // Frees a throw-away control; any other goes back to the pool, kept as it is.
    void GiveBack(TPooledRichEdit* RichEdit);
    // Frees every control, first to last.
    void Clear();

private:
    TMaker FMaker;
    std::vector<std::unique_ptr<TPooledRichEdit>> FItems;
    std::vector<std::unique_ptr<TPooledRichEdit>> FLoose;
};

// A control lent for one scope and given back on every way out.
class TRichEditLoan {
public:
    TRichEditLoan(TRichEditList& List, int Limit) : FList(List), FEdit(List.Lend(Limit)) {}
    ~TRichEditLoan() { FList.GiveBack(FEdit); }
    TRichEditLoan(const TRichEditLoan&) = delete;
    TRichEditLoan& operator=(const TRichEditLoan&) = delete;
    TPooledRichEdit* Get() const { return FEdit; }
    TPooledRichEdit* operator->() const { return FEdit; }

private:
    TRichEditList& FList;
    TPooledRichEdit* FEdit;
};

inline TPooledRichEdit* GetRichEdt(TRichEditList& List, int Index) { return List.Lend(Index); }
inline void ClearRichList(TRichEditList& List) { List.Clear(); }

// Rich text bytes read as text of the ANSI code page (all of them, wherever the stream
// stands); empty for none.
WideString GetRichString(TMemoryStream* Stream);
// The height in pixels the control's text needs at its width: its font size plus the
// content height its vertical scroll range reports; Default when the range cannot be read.
int GetRTFHeight(TRyxCustomRichEdit* RichEdit, int Default);

}  // namespace tarvex
