/*
 * Keeps ordered lists of strings, each with an optional object pointer the list does not own, and
 * converts them to and from text files, comma text and Name=Value items. TStrings builds its
 * operations on a few primitives, which TStringList supplies over a vector. File bytes are
 * decoded, split into lines and passed to Add; saving joins the lines and encodes them.
 * TStringList calls Changing before an edit and Changed after it, and nested BeginUpdate/EndUpdate
 * calls reduce a batch to one such pair. While a list is sorted, Add asks Find for the place, and
 * Insert, Put and Move are refused.
 */
#include "StringList.h"

#include <algorithm>
#include <utility>

#include "Exceptions.h"
#include "Format.h"
#include "Restore.h"
#include "RtlConsts.h"
#include "Streams.h"
#include "Strings.h"

namespace tarvex {

// --- Text files -----------------------------------------------------------------------

WideString DecodeTextBytes(std::string_view b) {
    if (b.size() >= 3 && b.substr(0, 3) == "\xEF\xBB\xBF") return Utf8ToWide(b.substr(3));
    if (b.size() >= 2 && b.substr(0, 2) == "\xFF\xFE") {
        WideString out;
        out.reserve((b.size() - 2) / 2 + 1);
        size_t i = 2;
        // Pairs are low byte first: 41 00 gives U+0041. The casts to uint8_t stop a signed char
        // from spreading its sign bit into the high byte.
        for (; i + 1 < b.size(); i += 2)
            out += static_cast<WideChar>(static_cast<uint8_t>(b[i]) | static_cast<uint8_t>(b[i + 1]) << 8);
        if (i < b.size()) out += u'\uFFFD';  // a lone last byte
        return out;
    }
    return AnsiToWide(b);
}

namespace {

// Tests for the same two marks as DecodeTextBytes; a mark added there must be added here too.
bool StartsWithMark(std::string_view b) { return b.starts_with("\xEF\xBB\xBF") || b.starts_with("\xFF\xFE"); }

}  // namespace

std::string EncodeTextBytes(std::u16string_view Text) {
    // Code page 936 bytes that start like a mark ("锘" is EF BB) would be read as UTF-8.
    std::string ansi = WideToAnsi(Text);
    // Converting back and comparing finds characters the code page cannot hold, since those do not
    // return as they were.
    if (AnsiToWide(ansi) == Text && !StartsWithMark(ansi)) return ansi;
    if (!HasLoneSurrogate(Text)) return "\xEF\xBB\xBF" + WideToUtf8(Text);
    std::string utf16 = "\xFF\xFE";
    utf16.reserve(2 + Text.size() * 2);
    for (WideChar c : Text) {
        // Low byte first, to match the mark: U+4E2D is written as 2D 4E.
        utf16 += static_cast<char>(c & 0xFF);
        utf16 += static_cast<char>(c >> 8);
    }
    return utf16;
}

// --- TStrings -------------------------------------------------------------------------

void TStrings::Error(const WideString& Msg, Integer Data) {
    throw EStringListError(Format(Msg, {Data}));
}

void TStrings::Put(Integer Index, const WideString& S) {
    // The object is fetched first because Delete drops it along with the string.
    TObject* obj = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, obj);
}

Integer TStrings::Add(const WideString& S) {
    Integer result = GetCount();
    Insert(result, S);
    return result;
}

Integer TStrings::AddObject(const WideString& S, TObject* AObject) {
    Integer result = Add(S);
    // The default PutObject does nothing, so a descendant that stores no objects silently drops
    // AObject.
    PutObject(result, AObject);
    return result;
}

