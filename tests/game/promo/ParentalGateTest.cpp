// The parental gate and the links that go through it: questions and answers, what a right and a wrong
// answer do, locked slots, and which addresses may leave the game.

#include "PromoTestKit.h"

#include "game/promo/GoToWebPage.h"

#include <gtest/gtest.h>

#include <regex>

using namespace promo;

namespace {

class ParentalGateTest : public PromoTest {
protected:
    void SetUp() override {
        PromoTest::SetUp();
        s = build(3, false);
        // The page and the gate both hang under the panel, which is built hidden. Without this,
        // activeInHierarchy() would be false for them whatever their own flags say.
        s.panel->setActive(true);
        link = s.minis[0]->object().getComponent<AdsLink>();
    }
    eng::SceneObject& gateObject() { return s.gate->object(); }
    int right() const { return s.gate->goodAnswer(); }
    // Stays within 0 to 2 and never equals the right index: 0 gives 1, 1 gives 2 and 2 wraps to 0.
    int wrong() const { return (right() + 1) % 3; }
    // Copies the question and then the answers in their order, so a test can compare what was
    // shown before and after a call.
    std::vector<std::string> labels() const {
        std::vector<std::string> out{s.question->text};
        for (auto* a : s.answers)
            out.push_back(a->text);
        return out;
    }

    PromoScene s;
    AdsLink* link = nullptr;
};

} // namespace

TEST_F(ParentalGateTest, QuestionsAndAnswersKeepToTheirRanges) {
    const std::regex form(R"((\d+) ([+x-]) (\d+) \?)");
    std::set<std::string> signs;
    // The right answer is not held to the 1 to 49 of the wrong ones, and this flag proves that the
    // seeds reach such a case. The smallest right answer is 10 - 9 = 1.
    bool resultAboveWrongRange = false;
    for (int seed = 1; seed <= 400; ++seed) {
        engine.random().setSeed(uint64_t(seed));
        s.gate->CreateAnswers();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(s.question->text, m, form)) << s.question->text;
        const int a = std::stoi(m[1]), b = std::stoi(m[3]);
        const std::string sign = m[2];
        ASSERT_TRUE(a >= 10 && a <= 18 && b >= 1 && b <= 9) << s.question->text;
        const int result = sign == "+" ? a + b : sign == "-" ? a - b : a * b;
        signs.insert(sign);
        resultAboveWrongRange |= result > 49;
        ASSERT_TRUE(right() >= 0 && right() < 3);
        // A wrong answer must differ from the result and stay within 1 to 49. Two wrong answers
        // may be equal to each other, as nothing here forbids it.
        for (int i = 0; i < 3; ++i) {
            const int shown = std::stoi(s.answers[size_t(i)]->text);
            if (i == right()) {
                ASSERT_EQ(shown, result) << s.question->text;
            } else {
                ASSERT_NE(shown, result) << s.question->text;
                ASSERT_TRUE(shown >= 1 && shown <= 49) << shown;
            }
        }
    }
    EXPECT_EQ(signs, (std::set<std::string>{"+", "-", "x"}));
    EXPECT_TRUE(resultAboveWrongRange) << "a product such as 18 x 9 = 162";
}

TEST_F(ParentalGateTest, TheDrawsComeFromTheSharedGeneratorInTheirOrder) {
    engine.random().setSeed(77);
    // A second generator with the same seed replays the gate's draws, so an added, dropped or
    // reordered draw in CreateAnswers() fails here.
    eng::Random r(77);
    s.gate->CreateAnswers();
    // The variables are initialised from left to right, which fixes the draw order: first number,
    // second number, place of the right answer, sign. The upper bound of range() is left out, so
    // range(10, 19) gives 10 to 18.
    const int a = r.range(10, 19), b = r.range(1, 10), good = r.range(0, 3), op = r.range(0, 3);
    const int result = op == 0 ? a + b : op == 1 ? a - b : a * b;
    EXPECT_EQ(s.question->text, std::to_string(a) + " " + "+-x"[op] + " " + std::to_string(b) + " ?");
    EXPECT_EQ(right(), good);
    for (int i = 0; i < 3; ++i) {
        // The right answer's place takes no draw. Each wrong place takes at least one, and one
        // more for every draw that hits the result, which shifts the draws for the places after
        // it.
        int w = result;
        if (i != good) do
                w = r.range(1, 50);
            while (w == result);
        EXPECT_EQ(s.answers[size_t(i)]->text, std::to_string(w));
    }
}

TEST_F(ParentalGateTest, AWrongAnswerHidesTheGateAndTheNextShowingAsksAgain) {
    link->url("market://details?id=pond");
    link->OnTouch();
    ASSERT_TRUE(gateObject().activeInHierarchy());
    const auto first = labels();
    EXPECT_EQ(eng::callOperation(*s.gate, "ButtonAnswer", wrong()), "");
    EXPECT_FALSE(gateObject().activeSelf());
    EXPECT_TRUE(opener().opened().empty());
    link->OnTouch();
    EXPECT_TRUE(gateObject().activeInHierarchy());
    // Question and answers are compared as one list, so a repeated question with other answers
    // still counts as asked again.
    EXPECT_NE(labels(), first);
}

