/*
 * Finds the content root, builds an engine on it and loads the project settings, giving up with a
 * message if the root or settings fail.
 */
#include "app/App.h"

#include "app/ContentRoot.h"

namespace app {

std::unique_ptr<eng::Engine> makeEngine(const std::string& explicitRoot, const char* argv0,
                                        std::string& error) {
    std::filesystem::path root = findContentRoot(explicitRoot, argv0);
    if (root.empty()) {
        error = explicitRoot.empty()
                    ? "cannot find the game's levels and assets (set --root or WOOLVALE_ROOT)"
                    : "--root " + explicitRoot + " holds no assets/project.json";
        return nullptr;
    }
    auto engine = std::make_unique<eng::Engine>(root);
    // Art and sounds generated at build time sit beside the executable.
    std::error_code ec;
    auto generated = executableDir(argv0) / "generated";
    // With `ec` a missing folder gives false instead of throwing, so generated content is
    // optional.
    if (std::filesystem::is_directory(generated, ec)) engine->assets().folders.push_back(generated);
    // Empty means success, so this also clears any old text in `error`.
    error = engine->settings().loadFile((root / "assets" / "project.json").string());
    if (!error.empty()) return nullptr;
    return engine;
}

} // namespace app
