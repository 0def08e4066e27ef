// Level files, templates and input scripts that once crashed the game: each gives one clear error (or
// loads correctly) instead.

#include "engine/core/LevelLoader.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/input/InputScript.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace eng;

namespace {

// Feeds malformed or extreme level, template and input script text to the loaders and checks the
// error string or the resulting scene. The fixture writes the text into a temporary folder that is
// also an asset folder, loads it from there and keeps the scene for inspection. This component
// gives the JSON a reference list, a float and an int to fill, so each kind of value can be
// tested. Small helpers build long lists and deep nesting, and table-driven tests look for
// fragments of the message and for the absence of line breaks.
struct IconRow : Behaviour {
    // The strings are the keys that the test JSON uses under "fields", so renaming one means
    // changing the level texts and the expected messages too.
    static void describe(ClassBuilder<IconRow>& c) {
        c.field("icons", &IconRow::icons);
        c.field("speed", &IconRow::speed);
        c.field("count", &IconRow::count);
    }
    std::vector<Ref<SceneObject>> icons;
    float speed = 1;
    int count = 0;
};
// Registration lets the loader create the component from "type": "IconRow" in a file.
ENG_REGISTER(IconRow)

std::string iconList(int n, const std::string& prefix = "") {
    // Builds a JSON list of object paths: n = 2 with prefix "Pen/" gives ["Pen/Icons/I0",
    // "Pen/Icons/I1"].
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? ", " : "") + ("\"" + prefix + "Icons/I") + std::to_string(i) + "\"";
    return "[" + s + "]";
}
// Builds the objects those paths point to, I0 up to I(n-1), so both helpers must keep the same
// naming.
std::string iconChildren(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? ", " : "") + std::string("{\"name\": \"I") + std::to_string(i) + "\"}";
    return "[" + s + "]";
}

struct LoaderHardeningTest : test::EngineTest {
    LoaderHardeningTest() : dir(test::tempDir("loader-hardening")) {
        // Opening an output file does not create missing folders, so the templates folder has to
        // exist before a test writes into it.
        std::filesystem::create_directories(dir / "templates");
        // Listed ahead of the existing folders, so a level can name a template written by the
        // test, such as "row" for templates/row.json.
        engine.assets().folders.insert(engine.assets().folders.begin(), dir);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // loader opens the file. An existing file is overwritten.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // Returns the loader's error, empty on success. The loaded member is replaced on each call, so
    // after a failure it shows what that load produced and not the scene of an earlier case.
    std::string loadText(const std::string& text) {
        write("level.json", text);
        std::unique_ptr<Scene> s;
        std::string err = loadSceneFile(engine, dir / "level.json", s);
        loaded = std::move(s);
        return err;
    }
    std::filesystem::path dir;
    std::unique_ptr<Scene> loaded;
};

// Repeats open n times, then inner, then close n times: nested("[", "1", "]", 2) gives [[1]].
std::string nested(const std::string& open, const std::string& inner, const std::string& close, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += open;
    s += inner;
    for (int i = 0; i < n; ++i)
        s += close;
    return s;
}

} // namespace

TEST_F(LoaderHardeningTest, AnInstanceGivingALongerListThanItsTemplateGetsEveryReference) {
    // The template's fix-ups once wrote into the list's old buffer after the instance's list regrew it.
    write("templates/row.json", R"({"name": "Row", "components": [{"type": "IconRow", "fields": {"icons": )" +
                                    iconList(10) + R"(}}], "children": [{"name": "Icons", "children": )" +
                                    iconChildren(11) + "}]}");
    // The template lists 10 icons but has 11 children. 11 and 40 both give a list of 11, one
    // longer than the template's, since the count is capped at the children that exist; 3 checks
    // that a shorter list replaces the template's instead of merging with it.
    for (int n : {11, 40, 3}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(
            loadText(R"({"objects": [{"name": "Pen", "template": "row", "components": [{"type": "IconRow",
            "fields": {"icons": )" +
                     iconList(std::min(n, 11), "Pen/") + "}}]}]}"),
            "");
        // The instance's own name replaces the template's "Row", so paths in the level start with
        // "Pen/" while those in the template start below its root.
        auto* row = loaded->find("Pen")->getComponent<IconRow>();
        // Stops before the loop if the size is wrong, since the loop checks just the entries that
        // are present.
        ASSERT_EQ(row->icons.size(), size_t(std::min(n, 11)));
        for (size_t i = 0; i < row->icons.size(); ++i)
            EXPECT_EQ(row->icons[i].get(), loaded->find("Pen/Icons/I" + std::to_string(i)));
    }
}

