// A registry of keys and typed values, kept for the user in one file: by default
// $XDG_CONFIG_HOME/tarvex/registry (~/.config when XDG_CONFIG_HOME is unset). The
// environment variable TARVEX_REGISTRY_FILE or SetRegistryFileName point it elsewhere.
// Every change is written at once and atomically; the file is read again when it changed
// on disk. A damaged file is reported on stderr and through GetRegistryLoadError, read
// as empty, and kept beside the store as "<file>.corrupt" when the store is next written.
#pragma once

#include <vector>

#include "IniFiles.h"
#include "Types.h"

namespace tarvex {

class TStrings;

using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;
constexpr HKEY HKEY_PERFORMANCE_DATA = 0x80000004;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;
constexpr HKEY HKEY_DYN_DATA = 0x80000006;

enum TRegDataType : uint8_t { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

struct TRegDataInfo {
    TRegDataType RegData = rdUnknown;
    Integer DataSize = 0;
};

// An empty name goes back to the default place.
void SetRegistryFileName(const WideString& FileName);
WideString GetRegistryFileName();
// Why the store file was last read as empty, or empty when it was sound or missing.
WideString GetRegistryLoadError();

// Key names are paths of components joined by '\'; a leading '\' starts from the root key,
// otherwise a name is relative to the open key. Names of keys and values ignore case.
class TRegistry : public TObject {
public:
    TRegistry() = default;
    ~TRegistry() override = default;

    bool OpenKey(const WideString& Key, bool CanCreate);
    bool OpenKeyReadOnly(const WideString& Key);
    void CloseKey();
    bool CreateKey(const WideString& Key);
    // Deletes the key with all its subkeys; an open key inside it is closed.
    bool DeleteKey(const WideString& Key);
    bool KeyExists(const WideString& Key);
    bool HasSubKeys();
    void GetKeyNames(TStrings* Strings);
    void GetValueNames(TStrings* Strings);

    bool ValueExists(const WideString& Name);
    bool DeleteValue(const WideString& Name);
    bool GetDataInfo(const WideString& ValueName, TRegDataInfo& Value);
    Integer GetDataSize(const WideString& ValueName);  // -1 when absent
    TRegDataType GetDataType(const WideString& ValueName);

    // Reading a missing value raises ERegistryException, except ReadString, which answers
    // an empty text; so does reading a value of another type. Writing without an open,
    // writable key raises too.
    WideString ReadString(const WideString& Name);
    void WriteString(const WideString& Name, const WideString& Value);
    void WriteExpandString(const WideString& Name, const WideString& Value);
    Integer ReadInteger(const WideString& Name);
    void WriteInteger(const WideString& Name, Integer Value);
    bool ReadBool(const WideString& Name);
    void WriteBool(const WideString& Name, bool Value);
    double ReadFloat(const WideString& Name);  // 8 bytes of binary data
    void WriteFloat(const WideString& Name, double Value);

    HKEY GetRootKey() const { return FRootKey; }
    void SetRootKey(HKEY Value);  // closes the open key
    HKEY GetCurrentKey() const { return FCurrentKey; }  // 0 when no key is open
    WideString GetCurrentPath() const;

private:
    bool ResolvePath(const WideString& Key, std::vector<WideString>& Path) const;
    void WriteValue(const WideString& Name, TRegDataType Type, const std::string& Data);
    bool ReadValue(const WideString& Name, TRegDataType& Type, std::string& Data);

    HKEY FRootKey = HKEY_CURRENT_USER;
    HKEY FCurrentKey = 0;
    bool FReadOnly = false;
    std::vector<WideString> FPath;
};

// Ini-file calls over the registry: the "file" is a key under HKEY_CURRENT_USER and each
// section a subkey of it.
class TRegistryIniFile : public TCustomIniFile {
public:
    explicit TRegistryIniFile(const WideString& FileName);

    WideString ReadString(const WideString& Section, const WideString& Ident,
                          const WideString& Default) override;
    void WriteString(const WideString& Section, const WideString& Ident,
                     const WideString& Value) override;
    Integer ReadInteger(const WideString& Section, const WideString& Ident, Integer Default) override;
    void WriteInteger(const WideString& Section, const WideString& Ident, Integer Value) override;
    void ReadSection(const WideString& Section, TStrings* Strings) override;
    void ReadSections(TStrings* Strings) override;
    void ReadSectionValues(const WideString& Section, TStrings* Strings) override;
    void EraseSection(const WideString& Section) override;
    void DeleteKey(const WideString& Section, const WideString& Ident) override;
    void UpdateFile() override {}

    TRegistry& GetRegIniFile() { return FRegistry; }

private:
    bool OpenSection(const WideString& Section, bool CanCreate);
    TRegistry FRegistry;
};

}  // namespace tarvex
