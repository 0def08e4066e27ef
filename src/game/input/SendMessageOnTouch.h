#pragma once
// A tappable relay: a tap on its object sends the by-name message `FuctionToCall` to `target`.
//
// Operations: OnTouch, OnRelease

#include "game/input/Touchable.h"

class SendMessageOnTouch : public Touchable {
public:
    static void describe(eng::ClassBuilder<SendMessageOnTouch>& c);

    std::string FuctionToCall;         // level data: the message sent on a tap; default ""
    eng::Ref<eng::SceneObject> target; // level data: receives it (a receiver is required); default none

    // Sends FuctionToCall to target.
    void OnTouch() override;
    // Does nothing.
    void OnRelease() override {}
};
