#pragma once
// `woolvale check`: loads scenes and follows every scene their launchers, back keys and victory
// buttons name, and reports what would leave a child stuck: a missing or broken scene, a pen that can
// never fill, a reference path that could mean two objects, and sheep, shepherds or send-to points
// off the navigation mesh. One line per problem, naming file, object, component and field.

#include <ostream>
#include <string>
#include <vector>

namespace eng {
class Engine;
}

namespace app {

// Checks `scenes` (names or files; every levels/*.json when empty), writing one line per problem to
// `out`. Exit status: 0 when every scene is sound, 2 on any problem.
int runCheck(eng::Engine& engine, const std::vector<std::string>& scenes, std::ostream& out);

// The scene names of levels/, sorted.
std::vector<std::string> shippedScenes(const eng::Engine& engine);

} // namespace app
