/*
 * Serves ini files from a list of text lines and an index of line numbers by section and key. Each
 * read first calls Refresh, which loads the file again when its stamp has changed. An edit
 * refreshes too, changes the lines and hands a copy of the old ones to Save, which writes the
 * whole file and loads it back, so that the index fits the lines again. Integers, booleans and
 * floats pass as text through ReadString and WriteString.
 */
#include "IniFiles.h"

#include <sys/stat.h>


#include "Exceptions.h"
#include "Format.h"
#include "NumberText.h"
#include "Files.h"
#include "FloatText.h"
#include "Restore.h"
#include "RtlConsts.h"
#include "StringList.h"
#include "Strings.h"

namespace tarvex {

namespace {

bool HasLineBreak(std::u16string_view s) {
    return s.find_first_of(u"\r\n") != std::u16string_view::npos;
}

// "[Name]" lines: the trimmed name, or false for any other line.
bool HeaderName(const WideString& Line, WideString& Name) {
    // A missing ']' is tolerated and text after it is dropped: "[ Main ] x" and "[Main" both name
    // "Main".
    WideString t = Trim(Line);
    if (t.empty() || t[0] != u'[') return false;
    size_t close = t.find(u']');
    Name = Trim(std::u16string_view(t).substr(1, close == WideString::npos ? WideString::npos : close - 1));
    return true;
}

// "Key=Value" lines (not comments): trimmed key and value.
bool KeyLine(const WideString& Line, WideString& Key, WideString& Value) {
    WideString t = TrimLeft(Line);
    if (t.empty() || t[0] == u';' || t[0] == u'[') return false;
    // Splits at the first '=', so "a=b=c" is the key "a" with the value "b=c"; a line without '='
    // is no key.
    size_t eq = t.find(u'=');
    if (eq == WideString::npos) return false;
    Key = Trim(std::u16string_view(t).substr(0, eq));
    Value = Trim(std::u16string_view(t).substr(eq + 1));
    return true;
}

// Names match as AnsiSameText compares them: equal once upper-cased.
WideString NameKey(std::u16string_view Name) { return AnsiUpperCase(Trim(Name)); }

}  // namespace

// --- TCustomIniFile -------------------------------------------------------------------

Integer TCustomIniFile::ReadInteger(const WideString& Section, const WideString& Ident, Integer Default) {
    return StrToIntDef(ReadString(Section, Ident, WideString()), Default);
}

void TCustomIniFile::WriteInteger(const WideString& Section, const WideString& Ident, Integer Value) {
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const WideString& Section, const WideString& Ident, bool Default) {
    // Any non-zero integer counts as true; text that is no integer, such as "yes", gives Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const WideString& Section, const WideString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? u"1" : u"0");
}

double TCustomIniFile::ReadFloat(const WideString& Section, const WideString& Ident, double Default) {
    double v;
    return TryStrToFloat(ReadString(Section, Ident, WideString()), v) ? v : Default;
}

void TCustomIniFile::WriteFloat(const WideString& Section, const WideString& Ident, double Value) {
    WriteString(Section, Ident, FloatToStr(Value));
}

bool TCustomIniFile::SectionExists(const WideString& Section) {
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.GetCount() > 0;
}

bool TCustomIniFile::ValueExists(const WideString& Section, const WideString& Ident) {
    TStringList keys;
    ReadSection(Section, &keys);
    return keys.IndexOf(Ident) >= 0;
}

// --- TIniFile -------------------------------------------------------------------------

TIniFile::TIniFile(const WideString& FileName) : TCustomIniFile(FileName) { Refresh(); }

void TIniFile::Refresh() {
    TStamp now;
    struct stat st;
    // The stamp is taken before the file is read: should the file change in between, the stored
    // stamp is the older one and the next Refresh loads the file again.
    if (::stat(WideToUtf8(GetFileName()).c_str(), &st) == 0) {
        now.Size = st.st_size;
        now.MTimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        now.Inode = static_cast<int64_t>(st.st_ino);
    }
    if (now == FStamp) return;
    FStamp = now;
    FLines.clear();
    std::string bytes;
    if (now.Size >= 0 && ReadFileBytes(GetFileName(), bytes)) {  // missing: empty
        WideString text = DecodeTextBytes(bytes);
        size_t p = 0, n = text.size();
        while (p < n) {
            size_t start = p;
            while (p < n && text[p] != u'\r' && text[p] != u'\n') ++p;
            FLines.push_back(text.substr(start, p - start));
            // "\r\n", "\r" and "\n" each end one line, and a break at the end of the text adds no
            // empty line.
            if (p < n && text[p] == u'\r') ++p;
            if (p < n && text[p] == u'\n') ++p;
        }
    }
    Reindex();
}

// One pass over the lines, so that reading every section and key of a large file costs
// what the file holds and not its square.
void TIniFile::Reindex() {
    FSections.clear();
    FSectionOrder.clear();
    TSectionIndex* current = nullptr;
    WideString name, key, value;
    for (size_t i = 0; i < FLines.size(); ++i) {
        const auto line = static_cast<Integer>(i);
        if (HeaderName(FLines[i], name)) {
            if (current) current->End = line;
            auto [it, added] = FSections.try_emplace(NameKey(name));
            current = added ? &it->second : nullptr;  // a repeated section is never read
            if (current) {
                current->Header = line;
                FSectionOrder.push_back(line);
            }
        } else if (current && KeyLine(FLines[i], key, value)) {
            // try_emplace leaves an existing entry alone, so the first of several lines with the
            // same key is the one read.
            current->Keys.try_emplace(AnsiUpperCase(key), line);
        }
    }
    if (current) current->End = static_cast<Integer>(FLines.size());
}

void TIniFile::Save(std::vector<WideString> Previous) {
    WideString text;
    for (const WideString& line : FLines) {
        text += line;
        text += u"\r\n";
    }
    try {
        WriteFileAtomic(GetFileName(), EncodeTextBytes(text));
    } catch (const Exception& e) {
        // The stamp still matches the unchanged file, so Refresh would not reload it; without the
        // old lines put back, later reads would return a value that was never stored.
        FLines = std::move(Previous);
        Reindex();
        throw EIniFileException(Format(SIniFileWriteError(), {GetFileName()}) + u": " +
                                e.GetMessage());
    }
    // An empty stamp differs from that of the written file, so Refresh does not return early and
    // rebuilds the index, whose line numbers the edit may have shifted.
    FStamp = TStamp();
    Refresh();  // takes the new stamp; the lines read back are ours
}

// The pointer leads into the index and is good only until the next Reindex, so callers run Refresh
// before the lookup and not after it.
const TIniFile::TSectionIndex* TIniFile::FindSection(const WideString& Section) const {
    auto it = FSections.find(NameKey(Section));
    return it == FSections.end() ? nullptr : &it->second;
}

Integer TIniFile::FindKey(const TSectionIndex& Section, const WideString& Ident) const {
    auto it = Section.Keys.find(NameKey(Ident));  // keys are stored trimmed
    return it == Section.Keys.end() ? -1 : it->second;
}

WideString TIniFile::ReadString(const WideString& Section, const WideString& Ident,
                                const WideString& Default) {
    Refresh();
    const TSectionIndex* section = FindSection(Section);
    Integer k = section ? FindKey(*section, Ident) : -1;
    // A key that is present with an empty value gives the empty text, not Default.
    if (k < 0) return Default;
    WideString key, value;
    KeyLine(FLines[static_cast<size_t>(k)], key, value);
    return value;
}

void TIniFile::WriteString(const WideString& Section, const WideString& Ident, const WideString& Value) {
    WideString ident = Trim(Ident);
    // Refused because the text would read back as something else: ']' ends the section name early,
    // '=' splits the key, a leading '[' or ';' makes a header or a comment, and a line break makes
    // two lines.
    if (HasLineBreak(Section) || Section.find(u']') != WideString::npos || ident.empty() ||
        HasLineBreak(ident) || ident.find(u'=') != WideString::npos || ident[0] == u'[' ||
        ident[0] == u';' || HasLineBreak(Value))
        throw EIniFileException(Format(SIniFileWriteError(), {GetFileName()}) +
                                u": the section, key or value cannot be stored in an ini file");
    Refresh();
    std::vector<WideString> previous = FLines;
    const TSectionIndex* section = FindSection(Section);
    if (!section) {
        if (!FLines.empty() && !Trim(FLines.back()).empty()) FLines.emplace_back();
        FLines.push_back(u"[" + Section + u"]");
        FLines.push_back(ident + u"=" + Value);
    } else if (Integer k = FindKey(*section, ident); k >= 0) {
        // Keeps the key as the file spells it: writing 9 to "WIDTH" turns the line "Width = 5"
        // into "Width=9".
        WideString key, old;
        KeyLine(FLines[static_cast<size_t>(k)], key, old);
        FLines[static_cast<size_t>(k)] = key + u"=" + Value;
    } else {
        const Integer h = section->Header;
        Integer at = section->End;
        while (at > h + 1 && Trim(FLines[static_cast<size_t>(at - 1)]).empty()) --at;
        FLines.insert(FLines.begin() + at, ident + u"=" + Value);
    }
    Save(std::move(previous));
}

void TIniFile::ReadSection(const WideString& Section, TStrings* Strings) {
    Refresh();
    Strings->BeginUpdate();
    TOnExitMayRaise end([Strings] { Strings->EndUpdate(); });
    Strings->Clear();
    WideString key, value;
    // Walks the lines and not the Keys index, which gives the keys in file order and as spelled
    // there, a repeated key each time. An unknown section leaves the list empty.
    if (const TSectionIndex* section = FindSection(Section))
        for (Integer i = section->Header + 1; i < section->End; ++i)
            if (KeyLine(FLines[static_cast<size_t>(i)], key, value)) Strings->Add(key);
}

void TIniFile::ReadSections(TStrings* Strings) {
    Refresh();
    Strings->BeginUpdate();
    TOnExitMayRaise end([Strings] { Strings->EndUpdate(); });
    Strings->Clear();
    WideString name;
    for (Integer header : FSectionOrder)
        if (HeaderName(FLines[static_cast<size_t>(header)], name)) Strings->Add(name);
}

void TIniFile::ReadSectionValues(const WideString& Section, TStrings* Strings) {
    Refresh();
    Strings->BeginUpdate();
    TOnExitMayRaise end([Strings] { Strings->EndUpdate(); });
    Strings->Clear();
    WideString key, value;
    if (const TSectionIndex* section = FindSection(Section))
        for (Integer i = section->Header + 1; i < section->End; ++i)
            if (KeyLine(FLines[static_cast<size_t>(i)], key, value)) Strings->Add(key + u"=" + value);
}

void TIniFile::EraseSection(const WideString& Section) {
    Refresh();
    if (!FindSection(Section)) return;
    // Every section of the name goes, each up to the next header.
    const WideString target = NameKey(Section);
    std::vector<WideString> previous = FLines, kept;
    kept.reserve(FLines.size());
    bool erasing = false;
    WideString name;
    for (WideString& line : FLines) {
        // Decided anew at each header, so lines above the first header stay. A repeated section
        // left standing would become the first of its name and be read from then on.
        if (HeaderName(line, name)) erasing = NameKey(name) == target;
        if (!erasing) kept.push_back(std::move(line));
    }
    FLines = std::move(kept);
    Save(std::move(previous));
}

void TIniFile::DeleteKey(const WideString& Section, const WideString& Ident) {
    Refresh();
    const TSectionIndex* section = FindSection(Section);
    Integer k = section ? FindKey(*section, Ident) : -1;
    if (k < 0) return;
    std::vector<WideString> previous = FLines;
    // Takes out just the line the index holds; a second line with the same key in the section
    // would be found from then on.
    FLines.erase(FLines.begin() + k);
    Save(std::move(previous));
}

// Every change is on disk when its call returns: nothing is left to write, and writing
// the lines again could undo a change another program made meanwhile.
void TIniFile::UpdateFile() {}

}  // namespace tarvex
