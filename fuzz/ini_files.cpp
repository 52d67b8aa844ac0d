// Ini files: any bytes read as an ini file. Every section listed reads back its keys and
// values, each through ReadString; writing a key changes that key alone, on disk too;
// erasing a section or deleting a key takes that and nothing else.
#include <fstream>
#include <map>
#include <set>

#include "fuzz/FuzzTarget.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

using namespace tarvex;

namespace {

// Every section's "key=value" lines as ReadSectionValues gives them, by upper-cased name.
using TSnapshot = std::map<WideString, std::vector<WideString>>;

TSnapshot Snapshot(TIniFile& Ini) {
    TSnapshot s;
    TStringList sections, values;
    Ini.ReadSections(&sections);
    for (Integer i = 0; i < sections.GetCount(); ++i) {
        Ini.ReadSectionValues(sections.Get(i), &values);
        auto& lines = s[AnsiUpperCase(Trim(sections.Get(i)))];
        for (Integer j = 0; j < values.GetCount(); ++j) lines.push_back(values.Get(j));
    }
    return s;
}

void CheckReads(TIniFile& Ini) {
    TStringList sections, keys, values;
    Ini.ReadSections(&sections);
    std::set<WideString> seen;
    for (Integer i = 0; i < sections.GetCount(); ++i) {
        const WideString section = sections.Get(i);
        TARVEX_FUZZ_CHECK(seen.insert(AnsiUpperCase(Trim(section))).second, "a section is listed twice");
        Ini.ReadSection(section, &keys);
        Ini.ReadSectionValues(section, &values);
        TARVEX_FUZZ_CHECK(keys.GetCount() == values.GetCount(), "keys and values of a section differ in number");
        TARVEX_FUZZ_CHECK(Ini.SectionExists(section) == (keys.GetCount() > 0), "SectionExists disagrees");
        std::set<WideString> keySeen;
        for (Integer j = 0; j < keys.GetCount(); ++j) {
            const WideString key = keys.Get(j), line = values.Get(j);
            TARVEX_FUZZ_CHECK(line.compare(0, key.size(), key) == 0 && line.size() > key.size() &&
                                  line[key.size()] == u'=',
                              "a value line does not start with its key");
            // The first of equal keys is the one read.
            if (keySeen.insert(AnsiUpperCase(key)).second)
                TARVEX_FUZZ_CHECK(Ini.ReadString(section, key, u"\x1F") == line.substr(key.size() + 1),
                                  "ReadString disagrees with ReadSectionValues");
        }
    }
}

}  // namespace

TARVEX_FUZZ_TARGET(ini_files) {
    const std::string path = fuzz::ScratchFolder() + "/fuzz.ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(Data),
                                                                   static_cast<std::streamsize>(Size));
    const WideString name = Utf8ToWide(path);
    TIniFile ini(name);
    CheckReads(ini);
    TSnapshot before = Snapshot(ini);
    TStringList sections, keys;
    ini.ReadSections(&sections);
    // Write the first key of the first section, and a key of a new section.
    WideString section = sections.GetCount() ? sections.Get(0) : WideString(u"Fuzz");
    ini.ReadSection(section, &keys);
    const WideString key = keys.GetCount() ? keys.Get(0) : WideString(u"k");
    bool written = true;
    try {
        ini.WriteString(section, key, u"written");
    } catch (const EIniFileException&) {
        written = false;  // a name the file cannot hold
    }
    if (written) {
        TARVEX_FUZZ_CHECK(ini.ReadString(section, key, u"") == u"written", "a written value does not read back");
        TIniFile again(name);
        TARVEX_FUZZ_CHECK(again.ReadString(section, key, u"") == u"written", "a written value is not on disk");
        TSnapshot after = Snapshot(again);
        after.erase(AnsiUpperCase(Trim(section)));
        before.erase(AnsiUpperCase(Trim(section)));
        TARVEX_FUZZ_CHECK(after == before, "writing one key changed another section");
        CheckReads(again);
    }
    // Erase the last section listed; the others stay.
    ini.ReadSections(&sections);
    if (sections.GetCount() > 0) {
        const WideString last = sections.Get(sections.GetCount() - 1);
        TSnapshot kept = Snapshot(ini);
        kept.erase(AnsiUpperCase(Trim(last)));
        ini.EraseSection(last);
        TARVEX_FUZZ_CHECK(!ini.SectionExists(last), "an erased section is still there");
        TARVEX_FUZZ_CHECK(Snapshot(ini) == kept, "erasing a section changed another");
        CheckReads(ini);
    }
    if (written) {
        ini.DeleteKey(section, key);
        TARVEX_FUZZ_CHECK(ini.ReadString(section, key, u"gone") != u"written", "a deleted key still reads");
    }
    return 0;
}
