/*
 * Keeps a scene's cameras, renderers and active particle emitters, and turns them into a frame.
 * draw first advances the emitters, then, if there is a Display, draws the cameras in order of
 * depth and any frame layers on top. For each camera the visible renderers are collected, sorted
 * and painted. Renderers and emitters remember their own place in the lists, so removal needs no
 * search, but those lists hold raw pointers and members must be removed before they die.
 */
#include "engine/render/RenderWorld.h"

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/FrameLayer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareScreenshots.h"

#include <algorithm>

namespace eng {

namespace {

const SystemRegistrar registrar(100, [](Scene& s) { return std::make_unique<RenderWorld>(s); });

// Frames between sweeps of uploads whose textures are gone.
constexpr unsigned kGarbageInterval = 300;

// Where the frame has no camera at all.
constexpr Color kNoCameraColor{0.12f, 0.12f, 0.14f, 1};

// Gives the input a way to map world points to the screen, unless it already has one. The camera
// is looked up at each call, so the hook follows a change of main camera and yields nothing when
// there is none.
void hookInput(Engine& engine) {
    Input& input = engine.input();
    if (input.worldToScreen) return;
    input.worldToScreen = [&engine](const Vec3& world) -> std::optional<Vec2> {
        Camera* c = Camera::main(engine);
        if (!c) return std::nullopt;
        Vec3 s = c->worldToScreenPoint(world);
        return Vec2(s.x, s.y);
    };
}

} // namespace

RenderWorld::RenderWorld(Scene& scene) : scene_(scene) {
    Engine& engine = scene.engine();
    hookInput(engine);
    if (!engine.service<ScreenshotService>())
        engine.setService<ScreenshotService>(std::make_shared<SoftwareScreenshots>());
    // Without a Display no window sets the screen size, so the configured frame size is used. A
    // bad section is logged and the input's size is left alone.
    if (!engine.service<Display>() && !engine.settings().section("render").is_null()) {
        RenderSettings rs;
        std::string err = RenderSettings::read(engine.settings(), rs);
        if (err.empty())
            engine.input().screenSize = rs.frameSize;
        else
            engine.log().error(err);
    }
}

RenderWorld::~RenderWorld() = default;

RenderWorld* RenderWorld::of(const Scene& scene) {
    return scene.system<RenderWorld>();
}

void RenderWorld::addCamera(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
    // Spoils the cached epoch so that the next mainCamera call searches again.
    mainCameraTags_ = ~0ull;
}

void RenderWorld::removeCamera(Camera* c) {
    std::erase(cameras_, c);
    mainCameraTags_ = ~0ull;
}

void RenderWorld::addRenderer(Renderer* r) {
    if (r->worldIndex_ >= 0) return;
    // A renderer that comes back keeps its first number, so its place among otherwise equal
    // renderers does not change.
    if (!r->drawSeq_) r->drawSeq_ = nextSeq_++;
    r->worldIndex_ = int(renderers_.size());
    renderers_.push_back(r);
}

void RenderWorld::removeRenderer(Renderer* r) {
    int i = r->worldIndex_;
    if (i < 0 || size_t(i) >= renderers_.size() || renderers_[size_t(i)] != r) return;
    // The last renderer fills the gap: removing index 1 of 4 moves index 3 to 1. This disturbs the
    // list's order, which is harmless because drawing sorts and breaks ties by drawSeq_.
    renderers_[size_t(i)] = renderers_.back();
    renderers_[size_t(i)]->worldIndex_ = i;
    renderers_.pop_back();
    // Must come last, since when r is itself the last element the lines above write its index
    // again.
    r->worldIndex_ = -1;
}

// The emitters to simulate: enabled ones that emit or have particles in flight. A flock carries
// thousands, mostly idle; they know their place in the list, so joining and leaving cost nothing.
void RenderWorld::addEmitter(ParticleEmitter* e) {
    // The slot is the index plus one, so zero can mean "not in the list".
    if (e->worldSlot_) return;
    emitters_.push_back(e);
    e->worldSlot_ = emitters_.size();
}

void RenderWorld::removeEmitter(ParticleEmitter* e) {
    if (!e->worldSlot_) return;
    const size_t i = e->worldSlot_ - 1;
    emitters_[i] = emitters_.back();
    emitters_[i]->worldSlot_ = i + 1;
    emitters_.pop_back();
    e->worldSlot_ = 0;
}

// The result is kept while the scene's tag epoch stays the same, including the result that no
// camera has the tag. Among several tagged cameras the first one added wins.
Camera* RenderWorld::mainCamera() const {
    if (mainCameraTags_ == scene_.tagEpoch()) return mainCamera_;
    mainCamera_ = nullptr;
    for (Camera* c : cameras_)
        if (c->object().compareTag("MainCamera")) {
            mainCamera_ = c;
            break;
        }
    mainCameraTags_ = scene_.tagEpoch();
    return mainCamera_;
}

// Clears if the camera asks for it, then gathers, sorts and paints what it sees. items_ is a
// member so that its memory is reused by the next camera.
void RenderWorld::drawCamera(Camera& camera, RenderDevice& device) {
    CameraView view = camera.view(device.size());
    if (camera.clearMode == Camera::ClearMode::SolidColor) device.clear(camera.background);
    const Camera::SortMode mode = camera.effectiveSortMode();
    const uint32_t mask = uint32_t(camera.cullingMask);
    items_.clear();
    int culled = 0; // off the view, found before sorting
    for (Renderer* r : renderers_) {
        if (!((mask >> (r->object().layer() & 31)) & 1u)) continue;
        // A big level holds far more than one view shows: leave the rest out of the sort.
        const Renderer::InView shown = r->inView(view);
        if (shown == Renderer::InView::Nothing) continue;
        if (shown == Renderer::InView::Outside) {
            ++culled;
            continue;
        }
        Vec3 p = r->sortPoint();
        // Perspective sorting uses the straight-line distance from the camera; otherwise the depth
        // along the view is used, so things on one plane facing the camera tie.
        float distance =
            mode == Camera::SortMode::Perspective ? glm::length(p - view.position) : view.viewDepth(p);
        items_.push_back({r->renderQueue(), r->sortingOrder, distance, r->drawSeq_, r});
    }
    // Opaque things first, by queue; then transparent ones, where sorting order leads.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        // Sorting order comes before distance in both groups, while the queue counts only among
        // opaque items. Two transparent items with orders 1 and 2 are thus drawn in that order
        // even if the first has the higher queue. The sequence number settles full ties, which
        // keeps the picture from flickering between frames.
        bool ta = a.queue >= kTransparentQueue, tb = b.queue >= kTransparentQueue;
        if (ta != tb) return !ta;
        if (!ta && a.queue != b.queue) return a.queue < b.queue;
        if (a.order != b.order) return a.order < b.order;
        if (a.distance != b.distance) return a.distance > b.distance; // farthest first
        return a.seq < b.seq;
    });
    FramePainter painter(device, view, scene_.engine());
    for (auto& it : items_)
        it.renderer->paint(painter);
    Engine& engine = scene_.engine();
    // Debug lines are painted last, over the main camera's picture only.
    if (engine.developmentView && &camera == mainCamera())
        for (auto& l : engine.debugDraw().lines())
            painter.line(l.from, l.to, l.color);
    const auto& s = painter.stats();
    stats_.quads += s.quads;
    stats_.blits += s.blits;
    stats_.triangles += s.triangles;
    stats_.culled += s.culled + culled;
}