TEST_F(ParentalGateTest, TheRightAnswerOpensTheLinkAndLeavesTheGateShown) {
    link->url("market://details?id=pond");
    link->OnTouch();
    const auto asked = labels();
    s.gate->ButtonAnswer(right());
    EXPECT_TRUE(gateObject().activeInHierarchy());
    EXPECT_EQ(labels(), asked);
    // The right answer does not use up the link: answering again opens it again, hence two equal
    // entries below.
    s.gate->ButtonAnswer(right());
    EXPECT_EQ(opener().opened(),
              (std::vector<std::string>{"market://details?id=pond", "market://details?id=pond"}));

    // The gate keeps the last link it was given, however it is shown next.
    s.gate->ButtonAnswer(wrong());
    gateObject().setActive(true);
    opener().clearOpened();
    // The index is read afresh, because showing the gate again may have moved the right answer.
    s.gate->ButtonAnswer(right());
    EXPECT_EQ(opener().opened(), (std::vector<std::string>{"market://details?id=pond"}));
}

TEST_F(ParentalGateTest, NothingButAShownGateOpensALinkAndOnlyWebAndStoreAddressesLeave) {
    link->url("https://example.org/pond");
    link->OnTouch();
    // Read while the gate is shown, so the call below carries the correct answer and only the
    // hidden gate can stop it.
    const int good = right();
    gateObject().setActive(false);
    // A by-name call while the gate is hidden opens nothing.
    EXPECT_EQ(eng::callOperation(*s.gate, "ButtonAnswer", good), "");
    EXPECT_TRUE(opener().opened().empty());
    EXPECT_FALSE(gateObject().activeSelf());

    // Each address takes the full way through touch and right answer, so the refusal comes at the
    // opening and not at the gate. The last one has an accepted scheme but a space in its host,
    // which shows that the scheme alone is not enough.
    for (std::string address :
         {"file:///etc/passwd", "javascript:alert(1)", "sms:123", "https://a b.example"}) {
        link->url(address);
        link->OnTouch();
        s.gate->ButtonAnswer(right());
        EXPECT_TRUE(loggedError("Refused to open \"" + address +
                                "\": only http, https and store addresses are opened"))
            << address;
    }
    EXPECT_TRUE(opener().opened().empty());
}

TEST_F(ParentalGateTest, ALockedSlotHidesItselfUntilItIsGivenALink) {
    eng::SceneObject& slot = link->object();
    s.page->object().setActive(true);
    EXPECT_FALSE(slot.activeSelf());
    slot.setActive(true);
    EXPECT_FALSE(slot.activeSelf()) << "the lock switches it off again";

    // Giving the link both lifts the lock and switches the slot on; no setActive() call is needed,
    // as the page is already shown.
    link->url("market://details?id=pond");
    EXPECT_TRUE(slot.activeInHierarchy());
    s.page->object().setActive(false);
    s.page->object().setActive(true);
    EXPECT_TRUE(slot.activeInHierarchy()) << "unlocked for good";
}

TEST_F(ParentalGateTest, AnUnlockedSlotWithoutALinkOpensTheGateButNothingElse) {
    AdsLink* open = s.minis[1]->object().getComponent<AdsLink>();
    // Lifts the lock without url(), which leaves the slot usable but with an empty link.
    open->veryDisable = false;
    s.page->object().setActive(true);
    s.minis[1]->object().setActive(true);
    EXPECT_TRUE(s.minis[1]->object().activeInHierarchy());
    open->OnTouch();
    EXPECT_TRUE(gateObject().activeInHierarchy());
    EXPECT_EQ(s.gate->urlTarget, "");
    s.gate->ButtonAnswer(right());
    EXPECT_TRUE(opener().opened().empty());
    // An empty link is passed over silently, whereas a refused address logs an error.
    EXPECT_TRUE(errors().empty());
}

TEST_F(ParentalGateTest, AWebPageOpensAtOnceOrThroughTheGateWhenItHasOne) {
    auto* web = engine.scene()->createObject("Website")->addComponent<GoToWebPage>();
    // With neither webPage nor parentalControl set, the visit goes straight to the advert path on
    // the promotion server.
    web->VisitWebSite();
    EXPECT_EQ(opener().opened(), (std::vector<std::string>{server.baseUrl() + kAdvertPath}));

    opener().clearOpened();
    web->webPage = "https://example.org/woolvale";
    web->parentalControl = s.gate;
    // With a gate set, the visit only hands over the address and shows the gate. An empty return
    // means the by-name call itself succeeded, not that a page was opened.
    EXPECT_EQ(eng::callOperation(*web, "VisitWebSite"), "");
    EXPECT_TRUE(opener().opened().empty());
    ASSERT_TRUE(gateObject().activeInHierarchy());
    s.gate->ButtonAnswer(right());
    EXPECT_EQ(opener().opened(), (std::vector<std::string>{"https://example.org/woolvale"}));
}
