/*
 * Turns parsed scene and template JSON into scene objects in passes whose order matters. The first
 * pass creates objects and components and reads their fields; a field that needs other objects
 * leaves a step on a shared list, and runSteps reads it again once the whole tree stands, after
 * which validate runs the classes' own checks. Templates are read by nested FileReaders that share
 * the step list and one error text, and the keys of an instance are applied over what its template
 * made. Lazy children are left as records on their parent, and buildLazyParts later takes each
 * through the same passes. A failure travels up as false or nullptr while its message stays in the
 * shared error.
 */
#include "engine/core/LevelLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"

#include <algorithm>
#include <map>
#include <set>

namespace eng {

namespace {

// A local static is made on first use, so a registrar that runs during static initialisation in
// another source file finds the map ready. The map is ordered, so loadSceneJson runs the handlers
// in key order, whatever order the scene file has.
std::map<std::string, SceneSectionHandler>& sections() {
    static std::map<std::string, SceneSectionHandler> s;
    return s;
}

// Where reading has got to, for error messages. Each step keeps a copy, so a failure in a late
// step still names the object and component it came from.
struct Location {
    std::string objectPath;
    std::string component;
};

// A field read put off until the objects exist, with the reader state it needs: runSteps plays the
// steps of all nested files on one reader and puts file, base, owner and location back from here.
// The owner pointer also keeps the template's JSON alive while the step waits.
struct Step {
    Location loc;
    SceneObject* base;
    std::string file;
    std::shared_ptr<const Template> owner;
    ReadContext::Later fn;
};

// One reader per file being read (a scene, or each template inside it); all share one list of steps,
// which run once every object of the load exists.
class FileReader : public ReadContext {
public:
    FileReader(Engine& e, Scene& s, std::string f, std::vector<Step>& st, std::string& err, int depth)
        : engine(e), scene(s), file(std::move(f)), steps(st), error(err), depth(depth) {}

    Engine& engine;
    Scene& scene;
    std::string file;
    SceneObject* base = nullptr; // template root: paths are relative to it; nullptr: from the scene top
    // The template whose JSON is being read, when an asset holds it: only then can its lazy children
    // wait, since their JSON must outlive the load. Scene files build everything at once.
    std::shared_ptr<const Template> owner;
    bool lazyParts = true;               // false: lazy children are built at once (checking a template)
    SceneObject* holdInactive = nullptr; // built at run time: its activity is set once it is complete
    Location loc;
    std::vector<Step>& steps;
    std::string& error; // the one error of the whole load
    int depth;
    bool resolving = false; // the steps are running: every object exists, so references resolve at once
    bool hitLazy = false;   // the last path led into an unbuilt lazy part
    std::vector<SceneObject*> deferredTo; // objects whose lazy parts the field being read points into

    void later(Later step) override {
        if (resolving)
            step(*this); // a failure stays in the context's error, which the caller checks
        else
            steps.push_back({loc, base, file, owner, std::move(step)});
    }

    // A path that finds nothing has two meanings, told apart by hitLazy: it leads into a part not
    // built yet, so the field has to wait, or it leads nowhere. Inside a template, an empty path
    // or "." is the template root itself.
    SceneObject* resolvePath(const std::string& path) override {
        hitLazy = false;
        if (base && (path.empty() || path == ".")) return base;
        noteAmbiguity(path);
        SceneObject* o = base ? base->find(path) : scene.find(path);
        if (!o)
            if (SceneObject* holder = lazyHolder(path)) {
                hitLazy = true;
                // A list field may point several times into the same holder. Noting the holder
                // once keeps settleDeferred from recording the field twice on it.
                if (std::find(deferredTo.begin(), deferredTo.end(), holder) == deferredTo.end())
                    deferredTo.push_back(holder);
            }
        return o;
    }
    bool resolvesLater() const override { return hitLazy; }

