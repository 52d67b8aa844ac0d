// The library's growable arrays of untyped pointers. A list never owns its items:
// removing one frees and tells nothing, and an item may be nil.
#pragma once

#include <cstdint>

#include "../platform/rtl/Lists.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

class TCellInfo;
class TCustomRyxGrid;

class TObjList : public TObject {
public:
    TObjList() = default;  // empty, capacity 0
    ~TObjList() override;
    TObjList(const TObjList&) = delete;
    TObjList& operator=(const TObjList&) = delete;

    Integer Add(void* Item);
    void Insert(Integer Index, void* Item);  // Index = Count appends
    void Delete(Integer Index);
    void* Get(Integer Index) const;
    void Put(Integer Index, void* Item);
    void* First() const { return Get(0); }
    void* Last() const { return Get(FCount - 1); }
    Integer IndexOf(void* Item) const;
    Integer Remove(void* Item);   // -1 when absent, no error
    void* Extract(void* Item);    // the first occurrence; nil when absent
    void Exchange(Integer Index1, Integer Index2);
    void Move(Integer CurIndex, Integer NewIndex);  // nothing when equal
    void Pack();                  // drops the nil items
    TObjList* Expand();
    void Sort(TListSortCompare Compare);

    virtual void Clear();  // empty, array released
    // Raises EListError from Msg filled with Data. An override that returns makes the
    // checked operation do nothing (a bad Get answers nil).
    virtual void Error(const WideString& Msg, Integer Data) const;
    void Error(WideString (*Msg)(), Integer Data) const { Error(Msg(), Data); }

    Integer GetCount() const { return FCount; }
    void SetCount(Integer Value);        // new slots are nil; a smaller count frees nothing
    Integer GetCapacity() const { return FCapacity; }
    void SetCapacity(Integer Value);     // Count <= Value <= MaxListSize
    void** GetList() const { return FList; }
    const WideString& GetName() const { return FName; }
    void SetName(const WideString& Value) { FName = Value; }

protected:
    // New capacity: +4 up to 8 slots, +16 up to 64, then +a quarter.
    virtual void Grow();

    void** FList = nullptr;
    Integer FCount = 0;
    Integer FCapacity = 0;
    WideString FName;  // carried for the owner, never used by the list

private:
    bool BadIndex(Integer Index, Integer Limit) const;
};

// The grid's cells, row-major: slot Row * Cols + Col; a nil slot is a cell never created.
//
// A list may lend its cells to the list of another grid of the same shape, a copy of its grid
// that will read few of them and change fewer (the Cell Designer's): the borrower's slot holds
// the lender's cell, marked, until the borrower reads it (Get), when it becomes a copy of the
// borrower's own, or until the borrower hands it back (ForgetLent). Whatever changes the
// lender's list first has the borrower copy what it changes: its slot (Put), or every cell still
// lent; whatever changes the borrower's list other than a slot has it copy every cell it still
// borrows, and a borrower that is cleared or destroyed forgets them.
class TCellList : public TObjList {
public:
    TCellList() = default;
    ~TCellList() override;

    // nil outside the list; never raises. A borrowed cell becomes the list's own copy here.
    TCellInfo* Get(Integer Index) const {
        if (Index < 0 || Index >= FCount) return nullptr;
        void* p = FList[Index];
        if (reinterpret_cast<uintptr_t>(p) & LentMark) [[unlikely]]
            return Settle(Index);
        return static_cast<TCellInfo*>(p);
    }
    void Put(Integer Index, TCellInfo* Cell);

    // The list's own changes, each after the loan is settled as said above.
    Integer Add(void* Item);
    void Insert(Integer Index, void* Item);
    void Delete(Integer Index);
    void Exchange(Integer Index1, Integer Index2);
    void Move(Integer CurIndex, Integer NewIndex);
    void Pack();
    void Sort(TListSortCompare Compare);
    Integer Remove(void* Item);
    void* Extract(void* Item);
    void Clear() override;
    void SetCount(Integer Value);
    void SetCapacity(Integer Value);
    // The slots, to be changed in place.
    void** GetList();

    // --- Lending -------------------------------------------------------------------------
    // Slot Index of this list, which holds nothing, borrows Cell, slot Index of Lender, for
    // Owner's sheet of Cols columns. False, nothing done, when either list is already in a
    // loan with a third, or this one lends or Lender borrows.
    bool Borrow(Integer Index, TCellInfo* Cell, TCellList& Lender, TCustomRyxGrid* Owner, Integer Cols);
    // The slot holds neither a cell nor a borrowed one.
    bool Vacant(Integer Index) const { return Index >= 0 && Index < FCount && !FList[Index]; }
    // The lender's cell slot Index borrows; nil when it holds none.
    TCellInfo* PeekLent(Integer Index) const {
        if (Index < 0 || Index >= FCount) return nullptr;
        const auto p = reinterpret_cast<uintptr_t>(FList[Index]);
        return p & LentMark ? reinterpret_cast<TCellInfo*>(p & ~LentMark) : nullptr;
    }
    // Slot Index hands its borrowed cell back: it holds nothing then.
    void ForgetLent(Integer Index);
    // Every borrowed cell handed back uncopied: for a sheet being freed.
    void ForgetAllLent();
    // Some slot holds a borrowed cell.
    bool Borrows() const;

private:
    static constexpr uintptr_t LentMark = 1;   // cells are aligned to 8
    struct TLoan;
    // The borrower's: the loan it holds. The lender's: the loan it gives.
    TLoan* FLoan = nullptr;
    // Slot Index holds a borrowed cell: it becomes a copy made for the borrower.
    TCellInfo* Settle(Integer Index) const;
    // The borrower copies every cell it still borrows; the loan ends.
    void SettleAll();
    // Before a change of the list other than one slot's.
    void Settled() {
        if (FLoan) [[unlikely]]
            SettleAll();
    }
    void EndLoan() noexcept;
};

}  // namespace tarvex
