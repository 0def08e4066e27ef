#pragma once
// Extends a ReadContext's field path for the duration of a scope, so errors in nested asset JSON say
// where they are ("layers[0].states[2].frames[1].sprite").

#include "engine/core/Codec.h"

#include <initializer_list>
#include <set>
#include <string>

namespace eng {

class ReadScope {
public:
    ReadScope(ReadContext& ctx, const std::string& key) : ctx_(ctx), saved_(ctx.fieldPath) {
        if (!key.empty()) ctx.fieldPath += (saved_.empty() ? "" : ".") + key;
    }
    // An element of the array the path names so far: key is "" (or the array's key).
    ReadScope(ReadContext& ctx, const std::string& key, size_t index) : ReadScope(ctx, key) {
        // Appended piece by piece: "[" + to_string(...) trips a false -Wrestrict in GCC 12 at -O3.
        ctx.fieldPath += '[';
        ctx.fieldPath += std::to_string(index);
        ctx.fieldPath += ']';
    }
    ~ReadScope() { ctx_.fieldPath = saved_; }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    ReadContext& ctx_;
    std::string saved_;
};

// Fails unless every key of the object `j` is in `allowed` or `alsoAllowed`.
bool onlyKeys(const Json& j, ReadContext& ctx, std::initializer_list<const char*> allowed,
              const std::set<std::string>& alsoAllowed = {});

} // namespace eng
