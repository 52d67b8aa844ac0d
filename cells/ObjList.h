// The library's growable arrays of untyped pointers. A list never owns its items:
// removing one frees and tells nothing, and an item may be nil.
#pragma once

#include "../platform/rtl/Lists.h"
#include "../platform/rtl/Types.h"

namespace tarvex {

class TCellInfo;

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
class TCellList : public TObjList {
public:
    // nil outside the list; never raises.
    TCellInfo* Get(Integer Index) const {
        return Index < 0 || Index >= FCount ? nullptr : static_cast<TCellInfo*>(FList[Index]);
    }
    void Put(Integer Index, TCellInfo* Cell) { TObjList::Put(Index, Cell); }
};

}  // namespace tarvex
