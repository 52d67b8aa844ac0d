// The registry store file: any bytes read as the store. A store that reads is written back
// and read again to the same keys and values (with one value added), whatever it held; a
// damaged one reads as empty, reports why, and is kept aside when the store is written.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

constexpr HKEY kRoots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
                           HKEY_PERFORMANCE_DATA, HKEY_CURRENT_CONFIG, HKEY_DYN_DATA};

// Every key and value of the store as lines of text, walked from a work list; without the
// value this target writes when Written is false.
std::vector<WideString> Dump(bool Written = true) {
    std::vector<WideString> out;
    TRegistry r;
    TStringList names;
    for (HKEY root : kRoots) {
        r.SetRootKey(root);
        std::vector<WideString> pending{u"\\"};
        while (!pending.empty()) {
            const WideString path = pending.back();
            pending.pop_back();
            TARVEX_FUZZ_CHECK(r.OpenKey(path, false), "a listed key does not open");
            out.push_back(IntToHex(static_cast<Cardinal>(root), 8) + u" K " + path);
            r.GetValueNames(&names);
            for (Integer i = 0; i < names.GetCount(); ++i) {
                const WideString v = names.Get(i);
                if (!Written && root == HKEY_CURRENT_USER && AnsiUpperCase(path) == u"\\FUZZ" &&
                    AnsiUpperCase(v) == u"WRITTEN")
                    continue;
                TRegDataInfo info;
                TARVEX_FUZZ_CHECK(r.GetDataInfo(v, info), "a listed value has no data");
                WideString line = IntToHex(static_cast<Cardinal>(root), 8) + u" V " + path + u" | " + v + u" " +
                                  IntToStr(info.RegData) + u" " + IntToStr(info.DataSize);
                if (info.RegData == rdString || info.RegData == rdExpandString) line += u" " + r.ReadString(v);
                if (info.RegData == rdInteger) line += u" " + Utf8ToWide(std::to_string(r.ReadInteger(v)));
                out.push_back(line);
            }
            r.GetKeyNames(&names);
            for (Integer i = names.GetCount() - 1; i >= 0; --i)
                pending.push_back(path + (path.size() > 1 ? u"\\" : u"") + names.Get(i));
        }
    }
    return out;
}

}  // namespace

TARVEX_FUZZ_TARGET(registry_store) {
    const std::string folder = fuzz::ScratchFolder();
    const std::string path = folder + "/registry";
    std::remove((path + ".corrupt").c_str());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(Data),
                                                                   static_cast<std::streamsize>(Size));
    SetRegistryFileName(Utf8ToWide(path));
    std::vector<WideString> before = Dump(false);
    const bool damaged = !GetRegistryLoadError().empty();
    if (damaged) TARVEX_FUZZ_CHECK(before.size() == std::size(kRoots), "a damaged store does not read as empty");
    // One write saves the whole store: nothing else is lost, and reading the file again
    // gives what is in memory.
    TRegistry r;
    TARVEX_FUZZ_CHECK(r.OpenKey(u"\\Fuzz", true), "a key cannot be created");
    r.WriteString(u"written", u"\"x\"\\\n\x01");
    if (damaged) TARVEX_FUZZ_CHECK(FileExists(Utf8ToWide(path + ".corrupt")), "a damaged store was not kept aside");
    std::vector<WideString> after = Dump(false);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    TARVEX_FUZZ_CHECK(std::includes(after.begin(), after.end(), before.begin(), before.end()), "writing a value lost another");
    const std::vector<WideString> expected = Dump();
    SetRegistryFileName(Utf8ToWide(path));  // forget what is in memory: read the file again
    TARVEX_FUZZ_CHECK(GetRegistryLoadError().empty(), "the store written cannot be read");
    TARVEX_FUZZ_CHECK(Dump() == expected, "the store written reads back differently");
    SetRegistryFileName(WideString());
    return 0;
}
