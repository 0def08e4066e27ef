#pragma once
// Cycles the tint of an on-screen image through a list of colours, one step each time an on-screen
// button calls PressButton().
// Operations: PressButton

#include "engine/core/Registry.h"
#include "engine/ui/ScreenImage.h"

#include <vector>

class UIImageSwapColor : public eng::Behaviour {
public:
    static void describe(eng::ClassBuilder<UIImageSwapColor>& c);

    eng::Ref<eng::ScreenImage> images; // level data: the tinted image; default none
    std::vector<eng::Color> test;      // level data: the colours, at least one
    int32_t _currentColor = 0;         // state: index into test

    // Shows the current colour.
    void onStart() override;
    // The next colour (after the last, the first).
    void PressButton();

private:
    void show();
};
