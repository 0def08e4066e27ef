#pragma once
// ScreenButton: a press on its screen rect that is released on it again (a click) runs its calls:
// each names an operation of a behaviour on a target object, with an optional argument, and goes
// through the registry, so the names in level files are the names in the code:
//   "onClick": [{"target": "Gate", "component": "ParentalCheckManager", "operation": "ButtonAnswer",
//                "argument": 2}]
// "component" may be left out: the first behaviour of the target that has the operation is called.
// "target" may be left out: the button's own object. A disabled button ignores the pointer.
// While held, the graphics on the button's object are tinted by pressedTint.

#include "engine/core/Registry.h"

#include <string>
#include <vector>

namespace eng {

// The optional argument of a call, written in level files as null, true/false, a number, a text,
// or {"object": "A/B"} for a scene object.
struct CallArgument {
    Value value;
};

template <> struct Codec<CallArgument> {
    static bool read(const Json& j, CallArgument& out, ReadContext& ctx);
    static Json write(const CallArgument& a);
};

class ScreenButton : public Behaviour {
public:
    struct Call {
        Ref<SceneObject> target; // object path; default the button's own object
        std::string component;   // behaviour type on the target; default the first that has the operation
        std::string operation;   // registered operation name
        CallArgument argument;   // default none
    };

    std::vector<Call> onClick;              // what a click runs, in order; default none
    Color pressedTint{0.8f, 0.8f, 0.8f, 1}; // multiplies the object's graphics while held; default light grey

    // Runs every call, as a click does. Errors (no receiver, wrong argument) go to the log.
    void click();
    int clicks() const { return clicks_; }

    static void describe(ClassBuilder<ScreenButton>& c);

private:
    int clicks_ = 0;
};

} // namespace eng

ENG_RECORD_TYPE(eng::ScreenButton::Call)
