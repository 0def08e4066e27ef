// Scene files: any bytes are loaded (with the shipped templates they name) and, when they load, played
// for half a second. Seeds: the shipped levels.

#include "FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Engine& e = fuzz::engine();
    if (e.loadSceneNow(fuzz::writeInput("level.json", fuzz::text(data, size)).string()).empty())
        fuzz::playBriefly(e);
    return 0;
}
