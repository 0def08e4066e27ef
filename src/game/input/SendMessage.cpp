/*
 * Passes the text it is called with on to the target as a message name; without a target, each
 * call logs an error instead.
 */
#include "game/input/SendMessage.h"

#include "engine/core/Log.h"

void SendMessage::describe(eng::ClassBuilder<SendMessage>& c) {
    c.field("target", &SendMessage::target, "object that receives the messages");
    c.op("Send", &SendMessage::Send);
}
ENG_REGISTER(SendMessage)

void SendMessage::Send(std::string txt) {
    if (eng::SceneObject* t = target.get())
        t->sendMessage(txt);
    else
        log().error("Can't find target of SendMessage on " + object().name());
}
