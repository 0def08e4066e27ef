#pragma once
// The one optional argument of a by-name operation (messages, buttons, animation events).

#include "engine/core/Object.h"

#include <string>
#include <variant>

namespace eng {

class SceneObject;

using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>>;

inline bool hasValue(const Value& v) {
    return !std::holds_alternative<std::monostate>(v);
}
std::string describeValue(const Value& v);

} // namespace eng
