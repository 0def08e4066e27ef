// Input scripts: any bytes are read as a script and, when they read, fed to the demo scene for a
// second of game time (world points go through its main camera). Seeds: the shipped input scripts.

#include "FuzzEngine.h"

#include "engine/core/Assets.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Engine& e = fuzz::engine();
    eng::Json j;
    if (!eng::readJsonText(fuzz::text(data, size), "script.json", j).empty()) return 0;
    eng::InputScript script;
    if (!script.load(j, "script.json").empty()) return 0;
    if (!e.loadSceneNow("demo").empty()) return 0;
    for (int i = 0; i < 60; ++i) {
        if (!script.feed(e.input(), e.time().gameTime + 1.0 / 60).empty()) break;
        e.frame(1.0f / 60);
    }
    e.unloadScene();
    return 0;
}
