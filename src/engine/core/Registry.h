#pragma once
// The registry: per class its name, a factory, its fields and its operations.
//
// Every class describes itself once, next to its definition:
//
//   void Sheep::describe(eng::ClassBuilder<Sheep>& c) {
//       c.base<Touchable>();
//       c.field("SpeedWhitle", &Sheep::SpeedWhitle, "units/s while following; default 3");
//       c.state("_st", &Sheep::_st);                 // run-time state: dumped, not settable
//       c.op("Jump", &Sheep::Jump);                  // callable by name, private ones too
//   }
//   ENG_REGISTER(Sheep)
//
// The level loader, by-name messages, screen buttons, animation events and the state dump all read
// this one table, so the names in level files are the names in the code.

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ClassTable.h"
#include "engine/core/Codec.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct FieldInfo {
    std::string name;
    bool levelData = true; // settable from level files; run-time state is only dumped
    std::string doc;       // unit and default
    std::function<bool(Behaviour&, const Json&, ReadContext&)> read;
    std::function<Json(const Behaviour&)> write;
};

struct OperationInfo {
    std::string name;
    int arity = 0; // number of arguments; a message supplies one at most
    // Returns "" on success, otherwise why the call could not be made.
    std::function<std::string(Behaviour&, const Value&)> call;
};

struct ClassInfo {
    std::string name;
    int executionOrder = 0; // lower is created, enabled and started first at scene load
    uint32_t moments = 0;
    std::function<std::unique_ptr<Behaviour>()> factory; // empty for abstract bases
    std::vector<FieldInfo> fields;                       // own fields, declaration order
    std::vector<OperationInfo> operations;               // own operations
    std::function<const ClassInfo*()> baseLink;          // resolved lazily: registration order is free
    // Checks the limits a class states (after references resolve); "" when fine.
    std::function<std::string(const Behaviour&)> validate;

    const ClassInfo* base() const { return baseLink ? baseLink() : nullptr; }
    // Looks in this class, then its bases.
    const FieldInfo* field(const std::string& n) const;
    const OperationInfo* operation(const std::string& n) const;
    // Base fields first, then own, each in declaration order.
    std::vector<const FieldInfo*> allFields() const;
    bool isA(const ClassInfo* other) const;
};

class Registry {
public:
    static Registry& instance();
    const ClassInfo* find(const std::string& name) const;
    ClassInfo& add(const std::string& name);
    std::vector<const ClassInfo*> all() const;

    // Creates a behaviour of a registered class (not yet attached to an object).
    std::unique_ptr<Behaviour> create(const ClassInfo& info) const { return info.factory(); }

private:
    std::map<std::string, std::unique_ptr<ClassInfo>> classes_;
};

namespace detail {
template <class A> std::string valueTo(const Value& v, std::decay_t<A>& out);
// Calls an operation for a message: a routine it returns is started on the behaviour, any other
// result is dropped.
template <class F> void run(Behaviour& b, F&& call) {
    using R = decltype(call());
    if constexpr (std::is_void_v<R>)
        call();
    else if constexpr (std::is_same_v<std::decay_t<R>, Routine>)
        b.startRoutine(call());
    else
        (void)call();
}
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using type = T; };
template <class T> struct Pointee { using type = std::remove_cv_t<std::remove_pointer_t<T>>; };
template <class T> struct Pointee<Ref<T>> { using type = T; };
// The argument types a message value converts to.
template <class D>
constexpr bool messageArg = [] {
    if constexpr (std::is_same_v<D, bool> || std::is_enum_v<D> || std::is_arithmetic_v<D> ||
                  std::is_same_v<D, std::string> || std::is_same_v<D, Vec3> || std::is_same_v<D, Vec2> ||
                  std::is_same_v<D, Ref<SceneObject>> || std::is_same_v<D, SceneObject*>)
        return true;
    else if constexpr (std::is_pointer_v<D>)
        return std::is_base_of_v<Behaviour, std::remove_cv_t<std::remove_pointer_t<D>>>;
    else if constexpr (IsRef<D>::value)
        return std::is_base_of_v<Behaviour, typename IsRef<D>::type>;
    else if constexpr (IsShared<D>::value)
        return std::is_base_of_v<Asset, typename D::element_type>;
    else
        return false;
}();
} // namespace detail

