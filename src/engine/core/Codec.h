#pragma once
// How field values travel between level files (JSON) and C++ fields, and back for the dump.
//
// JSON forms:
//   bool: true/false          integers, floats: numbers           text: "..."
//   Vec2/Vec3: [x, y(, z)]     Color: [r, g, b(, a)] in 0..1 or "#RRGGBB" / "#RRGGBBAA"
//   Quat: Euler degrees [x, y, z]
//   Curve: [[t, v], ...] (smooth), or {"keys": [[t, v] | [t, v, in, out], ...], "tangents": "smooth" |
//          "linear" | "explicit"}, or the name of a curve asset
//   enumerations: the value's name or its number
//   Ref<SceneObject>: a path "A/B" within the file, or null
//   Ref<Behaviour type>: a path to an object carrying one (its first), or {"path": "A/B", "index": n}
//   assets (std::shared_ptr<T>): the asset's name
//   std::vector<T>, std::array<T, N>: arrays; plain records (registered with ENG_RECORD): objects

#include "engine/core/ClassTable.h"
#include "engine/core/Curve.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace eng {

using Json = nlohmann::ordered_json;

class SceneObject;
class Behaviour;

// What a field read needs besides the JSON: where errors point, how to resolve paths and assets, and
// a list of steps to run once every object of the file exists (references).
class ReadContext {
public:
    virtual ~ReadContext() = default;

    // Records the first error as "<expected>, got <json>"; returns false for convenient chaining.
    bool fail(const std::string& expected, const Json& got);
    bool failText(const std::string& text);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    void clearError() { error_.clear(); }

    // Field path within the component, for messages: "objs[2].timeDelay".
    std::string fieldPath;

    // Steps to run after all objects exist (reference fixups, setters).
    using Later = std::function<bool(ReadContext&)>;
    virtual void later(Later step) = 0;
    // A path within the file being read (or the scene at run time).
    virtual SceneObject* resolvePath(const std::string& path) = 0;
    // The last path that resolved to nothing leads into a part made on first need: the reference
    // stays empty and is filled in when the part is made.
    virtual bool resolvesLater() const { return false; }
    // Asset lookup by kind; nullptr with an error text when missing.
    virtual std::shared_ptr<void> findAsset(const std::type_info& kind, const std::string& name,
                                            std::string& error) = 0;

private:
    std::string error_;
};

// Shortest readable JSON form of a float (7 significant digits) so dumps stay legible and stable.
Json jsonFloat(float f);
std::string jsonTypeName(const Json& j);
std::string pathOf(const SceneObject* o);
SceneObject* objectOf(const Behaviour* b);
bool resolveComponentPath(const Json& j, ReadContext& ctx, SceneObject*& obj, int& index);

// --- enumerations: register names once with ENG_ENUM ---
// Function-local statics, so registration at start-up never races the tables' own construction.
template <class E> struct EnumTable {
    static std::vector<std::pair<std::string, int>>& names() {
        static std::vector<std::pair<std::string, int>> n;
        return n;
    }
    static std::string& typeName() {
        static std::string t;
        return t;
    }
};
template <class E> struct EnumRegistrar {
    EnumRegistrar(const char* typeName, std::vector<std::pair<std::string, int>> names) {
        EnumTable<E>::typeName() = typeName;
        EnumTable<E>::names() = std::move(names);
    }
};
#define ENG_ENUM(Type, Name, ...)                                                                            \
    static ::eng::EnumRegistrar<Type> ENG_CONCAT(engEnum_, __LINE__)(Name, __VA_ARGS__);

// --- plain records: register fields once with ENG_RECORD ---
template <class R> struct RecordTable {
    struct Field {
        std::string name;
        std::function<bool(R&, const Json&, ReadContext&)> read;
        std::function<Json(const R&)> write;
    };
    static std::vector<Field>& fields() {
        static std::vector<Field> f;
        return f;
    }
    static std::string& typeName() {
        static std::string t;
        return t;
    }
};
template <class R> class RecordBuilder {
public:
    template <class F> RecordBuilder& field(const char* name, F R::*member);
};

template <class T, class = void> struct Codec;

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsArray : std::false_type {};
template <class T, size_t N> struct IsArray<std::array<T, N>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {};
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type {};

template <> struct Codec<bool> {
    static bool read(const Json& j, bool& out, ReadContext& ctx) {
        if (!j.is_boolean()) return ctx.fail("expected true or false", j);
        out = j.get<bool>();
        return true;
    }
    static Json write(bool v) { return v; }
};

