/*
 * Makes a sum each time the gate is enabled, writes it and its answers into labels, and checks
 * presses against the remembered right index. Callers set urlTarget and then activate the object,
 * which runs onEnable and so CreateAnswers. The link is read only at the right press, so it
 * survives a new question.
 */
#include "game/promo/ParentalCheckManager.h"

#include "engine/core/Engine.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/TextLabel.h"

void ParentalCheckManager::describe(eng::ClassBuilder<ParentalCheckManager>& c) {
    c.state("urlTarget", &ParentalCheckManager::urlTarget);
    c.field("question", &ParentalCheckManager::question, "label showing the question");
    c.field("answer", &ParentalCheckManager::answer, "the answer labels, in the answer buttons' order");
    c.state("idGoodAnswers", &ParentalCheckManager::idGoodAnswers);
    c.op("CreateAnswers", &ParentalCheckManager::CreateAnswers);
    c.op("ButtonAnswer", &ParentalCheckManager::ButtonAnswer);
}
ENG_REGISTER(ParentalCheckManager)

void ParentalCheckManager::onEnable() {
    CreateAnswers();
}

void ParentalCheckManager::CreateAnswers() {
    eng::Random& rnd = random();
    // The upper bound of range is exclusive, hence the + 1 to keep kFirstMax reachable.
    const int a = rnd.range(kFirstMin, kFirstMax + 1);
    const int b = rnd.range(kSecondMin, kSecondMax + 1);
    const int count = int(answer.size());
    idGoodAnswers = rnd.range(0, count);
    const int op = rnd.range(0, 3);
    const char* sign = op == 0 ? "+" : op == 1 ? "-" : "x";
    // With a = 12 and b = 5 this gives 17, 7 or 60. The difference is at least 10 - 9 = 1, so no
    // result is zero or negative.
    const int result = op == 0 ? a + b : op == 1 ? a - b : a * b;
    if (count == 0) {
        // Nothing to press: no answer can be right.
        idGoodAnswers = -1;
        log().error("No answer labels on " + object().name());
    }
    for (int i = 0; i < count; ++i) {
        int shown = result;
        if (i != idGoodAnswers) {
            // Draws again until the number differs from the result, so just one button is right;
            // two wrong buttons may show the same number.
            do {
                shown = rnd.range(kWrongMin, kWrongMax + 1);
            } while (shown == result);
        }
        if (eng::TextLabel* label = answer[size_t(i)].get()) label->setText(std::to_string(shown));
    }
    if (eng::TextLabel* q = question.get())
        q->setText(std::to_string(a) + " " + sign + " " + std::to_string(b) + " ?");
}

void ParentalCheckManager::ButtonAnswer(int32_t id) {
    // Only the shown gate answers, so nothing but its own buttons can open a link.
    if (!isActiveAndEnabled()) return;
    // The second test matters when there is no right answer: an id of -1 would otherwise match
    // idGoodAnswers.
    if (id != idGoodAnswers || idGoodAnswers < 0) {
        object().setActive(false);
        return;
    }
    if (urlTarget.empty()) {
        log().info("No link to open on " + object().name());
        return;
    }
    eng::UrlOpener::of(engine()).open(urlTarget);
}