    // The object along `path` that holds, unbuilt, the child the path goes on into; nullptr when the
    // path simply leads nowhere.
    SceneObject* lazyHolder(const std::string& path) const {
        // Follows the path one name at a time for as long as the objects exist. For "Rig/Arm/Hand"
        // from the scene top, "Rig" is found first and start becomes 4; if "Arm" is not there but
        // Rig has a lazy part of that name, Rig is the answer.
        SceneObject* at = base;
        size_t start = 0;
        if (!at) {
            const size_t slash = path.find('/');
            // A path of one name from the scene top can only mean a root, and roots are never left
            // unbuilt: readObjectList records lazy children only under a parent.
            if (slash == std::string::npos) return nullptr;
            at = scene.find(path.substr(0, slash));
            start = slash + 1;
        }
        while (at && start <= path.size()) {
            const size_t slash = path.find('/', start);
            const std::string part =
                path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            if (SceneObject* next = at->find(part)) {
                // The whole path exists, so nothing along it is waiting to be built.
                if (slash == std::string::npos) return nullptr;
                at = next;
                start = slash + 1;
                continue;
            }
            return at->hasLazyPart(part) ? at : nullptr;
        }
        return nullptr;
    }

    // After a field was read: the references in it that point into lazy parts wait for them. The
    // field is read again from `durable` (its value in the template) once they are made; with no
    // lasting JSON to read it from, the parts are made now and the field read again at once.
    bool settleDeferred(Behaviour& b, const FieldInfo& f, const Json& value, const Json* durable);

    // A path takes the first of several objects of one name; the level still loads, but which one it
    // means depends on the order of the file, so the checker reports it.
    void noteAmbiguity(const std::string& path) {
        // Walks the path level by level, collecting every object that fits the current name. With
        // one "Car" that has two children "Wheel", the path "Car/Wheel/Hub" gives one match, then
        // two, so the note speaks of 2 objects called "Wheel" and the walk stops there.
        std::vector<const SceneObject*> level;
        if (base) level.push_back(base);
        size_t start = 0;
        // Without a base the first name is looked up among the scene's roots; from the second name
        // on, and from the start in a template, it is looked up among children.
        bool top = !base;
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            std::string part =
                path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            std::vector<const SceneObject*> next;
            auto take = [&](const std::vector<std::unique_ptr<SceneObject>>& list) {
                for (auto& c : list)
                    if (c->name() == part) next.push_back(c.get());
            };
            if (top)
                take(scene.roots());
            else
                for (const SceneObject* o : level)
                    take(o->children());
            top = false;
            if (next.size() > 1) {
                std::string w = where();
                if (!fieldPath.empty()) w += ": field " + quote(fieldPath);
                scene.loadNotes.push_back(w + ": path " + quote(path) + " could mean " +
                                          std::to_string(next.size()) + " objects called " + quote(part));
                return;
            }
            if (next.empty() || slash == std::string::npos) return;
            level = std::move(next);
            start = slash + 1;
        }
    }

    std::shared_ptr<void> findAsset(const std::type_info& kind, const std::string& name,
                                    std::string& err) override {
        std::string e;
        auto a = engine.assets().find(kind, name, e);
        if (!a) err = "expected a known " + Assets::kindName(kind) + ": " + e;
        return a;
    }

