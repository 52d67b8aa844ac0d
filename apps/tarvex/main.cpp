// tarvex: the demo and command-line tool.
#include <cstdio>
#include <cstring>

#include "platform/rtl/Strings.h"

using namespace tarvex;

int main(int argc, char** argv) {
    const char* cmd = argc > 1 ? argv[1] : "demo";
    if (std::strcmp(cmd, "demo") != 0) {
        std::fprintf(stderr, "usage: tarvex demo\n");
        return 2;
    }
    WideString caption = u"提示";
    std::printf("Tarvex run-time library\n");
    std::printf("  %s in code page 936: %zu bytes\n", WideToUtf8(caption).c_str(),
                WideToAnsi(caption).size());
    return 0;
}
