// File permissions in tests: the process's file mode mask set for a scope, and a file's mode.
#pragma once

#include <sys/stat.h>

#include <string>

namespace tarvex::test {

class TUmaskScope {
public:
    explicit TUmaskScope(mode_t Mask) : FOld(::umask(Mask)) {}
    ~TUmaskScope() { ::umask(FOld); }
    TUmaskScope(const TUmaskScope&) = delete;
    TUmaskScope& operator=(const TUmaskScope&) = delete;

private:
    mode_t FOld;
};

// The permission bits; 07777 when the file is missing, which no case expects.
inline mode_t FileMode(const std::string& Name) {
    struct stat st;
    return ::stat(Name.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

}  // namespace tarvex::test
