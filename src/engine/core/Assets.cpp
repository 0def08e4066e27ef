/*
 * Finds named assets by C++ type and name. A request goes to the cache first, then to the loader
 * registered for that type, and a successful result is cached for the next request. Loaders sit in
 * one process-wide table filled during static initialisation; the template and curve loaders here
 * locate a JSON file and read it through the helpers at the end. Those helpers scan the text for
 * excessive nesting before parsing, and turn a failure into one line with source, line and column.
 */
#include "engine/core/Assets.h"

#include "engine/core/Engine.h"
#include "engine/core/LevelLoader.h"
#include "engine/core/Text.h"

#include <fstream>
#include <sstream>

namespace eng {

namespace {
// What the table holds for one C++ type: the word used for it in messages and the function that
// makes its assets.
struct KindEntry {
    std::string name;
    Assets::Loader loader;
};
// The table is a local static so that it exists on first use. Registrars in other source files may
// run before this file's own statics are constructed.
std::map<std::type_index, KindEntry>& kinds() {
    static std::map<std::type_index, KindEntry> k;
    return k;
}

// Collapses "." and ".." by text alone, without touching the disk, so messages show a short path.
std::string displayPath(const std::filesystem::path& p) {
    return p.lexically_normal().string();
}

// Templates: assets/templates/NAME.json, one object as in a scene file. Checked by building it once.
const AssetKindRegistrar
    templateKind(typeid(Template), "template",
                 [](Engine& engine, const std::string& name, std::string& error) -> std::shared_ptr<void> {
                     std::filesystem::path file = engine.assets().locate("templates/" + name + ".json");
                     if (file.empty()) {
                         error = "unknown template \"" + name + "\" (no templates/" + name +
                                 ".json in the asset folders)";
                         return nullptr;
                     }
                     auto t = std::make_shared<Template>();
                     t->name = name;
                     t->file = displayPath(file);
                     error = readJsonFile(file, t->object);
                     if (!error.empty()) return nullptr;
                     // A template that includes itself would recurse for ever: stop at a sane depth.
                     static int depth = 0;
                     // The counter is shared by nested runs of this loader. A template is cached
                     // only after its loader returns, so a self-including one is not found in the
                     // cache and comes back here. The outermost load sees 0, so seventeen nested
                     // loads pass and the eighteenth is refused.
                     if (depth > 16) {
                         error = "templates nest too deep (does \"" + name + "\" include itself?)";
                         return nullptr;
                     }
                     ++depth;
                     error = checkTemplate(engine, *t);
                     // Lowered before the error is looked at, so a failed check also restores the
                     // count for later loads.
                     --depth;
                     if (!error.empty()) return nullptr;
                     return t;
                 });

// Curves: assets/curves/NAME.json in the curve form of level files.
const AssetKindRegistrar
    curveKind(typeid(Curve), "curve",
              [](Engine& engine, const std::string& name, std::string& error) -> std::shared_ptr<void> {
                  std::filesystem::path file = engine.assets().locate("curves/" + name + ".json");
                  if (file.empty()) {
                      error = "unknown curve \"" + name + "\"";
                      return nullptr;
                  }
                  Json j;
                  error = readJsonFile(file, j);
                  if (!error.empty()) return nullptr;
                  // Reading a curve needs no scene, so deferred steps are dropped and paths
                  // resolve to nothing. Refusing assets matters: the curve codec treats a bare
                  // string as the name of another curve, so a file holding just a string fails
                  // here instead of starting another load.
                  struct Ctx : ReadContext {
                      void later(Later) override {}
                      SceneObject* resolvePath(const std::string&) override { return nullptr; }
                      std::shared_ptr<void> findAsset(const std::type_info&, const std::string&,
                                                      std::string& e) override {
                          e = "a curve asset cannot name another asset";
                          return nullptr;
                      }
                  } ctx;
                  auto c = std::make_shared<Curve>();
                  if (!Codec<Curve>::read(j, *c, ctx)) {
                      error = displayPath(file) + ": " + ctx.error();
                      return nullptr;
                  }
                  // The requested name replaces any "name" inside the file, so that writing the
                  // curve later gives the name under which it can be found.
                  c->name = name;
                  return c;
              });
} // namespace

Assets::Assets(Engine& engine) : engine_(engine) {}

void Assets::registerKind(const std::type_info& kind, std::string name, Loader loader) {
    // Registering the same type again replaces its earlier entry.
    kinds()[kind] = {std::move(name), std::move(loader)};
}

std::string Assets::kindName(const std::type_info& kind) {
    auto it = kinds().find(kind);
    return it == kinds().end() ? std::string("asset") : it->second.name;
}

std::filesystem::path Assets::locate(const std::filesystem::path& relative) const {
    for (auto& f : folders) {
        // With an error code, a missing or unreadable folder counts as no match and the search
        // goes on, where the other overload would throw.
        std::error_code ec;
        auto p = f / relative;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

// The type is part of the key, so a template and a curve may share a name. On a cache hit the
// error text is left as the caller passed it.
std::shared_ptr<void> Assets::find(const std::type_info& kind, const std::string& name, std::string& error) {
    auto key = std::make_pair(std::type_index(kind), name);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    auto k = kinds().find(kind);
    if (k == kinds().end()) {
        error = "no loader for assets of this kind (\"" + name + "\")";
        return nullptr;
    }
    // The loader may call find again for other assets and so change cache_; no iterator into
    // cache_ is held across this call.
    auto asset = k->second.loader(engine_, name, error);
    // Failures are not cached, so a later request runs the loader again and can succeed once the
    // file is there.
    if (asset) cache_[key] = asset;
    return asset;
}

void Assets::add(const std::type_info& kind, const std::string& name, std::shared_ptr<void> asset) {
    // Replaces any cached asset of the same type and name; holders of the old pointer keep the old
    // asset. Later finds return this one without running a loader.
    cache_[std::make_pair(std::type_index(kind), name)] = std::move(asset);
}

namespace {

// "line:col" of the byte at `pos` (1-based both).
std::string lineAndColumn(const std::string& text, size_t pos) {
    // A position past the end is reported as the last byte. Columns count bytes, not characters.
    // For the text "{", newline, space, "x" and position 4, the loop passes three bytes and gives
    // 2:2, the place of the "x"; positions 0 and 1 both give 1:1.
    pos = std::min(pos, text.size());
    size_t line = 1, col = 1;
    for (size_t i = 0; i + 1 < pos; ++i) {
        if (text[i] == '\n')
            line++, col = 1;
        else
            col++;
    }
    return std::to_string(line) + ":" + std::to_string(col);
}

// Where the text first nests deeper than kMaxJsonDepth, or npos. Checked before parsing, so no
// deeper value is ever built.
size_t tooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so an escaped quote does not end the string. Brackets
            // inside strings are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With a limit of 128, the 129th open bracket is the one returned, as a 0-based index.
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket just lowers the count; the parser then rejects the text at
            // that bracket.
            --depth;
        }
    }
    return std::string::npos;
}

// Builds the value as the library's own reader does, and keeps the place of the first error and the
// name of the field being read there.
class BoundedReader {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    // The builder writes through a reference, so the target must outlive the reader. Passing false
    // turns off the builder's own exceptions; errors are recorded in parse_error instead.
    explicit BoundedReader(Json& out) : dom_(out, false) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
    bool string(string_t& v) { return dom_.string(v); }
    bool binary(binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) {
        // Each open container has one entry in keys_: an object's holds its latest key, an array's
        // stays empty. Failing inside {"a": [1, {"b": leaves "a", "", "b", and field() gives "b";
        // failing inside {"a": [ gives "a".
        keys_.emplace_back();
        return dom_.start_object(n);
    }
    bool key(string_t& k) {
        // The last entry belongs to this object, because containers nested in earlier values have
        // already been popped.
        keys_.back() = k;
        return dom_.key(k);
    }
    bool end_object() {
        keys_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        keys_.emplace_back();
        return dom_.start_array(n);
    }
    bool end_array() {
        keys_.pop_back();
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t pos, const std::string& token, const Exception& e) {
        position = pos;
        lastToken = token;
        what = e.what();
        outOfRange = e.id / 100 == 4; // out_of_range: a number beyond what a double holds
        // Returning false ends the parse, so the first error is the one kept.
        return false;
    }

