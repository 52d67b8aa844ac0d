/*
 * Makes one uniquely named folder on the first call, answers its path on later ones and removes it
 * at normal exit.
 */
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "fuzz/FuzzTarget.h"

namespace tarvex::fuzz {

std::string ScratchFolder() {
    static const std::string folder = [] {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                           : std::filesystem::temp_directory_path();
        std::string tmpl = (base / "tarvex-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        // Copied after mkdtemp has filled in the X's; static because an atexit handler cannot
        // capture, and built before the registration so that it outlives the handler.
        static const std::string removed = tmpl;
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(removed, e);
        });
        return tmpl;
    }();
    return folder;
}

}  // namespace tarvex::fuzz
