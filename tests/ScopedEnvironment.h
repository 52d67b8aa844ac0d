// Environment variables kept as they are when made and put back when it goes, so that a test
// that points DISPLAY or SDL's driver elsewhere leaves the next test the environment it found.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvex::test {

class TScopedEnvironment {
public:
    explicit TScopedEnvironment(std::initializer_list<const char*> Names) {
        for (const char* name : Names) {
            const char* value = std::getenv(name);
            FKept.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~TScopedEnvironment() {
        for (const auto& [name, value] : FKept)
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
    }
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

    /// Sets Name to Value, or takes it away when Value is nil.
    static void Set(const char* Name, const char* Value) {
        if (Value) setenv(Name, Value, 1);
        else unsetenv(Name);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> FKept;
};

}  // namespace tarvex::test