template <class T> struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool read(const Json& j, T& out, ReadContext& ctx) {
        // A float counts when it is whole and within int64 (converting one outside is undefined).
        const bool wholeFloat = j.is_number_float() && std::abs(j.get<double>()) < 9.2e18 &&
                                j.get<double>() == double(int64_t(j.get<double>()));
        if (!j.is_number_integer() && !wholeFloat) return ctx.fail("expected a whole number", j);
        if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
            return ctx.fail("expected a whole number in range", j);
        int64_t v = j.is_number_integer() ? j.get<int64_t>() : int64_t(j.get<double>());
        if (v < int64_t(std::numeric_limits<T>::min()) ||
            (v > 0 && uint64_t(v) > uint64_t(std::numeric_limits<T>::max())))
            return ctx.fail("expected a whole number in range", j);
        out = T(v);
        return true;
    }
    static Json write(T v) { return v; }
};

template <class T> struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_number()) return ctx.fail("expected a number", j);
        if (!(std::abs(j.get<double>()) <= double(std::numeric_limits<T>::max())))
            return ctx.fail("expected a number within the range of a float", j);
        out = T(j.get<double>());
        return true;
    }
    static Json write(T v) { return jsonFloat(float(v)); }
};

template <> struct Codec<std::string> {
    static bool read(const Json& j, std::string& out, ReadContext& ctx) {
        if (!j.is_string()) return ctx.fail("expected a text", j);
        out = j.get<std::string>();
        return true;
    }
    static Json write(const std::string& v) { return v; }
};

bool readFloats(const Json& j, float* out, size_t n, size_t required, ReadContext& ctx, const char* what);

template <> struct Codec<Vec2> {
    static bool read(const Json& j, Vec2& out, ReadContext& ctx) {
        return readFloats(j, &out.x, 2, 2, ctx, "[x, y]");
    }
    static Json write(const Vec2& v) { return Json::array({jsonFloat(v.x), jsonFloat(v.y)}); }
};
template <> struct Codec<Vec3> {
    static bool read(const Json& j, Vec3& out, ReadContext& ctx) {
        return readFloats(j, &out.x, 3, 3, ctx, "[x, y, z]");
    }
    static Json write(const Vec3& v) { return Json::array({jsonFloat(v.x), jsonFloat(v.y), jsonFloat(v.z)}); }
};
template <> struct Codec<Color> {
    static bool read(const Json& j, Color& out, ReadContext& ctx);
    static Json write(const Color& c) {
        return Json::array({jsonFloat(c.r), jsonFloat(c.g), jsonFloat(c.b), jsonFloat(c.a)});
    }
};
template <> struct Codec<Quat> {
    static bool read(const Json& j, Quat& out, ReadContext& ctx) {
        Vec3 e;
        if (!readFloats(j, &e.x, 3, 3, ctx, "Euler angles [x, y, z] in degrees")) return false;
        out = quatFromEuler(e);
        return true;
    }
    static Json write(const Quat& q) { return Codec<Vec3>::write(eulerFromQuat(q)); }
};
template <> struct Codec<Curve> {
    static bool read(const Json& j, Curve& out, ReadContext& ctx);
    static Json write(const Curve& c);
};

template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool read(const Json& j, E& out, ReadContext& ctx) {
        const auto& names = EnumTable<E>::names();
        if (j.is_string()) {
            for (auto& [n, v] : names)
                if (n == j.get<std::string>()) return out = E(v), true;
        } else if (j.is_number_integer() && j.get<int64_t>() >= std::numeric_limits<int>::min() &&
                   j.get<int64_t>() <= std::numeric_limits<int>::max()) {
            int v = int(j.get<int64_t>());
            for (auto& nv : names)
                if (nv.second == v) return out = E(v), true;
            if (names.empty()) return out = E(v), true;
        }
        std::string expected = "expected one of";
        for (auto& nv : names)
            expected += " " + nv.first;
        return ctx.fail(expected + " (" + EnumTable<E>::typeName() + ")", j);
    }
    static Json write(E v) {
        for (auto& [n, val] : EnumTable<E>::names())
            if (val == int(v)) return n;
        return int(v);
    }
};

template <class T> struct Codec<Ref<T>> {
    static bool read(const Json& j, Ref<T>& out, ReadContext& ctx) {
        out.reset();
        if (j.is_null()) return true;
        if constexpr (std::is_same_v<T, SceneObject>) {
            if (!j.is_string()) return ctx.fail("expected a path to a scene object or null", j);
            std::string path = j.get<std::string>();
            ctx.later([&out, path, j, fp = ctx.fieldPath](ReadContext& c) {
                c.fieldPath = fp;
                SceneObject* o = c.resolvePath(path);
                if (!o && c.resolvesLater()) return out = Ref<SceneObject>(), true;
                if (!o) return c.fail("expected a path to an object of this file", j);
                out = Ref<SceneObject>(o);
                return true;
            });
            return true;
        } else {
            if (!j.is_string() && !j.is_object()) return ctx.fail("expected a path to an object or null", j);
            ctx.later([&out, j, fp = ctx.fieldPath](ReadContext& c) {
                c.fieldPath = fp;
                SceneObject* o = nullptr;
                int index = 0;
                if (!resolveComponentPath(j, c, o, index)) return false;
                if (!o) return out = Ref<T>(), true; // in a part made on first need
                T* found = findComponent(o, index);
                if (!found) return c.fail("expected an object with a component of the field's type", j);
                out = Ref<T>(found);
                return true;
            });
            return true;
        }
    }
    static T* findComponent(SceneObject* o, int index);
    static Json write(const Ref<T>& r) {
        T* t = r.get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>)
            return pathOf(t);
        else
            return pathOf(objectOf(t));
    }
};