    std::string where() const {
        std::string w = file;
        if (!loc.objectPath.empty()) w += ": object " + quote(loc.objectPath);
        if (!loc.component.empty()) w += ": component " + loc.component;
        return w;
    }
    // The first error wins: callers further out may fail again on their way back, and their vaguer
    // text must not replace the one nearest the cause. It returns false so that a caller can
    // report and leave in one statement.
    bool fail(const std::string& text) {
        if (error.empty()) error = where() + ": " + text;
        return false;
    }
    // Codecs leave their message in the ReadContext's own error, which clearError wipes between
    // fields. This copies it, with the location in front, into the error shared by the whole load.
    bool failFromCodec() { return fail(ReadContext::error()); }
};

// Any other key is refused, so a misspelt one cannot pass unnoticed. "template" is listed although
// fillObject does nothing with it, because fillObject is handed the same JSON after buildObject or
// fillFromTemplate has dealt with that key.
const std::set<std::string> kObjectKeys = {"name",       "tag",      "layer",    "active",
                                           "static",     "position", "rotation", "scale",
                                           "components", "children", "template", "lazy"};

// A child a template leaves unbuilt until its object asks for it.
bool isLazy(const Json& j) {
    // buildLazyParts reads the name without checking it again, so a text name is required here. A
    // "lazy" that is not a boolean gives false, which sends the child down the normal path, where
    // fillObject reports the wrong type.
    return j.is_object() && j.contains("lazy") && j["lazy"].is_boolean() && j["lazy"].get<bool>() &&
           !j.contains("template") && j.contains("name") && j["name"].is_string();
}
const std::set<std::string> kComponentKeys = {"type", "enabled", "fields"};

std::string listKeys(const std::set<std::string>& keys) {
    std::string s;
    for (auto& k : keys)
        s += (s.empty() ? "" : ", ") + quote(k);
    return s;
}

std::string knownFields(const ClassInfo& info) {
    std::string s;
    for (auto* f : info.allFields())
        if (f->levelData) s += (s.empty() ? "" : ", ") + f->name;
    return s.empty() ? "none" : s;
}

// Declared early because the readers call each other in a circle: fillObject reads children
// through readObjectList, which calls fillObject again, directly or by way of buildObject.
// `overriding` means the object already holds what a template made and the JSON changes it.
bool fillObject(FileReader& r, const Json& j, SceneObject& obj, bool overriding,
                std::set<Behaviour*>* overridden = nullptr);

bool readComponentFields(FileReader& r, const ClassInfo& info, Behaviour& b, const Json& c) {
    if (c.contains("enabled")) {
        if (!c["enabled"].is_boolean())
            return r.fail("\"enabled\": expected true or false, got " + c["enabled"].dump());
        b.setEnabled(c["enabled"].get<bool>());
    }
    if (!c.contains("fields")) return true;
    const Json& fields = c["fields"];
    if (!fields.is_object()) return r.fail("\"fields\": expected an object of field names and values");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = info.field(it.key());
        if (!f)
            return r.fail("unknown field " + quote(it.key()) + " (level data of " + info.name + ": " +
                          knownFields(info) + ")");
        if (!f->levelData) return r.fail("field " + quote(it.key()) + " is run-time state, not level data");
        r.clearError();
        r.fieldPath = it.key();
        // A longer list after the read shows that the codec called later(), which means that this
        // field cannot be finished yet.
        const size_t stepsBefore = r.steps.size();
        if (!f->read(b, it.value(), r)) return r.failFromCodec();
        if (r.steps.size() != stepsBefore) {
            // The value holds references (or feeds a setter): read it again once every object exists,
            // when each reference resolves at once. A fix-up kept until then would hold an address
            // into this field's lists, which a later read of the same field (a scene overriding its
            // template) may grow into a new buffer.
            r.steps.resize(stepsBefore);
            // The step owns a copy of the value for its own read. `durable` points at the original
            // instead, because a lazy record must refer to JSON that outlives the load;
            // settleDeferred uses it only when a template owner keeps that JSON alive.
            r.later([f, &b, value = it.value(), key = it.key(), durable = &it.value()](ReadContext& c) {
                c.fieldPath = key;
                // Steps are run by FileReader::later and runSteps, which both pass a FileReader,
                // so the cast holds. A new caller of steps has to keep to that.
                auto& fr = static_cast<FileReader&>(c);
                // Holders noted while another field was read must not make this one wait for their
                // parts.
                fr.deferredTo.clear();
                return f->read(b, value, c) && !c.failed() && fr.settleDeferred(b, *f, value, durable);
            });
        }
    }
    r.fieldPath.clear();
    return true;
}

bool readComponents(FileReader& r, const Json& list, SceneObject& obj, bool overriding,
                    std::set<Behaviour*>* overridden) {
    if (!list.is_array()) return r.fail("\"components\": expected an array");
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        // An entry whose form is wrong has no type to name yet; without this its error would carry
        // the previous entry's component.
        r.loc.component.clear();
        if (!c.is_object())
            return r.fail("\"components\"[" + std::to_string(i) + "]: expected an object with \"type\"");
        for (auto it = c.begin(); it != c.end(); ++it)
            if (!kComponentKeys.count(it.key()))
                return r.fail("\"components\"[" + std::to_string(i) + "]: unknown key " + quote(it.key()) +
                              " (expected " + listKeys(kComponentKeys) + ")");
        if (!c.contains("type") || !c["type"].is_string())
            return r.fail("\"components\"[" + std::to_string(i) + "]: expected \"type\" with a class name");
        std::string type = c["type"].get<std::string>();
        const ClassInfo* info = Registry::instance().find(type);
        if (!info)
            return r.fail("\"components\"[" + std::to_string(i) + "]: unknown component type " + quote(type));
        r.loc.component = type;
        Behaviour* target = nullptr;
        // Entries are paired with the template's components by exact class, in order, each
        // component being used once. If the template has two of a type and the instance lists that
        // type three times, the first two entries change the existing ones and the third adds a
        // new one.
        if (overriding && overridden) {
            // A template instance names a component it already has: change that one.
            for (auto& b : obj.behaviours())
                if (b->classInfo() == info && !overridden->count(b.get())) {
                    target = b.get();
                    break;
                }
        }
        if (!target) {
            if (!info->factory) return r.fail("is abstract and cannot be added");
            target = obj.addBehaviour(info->factory(), info, info->moments);
        }
        // Added components are marked as well, so a second entry of the same type adds another
        // instead of changing the one just made.
        if (overridden) overridden->insert(target);
        if (!readComponentFields(r, *info, *target, c)) return false;
    }
    r.loc.component.clear();
    return true;
}

