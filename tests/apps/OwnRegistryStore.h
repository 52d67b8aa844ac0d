// A registry store of the test's own for as long as it lives: the designer keeps its windows'
// places in the store, and a test beside this one (or a person's own run) must neither read
// what this one leaves nor move what it reads.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/rtl/Registry.h"
#include "platform/rtl/Strings.h"

namespace tarvex::test {

class TOwnRegistryStore {
public:
    TOwnRegistryStore() {
        static int made = 0;
        FPath = std::filesystem::temp_directory_path() /
                ("tarvex-test-store-" + std::to_string(getpid()) + "-" + std::to_string(++made));
        std::filesystem::remove(FPath);
        SetRegistryFileName(Utf8ToWide(FPath.string()));
    }
    ~TOwnRegistryStore() {
        SetRegistryFileName(u"");
        std::error_code ignored;
        std::filesystem::remove(FPath, ignored);
    }
    TOwnRegistryStore(const TOwnRegistryStore&) = delete;
    TOwnRegistryStore& operator=(const TOwnRegistryStore&) = delete;

private:
    std::filesystem::path FPath;
};

}  // namespace tarvex::test
