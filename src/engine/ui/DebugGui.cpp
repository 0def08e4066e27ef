#include "engine/ui/DebugGui.h"

#include <imgui.h>

namespace eng::debuggui {

namespace {
bool inPass = false;
int windowCount = 0;

// Each control gets a small borderless window of its own, so the overlay takes the pointer only
// over its controls and the game keeps the rest of the screen.
bool beginSpot(Vec2 topLeft) {
    if (!inPass || !ImGui::GetCurrentContext()) return false;
    ImGui::SetNextWindowPos({topLeft.x, topLeft.y});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    const std::string id = "##debug" + std::to_string(windowCount++);
    ImGui::Begin(id.c_str(), nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    return true;
}

void endSpot() {
    ImGui::End();
    ImGui::PopStyleVar(2);
}
} // namespace

bool active() {
    return inPass && ImGui::GetCurrentContext();
}

bool button(const std::string& label, Vec2 topLeft, Vec2 size) {
    if (!beginSpot(topLeft)) return false;
    bool pressed = ImGui::Button(label.c_str(), {size.x, size.y});
    endSpot();
    return pressed;
}

void label(const std::string& text, Vec2 topLeft) {
    if (!beginSpot(topLeft)) return;
    ImGui::TextUnformatted(text.c_str());
    endSpot();
}

void beginBehaviourPass() {
    inPass = true;
    windowCount = 0;
}

void endBehaviourPass() {
    inPass = false;
}

} // namespace eng::debuggui