bool readObjectList(FileReader& r, const Json& list, SceneObject* parent, const std::string& parentPath,
                    bool overriding = false);

// Fills `root` from a template's own JSON. A template based on another ("template": "base") is the base
// with its keys applied over it, as an instance's keys are applied over its template.
bool fillFromTemplate(FileReader& r, const Json& j, SceneObject& root) {
    // The recursion ends at the template that has no base, which fills the root plainly. If A is
    // based on B and B on C, then C is read first, B's keys go over it and A's go last, all into
    // the same root object.
    if (!j.is_object() || !j.contains("template")) return fillObject(r, j, root, false);
    if (!j["template"].is_string()) return r.fail("\"template\": expected a template name");
    std::string err;
    auto base = r.engine.assets().get<Template>(j["template"].get<std::string>(), &err);
    if (!base) return r.fail("\"template\": " + err);
    // Each nested reader is one deeper than the one that made it, so a chain of templates that
    // leads back to itself ends in an error instead of endless recursion.
    if (r.depth > 16) return r.fail("\"template\": templates nest too deep");
    // The base gets its own reader so that its errors name its own file and its lazy children keep
    // the base template, not the derived one, alive.
    FileReader br(r.engine, r.scene, base->file, r.steps, r.error, r.depth + 1);
    br.owner = base;
    br.lazyParts = r.lazyParts;
    br.base = &root;
    // Without this, an "active" key in the base would switch the root on while its fields are
    // still being filled.
    br.holdInactive = r.holdInactive;
    br.loc = r.loc;
    const Location here = r.loc;
    if (!fillFromTemplate(br, base->object, root)) return false;
    r.loc = here;
    // A fresh set for each layer: the keys of this template may again change components that the
    // base's own layers already changed.
    std::set<Behaviour*> overridden;
    return fillObject(r, j, root, true, &overridden);
}

SceneObject* buildObject(FileReader& r, const Json& j, SceneObject* parent, const std::string& parentPath,
                         size_t index) {
    std::string name;
    if (j.is_object() && j.contains("name") && j["name"].is_string()) name = j["name"].get<std::string>();
    std::string path = parentPath;
    if (!path.empty()) path += '/';
    // A nameless entry is shown by its place in the list, counted from 0: the third child of "Car"
    // is "Car/#2". The path is set before the checks below so that their errors can name the
    // entry.
    if (name.empty())
        path += '#' + std::to_string(index);
    else
        path += name;
    r.loc = {path, ""};
    if (!j.is_object()) return r.fail("expected an object"), nullptr;
    // Counts the ancestors, 0 for a root. With the limit at 40, levels 0 to 39 pass, so a chain of
    // 40 objects loads and the 41st is refused.
    int level = 0;
    for (const SceneObject* p = parent; p; p = p->parent())
        ++level;
    // Loading, finding and destroying objects recurse once per level; refuse before recursing.
    if (level >= kMaxObjectDepth)
        return r.fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels"), nullptr;

    if (j.contains("template")) {
        if (!j["template"].is_string()) return r.fail("\"template\": expected a template name"), nullptr;
        std::string tname = j["template"].get<std::string>();
        std::string err;
        auto tpl = r.engine.assets().get<Template>(tname, &err);
        if (!tpl) return r.fail("\"template\": " + err), nullptr;
        if (r.depth > 16) return r.fail("\"template\": templates nest too deep"), nullptr;
        // The name given here may still change: the template's own "name" key replaces it when the
        // template is filled in, and the instance's "name", if it has one, is applied last.
        SceneObject* root = r.scene.createObject(name.empty() ? tname : name, parent);
        FileReader tr(r.engine, r.scene, tpl->file, r.steps, r.error, r.depth + 1);
        tr.owner = tpl;
        tr.lazyParts = r.lazyParts;
        tr.base = root;
        std::set<Behaviour*> overridden;
        if (!fillFromTemplate(tr, tpl->object, *root)) return nullptr;
        r.loc = {path, ""};
        // Read with the outer reader, so paths in the instance's fields start from the file that
        // places the template, while paths inside the template start from its root.
        if (!fillObject(r, j, *root, true, &overridden)) return nullptr;
        return root;
    }
    if (name.empty()) return r.fail("expected \"name\" with a text"), nullptr;
    SceneObject* obj = r.scene.createObject(name, parent);
    if (!fillObject(r, j, *obj, false)) return nullptr;
    return obj;
}

