/*
 * Runs a Dear ImGui context over the game window: processEvent feeds it input, and draw builds and
 * renders one interface frame while the overlay is open. The engine panel comes first, then a
 * pending scene error, then the behaviours' own controls, bracketed by the calls that let debuggui
 * draw.
 */
#include "engine/ui/DebugOverlay.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/ui/DebugGui.h"
#include "engine/ui/ScreenUi.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

namespace eng {

int runDebugOverlayMoments(Scene& scene) {
    // Targets are gathered before any is called, because a callback may add or remove objects
    // during the walk. Each is checked again below, since an earlier callback may have removed or
    // disabled it.
    std::vector<Ref<Behaviour>> targets;
    scene.forEachObject([&](SceneObject& o) {
        for (auto& b : o.behaviours())
            if (b->defines(kDebugOverlay) && b->isActiveAndEnabled()) targets.emplace_back(b.get());
    });
    int called = 0;
    for (auto& r : targets)
        if (Behaviour* b = r.get(); b && b->isActiveAndEnabled()) {
            b->onDebugOverlay();
            ++called;
        }
    return called;
}

DebugOverlay::DebugOverlay(SDL_Window* window, SDL_Renderer* renderer) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // no imgui.ini beside the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForSDLRenderer(window);
    ImGui_ImplSDLRenderer_Init(renderer);
}

DebugOverlay::~DebugOverlay() {
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void DebugOverlay::setOpen(bool open, Engine& engine) {
    open_ = open;
    engine.developmentView = open;
}

bool DebugOverlay::processEvent(const SDL_Event& e, Engine& engine) {
    // A held key repeats SDL_KEYDOWN, so without the repeat test holding F1 would flicker the
    // overlay open and shut.
    if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F1) {
        toggle(engine);
        return true;
    }
    ImGui_ImplSDL2_ProcessEvent(&e);
    return false;
}

bool DebugOverlay::wantsPointer() const {
    // ImGui refreshes WantCaptureMouse in NewFrame, which draw skips while closed, so open_ keeps
    // a stale value from counting.
    return open_ && ImGui::GetIO().WantCaptureMouse;
}

void DebugOverlay::enginePanel(Engine& engine) {
    ImGui::SetNextWindowPos({10, 40}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGui::Begin("Engine", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    // Moves 5% of the way to the newest frame time: from 16 ms, a single 36 ms frame shows as 17
    // ms.
    smoothedFrame_ += (ImGui::GetIO().DeltaTime - smoothedFrame_) * 0.05f;
    ImGui::Text("%.1f fps (%.2f ms)", smoothedFrame_ > 0 ? 1.0f / smoothedFrame_ : 0.0f,
                smoothedFrame_ * 1000);
    ImGui::Text("game time %.2f s, frame %llu", engine.time().gameTime, engine.time().frameCount);
    if (Scene* s = engine.scene()) {
        ImGui::Text("scene %s: %zu objects", s->name().c_str(), s->objectCount());
        if (Camera* c = Camera::main(*s)) {
            Vec3 p = c->object().position();
            ImGui::Text("camera (%.2f, %.2f, %.2f) size %.2f", p.x, p.y, p.z, c->orthographicSize);
        }
        Input& in = engine.input();
        Vec2 pp = in.pointerPosition();
        bool onUi = false;
        if (auto* ui = ScreenUi::of(*s)) onUi = ui->isOverUi(pp);
        ImGui::Text("pointer (%.0f, %.0f)%s%s", pp.x, pp.y, in.pointerHeld() ? " held" : "",
                    onUi ? " on UI" : "");
    }
    // Changes the engine's flag alone, so debug lines can be hidden with the overlay still open;
    // the next setOpen overwrites the choice.
    ImGui::Checkbox("development view", &engine.developmentView);
    ImGui::TextDisabled("F1 closes");
    ImGui::End();
}

void DebugOverlay::draw(Engine& engine) {
    if (!open_) return;
    // Both backends go before ImGui::NewFrame, which needs the display size and time step that the
    // SDL2 one sets.
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    enginePanel(engine);
    if (!engine.sceneError.empty()) {
        ImGui::SetNextWindowPos({10, 300}, ImGuiCond_FirstUseEver);
        ImGui::Begin("Scene error", nullptr,
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
        ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 110, 90, 255));
        ImGui::PushTextWrapPos(ImGui::GetFontSize() * 40);
        // Unformatted, so a % in the error text is not read as a format.
        ImGui::TextUnformatted(engine.sceneError.c_str());
        ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        if (ImGui::Button("dismiss")) engine.sceneError.clear();
        ImGui::End();
    }
    if (Scene* s = engine.scene()) {
        debuggui::beginBehaviourPass();
        runDebugOverlayMoments(*s);
        debuggui::endBehaviourPass();
    }
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

} // namespace eng
