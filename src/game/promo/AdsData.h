#pragma once
// Where the promotion page catalogue lives on the promotion server (whose host is a project setting,
// see docs/promotion-server.md).

#include <string>

namespace eng {
class Engine;
}

struct AdsData {
    static inline const std::string mainPath = "/pagePubPHP/"; // the catalogues' folder on the server
    static inline const std::string platform = "pubGOOGLE";    // the page this build shows

    // mainPath + platform + ".php" on the engine's promotion server; "" when there is no server.
    static std::string PlateformPath(eng::Engine& engine);
};