template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class B> ClassBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseLink = [] { return ClassTable<B>::info; };
        return *this;
    }
    ClassBuilder& order(int executionOrder) {
        info_.executionOrder = executionOrder;
        return *this;
    }
    // Level data: settable from level files and dumped.
    template <class C, class F> ClassBuilder& field(const char* name, F C::*member, const char* doc = "") {
        return addField<C, F>(name, member, true, doc);
    }
    // Run-time state: dumped only.
    template <class C, class F> ClassBuilder& state(const char* name, F C::*member, const char* doc = "") {
        return addField<C, F>(name, member, false, doc);
    }
    // A field read and written through functions (a property with side effects).
    template <class F>
    ClassBuilder& property(const char* name, std::function<F(const T&)> get, std::function<void(T&, F)> set,
                           bool levelData = true, const char* doc = "") {
        FieldInfo f;
        f.name = name;
        f.levelData = levelData && bool(set);
        f.doc = doc;
        f.write = [get](const Behaviour& b) { return Codec<F>::write(get(static_cast<const T&>(b))); };
        if (set)
            f.read = [set](Behaviour& b, const Json& j, ReadContext& ctx) {
                auto holder = std::make_shared<F>();
                if (!Codec<F>::read(j, *holder, ctx)) return false;
                T& self = static_cast<T&>(b);
                // Applied once references are resolved, so the setter sees the final value.
                ctx.later([set, holder, &self](ReadContext&) {
                    set(self, *holder);
                    return true;
                });
                return true;
            };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An operation: a member function (or a static one) with any number of arguments, named in
    // `args` for the error lines. A by-name message carries at most one value, so an operation of two
    // or more arguments answers a message with an error naming the first argument it cannot supply.
    // A routine returned by the operation is started on the behaviour.
    template <class C, class R, class... A>
    ClassBuilder& op(const char* name, R (C::*fn)(A...), std::vector<std::string> args = {}) {
        static_assert(std::is_base_of_v<C, T>);
        return addOp<A...>(name, std::move(args), [fn](Behaviour& b, auto&&... a) -> decltype(auto) {
            return (static_cast<T&>(b).*fn)(std::forward<decltype(a)>(a)...);
        });
    }
    template <class C, class R, class... A>
    ClassBuilder& op(const char* name, R (C::*fn)(A...) const, std::vector<std::string> args = {}) {
        static_assert(std::is_base_of_v<C, T>);
        return addOp<A...>(name, std::move(args), [fn](Behaviour& b, auto&&... a) -> decltype(auto) {
            return (static_cast<const T&>(b).*fn)(std::forward<decltype(a)>(a)...);
        });
    }
    template <class R, class... A>
    ClassBuilder& op(const char* name, R (*fn)(A...), std::vector<std::string> args = {}) {
        return addOp<A...>(name, std::move(args), [fn](Behaviour&, auto&&... a) -> decltype(auto) {
            return fn(std::forward<decltype(a)>(a)...);
        });
    }
    ClassBuilder& validate(std::function<std::string(const T&)> check) {
        info_.validate = [check](const Behaviour& b) { return check(static_cast<const T&>(b)); };
        return *this;
    }

private:
    template <class C, class F>
    ClassBuilder& addField(const char* name, F C::*member, bool levelData, const char* doc) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.levelData = levelData;
        f.doc = doc;
        f.read = [member](Behaviour& b, const Json& j, ReadContext& ctx) {
            return Codec<F>::read(j, static_cast<T&>(b).*member, ctx);
        };
        f.write = [member](const Behaviour& b) { return Codec<F>::write(static_cast<const T&>(b).*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class... A, class Invoke>
    ClassBuilder& addOp(const char* name, std::vector<std::string> args, Invoke invoke) {
        constexpr int arity = int(sizeof...(A));
        args.resize(size_t(arity));
        for (size_t i = 0; i < args.size(); ++i)
            if (args[i].empty()) args[i] = "argument " + std::to_string(i + 1);
        OperationInfo info{name, arity, {}};
        info.call = [invoke, args = std::move(args)](Behaviour& b, const Value& v) -> std::string {
            (void)invoke; // not called where a message can never supply every argument
            if constexpr (arity == 0) {
                detail::run(b, [&] { return invoke(b); });
                return {};
            } else {
                using A0 = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
                if (!hasValue(v)) return "missing argument " + args[0];
                if constexpr (!detail::messageArg<A0>) {
                    return args[0] + " cannot be given by a message";
                } else {
                    A0 arg{};
                    std::string err = detail::valueTo<A0>(v, arg);
                    if (!err.empty()) return args[0] + " " + err;
                    if constexpr (arity == 1) {
                        detail::run(b, [&] { return invoke(b, arg); });
                        return {};
                    } else {
                        // A message carries one value at most: the second argument is never there.
                        return "missing argument " + args[1];
                    }
                }
            }
        };
        info_.operations.push_back(std::move(info));
        return *this;
    }
    ClassInfo& info_;
};

// Registers T under `name`; T::describe(ClassBuilder<T>&) is called when present.
template <class T> struct Registrar {
    explicit Registrar(const char* name) {
        ClassInfo& info = Registry::instance().add(name);
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.factory = [] { return std::unique_ptr<Behaviour>(new T()); };
        info.moments = momentsOf<T>();
        ClassTable<T>::info = &info;
        ClassBuilder<T> b(info);
        if constexpr (requires { T::describe(b); }) T::describe(b);
    }
};

// Registers a class under its own (unqualified) name.
#define ENG_REGISTER(Type) static ::eng::Registrar<Type> ENG_CONCAT(engRegistrar_, __LINE__)(#Type);
// Registers a class under a chosen name (for classes inside namespaces).
#define ENG_REGISTER_AS(Type, Name) static ::eng::Registrar<Type> ENG_CONCAT(engRegistrar_, __LINE__)(Name);

namespace detail {
template <class A> std::string valueTo(const Value& v, std::decay_t<A>& out) {
    using D = std::decay_t<A>;
    if (!hasValue(v)) return "expects an argument";
    if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&v)) return out = *b, "";
        if (auto* i = std::get_if<int>(&v)) return out = *i != 0, "";
        return "expects a bool, got " + describeValue(v);
    } else if constexpr (std::is_enum_v<D> || std::is_integral_v<D>) {
        if (auto* i = std::get_if<int>(&v)) return out = D(*i), "";
        if (auto* f = std::get_if<float>(&v)) return out = D(int(*f)), "";
        if (auto* b = std::get_if<bool>(&v)) return out = D(*b ? 1 : 0), "";
        return "expects a number, got " + describeValue(v);
    } else if constexpr (std::is_floating_point_v<D>) {
        if (auto* f = std::get_if<float>(&v)) return out = D(*f), "";
        if (auto* i = std::get_if<int>(&v)) return out = D(*i), "";
        return "expects a number, got " + describeValue(v);
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&v)) return out = *s, "";
        return "expects a text, got " + describeValue(v);
    } else if constexpr (std::is_same_v<D, Vec3>) {
        if (auto* p = std::get_if<Vec3>(&v)) return out = *p, "";
        return "expects a vector, got " + describeValue(v);
    } else if constexpr (std::is_same_v<D, Vec2>) {
        // A ground point: a 3D position gives its x and z.
        if (auto* p = std::get_if<Vec3>(&v)) return out = Vec2(p->x, p->z), "";
        return "expects a vector, got " + describeValue(v);
    } else if constexpr (std::is_same_v<D, Ref<SceneObject>>) {
        if (auto* r = std::get_if<Ref<SceneObject>>(&v)) return out = *r, "";
        return "expects a scene object, got " + describeValue(v);
    } else if constexpr (std::is_same_v<D, SceneObject*>) {
        if (auto* r = std::get_if<Ref<SceneObject>>(&v)) return out = r->get(), "";
        return "expects a scene object, got " + describeValue(v);
    } else if constexpr (std::is_pointer_v<D> || IsRef<D>::value) {
        // A behaviour argument: the first one of its type on the object the message names.
        using B = typename Pointee<D>::type;
        const std::string kind = ClassTable<B>::info ? ClassTable<B>::info->name : std::string("behaviour");
        auto* r = std::get_if<Ref<SceneObject>>(&v);
        if (!r) return "expects an object with a " + kind + ", got " + describeValue(v);
        B* found = r->get() ? r->get()->template getComponent<B>() : nullptr;
        if (!found) return "expects an object with a " + kind + ", got " + describeValue(v) + " without one";
        if constexpr (std::is_pointer_v<D>)
            out = found;
        else
            out = D(found);
        return "";
    } else if constexpr (IsShared<D>::value && std::is_base_of_v<Asset, typename D::element_type>) {
        if (auto* a = std::get_if<std::shared_ptr<Asset>>(&v))
            if (auto t = std::dynamic_pointer_cast<typename D::element_type>(*a)) return out = t, "";
        return "expects a " + Assets::kindName(typeid(typename D::element_type)) + ", got " +
               describeValue(v);
    } else {
        static_assert(sizeof(D) == 0, "operation argument type not supported by messages");
    }
}
} // namespace detail

template <class T> T* Codec<Ref<T>>::findComponent(SceneObject* o, int index) {
    if (!o) return nullptr;
    for (auto& b : o->behaviours())
        if (auto* t = dynamic_cast<T*>(b.get()))
            if (index-- == 0) return t;
    return nullptr;
}

// Calls a registered operation on one behaviour. Returns "" or why it failed.
std::string callOperation(Behaviour& b, const std::string& name, const Value& arg = {});

// Reads/writes a registered field by name; used by tests and tools. Returns "" or the error.
std::string setField(Behaviour& b, const std::string& field, const Json& value);
Json getField(const Behaviour& b, const std::string& field);

} // namespace eng
