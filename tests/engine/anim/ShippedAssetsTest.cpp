// The controllers in assets/animations and the pictures the build generates for them.

#include "AnimTestKit.h"

#include "engine/anim/AnimationController.h"
#include "engine/core/Engine.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The last part of the binary's path is dropped and "generated" put in its place, so the folder is
// a sibling: a binary at out/game gives out/generated.
fs::path generatedDir() {
    return fs::path(WOOLVALE_BINARY).parent_path() / "generated";
}

// A failed read is only recorded by EXPECT_EQ; the function goes on and returns whatever j holds.
// Callers use the keys as sprite names without extension, and the values for their "width" and
// "height".
eng::Json spriteManifest() {
    eng::Json j;
    EXPECT_EQ(eng::readJsonFile(generatedDir() / "sprites" / "sprites.json", j), "");
    return j;
}

// An engine that finds the repository's assets, with a stand-in for every generated sprite (the real
// pictures are the renderer's to load).
struct ShippedFixture : ::testing::Test {
    // A member is built before the constructor body runs, so the loop there already has an engine
    // to add sprites to.
    eng::Engine engine{WOOLVALE_SOURCE_ROOT};
    ShippedFixture() {
        eng::Json manifest = spriteManifest();
        // The sprite's name is the key of the entry, which a range-for over the values would not
        // give, hence the iterator.
        for (auto it = manifest.begin(); it != manifest.end(); ++it)
            animtest::addSprite(engine, it.key());
    }
    // On failure this records a non-fatal error with the loader's text and still returns the empty
    // pointer. ASSERT_TRUE cannot be used here because the function returns a value, so the
    // parameterised test asserts again before it dereferences the result.
    std::shared_ptr<eng::AnimatorController> load(const std::string& name) {
        std::string err;
        auto c = engine.assets().get<eng::AnimatorController>(name, &err);
        EXPECT_TRUE(c) << err;
        return c;
    }
};

// The lists are a lower bound: a controller may hold more states and parameters than named here
// without failing, and an empty list checks nothing.
struct Expected {
    const char* controller;
    std::vector<std::string> states;
    std::vector<std::pair<std::string, eng::ParameterType>> parameters;
};

// WithParamInterface adds GetParam() only. TestWithParam would bring in a second ::testing::Test
// beside the one ShippedFixture already derives from.
class ShippedControllers : public ShippedFixture, public ::testing::WithParamInterface<Expected> {};

// The names game code and levels use for these controllers.
TEST_P(ShippedControllers, LoadAndHoldTheStatesAndParametersTheGameNames) {
    auto c = load(GetParam().controller);
    ASSERT_TRUE(c);
    for (auto& s : GetParam().states) {
        // One layer that has the state is enough. findState gives an index, so 0 is a hit and only
        // a negative result means missing.
        bool found = false;
        for (auto& layer : c->layers)
            found = found || layer.findState(s) >= 0;
        EXPECT_TRUE(found) << GetParam().controller << " has no state " << s;
    }
    for (auto& [name, type] : GetParam().parameters) {
        int i = c->findParameter(name);
        // This has to be an ASSERT: a negative i cast to size_t below would index far past the end
        // of the parameters.
        ASSERT_GE(i, 0) << GetParam().controller << " has no parameter " << name;
        EXPECT_EQ(c->parameters[size_t(i)].type, type) << name;
    }
}

// The lambda at the end makes the controller's name the test's suffix, as in ".../barn_door".
// gtest takes only letters, digits and underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(
    Assets, ShippedControllers,
    ::testing::Values(Expected{"sheep",
                               {"Static", "Walk", "Eating", "Jump", "Catch", "Sleeping"},
                               {{"speed", eng::ParameterType::Float}, {"Catch", eng::ParameterType::Bool}}},
                      Expected{"shepherd",
                               {"Idle", "Walk", "Sleeping"},
                               {{"isWalking", eng::ParameterType::Bool},
                                {"direction", eng::ParameterType::Float},
                                {"speed", eng::ParameterType::Float}}},
                      Expected{"wolf", {"Walk", "Waiting", "Chase", "Carry", "Touch"}, {}},
                      Expected{"barn_door", {"Closed", "Open"}, {}},
                      Expected{"marker",
                               {"Hidden", "Display", "Arrived", "Close"},
                               {{"isClosing", eng::ParameterType::Trigger}}}),
    [](const auto& info) { return std::string(info.param.controller); });

