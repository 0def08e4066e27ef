#pragma once
// Where the game's levels/ and assets/ live, so the executable runs from the build tree or installed.

#include <filesystem>
#include <string>

namespace app {

// The first of: `explicitRoot`, $WOOLVALE_ROOT, the executable's folder or one of its parents, the
// source tree the executable was built from. Empty when none holds assets/project.json.
std::filesystem::path findContentRoot(const std::string& explicitRoot, const char* argv0);
std::filesystem::path executableDir(const char* argv0);

} // namespace app