// Applies one object's keys in a fixed order, whatever their order in the file, with components
// before children. After a failure the object stays half filled; the outer callers then drop the
// scene or discard the object being built.
bool fillObject(FileReader& r, const Json& j, SceneObject& obj, bool overriding,
                std::set<Behaviour*>* overridden) {
    // The reader of a placed template starts with no path, so its errors name objects from the
    // template's root down, which fits the template file they also name.
    const std::string path = r.loc.objectPath.empty() ? obj.name() : r.loc.objectPath;
    r.loc = {path, ""};
    if (!j.is_object()) return r.fail("expected an object");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!kObjectKeys.count(it.key()))
            return r.fail("unknown key " + quote(it.key()) + " (expected " + listKeys(kObjectKeys) + ")");
    if (j.contains("name")) {
        if (!j["name"].is_string() || j["name"].get<std::string>().empty())
            return r.fail("\"name\": expected a non-empty text");
        obj.setName(j["name"].get<std::string>());
    }
    if (j.contains("tag")) {
        const Json& t = j["tag"];
        if (!t.is_string()) return r.fail("\"tag\": expected a tag name, got " + t.dump());
        if (!r.engine.settings().hasTag(t.get<std::string>()))
            return r.fail("\"tag\": unknown tag " + quote(t.get<std::string>()) +
                          " (tags are listed in the project settings)");
        obj.setTag(t.get<std::string>());
    }
    if (j.contains("layer")) {
        const Json& l = j["layer"];
        // Stays -1 for a value of the wrong type or a number out of range. Numbers are compared as
        // 64-bit values before the conversion to int, since 4294967296 could otherwise turn into
        // layer 0.
        int layer = -1;
        if (l.is_string())
            layer = r.engine.settings().layer(l.get<std::string>());
        else if (l.is_number_integer() && l.get<int64_t>() >= 0 && l.get<int64_t>() < Settings::kLayers)
            layer = int(l.get<int64_t>());
        if (layer < 0)
            return r.fail("\"layer\": expected a layer name of the project settings or 0..31, got " +
                          l.dump());
        obj.setLayer(layer);
    }
    if (j.contains("lazy") && !j["lazy"].is_boolean())
        return r.fail("\"lazy\": expected true or false, got " + j["lazy"].dump());
    for (const char* key : {"active", "static"}) {
        if (!j.contains(key)) continue;
        if (!j[key].is_boolean())
            return r.fail(std::string("\"") + key + "\": expected true or false, got " + j[key].dump());
        if (std::string(key) == "active") {
            // The root of a run-time build stays inactive here even if its JSON says true;
            // buildTemplate and buildLazyParts apply the wanted state after the steps and checks
            // have passed.
            if (&obj != r.holdInactive) obj.setActive(j[key].get<bool>());
        } else
            obj.setStatic(j[key].get<bool>());
    }
    r.clearError();
    r.fieldPath.clear();
    if (j.contains("position")) {
        Vec3 p;
        // The base class has to be named because FileReader's own member `error`, the text of the
        // whole load, hides the codec's error().
        if (!Codec<Vec3>::read(j["position"], p, r)) return r.fail("\"position\": " + r.ReadContext::error());
        obj.setLocalPosition(p);
    }
    if (j.contains("rotation")) {
        Quat q;
        if (!Codec<Quat>::read(j["rotation"], q, r)) return r.fail("\"rotation\": " + r.ReadContext::error());
        obj.setLocalRotation(q);
    }
    if (j.contains("scale")) {
        Vec3 s;
        if (!Codec<Vec3>::read(j["scale"], s, r)) return r.fail("\"scale\": " + r.ReadContext::error());
        obj.setLocalScale(s);
    }
    if (j.contains("components")) {
        // Serves the callers that pass no set. It lasts for this one object, as pairing components
        // makes sense only within it.
        std::set<Behaviour*> local;
        if (!readComponents(r, j["components"], obj, overriding, overridden ? overridden : &local))
            return false;
    }
    if (j.contains("children")) {
        r.loc = {path, ""};
        // `overriding` is passed down, so an instance can change a grandchild by naming each level
        // on the way to it.
        if (!readObjectList(r, j["children"], &obj, path, overriding)) return false;
    }
    return true;
}

