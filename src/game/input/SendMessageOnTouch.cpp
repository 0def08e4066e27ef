/*
 * Forwards a tap to another object as a by-name message. TouchEventManager calls OnTouch on a
 * press, provided this behaviour is in its press list.
 */
#include "game/input/SendMessageOnTouch.h"

#include "engine/core/Log.h"

void SendMessageOnTouch::describe(eng::ClassBuilder<SendMessageOnTouch>& c) {
    c.base<Touchable>();
    c.field("FuctionToCall", &SendMessageOnTouch::FuctionToCall, "message sent on a tap");
    c.field("target", &SendMessageOnTouch::target, "object that receives it");
}
ENG_REGISTER(SendMessageOnTouch)

void SendMessageOnTouch::OnTouch() {
    // Without a target, every tap logs.
    if (eng::SceneObject* t = target.get())
        t->sendMessage(FuctionToCall);
    else
        log().error("Can't find target of SendMessageOnTouch on " + object().name());
}
