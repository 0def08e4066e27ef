/*
 * Stores one ClassInfo per class name and answers questions about it by walking from a class
 * through its bases. callOperation, setField and getField start from a behaviour, look the member
 * up by name and run the function stored with it. Failures of the first two come back as text,
 * with an empty string for success. setField works in two phases: the value is read first, then
 * the steps queued during reading are run.
 */
#include "engine/core/Registry.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace eng {

Registry& Registry::instance() {
    // Built on first use, so registrars that run during static initialisation can call it in
    // whatever order they come.
    static Registry r;
    return r;
}

const ClassInfo* Registry::find(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second.get();
}

ClassInfo& Registry::add(const std::string& name) {
    auto& slot = classes_[name];
    // A name added twice keeps its first ClassInfo. The entry is held by pointer, so its address
    // stays valid as the map grows, which ClassTable relies on.
    if (!slot) slot = std::make_unique<ClassInfo>();
    slot->name = name;
    return *slot;
}

std::vector<const ClassInfo*> Registry::all() const {
    std::vector<const ClassInfo*> v;
    for (auto& [n, c] : classes_)
        v.push_back(c.get());
    return v;
}

const FieldInfo* ClassInfo::field(const std::string& n) const {
    // The class itself is searched before its bases, so a derived field wins over a base field of
    // the same name.
    for (const ClassInfo* c = this; c; c = c->base())
        for (auto& f : c->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* ClassInfo::operation(const std::string& n) const {
    for (const ClassInfo* c = this; c; c = c->base())
        for (auto& o : c->operations)
            if (o.name == n) return &o;
    return nullptr;
}

std::vector<const FieldInfo*> ClassInfo::allFields() const {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->base())
        chain.push_back(c);
    std::vector<const FieldInfo*> out;
    // The chain was collected from derived to base, so it is walked backwards to list base fields
    // first.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) {
            bool shadowed = false;
            for (auto* o : out)
                if (o->name == f.name) shadowed = true;
            // A name already listed is left out, so each name appears once.
            if (!shadowed) out.push_back(&f);
        }
    return out;
}

bool ClassInfo::isA(const ClassInfo* other) const {
    // Starts at the class itself, so a class counts as being its own kind.
    for (const ClassInfo* c = this; c; c = c->base())
        if (c == other) return true;
    return false;
}

std::string callOperation(Behaviour& b, const std::string& name, const Value& arg) {
    if (!b.classInfo()) return "the class of this behaviour is not registered";
    const OperationInfo* op = b.classInfo()->operation(name);
    if (!op) return b.typeName() + " has no operation " + name;
    return op->call(b, arg);
}

namespace {
// Field writes at run time resolve paths against the behaviour's scene and run their steps at once.
class RuntimeContext : public ReadContext {
public:
    explicit RuntimeContext(Scene& s) : scene(s) {}
    Scene& scene;
    // Work that readers put off until the value has been read; setField runs it.
    std::vector<Later> steps;
    void later(Later step) override { steps.push_back(std::move(step)); }
    SceneObject* resolvePath(const std::string& path) override { return scene.find(path); }
    std::shared_ptr<void> findAsset(const std::type_info& kind, const std::string& name,
                                    std::string& err) override {
        return scene.engine().assets().find(kind, name, err);
    }
};
} // namespace

std::string setField(Behaviour& b, const std::string& field, const Json& value) {
    if (!b.classInfo()) return "the class of this behaviour is not registered";
    const FieldInfo* f = b.classInfo()->field(field);
    if (!f) return b.typeName() + " has no field " + field;
    // Only a missing reader refuses the write, as for a property without a setter. levelData is
    // not consulted, so fields registered with state can be set here too.
    if (!f->read) return "field " + field + " cannot be set";
    RuntimeContext ctx(b.scene());
    ctx.fieldPath = field;
    // A failed read returns before the queued steps, so a property's setter is not called.
    if (!f->read(b, value, ctx)) return ctx.error();
    // Steps run in the order they were queued; a property queues its setter after those of its
    // value's reader. The first failure stops the loop, and earlier steps keep their effect.
    for (size_t i = 0; i < ctx.steps.size(); ++i)
        if (!ctx.steps[i](ctx)) return ctx.error();
    return {};
}

Json getField(const Behaviour& b, const std::string& field) {
    if (!b.classInfo()) return nullptr;
    const FieldInfo* f = b.classInfo()->field(field);
    // An unknown field gives null, the same result as an unregistered class.
    return f ? f->write(b) : Json(nullptr);
}

} // namespace eng