// Used for the scene's "objects", with no parent, and for the "children" of an object. Entries are
// handled in file order, and each is applied over an existing child, recorded as lazy or built.
bool readObjectList(FileReader& r, const Json& list, SceneObject* parent, const std::string& parentPath,
                    bool overriding) {
    if (!list.is_array())
        return r.fail(std::string(parent ? "\"children\"" : "\"objects\"") +
                      ": expected an array of objects");
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& c = list[i];
        // Over a template, a child named like one the template made changes that child.
        if (overriding && parent && c.is_object() && !c.contains("template") && c.contains("name") &&
            c["name"].is_string()) {
            // A change to a part the template left unbuilt: build it now, then change it.
            if (parent->hasLazyPart(c["name"].get<std::string>()))
                if (std::string e = buildLazyParts(*parent); !e.empty()) return r.fail(e);
            // find takes a path, so a name with a slash in it could lead to a deeper object; the
            // parent check accepts direct children alone.
            if (SceneObject* existing = parent->find(c["name"].get<std::string>());
                existing && existing->parent() == parent) {
                r.loc = {parentPath + "/" + existing->name(), ""};
                std::set<Behaviour*> overridden;
                if (!fillObject(r, c, *existing, true, &overridden)) return false;
                continue;
            }
        }
        // The record points straight into the template's JSON, which is why an owner is required.
        // The index is the number of children built so far: with A, lazy B and C, B is recorded at
        // 1 and later goes between the other two.
        if (parent && r.owner && r.lazyParts && isLazy(c)) {
            LazyParts::of(*parent).parts.push_back(
                {r.owner, &c, Ref<SceneObject>(r.base), parent->childCount()});
            continue;
        }
        if (!buildObject(r, c, parent, parentPath, i)) return false;
    }
    return true;
}

bool runSteps(FileReader& r) {
    r.resolving = true;
    // Steps run in the order they were added. A template's fields were read before the keys of its
    // instance, so where both set the same field the instance's value is written last and stays.
    for (size_t i = 0; i < r.steps.size(); ++i) {
        Step s = r.steps[i];
        r.file = s.file;
        r.base = s.base;
        r.owner = s.owner;
        r.loc = s.loc;
        r.clearError();
        // A step may already have put a fuller message in the shared error through settleDeferred;
        // fail then keeps that one and the codec's text is dropped.
        if (!s.fn(r) || r.failed()) return r.resolving = false, r.failFromCodec();
    }
    r.resolving = false;
    r.steps.clear();
    return true;
}

// Has to come after runSteps, since a class's check may look at references that are empty until
// then.
bool validate(FileReader& r, SceneObject& root) {
    bool ok = true;
    // A lambda cannot name itself, so it is handed itself as the first argument in order to
    // recurse into the children.
    auto visit = [&](auto&& self, SceneObject& o) -> void {
        if (!ok) return;
        for (auto& b : o.behaviours()) {
            // Each class from the component's own up through its bases may have a check, and all
            // of them apply. The first message ends the whole walk.
            for (const ClassInfo* c = b->classInfo(); c && ok; c = c->base()) {
                if (!c->validate) continue;
                std::string e = c->validate(*b);
                if (!e.empty()) {
                    r.loc = {o.path(), b->typeName()};
                    ok = r.fail(e);
                }
            }
        }
        for (auto& ch : o.children())
            self(self, *ch);
    };
    visit(visit, root);
    return ok;
}

