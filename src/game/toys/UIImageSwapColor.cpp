/*
 * Sets an image's colour from a list at the start and moves one entry on at each button press.
 */
#include "game/toys/UIImageSwapColor.h"

#include "engine/core/Log.h"

void UIImageSwapColor::describe(eng::ClassBuilder<UIImageSwapColor>& c) {
    c.field("images", &UIImageSwapColor::images, "the tinted image");
    c.field("test", &UIImageSwapColor::test, "the colours, at least one");
    c.state("_currentColor", &UIImageSwapColor::_currentColor);
    c.op("PressButton", &UIImageSwapColor::PressButton);
    // Refuses an empty list, which would leave nothing to show.
    c.validate([](const UIImageSwapColor& u) -> std::string {
        return u.test.empty() ? "\"test\": expected at least one colour" : "";
    });
}
ENG_REGISTER(UIImageSwapColor)

void UIImageSwapColor::show() {
    // The index is public state, so it is checked against the list before use.
    if (test.empty() || _currentColor < 0 || _currentColor >= int32_t(test.size())) return;
    if (eng::ScreenImage* image = images.get()) image->color = test[size_t(_currentColor)];
}

void UIImageSwapColor::onStart() {
    show();
}

void UIImageSwapColor::PressButton() {
    log().info("Press !");
    // No colours (a behaviour made in code): nothing to cycle through.
    if (test.empty()) return;
    // With 3 colours, index 2 gives 3 % 3 = 0.
    _currentColor = (_currentColor + 1) % int32_t(test.size());
    show();
}
