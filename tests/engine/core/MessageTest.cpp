// By-name messages and the registry's operations and fields.

#include "engine/core/Registry.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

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
    static void describe(ClassBuilder<LoudBell>& c) { c.base<Bell>(); }
};
ENG_REGISTER(LoudBell)

struct MessageTest : test::EngineTest {
    Scene& scene = engine.newScene("messages");
    SceneObject* obj = scene.createObject("Tower");
};

} // namespace

TEST_F(MessageTest, AMessageReachesEveryBehaviourWithTheOperationEnabledOrNot) {
    Bell* a = obj->addComponent<Bell>();
    Bell* b = obj->addComponent<LoudBell>();
    b->setEnabled(false);
    EXPECT_EQ(obj->sendMessage("Ring"), 2);
    EXPECT_EQ(a->rings, 1);
    EXPECT_EQ(b->rings, 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(MessageTest, AMessageWithoutReceiverLogsAnErrorNamingMessageAndObject) {
    obj->addComponent<Bell>();
    EXPECT_EQ(obj->sendMessage("Whistle"), 0);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("Whistle"), std::string::npos);
    EXPECT_NE(errors()[0].find("Tower"), std::string::npos);
}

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
    EXPECT_EQ(setField(*bell, "volume", 0.25), "");
    EXPECT_FLOAT_EQ(bell->volume, 0.25f);
    EXPECT_EQ(getField(*bell, "volume"), Json(0.25));
    EXPECT_NE(setField(*bell, "volume", "loud"), "");
    // A derived class sees the fields of its base.
    Bell* loud = obj->addComponent<LoudBell>();
    EXPECT_EQ(setField(*loud, "volume", 0.5), "");
    EXPECT_EQ(loud->classInfo()->name, "LoudBell");
}