// Either the field is recorded on the holders, to be read again when their parts are made, or the
// parts are made now and the field is read at once. The second way may take several rounds: for
// "Arm/Hand/Ring" with Arm lazy and Hand lazy inside it, the first round makes Arm, the second
// makes Hand, and the read after that finds Ring.
bool FileReader::settleDeferred(Behaviour& b, const FieldInfo& f, const Json& value, const Json* durable) {
    if (deferredTo.empty()) return true;
    std::vector<SceneObject*> holders;
    // Leaves deferredTo empty, so the read further down collects just the holders that still stand
    // in its way.
    holders.swap(deferredTo);
    if (owner && lazyParts && durable) {
        // A field that points into two holders is recorded on both, so making the parts of either
        // one reads it again.
        for (SceneObject* h : holders)
            LazyParts::of(*h).fields.push_back(
                {Ref<Behaviour>(&b), &f, durable, owner, Ref<SceneObject>(base)});
        return true;
    }
    for (SceneObject* h : holders)
        if (std::string e = buildLazyParts(*h); !e.empty()) return fail(e);
    clearError();
    return f.read(b, value, *this) && !failed() && settleDeferred(b, f, value, nullptr);
}

} // namespace

std::string buildLazyParts(SceneObject& o) {
    // The record is taken off before anything is built, so a call for the same object from within
    // the build finds nothing and returns instead of making the parts twice. It also keeps the
    // templates, and so the JSON read below, alive until the end.
    std::unique_ptr<LazyParts> record = LazyParts::take(o);
    if (!record) return {};
    Scene& scene = o.scene();
    std::string error;
    for (const LazyParts::Part& p : record->parts) {
        const Json& j = *p.json;
        const std::string name = j["name"].get<std::string>();
        std::vector<Step> steps;
        FileReader r(scene.engine(), scene, p.owner->file, steps, error, 0);
        r.owner = p.owner;
        // The base is held by a Ref and may be gone by now; paths then start from the object that
        // holds the part.
        r.base = p.base.get() ? p.base.get() : &o;
        SceneObject* part = scene.createObject(name, &o);
        // Built inactive so no behaviour runs before its fields are set, as a template is.
        part->setActive(false);
        r.holdInactive = part;
        r.loc = {part->path(), ""};
        // A missing "active" counts as true. So does one of the wrong type, but that never takes
        // effect because fillObject refuses it.
        const bool wantActive = !j.contains("active") || !j["active"].is_boolean() || j["active"].get<bool>();
        // The order matters: fields first, then references, then checks that may depend on both.
        // The first failure skips the rest, and the unfinished part is discarded while still
        // inactive.
        if (!fillObject(r, j, *part, false) || !runSteps(r) || !validate(r, *part)) {
            scene.discard(*part);
            return error;
        }
        // Moved to its place before it is switched on, so behaviours that run on activation
        // already see the children in their final order.
        LazyParts::place(o, *part, p.index);
        part->setActive(wantActive);
    }
    // The references that waited for these parts (some may wait on for parts still unbuilt).
    for (const LazyParts::Field& f : record->fields) {
        // The component may have been destroyed while its field waited; there is then nothing to
        // fill in.
        Behaviour* b = f.behaviour.get();
        if (!b) continue;
        std::vector<Step> steps;
        FileReader r(scene.engine(), scene, f.owner->file, steps, error, 0);
        r.owner = f.owner;
        r.base = f.base.get();
        // No step list is run for these fields, so references have to resolve during the read
        // itself.
        r.resolving = true;
        r.loc = {b->object().path(), b->typeName()};
        r.fieldPath = f.field->name;
        if (!f.field->read(*b, *f.json, r) || r.failed()) return r.failFromCodec(), error;
        // Passing the template's JSON as the lasting value lets the field be recorded again if it
        // also leads into another object's unbuilt parts.
        if (!r.settleDeferred(*b, *f.field, *f.json, f.json)) return error;
    }
    return error;
}

void registerSceneSection(const std::string& key, SceneSectionHandler handler) {
    // Registering a key a second time replaces the earlier handler.
    sections()[key] = std::move(handler);
}

