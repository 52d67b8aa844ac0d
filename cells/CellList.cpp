// The grid's cell list: its changes, and the loan of its cells to the list of a copy of its grid.
#include "CellInfo.h"
#include "ObjList.h"

namespace tarvex {

// Held by the borrower, known to the lender; it ends when the last borrowed cell is copied or
// handed back, or either list changes as a whole.
struct TCellList::TLoan {
    TCellList* Lender;
    TCellList* Borrower;
    TCustomRyxGrid* Owner;   // the borrower's grid, whose cells the copies become
    Integer Cols;            // its columns when the loan began: a slot's row and column
    Integer Outstanding;     // slots of the borrower holding a lent cell
};

TCellList::~TCellList() {
    if (!FLoan) return;
    if (FLoan->Borrower == this) ForgetAllLent();
    else SettleAll();   // the borrower keeps copies of what it still borrows
}

TCellInfo* TCellList::Settle(Integer Index) const {
    auto* self = const_cast<TCellList*>(this);
    TLoan& loan = *FLoan;
    TCellInfo* lent = PeekLent(Index);
    TCustomRyxGrid* owner = loan.Owner;
    const Integer row = Index / loan.Cols, col = Index % loan.Cols;
    if (--loan.Outstanding == 0) self->EndLoan();
    if (lent->CopiesPlain()) {
        TCellInfo* own = lent->PlainCopy(owner, row, col);
        FList[Index] = own;
        return own;
    }
    // The lender changed the cell in place since it was lent: it is copied whole, in its
    // slot first, as the setters of a cell find their neighbours through the grid.
    auto* own = new TCellInfo(owner, row, col);
    FList[Index] = own;
    own->Assign(lent);
    return own;
}

void TCellList::SettleAll() {
    if (!FLoan) return;
    if (FLoan->Borrower != this) {
        FLoan->Borrower->SettleAll();
        return;
    }
    for (Integer i = 0; i < FCount && FLoan; ++i)
        if (PeekLent(i)) Settle(i);
}

void TCellList::EndLoan() noexcept {
    TLoan* loan = FLoan;
    loan->Lender->FLoan = nullptr;
    loan->Borrower->FLoan = nullptr;
    delete loan;
}

bool TCellList::Borrow(Integer Index, TCellInfo* Cell, TCellList& Lender, TCustomRyxGrid* Owner, Integer Cols) {
    if (!Cell || Cols <= 0 || &Lender == this || !Vacant(Index) || Index >= Lender.FCount ||
        Lender.FList[Index] != Cell)
        return false;
    if (FLoan) {
        if (FLoan->Borrower != this || FLoan->Lender != &Lender || FLoan->Owner != Owner || FLoan->Cols != Cols)
            return false;
    } else {
        if (Lender.FLoan) return false;
        FLoan = Lender.FLoan = new TLoan{&Lender, this, Owner, Cols, 0};
    }
    FList[Index] = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(Cell) | LentMark);
    ++FLoan->Outstanding;
    return true;
}

bool TCellList::Borrows() const { return FLoan && FLoan->Borrower == this; }

void TCellList::ForgetLent(Integer Index) {
    if (!PeekLent(Index)) return;
    FList[Index] = nullptr;
    if (--FLoan->Outstanding == 0) EndLoan();
}

void TCellList::ForgetAllLent() {
    if (!FLoan || FLoan->Borrower != this) return;
    for (Integer i = 0; i < FCount; ++i)
        if (PeekLent(i)) FList[i] = nullptr;
    EndLoan();
}

void TCellList::Put(Integer Index, TCellInfo* Cell) {
    if (FLoan && Index >= 0 && Index < FCount) [[unlikely]] {
        if (FLoan->Borrower == this) {
            // What the slot borrowed goes back uncopied: the slot is given something else.
            ForgetLent(Index);
        } else if (TCellInfo* lent = FLoan->Borrower->PeekLent(Index); lent && lent == FList[Index]) {
            // The lender's cell there is about to leave it: the borrower copies it first.
            FLoan->Borrower->Settle(Index);
        }
    }
    TObjList::Put(Index, Cell);
}

Integer TCellList::Add(void* Item) {
    Settled();
    return TObjList::Add(Item);
}

void TCellList::Insert(Integer Index, void* Item) {
    Settled();
    TObjList::Insert(Index, Item);
}

void TCellList::Delete(Integer Index) {
    Settled();
    TObjList::Delete(Index);
}

void TCellList::Exchange(Integer Index1, Integer Index2) {
    Settled();
    TObjList::Exchange(Index1, Index2);
}

void TCellList::Move(Integer CurIndex, Integer NewIndex) {
    Settled();
    TObjList::Move(CurIndex, NewIndex);
}

void TCellList::Pack() {
    Settled();
    TObjList::Pack();
}

void TCellList::Sort(TListSortCompare Compare) {
    Settled();
    TObjList::Sort(Compare);
}

Integer TCellList::Remove(void* Item) {
    Settled();
    return TObjList::Remove(Item);
}

void* TCellList::Extract(void* Item) {
    Settled();
    return TObjList::Extract(Item);
}

void TCellList::Clear() {
    Settled();
    TObjList::Clear();
}

void TCellList::SetCount(Integer Value) {
    Settled();
    TObjList::SetCount(Value);
}

void TCellList::SetCapacity(Integer Value) {
    Settled();
    TObjList::SetCapacity(Value);
}

void** TCellList::GetList() {
    Settled();
    return FList;
}

}  // namespace tarvex
