// By-name messages and the registry's operations and fields.

#include "engine/core/Registry.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// The three operations take no argument, an int and a string. describe() is a member of Bell and
// so may take the addresses of the private methods; the same registration written outside the
// class would not compile.
struct Bell : Behaviour {
    static void describe(ClassBuilder<Bell>& c) {
        c.field("volume", &Bell::volume, "0..1; default 1");
        c.state("rings", &Bell::rings);
        c.op("Ring", &Bell::ring);
        c.op("RingTimes", &Bell::ringTimes);
        c.op("Named", &Bell::named);
    }
    float volume = 1;
    int rings = 0;
    std::string lastName;

private:
    // Private operations are reachable by name too.
    void ring() { ++rings; }
    void ringTimes(int n) { rings += n; }
    void named(std::string n) { lastName = std::move(n); }
};
ENG_REGISTER(Bell)

struct LoudBell : Bell {
    // LoudBell registers nothing itself. The tests reach Ring and volume on it through
    // base<Bell>(), so the call has to stay for messages and field access to work on the derived
    // class.
    static void describe(ClassBuilder<LoudBell>& c) { c.base<Bell>(); }
};
ENG_REGISTER(LoudBell)

struct MessageTest : test::EngineTest {
    // Members are initialised in the order they are declared, so scene must stay above obj, which
    // is created in it. gtest builds a new fixture for each test, so nothing carries over between
    // them.
    Scene& scene = engine.newScene("messages");
    SceneObject* obj = scene.createObject("Tower");
};

} // namespace

