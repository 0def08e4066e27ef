/*
 * Finds the folder that holds assets/project.json, trying a given path, an environment variable,
 * the executable's surroundings and then a compiled-in path.
 */
#include "app/ContentRoot.h"

#include <cstdlib>
#include <system_error>
#include <vector>

namespace app {

namespace fs = std::filesystem;

static bool isRoot(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p / "assets" / "project.json", ec);
}

fs::path executableDir(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0) self = fs::absolute(argv0, ec);
    return self.parent_path();
}

fs::path findContentRoot(const std::string& explicitRoot, const char* argv0) {
    // A given root that does not qualify ends the search with an empty path; the other places are
    // not tried.
    if (!explicitRoot.empty()) return isRoot(explicitRoot) ? fs::path(explicitRoot) : fs::path();
    if (const char* env = std::getenv("WOOLVALE_ROOT"); env && isRoot(env)) return env;
    fs::path dir = executableDir(argv0);
    // Four folders at most: from /a/b/c/bin these are bin, c, b and a. The parent of / is /
    // itself, so the count ends the walk there.
    for (int i = 0; i < 4 && !dir.empty(); ++i, dir = dir.parent_path())
        if (isRoot(dir)) return dir;
#ifdef WOOLVALE_SOURCE_ROOT
    if (isRoot(WOOLVALE_SOURCE_ROOT)) return WOOLVALE_SOURCE_ROOT;
#endif
    return {};
}

} // namespace app