void RenderWorld::drawInto(RenderDevice& device) {
    stats_ = {};
    // Sorts a copy, because mainCamera depends on the order in which cameras were added. Cameras
    // of equal depth keep that order here too.
    std::vector<Camera*> order = cameras_;
    std::stable_sort(order.begin(), order.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    if (order.empty()) device.clear(kNoCameraColor);
    for (Camera* c : order)
        drawCamera(*c, device);
    // Layers come after all cameras, so they cover the scene.
    for (auto& s : scene_.systems())
        if (auto* layer = dynamic_cast<FrameLayer*>(s.get())) layer->drawLayer(scene_, device);
    device.endFrame();
    if (++frames_ % kGarbageInterval == 0) device.collectGarbage();
}

// Emitters are simulated even without a Display, so particles keep moving when nothing is shown.
void RenderWorld::draw(Scene& scene) {
    Engine& engine = scene.engine();
    const float dt = engine.time().frameTime;
    // Backwards, so an emitter that goes idle can leave at once (the last one takes its place).
    for (size_t i = emitters_.size(); i-- > 0;)
        if (!emitters_[i]->simulate(dt)) removeEmitter(emitters_[i]);
    if (Display* display = engine.service<Display>()) {
        display->beginFrame();
        drawInto(display->device());
        display->endFrame(engine);
    }
}

} // namespace eng