TEST_F(MessageTest, AMessageReachesEveryBehaviourWithTheOperationEnabledOrNot) {
    Bell* a = obj->addComponent<Bell>();
    Bell* b = obj->addComponent<LoudBell>();
    b->setEnabled(false);
    // The result counts the behaviours that have the operation. The disabled LoudBell counts too,
    // which makes 2.
    EXPECT_EQ(obj->sendMessage("Ring"), 2);
    EXPECT_EQ(a->rings, 1);
    EXPECT_EQ(b->rings, 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(MessageTest, AMessageWithoutReceiverLogsAnErrorNamingMessageAndObject) {
    obj->addComponent<Bell>();
    EXPECT_EQ(obj->sendMessage("Whistle"), 0);
    // An ASSERT, because the next lines index errors()[0] and an empty list must end the test
    // here.
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Whistle"), std::string::npos);
    EXPECT_NE(errors()[0].find("Tower"), std::string::npos);
}

// The int 3 and the float 2.0f both arrive as ints, so rings becomes 3 + 2 = 5. The string "many"
// and the missing argument each log one error and leave rings at 5.
TEST_F(MessageTest, ArgumentsAreConvertedOrRefusedWithAnError) {
    Bell* bell = obj->addComponent<Bell>();
    obj->sendMessage("RingTimes", 3);
    obj->sendMessage("RingTimes", 2.0f);
    EXPECT_EQ(bell->rings, 5);
    obj->sendMessage("Named", std::string("Big Ben"));
    EXPECT_EQ(bell->lastName, "Big Ben");
    obj->sendMessage("RingTimes", std::string("many"));
    obj->sendMessage("RingTimes");
    EXPECT_EQ(bell->rings, 5);
    EXPECT_EQ(errors().size(), 2u);
}

TEST_F(MessageTest, FieldsAreReadAndWrittenByNameThroughTheRegistry) {
    Bell* bell = obj->addComponent<Bell>();
    // setField answers with an empty string on success and with an error text otherwise, so the
    // later check for a non-empty result means the value was refused.
    EXPECT_EQ(setField(*bell, "volume", 0.25), "");
    EXPECT_FLOAT_EQ(bell->volume, 0.25f);
    // 0.25 has an exact float form, so it survives the trip through the float member and compares
    // equal. A value such as 0.1 would come back slightly changed.
    EXPECT_EQ(getField(*bell, "volume"), Json(0.25));
    EXPECT_NE(setField(*bell, "volume", "loud"), "");
    // A derived class sees the fields of its base.
    Bell* loud = obj->addComponent<LoudBell>();
    EXPECT_EQ(setField(*loud, "volume", 0.5), "");
    // The pointer is a Bell*, yet the class info is that of the object's real class.
    EXPECT_EQ(loud->classInfo()->name, "LoudBell");
}

namespace {

// Operations of every shape a class may register: a message must find each, and call it only when it
// can supply every argument.
struct Drover : Behaviour {
    // The names in braces are the argument names that the error messages quote, such as "n expects
    // a number". They must match the table of cases below, in the order of the parameters.
    static void describe(ClassBuilder<Drover>& c) {
        c.op("Whistle", &Drover::whistle);
        c.op("Count", &Drover::count, {"n"});
        c.op("Walk", &Drover::walk, {"destination"});
        c.op("Graze", &Drover::graze, {"ground"});
        c.op("Escape", &Drover::escape, {"position", "needJump", "playAudio"});
        c.op("Pair", &Drover::pair, {"with"});
        c.op("Keep", &Drover::keep, {"record"});
        c.op("Linger", &Drover::linger);
        c.op("Shout", &Drover::shout, {"text"});
    }
    std::string called;
    Vec3 at{0};
    int lingering = 0;
    // Static because shout() has no object to write to. The value outlives a test, so a test that
    // reads it must first send its own message.
    static inline std::string shouted;

    void whistle() { called = "Whistle"; }
    void count(int n) { called = "Count " + std::to_string(n); }
    void walk(Vec3 p) { called = "Walk", at = p; }
    // The second component of a ground point is the world's z. Vec3(4, 9, 5) arrives as g = (4, 5)
    // and is kept as (4, 0, 5); the height 9 is dropped.
    void graze(Vec2 g) { called = "Graze", at = Vec3(g.x, 0, g.y); }
    void escape(Vec3, bool, bool) { called = "Escape"; }
    // Telling itself from the other Drover shows that the object passed in the message was turned
    // into the Drover on that object, not into the receiver.
    void pair(Drover* other) { called = std::string("Pair ") + (other == this ? "self" : "other"); }
    void keep(std::vector<int>) { called = "Keep"; }
    // Counts once before the wait and once after it, so a test can tell a routine that has started
    // (1) from one that was resumed (2).
    Routine linger() {
        ++lingering;
        co_await wait::nextFrame();
        ++lingering;
    }
    static void shout(const std::string& s) { shouted = s; }
};
ENG_REGISTER(Drover)

struct MessageCase {
    const char* operation;
    // An empty Value stands for a message sent without an argument.
    Value arg;
    const char* called; // "" when nothing may be called
    const char* error;  // part of the one error line, or "" for none
};

} // namespace

TEST_F(MessageTest, EveryOperationAnswersItsMessageOrNamesTheArgumentItLacks) {
    SceneObject* other = scene.createObject("Dog");
    // The Dog carries a Drover, so it can be given to Pair; the Fence in the table has none and
    // must be refused.
    other->addComponent<Drover>();
    const MessageCase cases[] = {
        {"Whistle", {}, "Whistle", ""},
        {"Whistle", 4, "Whistle", ""}, // a value no argument wants is ignored
        {"Count", 4, "Count 4", ""},
        {"Count", {}, "", "missing argument n"},
        {"Count", std::string("four"), "", "n expects a number"},
        {"Walk", Vec3(1, 2, 3), "Walk", ""},
        {"Walk", 3, "", "destination expects a vector"},
        {"Graze", Vec3(4, 9, 5), "Graze", ""},
        {"Escape", {}, "", "missing argument position"},
        {"Escape", Vec3(1, 0, 0), "", "missing argument needJump"},
        {"Escape", true, "", "position expects a vector"},
        {"Pair", Ref<SceneObject>(other), "Pair other", ""},
        {"Pair", Ref<SceneObject>(scene.createObject("Fence")), "", "with expects an object with a Drover"},
        {"Keep", 1, "", "record cannot be given by a message"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " with " + describeValue(c.arg));
        // Errors of the case before would otherwise add to the count of exactly one that is
        // checked below.
        engine.log().clearCaptured();
        // A new object for each case, so that called starts out empty and a leftover from the last
        // case cannot pass for a call.
        SceneObject* tower = scene.createObject("Tower");
        Drover* d = tower->addComponent<Drover>();
        // The result is 1 even when the argument is refused and nothing is called: it says that
        // the operation was found, not that it ran.
        EXPECT_EQ(tower->sendMessage(c.operation, c.arg), 1);
        EXPECT_EQ(d->called, c.called);
        // An empty string has the terminating zero as its first character, so this is false for
        // the cases that expect no error.
        if (*c.error) {
            ASSERT_EQ(errors().size(), 1u);
            EXPECT_NE(errors()[0].find(c.error), std::string::npos) << errors()[0];
            EXPECT_NE(errors()[0].find(c.operation), std::string::npos);
            EXPECT_NE(errors()[0].find("Tower"), std::string::npos);
        } else {
            EXPECT_TRUE(errors().empty());
        }
    }
}

TEST_F(MessageTest, VectorsReachVectorArgumentsAndGroundPointsTakeXAndZ) {
    Drover* d = obj->addComponent<Drover>();
    obj->sendMessage("Walk", Vec3(1, 2, 3));
    EXPECT_EQ(d->at, Vec3(1, 2, 3));
    obj->sendMessage("Graze", Vec3(4, 9, 5));
    EXPECT_EQ(d->at, Vec3(4, 0, 5));
}

TEST_F(MessageTest, AMessageStartsARoutineAndReachesAStaticOperation) {
    Drover* d = obj->addComponent<Drover>();
    // The routine runs up to its first wait inside sendMessage, hence 1 straight away. The frame
    // after it resumes the routine, hence 2.
    obj->sendMessage("Linger");
    EXPECT_EQ(d->lingering, 1);
    engine.frame(0.02);
    EXPECT_EQ(d->lingering, 2);
    obj->sendMessage("Shout", std::string("come by"));
    EXPECT_EQ(Drover::shouted, "come by");
}
