// String lists with the class library's rules: TStrings is the abstract list that every
// control's item list derives from; TStringList keeps its items itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Persistent.h"

namespace tarvex {

class TStream;

// Text files hold code page 936 unless they start with a UTF-8 or UTF-16 LE byte-order
// mark. Writing uses code page 936 when it holds every character (and its bytes do not
// start like a mark), else UTF-8 with its mark, or UTF-16 LE with its mark for text with
// a lone surrogate, which UTF-8 cannot hold: no character is lost.
WideString DecodeTextBytes(std::string_view Bytes);
std::string EncodeTextBytes(std::u16string_view Text);

class TStrings : public TPersistent {
public:
    // --- what a descendant provides -------------------------------------------------
    virtual WideString Get(Integer Index) const = 0;
    virtual Integer GetCount() const = 0;
    virtual TObject* GetObject(Integer /*Index*/) const { return nullptr; }
    virtual void Put(Integer Index, const WideString& S);
    virtual void PutObject(Integer /*Index*/, TObject* /*AObject*/) {}
    virtual void Clear() = 0;
    virtual void Delete(Integer Index) = 0;
    virtual void Insert(Integer Index, const WideString& S) = 0;

    // --- built on those -------------------------------------------------------------
    virtual Integer Add(const WideString& S);
    virtual Integer AddObject(const WideString& S, TObject* AObject);
    void Append(const WideString& S) { Add(S); }
    virtual void AddStrings(const TStrings* Strings);
    void Assign(TPersistent* Source) override;
    void BeginUpdate();
    void EndUpdate();
    bool Equals(const TStrings* Strings) const;
    virtual void Exchange(Integer Index1, Integer Index2);
    // Items compare with the locale's case-insensitive order (AnsiCompareText).
    virtual Integer IndexOf(const WideString& S) const;
    Integer IndexOfName(const WideString& Name) const;
    Integer IndexOfObject(TObject* AObject) const;
    virtual void InsertObject(Integer Index, const WideString& S, TObject* AObject);
    virtual void Move(Integer CurIndex, Integer NewIndex);
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToStream(TStream* Stream) const;
    void LoadFromFile(const WideString& FileName);
    void SaveToFile(const WideString& FileName) const;

    WideString GetStrings(Integer Index) const { return Get(Index); }
    void SetStrings(Integer Index, const WideString& S) { Put(Index, S); }
    TObject* GetObjects(Integer Index) const { return GetObject(Index); }
    void SetObjects(Integer Index, TObject* AObject) { PutObject(Index, AObject); }

    // Every item followed by CR LF; reading splits at CR, LF or CR LF.
    WideString GetText() const { return GetTextStr(); }
    void SetText(const WideString& Value) { SetTextStr(Value); }
    // Items joined by ","; an item holding a blank, a control character, '"' or ',' is
    // written between double quotes with inner quotes doubled.
    WideString GetCommaText() const;
    void SetCommaText(const WideString& Value);
    // "Name=Value" items.
    WideString GetNames(Integer Index) const;
    WideString GetValues(const WideString& Name) const;
    // An empty Value deletes the item.
    void SetValues(const WideString& Name, const WideString& Value);

    virtual Integer GetCapacity() const { return GetCount(); }
    virtual void SetCapacity(Integer /*NewCapacity*/) {}

protected:
    virtual WideString GetTextStr() const;
    virtual void SetTextStr(const WideString& Value);
    virtual void SetUpdateState(bool /*Updating*/) {}
    Integer GetUpdateCount() const { return FUpdateCount; }
    [[noreturn]] static void Error(const WideString& Msg, Integer Data);

private:
    Integer FUpdateCount = 0;
};

enum TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

class TStringList;
using TStringListSortCompare = std::function<int(TStringList* List, Integer Index1, Integer Index2)>;

class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override;

    WideString Get(Integer Index) const override;
    Integer GetCount() const override { return static_cast<Integer>(FList.size()); }
    TObject* GetObject(Integer Index) const override;
    void Put(Integer Index, const WideString& S) override;
    void PutObject(Integer Index, TObject* AObject) override;
    void Clear() override;
    void Delete(Integer Index) override;
    void Insert(Integer Index, const WideString& S) override;
    void InsertObject(Integer Index, const WideString& S, TObject* AObject) override;
    Integer Add(const WideString& S) override;
    Integer AddObject(const WideString& S, TObject* AObject) override;
    void Exchange(Integer Index1, Integer Index2) override;
    // A sorted list refuses Move before touching anything.
    void Move(Integer CurIndex, Integer NewIndex) override;
    Integer IndexOf(const WideString& S) const override;

    // Binary search of a sorted list: True and the index when S is there (the first of
    // equal items with dupAccept), else False and the index where S would go.
    virtual bool Find(const WideString& S, Integer& Index) const;
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare& Compare);

    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates GetDuplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    Integer GetCapacity() const override { return static_cast<Integer>(FList.capacity()); }
    void SetCapacity(Integer NewCapacity) override;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Changed();
    virtual void Changing();
    void SetUpdateState(bool Updating) override;

private:
    struct TStringItem {
        WideString FString;
        TObject* FObject = nullptr;
    };
    void CheckIndex(Integer Index) const;
    void InsertItem(Integer Index, const WideString& S, TObject* AObject);
    void QuickSort(Integer L, Integer R, const TStringListSortCompare& Compare);

    std::vector<TStringItem> FList;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
};

}  // namespace tarvex
