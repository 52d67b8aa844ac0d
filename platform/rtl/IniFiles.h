// Ini files: sections of "Key=Value" lines, names compared without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Types.h"

namespace tarvex {

class TStrings;

class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(const WideString& FileName) : FFileName(FileName) {}
    const WideString& GetFileName() const { return FFileName; }

    virtual WideString ReadString(const WideString& Section, const WideString& Ident,
                                  const WideString& Default) = 0;
    virtual void WriteString(const WideString& Section, const WideString& Ident,
                             const WideString& Value) = 0;
    // StrToIntDef's rules: decimal, or hexadecimal as "$1A" or "0x1A".
    virtual Integer ReadInteger(const WideString& Section, const WideString& Ident, Integer Default);
    virtual void WriteInteger(const WideString& Section, const WideString& Ident, Integer Value);
    // Written as "1"/"0"; any non-zero integer reads as true.
    virtual bool ReadBool(const WideString& Section, const WideString& Ident, bool Default);
    virtual void WriteBool(const WideString& Section, const WideString& Ident, bool Value);
    // FloatToStr and StrToFloat, with the process decimal separator ("1.5", "1E20").
    virtual double ReadFloat(const WideString& Section, const WideString& Ident, double Default);
    virtual void WriteFloat(const WideString& Section, const WideString& Ident, double Value);

    virtual void ReadSection(const WideString& Section, TStrings* Strings) = 0;
    virtual void ReadSections(TStrings* Strings) = 0;
    virtual void ReadSectionValues(const WideString& Section, TStrings* Strings) = 0;
    virtual void EraseSection(const WideString& Section) = 0;
    virtual void DeleteKey(const WideString& Section, const WideString& Ident) = 0;
    virtual void UpdateFile() = 0;
    virtual bool SectionExists(const WideString& Section);
    virtual bool ValueExists(const WideString& Section, const WideString& Ident);

private:
    WideString FFileName;
};

// An ini file on disk. Every change is written at once (atomically: a reader sees the old
// or the new file), keeping every other line, comments included. The file is read again
// when it changed on disk since it was last seen. A missing file reads as empty; a file
// that cannot be written raises EIniFileException naming it. Names and values holding a
// line break are refused with EIniFileException, since they would break the file apart.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const WideString& FileName);

    WideString ReadString(const WideString& Section, const WideString& Ident,
                          const WideString& Default) override;
    void WriteString(const WideString& Section, const WideString& Ident,
                     const WideString& Value) override;
    void ReadSection(const WideString& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const WideString& Section, TStrings* Strings) override;
    void EraseSection(const WideString& Section) override;
    void DeleteKey(const WideString& Section, const WideString& Ident) override;
    void UpdateFile() override;

private:
    struct TStamp {
        int64_t Size = -1, MTimeNs = 0, Inode = 0;
        bool operator==(const TStamp&) const = default;
    };
    // The first section of each name, as reads find it: its lines and the first line of
    // each of its keys, by names upper-cased as the matching rule compares them.
    struct TSectionIndex {
        Integer Header = -1;
        Integer End = -1;  // line after the section
        std::unordered_map<WideString, Integer> Keys;
    };
    void Refresh();
    void Reindex();
    void Save(std::vector<WideString> Previous);
    const TSectionIndex* FindSection(const WideString& Section) const;  // nil when absent
    Integer FindKey(const TSectionIndex& Section, const WideString& Ident) const;  // line or -1

    std::vector<WideString> FLines;
    TStamp FStamp;
    std::unordered_map<WideString, TSectionIndex> FSections;
    std::vector<Integer> FSectionOrder;  // header lines of those sections, in file order
};

}  // namespace tarvex
