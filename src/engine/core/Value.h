#pragma once
// The one optional argument of a by-name operation (messages, buttons, animation events).

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <variant>

namespace eng {

class SceneObject;
struct Asset;

// An asset argument (a sound clip, a sprite) lets animation events hand a named asset to an operation.
// A vector lets a relay hand a position to an operation that takes one.
using Value = std::variant<std::monostate, bool, int, float, std::string, Ref<SceneObject>,
                           std::shared_ptr<Asset>, Vec3>;

inline bool hasValue(const Value& v) {
    return !std::holds_alternative<std::monostate>(v);
}
std::string describeValue(const Value& v);

} // namespace eng
