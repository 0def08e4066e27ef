#include "engine/ui/ScreenGraphic.h"

#include "engine/core/Log.h"
#include "engine/ui/ScreenCanvas.h"

namespace eng {

void ScreenGraphic::describe(ClassBuilder<ScreenGraphic>& c) {
    c.field("color", &ScreenGraphic::color, "tint; default white");
    c.field("raycastTarget", &ScreenGraphic::raycastTarget, "takes presses away from the world");
}
ENG_REGISTER(ScreenGraphic)

void ScreenGraphic::onEnable() {
    // A common slip in level files; say so once instead of showing nothing silently.
    if (!object().getComponentInParent<ScreenCanvas>())
        log().error(typeName() + " on " + object().path() + " is not under a ScreenCanvas and will not show");
}

} // namespace eng
