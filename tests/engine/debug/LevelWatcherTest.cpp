// Hot reload of the level being played: a saved file is loaded again with the camera kept where it
// was; a broken one leaves the running scene and shows its error.

#include "engine/debug/LevelWatcher.h"
#include "engine/render/Camera.h"
#include "support/TestEngine.h"

#include <fstream>

namespace {

const char* kLevel = R"({"name": "watched", "objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "components": [{"type": "Camera"}]},
  {"name": "Rock", "position": [%X%, 0, 0]}]})";

std::string level(const std::string& x) {
    std::string s = kLevel;
    s.replace(s.find("%X%"), 3, x);
    return s;
}

struct Watch : test::EngineTest {
    std::filesystem::path file = test::tempDir("level_watcher") / "watched.json";
    eng::LevelWatcher watcher{engine, true};
    Watch() { watcher.interval = std::chrono::milliseconds(0); }
    // Saves the file with a later time than before (file times can be coarse).
    void save(const std::string& text) {
        std::ofstream(file) << text;
        stamp += std::chrono::seconds(2);
        std::filesystem::last_write_time(file, stamp);
    }
    std::filesystem::file_time_type stamp = std::filesystem::file_time_type::clock::now();
};

TEST_F(Watch, ASavedLevelReloadsKeepingTheCameraAndABrokenOneKeepsTheSceneAndShowsItsError) {
    save(level("1"));
    ASSERT_EQ(engine.loadSceneNow(file.string()), "");
    frames(1);
    EXPECT_FALSE(watcher.poll()) << "nothing changed yet";
    eng::Camera::main(engine)->object().setPosition({4, 10, -6});
    eng::Camera::main(engine)->orthographicSize = 7;

    save(level("3"));
    EXPECT_TRUE(watcher.poll());
    EXPECT_EQ(engine.scene()->find("Rock")->position().x, 3);
    EXPECT_EQ(eng::Camera::main(engine)->object().position(), eng::Vec3(4, 10, -6));
    EXPECT_EQ(eng::Camera::main(engine)->orthographicSize, 7);

    eng::Scene* running = engine.scene();
    std::string shown;
    watcher.onError = [&](const std::string& e) { shown = e; };
    save(level("\"far\""));
    EXPECT_FALSE(watcher.poll());
    EXPECT_EQ(engine.scene(), running);
    EXPECT_NE(shown.find("Rock"), std::string::npos) << shown;
    EXPECT_EQ(engine.sceneError, shown);
    frames(2);
    EXPECT_FALSE(watcher.poll()) << "the broken file is not tried again until it is saved again";

    save(level("5"));
    EXPECT_TRUE(watcher.poll());
    EXPECT_EQ(engine.scene()->find("Rock")->position().x, 5);
    EXPECT_EQ(engine.sceneError, "");
}

} // namespace