void TStrings::AddStrings(const TStrings* Strings) {
    if (Strings == nullptr) return;
    Integer n = Strings->GetCount();  // fixed first: a list may add itself
    BeginUpdate();
    TOnExitMayRaise end([this] { EndUpdate(); });
    for (Integer i = 0; i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
}

void TStrings::Assign(TPersistent* Source) {
    if (auto* src = dynamic_cast<TStrings*>(Source)) {
        // Without this test Clear would empty the source before it is copied.
        if (src == this) return;
        BeginUpdate();
        // EndUpdate is left to an exit guard so that the early return below still balances
        // BeginUpdate.
        TOnExitMayRaise end([this] { EndUpdate(); });
        Clear();
        AddStrings(src);
        return;
    }
    TPersistent::Assign(Source);
}

void TStrings::BeginUpdate() {
    // Must run before the count goes up: TStringList's Changing fires its event only while the
    // count is 0.
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    if (FUpdateCount <= 0) return;
    // The count drops first for the same reason, so that Changed sees 0. Only the outermost
    // EndUpdate gets here with 0; an unmatched one was ignored above.
    if (--FUpdateCount == 0) SetUpdateState(false);
}

bool TStrings::Equals(const TStrings* Strings) const {
    if (Strings == nullptr || Strings->GetCount() != GetCount()) return false;
    // Compares exactly, case included, unlike IndexOf; attached objects are not compared.
    for (Integer i = 0; i < GetCount(); ++i)
        if (Get(i) != Strings->Get(i)) return false;
    return true;
}

void TStrings::Exchange(Integer Index1, Integer Index2) {
    BeginUpdate();
    TOnExitMayRaise end([this] { EndUpdate(); });
    // The first item is kept aside because Put overwrites it before it is needed for Index2.
    TObject* tempObject = GetObject(Index1);
    WideString tempString = Get(Index1);
    Put(Index1, Get(Index2));
    PutObject(Index1, GetObject(Index2));
    Put(Index2, tempString);
    PutObject(Index2, tempObject);
}

Integer TStrings::IndexOf(const WideString& S) const {
    for (Integer i = 0, n = GetCount(); i < n; ++i)
        if (AnsiTextEqual(Get(i), S)) return i;
    return -1;
}

Integer TStrings::IndexOfName(const WideString& Name) const {
    for (Integer i = 0, n = GetCount(); i < n; ++i) {
        WideString s = Get(i);
        size_t eq = s.find(u'=');
        // Only the text before the first '=' is the name, so "a=b=c" is found as "a". An item
        // without '=' has no name and is passed over.
        if (eq != WideString::npos && AnsiTextEqual(std::u16string_view(s).substr(0, eq), Name))
            return i;
    }
    return -1;
}

Integer TStrings::IndexOfObject(TObject* AObject) const {
    for (Integer i = 0, n = GetCount(); i < n; ++i)
        if (GetObject(i) == AObject) return i;
    return -1;
}

void TStrings::InsertObject(Integer Index, const WideString& S, TObject* AObject) {
    Insert(Index, S);
    PutObject(Index, AObject);
}

void TStrings::Move(Integer CurIndex, Integer NewIndex) {
    if (CurIndex == NewIndex) return;
    BeginUpdate();
    TOnExitMayRaise end([this] { EndUpdate(); });
    WideString tempString = Get(CurIndex);
    TObject* tempObject = GetObject(CurIndex);
    Delete(CurIndex);
    // NewIndex counts positions after the removal: moving 0 to 2 in A, B, C leaves B, C, then
    // inserts A at 2, giving B, C, A.
    InsertObject(NewIndex, tempString, tempObject);
}

void TStrings::LoadFromStream(TStream* Stream) {
    // Read what the stream delivers rather than trusting its size.
    std::string bytes;
    char buf[65536];
    for (;;) {
        Integer n = Stream->Read(buf, sizeof buf);
        if (n <= 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    // Decoding waits for all bytes, since a multi-byte character may be split between two reads.
    SetTextStr(DecodeTextBytes(bytes));
}

void TStrings::SaveToStream(TStream* Stream) const {
    std::string bytes = EncodeTextBytes(GetTextStr());
    const char* p = bytes.data();
    for (size_t left = bytes.size(); left > 0;) {
        Integer n = static_cast<Integer>(std::min<size_t>(left, 1u << 30));
        Stream->WriteBuffer(p, n);
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void TStrings::LoadFromFile(const WideString& FileName) {
    TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&f);
}

void TStrings::SaveToFile(const WideString& FileName) const {
    TFileStream f(FileName, fmCreate);
    SaveToStream(&f);
}

WideString TStrings::GetTextStr() const {
    WideString out;
    for (Integer i = 0, n = GetCount(); i < n; ++i) {
        out += Get(i);
        // The last item gets a line break too, so a list holding one empty string differs from an
        // empty list, and SetTextStr restores it.
        out += u"\r\n";
    }
    return out;
}

void TStrings::SetTextStr(const WideString& Value) {
    BeginUpdate();
    TOnExitMayRaise end([this] { EndUpdate(); });
    Clear();
    size_t p = 0, n = Value.size();
    while (p < n) {
        size_t start = p;
        while (p < n && Value[p] != u'\r' && Value[p] != u'\n') ++p;
        Add(Value.substr(start, p - start));
        // CR is tested before LF so that the pair counts as one break. "a\r\n\r\nb" gives a, an
        // empty item and b; a break at the very end adds no further item.
        if (p < n && Value[p] == u'\r') ++p;
        if (p < n && Value[p] == u'\n') ++p;
    }
}

WideString TStrings::GetCommaText() const {
    Integer n = GetCount();
    // A lone empty item is written as two quotes, because empty text would read back as no items.
    if (n == 1 && Get(0).empty()) return u"\"\"";
    WideString out;
    for (Integer i = 0; i < n; ++i) {
        WideString s = Get(i);
        bool quote = std::any_of(s.begin(), s.end(),
                                 [](WideChar c) { return c <= u' ' || c == u'"' || c == u','; });
        if (quote) {
            WideString q = u"\"";
            for (WideChar c : s) {
                // Inner quotes are doubled so that SetCommaText can tell them from the closing
                // one: a"b becomes "a""b".
                if (c == u'"') q += u'"';
                q += c;
            }
            q += u'"';
            s = std::move(q);
        }
        if (i > 0) out += u',';
        out += s;
    }
    return out;
}

void TStrings::SetCommaText(const WideString& Value) {
    // A token runs while characters are above the blank, so U+0000 must count among the
    // blanks: otherwise nothing would ever step over it.
    auto isBlank = [](WideChar c) { return c <= u' '; };
    BeginUpdate();
    TOnExitMayRaise end([this] { EndUpdate(); });
    Clear();
    size_t p = 0, n = Value.size();
    while (p < n && isBlank(Value[p])) ++p;
    while (p < n) {
        WideString s;
        if (Value[p] == u'"') {
            // Quoted: doubled quotes stand for one; a missing closing quote takes the rest.
            ++p;
            while (p < n) {
                if (Value[p] == u'"') {
                    ++p;
                    // p already stands past a quote. If another follows, the pair is one literal
                    // quote and is added below; otherwise that was the closing quote.
                    if (p >= n || Value[p] != u'"') break;
                }
                s += Value[p++];
            }
        } else {
            // Blanks end an unquoted token just as commas do, so the text a b gives two items.
            size_t start = p;
            while (p < n && Value[p] > u' ' && Value[p] != u',') ++p;
            s = Value.substr(start, p - start);
        }
        Add(s);
        while (p < n && isBlank(Value[p])) ++p;
        if (p < n && Value[p] == u',') {
            // The outer loop stops at the end of the text, so the empty item after a final comma
            // is added here: "a," gives a and an empty item.
            if (p + 1 == n) Add(WideString());
            do {
                ++p;
            } while (p < n && isBlank(Value[p]));
        }
    }
}

WideString TStrings::GetNames(Integer Index) const {
    WideString s = Get(Index);
    size_t eq = s.find(u'=');
    return eq == WideString::npos ? WideString() : s.substr(0, eq);
}

WideString TStrings::GetValues(const WideString& Name) const {
    Integer i = IndexOfName(Name);
    if (i < 0) return WideString();
    WideString s = Get(i);
    // IndexOfName has found an item with '=', so find cannot fail here. Everything after the first
    // '=' is the value: "k=a=b" gives "a=b".
    return s.substr(s.find(u'=') + 1);
}

void TStrings::SetValues(const WideString& Name, const WideString& Value) {
    Integer i = IndexOfName(Name);
    if (Value.empty()) {
        if (i >= 0) Delete(i);
        return;
    }
    WideString item = Name + u"=" + Value;
    if (i < 0) {
        Add(item);
    } else if (auto* sl = dynamic_cast<TStringList*>(this); sl && sl->GetSorted()) {
        // A sorted list cannot overwrite in place: the new text may sort elsewhere.
        TObject* obj = GetObject(i);
        // The object pointer is read before this and handed to AddObject, so it follows the item
        // to its new place.
        Delete(i);
        AddObject(item, obj);
    } else {
        Put(i, item);
    }
}

// --- TStringList ----------------------------------------------------------------------

TStringList::~TStringList() {
    // Handlers are dropped first, so none can be called on a list that is being destroyed.
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TStringList::CheckIndex(Integer Index) const {
    if (Index < 0 || Index >= GetCount()) Error(SListIndexError(), Index);
}

void TStringList::Changed() {
    if (GetUpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
    if (GetUpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::SetUpdateState(bool Updating) {
    if (Updating) {
        Changing();
    } else {
        Changed();
    }
}

WideString TStringList::Get(Integer Index) const {
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)].FString;
}

TObject* TStringList::GetObject(Integer Index) const {
    CheckIndex(Index);
    return FList[static_cast<size_t>(Index)].FObject;
}

void TStringList::Put(Integer Index, const WideString& S) {
    if (FSorted) Error(SSortedListError(), 0);
    // Checks come before Changing here and in the other edits, so a refused call fires no event.
    CheckIndex(Index);
    Changing();
    FList[static_cast<size_t>(Index)].FString = S;
    Changed();
}

void TStringList::PutObject(Integer Index, TObject* AObject) {
    CheckIndex(Index);
    Changing();
    FList[static_cast<size_t>(Index)].FObject = AObject;
    Changed();
}

void TStringList::Clear() {
    // Clearing an empty list is not a change and fires no events.
    if (FList.empty()) return;
    Changing();
    FList.clear();
    Changed();
}

void TStringList::Delete(Integer Index) {
    CheckIndex(Index);
    Changing();
    FList.erase(FList.begin() + Index);
    Changed();
}

// Checks nothing itself: callers must pass an index from 0 to the count, and in a sorted list the
// one Find gave.
void TStringList::InsertItem(Integer Index, const WideString& S, TObject* AObject) {
    Changing();
    FList.insert(FList.begin() + Index, TStringItem{S, AObject});
    Changed();
}

void TStringList::Insert(Integer Index, const WideString& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(Integer Index, const WideString& S, TObject* AObject) {
    if (FSorted) Error(SSortedListError(), 0);
    // An Index equal to the count is allowed and appends.
    if (Index < 0 || Index > GetCount()) Error(SListIndexError(), Index);
    InsertItem(Index, S, AObject);
}

Integer TStringList::Add(const WideString& S) { return AddObject(S, nullptr); }

Integer TStringList::AddObject(const WideString& S, TObject* AObject) {
    Integer result = GetCount();
    // An unsorted list skips Find, so result stays at the count, the item is appended and
    // FDuplicates plays no part. In a sorted list Find sets result to the matching item or to the
    // place for a new one.
    if (FSorted && Find(S, result)) {
        switch (FDuplicates) {
            case dupIgnore: return result;  // the item already there keeps its object
            // Error never returns, so this case does not fall into dupAccept.
            case dupError: Error(SDuplicateString(), 0);
            case dupAccept: break;
        }
    }
    InsertItem(result, S, AObject);
    return result;
}

void TStringList::Exchange(Integer Index1, Integer Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    // Swaps string and object together under one pair of events, where the inherited version would
    // go through several Put calls.
    std::swap(FList[static_cast<size_t>(Index1)], FList[static_cast<size_t>(Index2)]);
    Changed();
}

void TStringList::Move(Integer CurIndex, Integer NewIndex) {
    if (CurIndex == NewIndex) return;
    if (FSorted) Error(SSortedListError(), 0);
    CheckIndex(CurIndex);
    // The count itself is refused, unlike in InsertObject, because the list is one item shorter
    // when the item goes back in.
    if (NewIndex < 0 || NewIndex >= GetCount()) Error(SListIndexError(), NewIndex);
    TStrings::Move(CurIndex, NewIndex);
}

Integer TStringList::IndexOf(const WideString& S) const {
    if (!FSorted) return TStrings::IndexOf(S);
    Integer i;
    return Find(S, i) ? i : -1;
}

bool TStringList::Find(const WideString& S, Integer& Index) const {
    bool result = false;
    Integer L = 0, H = GetCount() - 1;
    // Items before L sort below S, and items after H do not. When the loop ends without a match, L
    // is therefore the place for S: looking for d in a, c, e ends with L at 2.
    while (L <= H) {
        Integer I = static_cast<Integer>(static_cast<uint32_t>(L + H) >> 1);
        int c = AnsiCompareText(FList[static_cast<size_t>(I)].FString, S);
        if (c < 0) {
            L = I + 1;
        } else {
            H = I - 1;
            if (c == 0) {
                result = true;
                if (FDuplicates != dupAccept) L = I;
            }
        }
    }
    Index = L;
    return result;
}

void TStringList::Sort() {
    CustomSort([](TStringList* List, Integer Index1, Integer Index2) {
        // Reads FList directly, since Get would check the index and copy the string for each
        // comparison.
        return AnsiCompareText(List->FList[static_cast<size_t>(Index1)].FString,
                               List->FList[static_cast<size_t>(Index2)].FString);
    });
}

void TStringList::CustomSort(const TStringListSortCompare& Compare) {
    // A sorted list is left alone so that a different order cannot break Find; fewer than two
    // items need no work and fire no events.
    if (FSorted || GetCount() <= 1 || !Compare) return;
    Changing();
    QuickSort(0, GetCount() - 1, Compare);
    Changed();
}

void TStringList::QuickSort(Integer L, Integer R, const TStringListSortCompare& Compare) {
    while (L < R) {
        Integer I = L, J = R;
        // The pivot is kept as an index, not a copy, because Compare takes indexes. Equal items
        // may change their relative order.
        Integer P = static_cast<Integer>(static_cast<uint32_t>(L + R) >> 1);
        do {
            while (I <= R && Compare(this, I, P) < 0) ++I;
            while (J >= L && Compare(this, J, P) > 0) --J;
            if (I <= J) {
                std::swap(FList[static_cast<size_t>(I)], FList[static_cast<size_t>(J)]);
                // When a swap moves the pivot, P must follow it. Sorting b, a starts with P at 0
                // on b; after the swap b is at 1 and so is P.
                if (P == I) {
                    P = J;
                } else if (P == J) {
                    P = I;
                }
                ++I;
                --J;
            }
        } while (I <= J);
        // Only an inconsistent compare ends a pass without a swap; keep shrinking.
        if (J >= R) J = R - 1;
        if (I <= L) I = L + 1;
        // Recurses into the smaller part and loops on the larger one, which keeps the recursion
        // depth logarithmic.
        if (J - L < R - I) {
            if (L < J) QuickSort(L, J, Compare);
            L = I;
        } else {
            if (I < R) QuickSort(I, R, Compare);
            R = J;
        }
    }
}

void TStringList::SetSorted(bool Value) {
    if (FSorted == Value) return;
    // Sorting must come before the flag is set, since CustomSort returns at once on a sorted list.
    if (Value) Sort();
    FSorted = Value;
}

void TStringList::SetCapacity(Integer NewCapacity) {
    // Only reserves room: the items stay the same, no event fires, and a request at or below the
    // count is ignored.
    if (NewCapacity > GetCount()) FList.reserve(static_cast<size_t>(NewCapacity));
}

}  // namespace tarvex