TEST_F(LoaderHardeningTest, BadNumbersAndDeepNestingGiveOneErrorLine) {
    struct Case {
        const char* what;
        std::string level;
        std::vector<std::string> expected; // all in the one error line
    };
    // Every level opens an object and a list, so 3000 levels go far beyond the 128 that JSON
    // nesting may reach.
    const std::string deepChildren =
        "{\"objects\": [" + nested("{\"name\": \"A\", \"children\": [", "{\"name\": \"B\"}", "]}", 3000) +
        "]}";
    // Fifty levels make 2 + 50 * 2 + 1 = 103 nested brackets, which stays under the JSON limit of
    // 128, so the separate limit of 40 object levels is the one that reports.
    const std::string deepObjects =
        "{\"objects\": [" + nested("{\"name\": \"A\", \"children\": [", "{\"name\": \"B\"}", "]}", 50) + "]}";
    const std::string deepField = R"({"objects": [{"name": "A", "components": [{"type": "IconRow", "fields":
        {"icons": )" + nested("[", "1", "]", 5000) +
                                  "}}]}]}";
    // Each number passes the checks before the one it tests: 1e300 fits a double but not int64,
    // 1e39 fits a double but not a float, and 4294967296 is 2^32, which would become 0 if cut to
    // 32 bits. Indentation inside the raw strings is part of the file: the twelve spaces put 1e400
    // at column 53, so reindenting changes the expected message.
    const Case cases[] = {
        {"a number beyond double range",
         R"({"objects": [{"name": "A", "components": [
            {"type": "IconRow", "fields": {"speed": 1e400}}]}]})",
         {"level.json:2:53: the number \"1e400\" in field \"speed\" is out of range"}},
        {"a whole number beyond int64",
         R"({"objects": [{"name": "A", "components": [
            {"type": "IconRow", "fields": {"count": 1e300}}]}]})",
         {"object \"A\"", "field \"count\": expected a whole number"}},
        {"a float beyond float range",
         R"({"objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
         {"\"position\": expected [x, y, z] (numbers within the range of a float)"}},
        {"children nested thousands deep", deepChildren, {"level.json:1:", "nest deeper than 128 levels"}},
        {"objects nested past the limit", deepObjects, {"objects nest deeper than 40 levels"}},
        {"a field value nested thousands deep", deepField, {"level.json:2:", "nest deeper than 128 levels"}},
        {"a layer number beyond int",
         R"({"objects": [{"name": "A", "layer": 4294967296}]})",
         {"\"layer\": expected a layer name"}},
    };
    for (const Case& c : cases) {
        std::string err = loadText(c.level);
        for (const std::string& e : c.expected)
            EXPECT_NE(err.find(e), std::string::npos) << c.what << ": got " << err.substr(0, 300);
        EXPECT_EQ(err.find('\n'), std::string::npos) << c.what;
        // A failed load must hand back no scene at all, not a partly built one.
        EXPECT_EQ(loaded, nullptr) << c.what;
    }
}

TEST_F(LoaderHardeningTest, ATemplateWithANumberOutOfRangeNamesItsOwnFile) {
    write("templates/bad.json", "{\"name\": \"Bad\",\n \"position\": [0, -1e999, 0]}");
    std::string err = loadText(R"({"objects": [{"name": "X", "template": "bad"}]})");
    EXPECT_NE(err.find("templates/bad.json:2:"), std::string::npos) << err;
    EXPECT_NE(err.find("\"position\""), std::string::npos) << err;
}

TEST_F(LoaderHardeningTest, NamesInErrorsAreQuotedEscapedAndCut) {
    const std::string huge(1 << 20, 'x');
    struct Case {
        const char* what;
        std::string level;
        std::string expected;
    };
    const Case cases[] = {
        {"a line break in a name", R"({"objects": [{"name": "Two\nLines", "tag": "Nope"}]})",
         "object \"Two\\nLines\": \"tag\": unknown tag \"Nope\""},
        {"a huge name", R"({"objects": [{"name": ")" + huge + R"(", "tag": 3}]})", "xxx\xE2\x80\xA6\""},
        {"a huge unknown key", R"({"objects": [{"name": "A", ")" + huge + R"(": 1}]})", "unknown key \"xxx"},
        {"a control character in a type",
         R"({"objects": [{"name": "A", "components": [{"type": "Bo\u0007x"}]}]})",
         "unknown component type \"Bo\\u0007x\""},
        {"a huge name deep down",
         "{\"objects\": [" +
             nested("{\"name\": \"" + huge + "\", \"children\": [", "{\"name\": \"B\", \"tag\": 1}", "]}",
                    30) +
             "]}",
         "\"tag\": expected a tag name"},
    };
    for (const Case& c : cases) {
        std::string err = loadText(c.level);
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.what << ": got " << err.substr(0, 400);
        EXPECT_EQ(err.find('\n'), std::string::npos) << c.what;
        // Bounds the whole message, so cutting each name is not enough if a long path of names
        // still adds up.
        EXPECT_LT(err.size(), 1000u) << c.what;
    }
}

TEST_F(LoaderHardeningTest, InputScriptsWithBadNumbersGiveOneError) {
    struct Case {
        const char* what;
        std::string script;
        std::string expected;
    };
    // Column 42 is the first digit of 1e400, and the field named is the key that holds the list.
    // 1e300 fits a double, so it gets past the number parser and is refused by the check on the
    // point or on the time.
    const Case cases[] = {
        {"beyond double range", "[{\"t\": 0.5, \"event\": \"press\", \"screen\": [1e400, 3]}]",
         "script.json:1:42: the number \"1e400\" in field \"screen\" is out of range"},
        {"beyond float range", R"([{"t": 0.5, "event": "press", "screen": [1e300, 3]}])",
         "expected numbers in the point"},
        {"a time beyond a run", R"([{"t": 1e300, "event": "cancel"}])",
         "\"t\": expected seconds of game time"},
        {"nested thousands deep", nested("[", "", "]", 4000), "nest deeper than 128 levels"},
        {"a line break in a key", "[{\"t\": 1, \"event\": \"cancel\", \"a\\nb\": 1}]",
         "unknown key \"a\\nb\""},
    };
    for (const Case& c : cases) {
        write("script.json", c.script);
        // A new script for each case keeps events or errors of an earlier file out of the result.
        InputScript script;
        std::string err = script.loadFile((dir / "script.json").string());
        EXPECT_NE(err.find(c.expected), std::string::npos) << c.what << ": got " << err.substr(0, 300);
        EXPECT_EQ(err.find('\n'), std::string::npos) << c.what;
    }
}
