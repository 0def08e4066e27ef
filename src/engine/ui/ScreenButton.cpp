/*
 * Turns a click into calls of named operations on scene objects, and converts the optional
 * argument of such a call from and to JSON. A click counts itself, then handles its calls in
 * order: find the target, find the behaviour that receives the call, run the operation. A call
 * that fails is logged and the next one still runs. Targets and receivers are looked up at click
 * time, so they follow changes made to the scene by earlier calls.
 */
#include "engine/ui/ScreenButton.h"

#include "engine/core/Log.h"

namespace eng {

// The JSON type picks the type that the value holds, with no regard to what the operation expects;
// a mismatch shows up only when the call runs. Null leaves the value empty.
bool Codec<CallArgument>::read(const Json& j, CallArgument& out, ReadContext& ctx) {
    out.value = {};
    if (j.is_null()) return true;
    if (j.is_boolean()) return out.value = j.get<bool>(), true;
    // Must come before the general number test, which integers pass too: 2 is kept as an int, 2.5
    // becomes a float.
    if (j.is_number_integer()) return out.value = j.get<int>(), true;
    if (j.is_number()) return out.value = j.get<float>(), true;
    if (j.is_string()) return out.value = j.get<std::string>(), true;
    if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number())
        return out.value = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()), true;
    if (j.is_object() && j.size() == 1 && j.contains("object") && j["object"].is_string()) {
        std::string path = j["object"].get<std::string>();
        // The path is resolved in a later step, as the object it names may not have been read yet.
        // `out` is captured by reference, so it must stay at its address until then. The field
        // path is saved and put back so that an error names this field.
        ctx.later([&out, path, j, fp = ctx.fieldPath](ReadContext& c) {
            c.fieldPath = fp;
            SceneObject* o = c.resolvePath(path);
            if (!o) return c.fail("expected a path to an object of this file", j);
            out.value = Ref<SceneObject>(o);
            return true;
        });
        return true;
    }
    return ctx.fail(
        "expected null, true/false, a number, a text, a vector [x, y, z] or {\"object\": \"path\"}", j);
}

// Mirrors read, so a written argument reads back as the same kind of value. A reference whose
// object is gone is written as null, and so comes back as no argument.
Json Codec<CallArgument>::write(const CallArgument& a) {
    const Value& v = a.value;
    if (auto* b = std::get_if<bool>(&v)) return *b;
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return jsonFloat(*f);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* p = std::get_if<Vec3>(&v))
        return Json::array({jsonFloat(p->x), jsonFloat(p->y), jsonFloat(p->z)});
    if (auto* r = std::get_if<Ref<SceneObject>>(&v))
        return r->get() ? Json{{"object", pathOf(r->get())}} : Json();
    return nullptr;
}

ENG_RECORD(ScreenButton::Call, "ScreenButton.Call",
           r.field("target", &ScreenButton::Call::target)
               .field("component", &ScreenButton::Call::component)
               .field("operation", &ScreenButton::Call::operation)
               .field("argument", &ScreenButton::Call::argument))

void ScreenButton::describe(ClassBuilder<ScreenButton>& c) {
    c.field("onClick", &ScreenButton::onClick,
            "calls run by a click: target, component, operation, argument");
    c.field("pressedTint", &ScreenButton::pressedTint, "tint of the object's graphics while held");
    c.state("clicks", &ScreenButton::clicks_);
    c.op("Click", &ScreenButton::click);
}
ENG_REGISTER(ScreenButton)

void ScreenButton::click() {
    ++clicks_;
    // A call may change the list or destroy this button; run a copy.
    const std::vector<Call> calls = onClick;
    const std::string where = "ScreenButton on " + object().path();
    SceneObject* self = &object();
    for (const Call& call : calls) {
        // wasSet tells a target left out, which means the button's own object, from one that was
        // given but has since been destroyed, which is an error.
        SceneObject* target = call.target.wasSet() ? call.target.get() : self;
        if (!target) {
            log().error(where + ": the target of " + call.operation + " no longer exists");
            continue;
        }
        Behaviour* receiver = nullptr;
        if (!call.component.empty()) {
            receiver = target->getComponentByName(call.component);
            if (!receiver) {
                log().error(where + ": " + target->path() + " has no " + call.component + " for " +
                            call.operation);
                continue;
            }
        } else {
            // Without a component name the order of behaviours on the target decides: the first
            // that has the operation and is not being destroyed gets the call.
            for (auto& b : target->behaviours())
                if (b->classInfo() && b->classInfo()->operation(call.operation) && !b->isBeingDestroyed()) {
                    receiver = b.get();
                    break;
                }
            if (!receiver) {
                log().error(where + ": nothing on " + target->path() + " answers " + call.operation);
                continue;
            }
        }
        std::string err = callOperation(*receiver, call.operation, call.argument.value);
        if (!err.empty()) log().error(where + ": " + call.operation + ": " + err);
    }
}

} // namespace eng
