// The font files a test's process has mapped.
#pragma once

#include <fstream>
#include <string>

namespace tarvex::test {

// Mappings of font files in the process: a file whose faces the text libraries keep open is
// mapped once per face and library, and its touched pages count once per mapping.
inline int FontFileMappings() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    int n = 0;
    while (std::getline(maps, line)) {
        const size_t dot = line.rfind('.');
        if (line.find('/') == std::string::npos || dot == std::string::npos) continue;
        const std::string ext = line.substr(dot + 1);
        n += ext == "ttf" || ext == "otf" || ext == "ttc" || ext == "otc";
    }
    return n;
}

}  // namespace tarvex::test