std::string loadSceneFile(Engine& engine, const std::filesystem::path& file, std::unique_ptr<Scene>& out) {
    Json j;
    std::string err = readJsonFile(file, j);
    if (!err.empty()) return err;
    // Normalising turns "levels/./a/../b.json" into "levels/b.json", so error messages and the
    // file stored in the scene use one form of the path.
    std::string source = file.lexically_normal().string();
    err = loadSceneJson(engine, j, source, out);
    if (err.empty() && out) {
        out->setFile(source);
    }
    return err;
}

std::string loadSceneJson(Engine& engine, const Json& j, const std::string& source,
                          std::unique_ptr<Scene>& out) {
    // Cleared first and set at the very end, so after an error the caller holds no scene, neither
    // the old one nor a half-loaded one.
    out.reset();
    if (!j.is_object()) return source + ": expected an object with \"objects\"";
    std::set<std::string> known = {"name", "objects"};
    // Registered sections count as known keys, so a section without a registered handler is
    // refused as an unknown key.
    for (auto& [k, h] : sections())
        known.insert(k);
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!known.count(it.key()))
            return source + ": unknown top-level key \"" + it.key() + "\" (expected " + listKeys(known) + ")";
    // The default name is the file name without folder and extension: "levels/harbour.json" gives
    // "harbour".
    std::string name = std::filesystem::path(source).stem().string();
    if (j.contains("name")) {
        if (!j["name"].is_string()) return source + ": \"name\": expected a text";
        name = j["name"].get<std::string>();
    }
    if (!j.contains("objects")) return source + ": expected \"objects\", the array of the scene's objects";

    auto scene = std::make_unique<Scene>(engine, name);
    std::vector<Step> steps;
    std::string error;
    FileReader r(engine, *scene, source, steps, error, 0);
    // The whole tree is read before the first step runs, so a field may refer to an object that
    // comes later in the file.
    if (!readObjectList(r, j["objects"], nullptr, "") || !runSteps(r)) return error;
    for (auto& root : scene->roots())
        if (!validate(r, *root)) return error;
    for (auto& [key, handler] : sections()) {
        if (!j.contains(key)) continue;
        std::string e = handler(*scene, j[key]);
        if (!e.empty()) return source + ": \"" + key + "\": " + e;
    }
    // Systems are told last, when the objects have been checked and the extra sections are in the
    // scene, and each can still refuse the load with a message.
    for (auto& s : scene->systems()) {
        std::string e = s->sceneLoaded(*scene);
        if (!e.empty()) return source + ": " + e;
    }
    out = std::move(scene);
    return {};
}

SceneObject* buildTemplate(Scene& scene, const Template& tpl, SceneObject* parent, std::string& error,
                           bool lazyParts) {
    std::vector<Step> steps;
    error.clear();
    std::string name = tpl.object.is_object() && tpl.object.contains("name") && tpl.object["name"].is_string()
                           ? tpl.object["name"].get<std::string>()
                           : tpl.name;
    SceneObject* root = scene.createObject(name, parent);
    // Built inactive so no behaviour runs before its fields are set.
    root->setActive(false);
    FileReader r(scene.engine(), scene, tpl.file, steps, error, 0);
    // Gives nullptr when no shared pointer holds the template. Its lazy children are then built at
    // once, as a record pointing into its JSON could outlive it.
    r.owner = tpl.weak_from_this().lock();
    r.lazyParts = lazyParts;
    r.base = root;
    r.holdInactive = root;
    r.loc = {name, ""};
    bool wantActive = true;
    if (tpl.object.is_object() && tpl.object.contains("active") && tpl.object["active"].is_boolean())
        wantActive = tpl.object["active"].get<bool>();
    bool ok = fillFromTemplate(r, tpl.object, *root) && runSteps(r) && validate(r, *root);
    if (!ok) {
        root->setActive(false);
        scene.discard(*root);
        return nullptr;
    }
    // Switching on comes last, when fields, references and checks are done, so behaviours that
    // start now find the whole tree complete.
    root->setActive(wantActive);
    return root;
}

std::string checkTemplate(Engine& engine, const Template& tpl) {
    // The scratch scene and everything built in it go away on return; the error text is all that
    // is kept.
    Scene scratch(engine, "template check");
    std::string error;
    buildTemplate(scratch, tpl, nullptr, error, false); // lazy parts too, so their errors show now
    return error;
}

} // namespace eng
