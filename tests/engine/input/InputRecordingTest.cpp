// Recording the input of a session and playing it back: every event comes back before the frame it
// was queued for, with the frame lengths and screen size of the session; bad files are refused.

#include "engine/input/InputRecording.h"
#include "support/TestEngine.h"

namespace {

struct Recording : test::EngineTest {};

TEST_F(Recording, EventsComeBackBeforeTheirOwnFramesWithTheFrameLengthsAndTheScreenSize) {
    engine.newScene();
    engine.input().screenSize = {800, 600};
    eng::InputRecording saved;
    {
        // Created after the screen size is set, because the size at the start of the session is
        // part of the recording. The block ends the recorder's life before the replay begins.
        eng::InputRecorder rec(engine, "meadow", 7);
        const float lengths[] = {0.016f, 0.021f, 0.016f, 0.033f};
        for (int i = 0; i < 4; ++i) {
            if (i == 1) engine.input().queuePointer(eng::PointerEvent::Press, {10, 20});
            if (i == 2) {
                engine.input().queuePointer(eng::PointerEvent::Release, {11, 21});
                engine.input().queueButton("Cancel");
                engine.input().screenSize = {1024, 768};
            }
            // The recorder comes before engine.frame, so that the events queued above are filed
            // under the frame that is about to use them. Swapping the calls would break that
            // order.
            rec.frame(lengths[i]);
            engine.frame(lengths[i]);
        }
        saved = rec.recording();
    }
    eng::InputRecording back;
    // Goes through text and back, so the exact comparison of frame lengths below also covers the
    // printing and parsing of floats.
    ASSERT_EQ(back.fromJson(eng::Json::parse(saved.toJson().dump()), "rec.json"), "");
    EXPECT_EQ(back.scene, "meadow");
    EXPECT_EQ(back.seed, 7u);
    EXPECT_EQ(back.screen, eng::Vec2(800, 600));
    EXPECT_EQ(back.frameTimes, (std::vector<float>{0.016f, 0.021f, 0.016f, 0.033f}));
    // The press, the release, the button and the change of screen size make four.
    ASSERT_EQ(back.events.size(), 4u);

    engine.newScene();
    // A size that the session never had, so the 800 seen in the first frame must come from the
    // recording.
    engine.input().screenSize = {1, 1};
    eng::InputReplay replay(back);
    std::vector<std::string> seen;
    while (!replay.finished()) {
        // next() puts the input of the coming frame into the engine and returns its length, so it
        // has to run before engine.frame.
        float dt = replay.next(engine);
        engine.frame(dt);
        const eng::Input& in = engine.input();
        seen.push_back(std::to_string(int(in.screenSize.x)) + (in.pointerPressed() ? " press" : "") +
                       (in.pointerReleased() ? " release" : "") + (in.buttonDown("Cancel") ? " cancel" : ""));
    }
    // A press, release or button shows in one frame and is gone in the next, while the screen size
    // stays until it changes again.
    EXPECT_EQ(seen, (std::vector<std::string>{"800", "800 press", "1024 release cancel", "1024"}));
    EXPECT_EQ(engine.input().releasePosition(), eng::Vec2(11, 21));
}

TEST_F(Recording, AFixedRateIsSavedAsARateAndACountAndBadFilesAreRefusedWithTheEntryNamed) {
    eng::InputRecording r;
    r.scene = "level1";
    r.screen = {1280, 720};
    r.frameTimes.assign(600, 1.0f / 60);
    eng::Json j = r.toJson();
    // With equal frame lengths "frames" is a count and not a list. A count needs "fps" beside it,
    // and one of the cases below leaves that out.
    EXPECT_EQ(j["frames"], 600);
    eng::InputRecording back;
    ASSERT_EQ(back.fromJson(j, "r"), "");
    // An exact comparison: the lengths rebuilt from the rate must be the very floats that were
    // saved.
    EXPECT_EQ(back.frameTimes, r.frameTimes);

    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"([])", "expected a recording"},
        {R"({"recording": 1, "seed": 1, "screen": [1, 1], "frames": [], "events": []})", "\"scene\""},
        {R"({"recording": 1, "scene": "a", "seed": 1, "screen": [1, 1], "frames": 3, "events": []})",
         "\"fps\""},
        {R"({"recording": 1, "scene": "a", "seed": 1, "screen": [1, 1], "frames": [0.1], "events":
            [{"frame": 1, "event": "press", "screen": [0, 0]}]})",
         "event 0: \"frame\": past the last recorded frame"},
        {R"({"recording": 1, "scene": "a", "seed": 1, "screen": [1, 1], "frames": [0.1], "events":
            [{"frame": 0, "event": "wave", "screen": [0, 0]}]})",
         "event 0: \"event\""},
    };
    // fromJson returns the error as text. The checks look for a part of it that names the faulty
    // entry. Frame 1 is refused in a recording of one frame because frames count from 0.
    for (const Case& c : cases) {
        std::string e = back.fromJson(eng::Json::parse(c.json), "r.json");
        EXPECT_NE(e.find(c.error), std::string::npos) << c.json << "\n" << e;
    }
}

} // namespace
