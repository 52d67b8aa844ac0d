// A fresh folder per test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "platform/rtl/Strings.h"

namespace tarvex::test {

// Creates a uniquely named folder under the system's temporary directory on construction, hands
// out paths inside it, and deletes the whole tree on destruction.
class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarvex-test-XXXXXX").string();
        // mkdtemp fills in the X's in place; on failure FPath stays empty and the destructor
        // removes nothing.
        FPath = ::mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!FPath.empty()) std::filesystem::remove_all(FPath, ec);
    }
    std::string Path(const std::string& Name = {}) const { return Name.empty() ? FPath : FPath + "/" + Name; }
    WideString WPath(const std::string& Name = {}) const { return Utf8ToWide(Path(Name)); }

private:
    std::string FPath;
};

}  // namespace tarvex::test
