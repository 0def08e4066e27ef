/*
 * Renders a Value as short text by dispatching on the alternative it holds. Empty references get
 * words of their own, so they are never dereferenced for a name.
 */
#include "engine/core/Value.h"

#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"

#include <cstdio>

namespace eng {

std::string describeValue(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "nothing"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        // std::to_string gives six decimals, so 1.5f reads 1.500000, while the vector's %g below
        // gives 1.5.
        std::string operator()(float f) const { return std::to_string(f); }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(const Ref<SceneObject>& r) const {
            return r ? "object " + r->name() : "no object";
        }
        std::string operator()(const std::shared_ptr<Asset>& a) const {
            return a ? "asset " + a->name : "no asset";
        }
        std::string operator()(const Vec3& p) const {
            // One formatted write: GCC 12 warns falsely (-Wrestrict) on a chain of "(" + to_string(…).
            char text[96];
            // A float printed with %g takes at most 12 characters, as in -1.17549e-38, so three of
            // them with the punctuation fit in 96.
            std::snprintf(text, sizeof text, "(%g, %g, %g)", double(p.x), double(p.y), double(p.z));
            return text;
        }
    };
    return std::visit(Visitor{}, v);
}

} // namespace eng
