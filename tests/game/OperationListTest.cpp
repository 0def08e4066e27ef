// Level data may call any listed operation of a game class by name, so each class header's
// "// Operations:" lines must match what the class registers.

#include "engine/core/Registry.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The names on a header's "// Operations:" lines, in order.
std::vector<std::string> listedOperations(const std::filesystem::path& header) {
    std::vector<std::string> out;
    std::ifstream in(header);
    const std::string tag = "// Operations:";
    for (std::string line; std::getline(in, line);) {
        // rfind with position 0 is a starts-with test, so the tag counts only at the very
        // beginning of a line; an indented one is skipped.
        if (line.rfind(tag, 0) != 0) continue;
        std::stringstream names(line.substr(tag.size()));
        for (std::string name; std::getline(names, name, ',');) {
            name.erase(0, name.find_first_not_of(' '));
            // A name of only spaces is empty by now; find_last_not_of then gives npos, and adding
            // 1 wraps to 0, so the erase is harmless. "A, , B" therefore yields A and B.
            name.erase(name.find_last_not_of(' ') + 1);
            if (!name.empty()) out.push_back(name);
        }
    }
    return out;
}

} // namespace

TEST(OperationList, EveryOperationAGameHeaderListsIsRegisteredOnItsClass) {
    // Gaps are collected and compared once at the end, so one run reports all of them.
    std::vector<std::string> missing;
    int headersWithList = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(test::sourceRoot() / "src" / "game")) {
        if (entry.path().extension() != ".h") continue;
        const std::vector<std::string> ops = listedOperations(entry.path());
        if (ops.empty()) continue;
        ++headersWithList;
        // The class is looked up by the header's file name, so a header that lists operations must
        // be named after its class.
        const std::string cls = entry.path().stem().string();
        const eng::ClassInfo* info = eng::Registry::instance().find(cls);
        if (!info) {
            missing.push_back(cls + " (the class is not registered)");
            continue;
        }
        for (const std::string& op : ops)
            if (!info->operation(op)) missing.push_back(cls + "." + op);
    }
    EXPECT_GT(headersWithList, 0) << "no header lists its operations: is the source root right?";
    EXPECT_EQ(missing, std::vector<std::string>{});
}