    // The innermost object key around the failing value ("" at the top or in bare arrays).
    std::string field() const {
        for (auto it = keys_.rbegin(); it != keys_.rend(); ++it)
            if (!it->empty()) return *it;
        return {};
    }

    size_t position = 0;
    std::string lastToken, what;
    bool outOfRange = false;

private:
    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    std::vector<std::string> keys_;
};

} // namespace

std::string readJsonText(const std::string& text, const std::string& source, Json& out) {
    // Cleared first, and filled only after a complete parse, so on any failure the caller gets a
    // null value and no partial tree.
    out = Json();
    if (size_t at = tooDeep(text); at != std::string::npos)
        return source + ":" + lineAndColumn(text, at + 1) + ": values nest deeper than " +
               std::to_string(kMaxJsonDepth) + " levels";
    Json parsed;
    BoundedReader reader(parsed);
    if (Json::sax_parse(text, &reader)) {
        out = std::move(parsed);
        return {};
    }
    const std::string field = reader.field();
    const std::string in = field.empty() ? std::string() : " in field " + quote(field);
    if (reader.outOfRange) {
        // The position is the count of bytes read up to the end of the number, so taking off its
        // length gives the 0-based start. In [1e999] that is 6 - 5 = 1, reported as column 2.
        size_t start =
            reader.position >= reader.lastToken.size() ? reader.position - reader.lastToken.size() : 0;
        return source + ":" + lineAndColumn(text, start + 1) + ": the number " + quote(reader.lastToken, 40) +
               in + " is out of range";
    }
    std::string what = reader.what;
    // The library's text starts with its own error code and position; these are cut off because
    // the place is already given in front.
    auto cut = what.find("syntax error");
    return source + ":" + lineAndColumn(text, reader.position) + ": not valid JSON" + in + ": " +
           (cut == std::string::npos ? what : what.substr(cut));
}

// If the file cannot be opened, out keeps its old value, unlike a failed parse, which leaves it
// null.
std::string readJsonFile(const std::filesystem::path& file, Json& out) {
    // Binary mode keeps line endings as they are, so error positions count the file's real bytes.
    std::ifstream in(file, std::ios::binary);
    if (!in) return displayPath(file) + ": cannot open the file";
    std::stringstream ss;
    ss << in.rdbuf();
    return readJsonText(ss.str(), displayPath(file), out);
}

} // namespace eng
