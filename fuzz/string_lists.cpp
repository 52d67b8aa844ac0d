// String lists: comma text, line text and text files give back the items they were made of;
// reading any comma text or file ends; sorted lists find every item; names and values,
// moves and exchanges keep the list whole.
#include "fuzz/FuzzTarget.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

bool SameItems(const TStrings& A, const TStrings& B) {
    if (A.GetCount() != B.GetCount()) return false;
    for (Integer i = 0; i < A.GetCount(); ++i)
        if (A.Get(i) != B.Get(i)) return false;
    return true;
}


}  // namespace

TARVEX_FUZZ_TARGET(string_lists) {
    fuzz::TFuzzInput in(Data, Size);
    TStringList items;
    bool lines = true, lone = false;
    for (int n = in.Int(0, 12); n > 0; --n) {
        const WideString s = in.Wide(24);
        items.Add(s);
        lines = lines && s.find_first_of(u"\r\n") == WideString::npos;
        lone = lone || HasLoneSurrogate(s);
    }
    // Comma text and back.
    TStringList back;
    back.SetCommaText(items.GetCommaText());
    TARVEX_FUZZ_CHECK(SameItems(items, back), "items do not survive their comma text");
    // Line text and a text file: items without line breaks come back, none dropped.
    if (lines) {
        back.SetText(items.GetText());
        TARVEX_FUZZ_CHECK(SameItems(items, back), "items do not survive their text");
        if (!lone) {
            TMemoryStream file;
            items.SaveToStream(&file);
            file.SetPosition(0);
            back.LoadFromStream(&file);
            TARVEX_FUZZ_CHECK(SameItems(items, back), "items do not survive a text file");
        }
    }
    // Sorted, every item is found, duplicates as the rule says.
    TStringList sorted;
    sorted.SetDuplicates(static_cast<TDuplicates>(in.Int(0, 1)));  // dupIgnore or dupAccept
    sorted.SetSorted(true);
    sorted.AddStrings(&items);
    for (Integer i = 0; i < items.GetCount(); ++i) {
        Integer at = -1;
        TARVEX_FUZZ_CHECK(sorted.Find(items.Get(i), at), "a sorted list does not find its item");
        TARVEX_FUZZ_CHECK(AnsiCompareText(sorted.Get(at), items.Get(i)) == 0, "Find answered another item");
    }
    for (Integer i = 1; i < sorted.GetCount(); ++i)
        TARVEX_FUZZ_CHECK(AnsiCompareText(sorted.Get(i - 1), sorted.Get(i)) <= 0, "a sorted list is out of order");
    // Any text read as comma text, lines and a file.
    const WideString text = in.Wide(200);
    back.SetCommaText(text);
    back.SetText(text);
    const std::string raw = in.Bytes(200);
    TStringStream file(raw);
    back.LoadFromStream(&file);
    // Editing calls at any index raise or keep the list whole.
    const Integer count = back.GetCount();
    const int edit = in.Int(0, 5);
    const Integer one = in.Int(-2, 14), two = in.Int(-2, 14);
    const WideString name = in.Wide(8), value = in.Wide(8);
    try {
        switch (edit) {
            case 0: back.Move(one, two); break;
            case 1: back.Exchange(one, two); break;
            case 2: back.Delete(one); break;
            case 3: back.Insert(one, text); break;
            case 4: back.SetValues(name, value); break;
            default: back.Put(one, text); break;
        }
    } catch (const EStringListError&) {
        TARVEX_FUZZ_CHECK(back.GetCount() == count, "a refused edit changed the list");
    }
    for (Integer i = 0; i < back.GetCount(); ++i) back.GetNames(i);
    back.GetValues(name);
    back.IndexOf(text);
    back.IndexOfName(text);
    return 0;
}