TEST_F(ShippedFixture, TheSheepWalksWhenItMovesHangsWhenCaughtAndTheShepherdFacesHisWay) {
    eng::Scene& scene = engine.newScene();
    eng::SceneObject* sheep = scene.createObject("Sheep");
    auto* body = scene.createObject("Body", sheep)->addComponent<animtest::FakeSprite>();
    eng::SceneObject* wool = scene.createObject("Wool", sheep);
    auto* anim = sheep->addComponent<eng::AnimationController>();
    anim->setController(load("sheep"));
    engine.frame(0.1f);
    EXPECT_EQ(body->name(), "sheep_body_idle");
    anim->setFloat("speed", 1.5f);
    engine.frame(0.1f);
    engine.frame(0.1f);
    EXPECT_EQ(anim->currentState().name, "Walk");
    EXPECT_GT(wool->localPosition().y, 0) << "the fleece bobs";
    // The speed is still 1.5 here, so being caught has to win over walking.
    anim->setBool("Catch", true);
    engine.frame(0.1f);
    EXPECT_EQ(body->name(), "sheep_body_catch");
    // Both inputs are cleared before the next frame, so a single step of 0.1 s must lead from the
    // catch picture back to Static.
    anim->setBool("Catch", false);
    anim->setFloat("speed", 0);
    engine.frame(0.1f);
    EXPECT_EQ(anim->currentState().name, "Static");

    eng::SceneObject* shepherd = scene.createObject("Shepherd");
    eng::SceneObject* figure = scene.createObject("Body", shepherd);
    figure->addComponent<animtest::FakeSprite>();
    auto* walker = shepherd->addComponent<eng::AnimationController>();
    walker->setController(load("shepherd"));
    walker->play("Walk");
    walker->setBool("isWalking", true);
    // A slight turn to the negative side must give the whole flip: -0.05 leads to a scale of
    // exactly -1, not to a fraction of it.
    walker->setFloat("direction", -0.05f);
    engine.frame(0.1f);
    engine.frame(0.1f);
    EXPECT_EQ(figure->localScale().x, -1);
    EXPECT_EQ(walker->currentState(0).name, "Walk");
    // The flag is cleared before the frame runs, so no frame sees Sleeping together with isWalking
    // set.
    walker->play("Sleeping");
    walker->setBool("isWalking", false);
    engine.frame(0.1f);
    EXPECT_EQ(walker->currentState(0).name, "Sleeping") << "only a new walk wakes him";
}

// Every picture named in the manifest decodes, has its stated size, and shows something.
TEST(GeneratedSprites, ArePicturesOfTheStatedSizeWithTransparentSurroundings) {
    eng::Json manifest = spriteManifest();
    // Without this an empty or unread manifest would let the loop below pass without looking at
    // one picture.
    ASSERT_GT(manifest.size(), 60u);
    for (auto it = manifest.begin(); it != manifest.end(); ++it) {
        fs::path file = generatedDir() / "sprites" / (it.key() + ".png");
        SDL_Surface* raw = IMG_Load(file.string().c_str());
        ASSERT_TRUE(raw) << file << ": " << IMG_GetError();
        // RGBA32 puts the bytes in the order red, green, blue, alpha on every machine, so alpha is
        // byte 3 of each pixel below. The conversion makes a new surface, so the raw one can be
        // freed before the result is checked.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->w, it.value()["width"].get<int>()) << it.key();
        EXPECT_EQ(s->h, it.value()["height"].get<int>()) << it.key();
        size_t shown = 0;
        const auto* px = static_cast<const unsigned char*>(s->pixels);
        // Rows lie pitch bytes apart, which may be more than 4 × width. With a pitch of 256, pixel
        // x = 2, y = 1 has its alpha at 256 + 8 + 3 = 267. Each comparison adds 0 or 1, so faint
        // pixels with alpha 40 or less do not count.
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x)
                shown += px[y * s->pitch + x * 4 + 3] > 40;
        // A search backwards from position 0 can match only at the start, so this is a prefix
        // test: "ground_x" passes, "underground_x" does not.
        bool tile = it.key().rfind("ground_", 0) == 0;
        size_t area = size_t(s->w) * size_t(s->h);
        if (tile)
            EXPECT_EQ(shown, area) << it.key() << ": a ground tile covers everything";
        else {
            // One fiftieth is 2 percent, rounded down: a 64 × 64 picture has 4096 pixels, so at
            // least 82 must show.
            EXPECT_GT(shown, area / 50) << it.key() << ": nearly empty";
            EXPECT_EQ(px[3], 0) << it.key() << ": the top-left corner should be clear";
        }
        SDL_FreeSurface(s);
    }
}

} // namespace
