#pragma once
// The parental gate: a small arithmetic question with several answer buttons, shown before any link
// of the promotion page leaves the game. Each showing makes a new question; only the right answer
// opens the link (and leaves the gate shown, so it can be opened again); a wrong one hides the gate.
// Links are opened through the system only when they are http, https or store addresses.
//
// Question: a in 10..18, b in 1..9, one of "+", "-", "x"; the right answer sits on a random button and
// every other button shows a number in 1..49 that differs from the result. All draws come from the
// engine's shared random generator: a, b, the right button, the sign, then each wrong number.
//
// Operations: CreateAnswers, ButtonAnswer

#include "engine/core/Registry.h"

#include <string>
#include <vector>

namespace eng {
class TextLabel;
}

class ParentalCheckManager : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<ParentalCheckManager>& c);

    // --- level data ---
    eng::Ref<eng::TextLabel> question;            // shows the question; default none
    std::vector<eng::Ref<eng::TextLabel>> answer; // the answers' labels, in the answer buttons' order

    // --- run-time state ---
    std::string urlTarget; // the address the right answer opens; given by AdsLink, not by level data

    // Makes a new question and its answers.
    void CreateAnswers();
    // An answer button's press with its index in `answer`: the right one opens urlTarget, any other
    // hides the gate. Nothing happens while the gate is not shown.
    void ButtonAnswer(int32_t id);
    // Index in `answer` of the right answer; -1 before the first question or without answers.
    int32_t goodAnswer() const { return idGoodAnswers; }

    void onEnable() override;

    // Ranges of the question's numbers and of the wrong answers, inclusive.
    static constexpr int kFirstMin = 10, kFirstMax = 18, kSecondMin = 1, kSecondMax = 9;
    static constexpr int kWrongMin = 1, kWrongMax = 49;

private:
    int32_t idGoodAnswers = -1;
};