template <class T> struct Codec<std::shared_ptr<T>> {
    static bool read(const Json& j, std::shared_ptr<T>& out, ReadContext& ctx) {
        out.reset();
        if (j.is_null()) return true;
        if (!j.is_string()) return ctx.fail("expected an asset name or null", j);
        std::string err;
        auto p = ctx.findAsset(typeid(T), j.get<std::string>(), err);
        if (!p) return ctx.failText(err);
        out = std::static_pointer_cast<T>(p);
        return true;
    }
    static Json write(const std::shared_ptr<T>& a) {
        if (!a) return nullptr;
        return a->name;
    }
};

template <class T> struct Codec<std::vector<T>> {
    static bool read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) return ctx.fail("expected an array", j);
        out.clear();
        out.resize(j.size());
        std::string base = ctx.fieldPath;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.fieldPath = base + "[" + std::to_string(i) + "]";
            if (!readElement(j[i], out[i], ctx)) return false;
        }
        ctx.fieldPath = base;
        return true;
    }
    static bool readElement(const Json& j, T& e, ReadContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            bool b;
            if (!Codec<bool>::read(j, b, ctx)) return false;
            e = b;
            return true;
        } else
            return Codec<T>::read(j, e, ctx);
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v)
            a.push_back(Codec<T>::write(e));
        return a;
    }
};

template <class T, size_t N> struct Codec<std::array<T, N>> {
    static bool read(const Json& j, std::array<T, N>& out, ReadContext& ctx) {
        if (!j.is_array() || j.size() != N) return ctx.fail("expected an array of " + std::to_string(N), j);
        std::string base = ctx.fieldPath;
        for (size_t i = 0; i < N; ++i) {
            ctx.fieldPath = base + "[" + std::to_string(i) + "]";
            if (!Codec<T>::read(j[i], out[i], ctx)) return false;
        }
        ctx.fieldPath = base;
        return true;
    }
    static Json write(const std::array<T, N>& v) {
        Json a = Json::array();
        for (const auto& e : v)
            a.push_back(Codec<T>::write(e));
        return a;
    }
};

template <class R> inline constexpr bool kIsRecord = false;

template <class R> struct Codec<R, std::enable_if_t<kIsRecord<R>>> {
    static bool read(const Json& j, R& out, ReadContext& ctx) {
        if (!j.is_object()) return ctx.fail("expected an object (" + RecordTable<R>::typeName() + ")", j);
        std::string base = ctx.fieldPath;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const typename RecordTable<R>::Field* f = nullptr;
            for (auto& fi : RecordTable<R>::fields())
                if (fi.name == it.key()) f = &fi;
            ctx.fieldPath = base + "." + it.key();
            if (!f) return ctx.failText("unknown field of " + RecordTable<R>::typeName());
            if (!f->read(out, it.value(), ctx)) return false;
        }
        ctx.fieldPath = base;
        return true;
    }
    static Json write(const R& r) {
        Json o = Json::object();
        for (auto& f : RecordTable<R>::fields())
            o[f.name] = f.write(r);
        return o;
    }
};

template <class R>
template <class F>
RecordBuilder<R>& RecordBuilder<R>::field(const char* name, F R::*member) {
    RecordTable<R>::fields().push_back(
        {name, [member](R& r, const Json& j, ReadContext& ctx) { return Codec<F>::read(j, r.*member, ctx); },
         [member](const R& r) { return Codec<F>::write(r.*member); }});
    return *this;
}

// Declares R a record type (in a header, at namespace scope outside any namespace):
//   ENG_RECORD_TYPE(DelayStartup::DelayData)
// and lists its fields once in a source file:
//   ENG_RECORD(DelayStartup::DelayData, "DelayStartup.DelayData", r.field("obj", &DelayData::obj) ...)
#define ENG_RECORD_TYPE(Type) template <> inline constexpr bool ::eng::kIsRecord<Type> = true;
#define ENG_RECORD(Type, Name, ...)                                                                          \
    static const bool ENG_CONCAT(engRecord_, __LINE__) = [] {                                                \
        ::eng::RecordTable<Type>::typeName() = Name;                                                         \
        ::eng::RecordBuilder<Type> r;                                                                        \
        __VA_ARGS__;                                                                                         \
        return true;                                                                                         \
    }();

} // namespace eng

#define ENG_CONCAT_INNER(a, b) a##b
#define ENG_CONCAT(a, b) ENG_CONCAT_INNER(a, b)
