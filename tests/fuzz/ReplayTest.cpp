// Every fuzz target run once over its seeds (fuzz/seeds/<name>/) and over the inputs that
// once broke something (tests/<folder>/fuzz-regressions/<name>/), so that a mended finding
// stays mended in every test run, without the fuzzing toolchain.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"

namespace fs = std::filesystem;

namespace tarvex::fuzz {

namespace {
// The map is built inside the first call, so a RegisterTarget call made during static
// initialization finds it ready, whatever order the units are initialized in.
std::map<std::string, TFuzzEntry>& Targets() {
    static std::map<std::string, TFuzzEntry> targets;
    return targets;
}
}  // namespace

// A name registered twice keeps the later entry. The constant result lets a call stand as the
// initializer of a namespace-scope variable.
bool RegisterTarget(const char* Name, TFuzzEntry Entry) {
    Targets()[Name] = Entry;
    return true;
}

}  // namespace tarvex::fuzz

namespace {

std::vector<fs::path> InputsOf(const std::string& Name) {
    const fs::path root = TARVEX_SOURCE_DIR;
    std::vector<fs::path> dirs{root / "fuzz" / "seeds" / Name};
    for (const auto& e : fs::recursive_directory_iterator(root / "tests"))
        if (e.is_directory() && e.path().filename() == "fuzz-regressions") dirs.push_back(e.path() / Name);
    std::vector<fs::path> files;
    // A folder that does not exist adds nothing, since directory_iterator would throw on it.
    for (const fs::path& d : dirs)
        if (fs::is_directory(d))
            for (const auto& e : fs::directory_iterator(d))
                if (e.is_regular_file()) files.push_back(e.path());
    // Directory order is unspecified; sorting makes each run replay the inputs in the same
    // sequence.
    std::sort(files.begin(), files.end());
    return files;
}

class ReplayTest : public ::testing::Test {
public:
    ReplayTest(std::string Name, tarvex::fuzz::TFuzzEntry Entry) : FName(std::move(Name)), FEntry(Entry) {}
    void TestBody() override {
        const std::vector<fs::path> inputs = InputsOf(FName);
        // Without this check a target with no inputs would pass although its entry never ran.
        EXPECT_FALSE(inputs.empty()) << "fuzz target " << FName << " has no seeds";
        for (const fs::path& p : inputs) {
            SCOPED_TRACE(p.string());
            std::ifstream in(p, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            FEntry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        }
    }

private:
    std::string FName;
    tarvex::fuzz::TFuzzEntry FEntry;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Targets must be registered before this loop, and the tests before RUN_ALL_TESTS.
    for (const auto& [name, entry] : tarvex::fuzz::Targets()) {
        // Plain copies, because before C++20 a lambda cannot capture structured bindings. The
        // factory's declared return type, ReplayTest*, tells gtest the fixture class, which must
        // be one for the whole suite.
        const std::string n = name;
        const tarvex::fuzz::TFuzzEntry e = entry;
        ::testing::RegisterTest("FuzzReplay", n.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                [n, e]() -> ReplayTest* { return new ReplayTest(n, e); });
    }
    return RUN_ALL_TESTS();
}
