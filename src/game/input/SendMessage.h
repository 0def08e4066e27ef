#pragma once
// Relays a by-name call: Send(txt), itself invoked by name, sends the message `txt` to `target`.
//
// Operations: Send

#include "engine/core/Registry.h"

class SendMessage : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<SendMessage>& c);

    eng::Ref<eng::SceneObject> target; // level data: receives the messages

private:
    void Send(std::string txt);
};
