// Offscreen frames of small scenes: what lands on which pixel.

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenFrame.h"
#include "engine/render/Pictures.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

// The colours differ by far more than the tolerance of near(), so one cannot pass for another.
constexpr Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1}, kSky{0.2f, 0.3f, 0.9f, 1};

// A square of one colour. Tests may change the side freely, because sprite() scales by the texture
// width.
std::shared_ptr<Texture> plainTexture(Color c, int side = 8) {
    return makeTextureFromPixels(side, side, [c](int, int) { return c; });
}

// Compares red, green and blue alone and ignores alpha. The tolerance of 0.08 per channel is about
// 20 of 255 levels, which absorbs rounding in the frame.
bool near(Color a, Color b, float tol = 0.08f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

::testing::AssertionResult colorIs(Color got, Color want) {
    if (near(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ") want ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

// A camera 10 units up, pitched 45 degrees down, looking at the origin; a green ground plane.
struct SmallScene : ::testing::Test {
    Engine engine;
    Scene* scene = nullptr;
    Camera* camera = nullptr;
    OffscreenFrame frame{160, 90};

    void SetUp() override {
        // Must match the size of the frame, so that the camera's screen points can be used
        // directly as pixel positions.
        engine.input().screenSize = {160, 90};
        scene = &engine.newScene("frame");
        SceneObject* cam = scene->createObject("Camera");
        cam->setTag("MainCamera");
        // Ten up and ten back at 45 degrees puts the origin at the centre of the view.
        cam->setPosition({0, 10, -10});
        cam->setEulerAngles({45, 0, 0});
        camera = cam->addComponent<Camera>();
        // The view is 10 units tall, so one unit across the view covers 9 of the 90 pixel rows.
        camera->orthographicSize = 5;
        camera->background = kSky;
        SceneObject* ground = scene->createObject("Ground");
        auto* mesh = ground->addComponent<MeshRenderer>();
        mesh->mesh = builtinMesh("Plane");
        Material m;
        m.texture = plainTexture(kGreen);
        mesh->materials = {m};
    }

    // Makes a sprite one unit wide whatever its texture, since the pixels per unit equal the
    // texture width, with the pivot in its centre. A test that needs another size sets the
    // object's scale afterwards.
    SpriteRenderer* sprite(const std::string& name, Vec3 at, std::shared_ptr<Texture> tex, int order = 0) {
        SceneObject* o = scene->createObject(name);
        o->setPosition(at);
        // Copies the camera's rotation at this moment; turning the camera later leaves the sprite
        // as it was.
        o->setRotation(camera->object().rotation()); // faces the camera
        auto* r = o->addComponent<SpriteRenderer>();
        r->sprite = makeSprite(tex, {0, 0, tex->width, tex->height}, {0.5f, 0.5f}, float(tex->width), name);
        r->sortingOrder = order;
        return r;
    }

    // The frame's pixel where a world point lands.
    Color at(Vec3 world) {
        // Reads the picture of the latest draw() but projects with the camera as it is now, so a
        // camera change needs a new draw() before this is used. The cast drops the fraction, and
        // the point must lie inside the view.
        Vec3 s = camera->worldToScreenPoint(world);
        return frame.pixel(int(s.x), int(s.y));
    }

    // Changes to the scene do not show in the frame until this runs again.
    void draw() { RenderWorld::of(*scene)->drawInto(frame.device()); }
};

} // namespace

TEST_F(SmallScene, ShowsTheSpriteOverTheGroundAndTheSkyBeyondIt) {
    sprite("Sheep", {0, 0.5f, 0}, plainTexture(kRed));
    draw();
    EXPECT_TRUE(colorIs(at({0, 0.5f, 0}), kRed)) << "sprite centre";
    EXPECT_TRUE(colorIs(at({-3, 0, -1}), kGreen)) << "ground to the left";
    EXPECT_TRUE(colorIs(at({2, 0, 2}), kGreen)) << "ground behind";
    // The plane ends at z = 5; the top of the view looks past it.
    EXPECT_TRUE(colorIs(frame.pixel(80, 88), kSky)) << "sky";
}

namespace {
// zA and zB are distances along the ray through the screen centre, not world z values.
struct OrderCase {
    int orderA;
    float zA;
    int orderB;
    float zB;
    bool aOnTop;
};
// Adds the row of values to the SmallScene fixture, whose SetUp still builds the camera and
// ground.
class SpriteOrder : public SmallScene, public ::testing::WithParamInterface<OrderCase> {};
} // namespace

// Both sprites cover the same pixel, so its colour tells which was drawn on top.
TEST_P(SpriteOrder, SortingOrderComesFirstThenTheNearerSpriteIsOnTop) {
    const OrderCase& c = GetParam();
    // Both on the camera's line of sight through the screen centre, at different depths.
    Camera::Ray centre = camera->screenPointToRay({80, 45});
    // A is created before B, which is what the tie in the table relies on.
    sprite("A", centre.at(c.zA), plainTexture(kRed), c.orderA);
    sprite("B", centre.at(c.zB), plainTexture(kBlue), c.orderB);
    draw();
    EXPECT_TRUE(colorIs(frame.pixel(80, 45), c.aOnTop ? kRed : kBlue));
}

INSTANTIATE_TEST_SUITE_P(Cases, SpriteOrder,
                         ::testing::Values(OrderCase{0, 8, 0, 10, true},   // same order: nearer wins
                                           OrderCase{0, 10, 0, 8, false},  // same order: nearer wins
                                           OrderCase{5, 12, 0, 8, true},   // higher order wins though farther
                                           OrderCase{-1, 8, 0, 12, false}, // lower order loses though nearer
                                           OrderCase{0, 9, 0, 9, false})); // a tie: the later one on top

// A mirrored sprite must stay visible and not be dropped as a back face, so the test checks for
// the other colour, not just for a change.
TEST_F(SmallScene, ANegativeXScaleMirrorsTheSprite) {
    auto halves = makeTextureFromPixels(8, 8, [](int x, int) { return x < 4 ? kRed : kBlue; });
    SpriteRenderer* r = sprite("Sheep", {0, 0.5f, 0}, halves);
    // The sprite is one unit wide, so a quarter unit left of the centre is the middle of its left
    // half. The point is worked out before the flip, so both checks read the same place.
    Vec3 leftWorld = r->object().position() - r->object().right() * 0.25f;
    draw();
    EXPECT_TRUE(colorIs(at(leftWorld), kRed));
    r->object().setLocalScale({-1, 1, 1});
    draw();
    EXPECT_TRUE(colorIs(at(leftWorld), kBlue));
}

TEST_F(SmallScene, ASpriteLyingOnTheGroundIsForeshortenedNotTurnedToTheCamera) {
    // Lifted by a hundredth so that it does not lie in the same plane as the ground.
    SpriteRenderer* r = sprite("Shadow", {0, 0.01f, 0}, plainTexture(kRed, 100));
    r->object().setEulerAngles({90, 0, 0}); // flat on the ground, its top towards +z
    // Reaches 1.5 units from its centre, so 1.2 is inside and 2.0 is outside on both axes.
    r->object().setLocalScale({3, 3, 1});   // 3 x 3 units
    draw();
    EXPECT_TRUE(colorIs(at({0, 0, 1.2f}), kRed));
    // Facing the camera, its upper half of 1.5 units would hide the ground up to z = 1.5 /
    // sin(45), about 2.1, and so cover this point at 2.0.
    EXPECT_TRUE(colorIs(at({0, 0, 2.0f}), kGreen)) << "a sprite turned to the camera would cover this point";
    EXPECT_TRUE(colorIs(at({1.2f, 0, 0}), kRed));
    EXPECT_TRUE(colorIs(at({2.0f, 0, 0}), kGreen));
}

namespace {
// The picture coordinate is u = (worldX / 10 + 0.5) * tiling + offset, and its fraction decides:
// below 0.5 is red. With tiling 2 and x = 1.3 that is 0.63 * 2 = 1.26, fraction 0.26, red.
struct ScrollCase {
    Vec2 tiling;
    Vec2 offset;
    float worldX;
    bool red;
};
class ScrollingTexture : public ::testing::TestWithParam<ScrollCase> {};
} // namespace

// A ground plane seen straight down; its texture is red on the left half, blue on the right.
TEST_P(ScrollingTexture, TheMainTextureOffsetAndTilingMoveAndRepeatThePicture) {
    const ScrollCase& c = GetParam();
    Engine engine;
    // A square screen with size 5 shows exactly 10 x 10 units, the extent of the plane, at 20
    // pixels per unit.
    engine.input().screenSize = {200, 200};
    Scene& s = engine.newScene("scroll");
    SceneObject* cam = s.createObject("Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 10, 0});
    cam->setEulerAngles({90, 0, 0});
    cam->addComponent<Camera>()->orthographicSize = 5;
    auto* mesh = s.createObject("Water")->addComponent<MeshRenderer>();
    mesh->mesh = builtinMesh("Plane"); // 10 units across, uv 0..1
    Material m;
    m.texture = makeTextureFromPixels(16, 16, [](int x, int) { return x < 8 ? kRed : kBlue; });
    m.tiling = c.tiling;
    // The offset is set through the texture's name, while the tiling is a plain field; both must
    // reach the same texture.
    m.setTextureOffset(kMainTexture, c.offset);
    mesh->materials = {m};
    OffscreenFrame frame(200, 200);
    RenderWorld::of(s)->drawInto(frame.device());
    // The sample points stay clear of the borders between red and blue, where filtering would mix
    // the two.
    Vec3 p = Camera::main(s)->worldToScreenPoint({c.worldX, 0, 0.3f});
    EXPECT_TRUE(colorIs(frame.pixel(int(p.x), int(p.y)), c.red ? kRed : kBlue));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollingTexture,
                         ::testing::Values(ScrollCase{{1, 1}, {0, 0}, -2.6f, true}, // u = 0.24
                                           ScrollCase{{1, 1}, {0, 0}, 2.6f, false}, // u = 0.76
                                           ScrollCase{
                                               {1, 1}, {0.5f, 0}, -2.6f, false}, // shifted half a picture
                                           ScrollCase{{1, 1}, {3.5f, 0}, 2.6f, true}, // whole repeats wrap
                                           ScrollCase{{2, 1}, {0, 0}, 1.3f, true},    // u = 1.26: second copy
                                           ScrollCase{{2, 1}, {0, 0}, 3.8f, false})); // u = 1.76

TEST_F(SmallScene, TheTransparencySortModeDecidesWhichOfTwoOverlappingSpritesIsOnTop) {
    // The camera looks along +z from the origin; "ahead" is deeper in view, "aside" farther away.
    camera->object().setPosition({0, 0, 0});
    // The camera now looks level, so the sprites made below copy an unrotated pose and stand
    // square to the view.
    camera->object().setEulerAngles({0, 0, 0});
    auto wide = makeTextureFromPixels(8, 8, [](int, int) { return kRed; });
    SpriteRenderer* ahead = sprite("Ahead", {0, 0, 10}, wide);
    SpriteRenderer* aside = sprite("Aside", {5, 0, 9}, plainTexture(kBlue));
    // At 8 units wide, Ahead spans x from -4 to 4 and Aside from 1 to 9, so they overlap between 1
    // and 4.
    ahead->object().setLocalScale({8, 8, 1});
    aside->object().setLocalScale({8, 8, 1});
    // Its depth has no effect on the pixel, as the projection is orthographic; x = 2.5 is the
    // middle of the overlap.
    const Vec3 overlap{2.5f, 0, 9.5f};
    draw();
    EXPECT_TRUE(colorIs(at(overlap), kBlue)) << "by view depth the aside sprite is nearer";
    // Ahead is now at distance 10 and Aside at about 10.3. The mode is the one thing changed
    // between the two draws, so the order must be worked out anew for each.
    camera->transparencySortMode = Camera::SortMode::Perspective;
    draw();
    EXPECT_TRUE(colorIs(at(overlap), kRed)) << "by distance the ahead sprite is nearer";
}

TEST_F(SmallScene, DebugLinesShowOnlyInTheDevelopmentView) {
    // Added before the first draw, so the green pixel there shows that the line is hidden, not
    // that it is missing.
    engine.debugDraw().line({-10, 0, 0}, {10, 0, 0}, colors::red, 5, engine.time().gameTime);
    draw();
    EXPECT_TRUE(colorIs(at({0, 0, 0}), kGreen));
    engine.developmentView = true;
    draw();
    Vec3 s = camera->worldToScreenPoint({0, 0, 0});
    bool seen = false;
    // A thin line may land on the row above or below the projected point, so one red pixel among
    // three rows is enough.
    for (int dy = -1; dy <= 1; ++dy)
        seen |= near(frame.pixel(int(s.x), int(s.y) + dy), kRed);
    EXPECT_TRUE(seen);
}

TEST_F(SmallScene, TintsMultiplyTheSpriteAndTheGround) {
    // White, so the sprite shows the tint unchanged.
    SpriteRenderer* r = sprite("Dyed", {0, 0.5f, 0}, plainTexture({1, 1, 1, 1}));
    r->color = {1, 0.5f, 0, 1};
    // The green texture times 0.5 per channel gives (0, 0.5, 0).
    scene->find("Ground")->getComponent<MeshRenderer>()->materials[0].color = {0.5f, 0.5f, 0.5f, 1};
    draw();
    EXPECT_TRUE(colorIs(at({0, 0.5f, 0}), {1, 0.5f, 0, 1}));
    EXPECT_TRUE(colorIs(at({-3, 0, -1}), {0, 0.5f, 0, 1}));
    r->color.a = 0.5f; // half see-through over the grey-green ground
    draw();
    // Half of the tint (1, 0.5, 0) plus half of the ground (0, 0.5, 0) gives (0.5, 0.5, 0).
    EXPECT_TRUE(colorIs(at({0, 0.5f, 0}), {0.5f, 0.5f, 0, 1}));
}

TEST_F(SmallScene, SpritesOffTheViewAreCulledBeforeDrawingAndThoseReachingIntoItStillDraw) {
    // The view is 16 x 9 units across at the origin: x from -8.9 to 8.9.
    sprite("Edge", {8.9f, 0.5f, 0}, plainTexture(kRed));
    // At 8 units wide it spans x from -16 to -8. Its centre is outside the view, so culling by the
    // centre alone would lose it.
    SpriteRenderer* big = sprite("Big", {-12, 0.5f, 0}, plainTexture(kBlue));
    big->object().setLocalScale({8, 8, 1}); // 8 units wide: reaches in past the left edge
    draw();
    // Taken by value, because the statistics describe the latest draw and a second one follows.
    const FramePainter::Stats before = RenderWorld::of(*scene)->lastStats();
    // Edge spans x from 8.4 to 9.4, so 8.5 is on its visible part.
    EXPECT_TRUE(colorIs(at({8.5f, 0.5f, 0}), kRed));
    EXPECT_TRUE(colorIs(at({-8.5f, 0.5f, 0}), kBlue));

    sprite("Far", {30, 0.5f, 0}, plainTexture(kRed));
    SpriteRenderer* hidden = sprite("Hidden", {0, 0.5f, 0}, plainTexture(kRed));
    hidden->color.a = 0; // draws nothing at all
    draw();
    const FramePainter::Stats after = RenderWorld::of(*scene)->lastStats();
    EXPECT_EQ(after.quads, before.quads);
    // Far adds one to the culled count. Hidden adds nothing to either number, so skipping it for
    // its zero alpha is not counted as culling.
    EXPECT_EQ(after.culled, before.culled + 1);
    // On the screen this point is about 0.35 units below Hidden's centre and so within its area;
    // green shows that nothing was drawn there.
    EXPECT_TRUE(colorIs(at({0, 0, 0}), kGreen));
}

TEST_F(SmallScene, ACameraStackedOnTheMainOneDrawsItsOwnLayersOverItAtTheMainCamerasSize) {
    constexpr int kInside = 13;
    SpriteRenderer* hen = sprite("Hen", {2, 0.5f, 0}, plainTexture(kRed));
    hen->object().setLayer(kInside);
    // Clears one bit of the mask, so the main camera still draws the other layers, among them the
    // ground.
    camera->cullingMask = ~(1 << kInside);
    draw();
    EXPECT_TRUE(colorIs(at({2, 0.5f, 0}), kGreen)) << "the main camera leaves the inside out";

    // A child of the main camera, so it shares that camera's place and pitch and the two pictures
    // line up.
    SceneObject* o = scene->createObject("Inside Camera", &camera->object());
    auto* inside = o->addComponent<Camera>();
    inside->depth = 1;
    // Clearing would wipe out what the main camera drew, and the ground check below would fail.
    inside->clearMode = Camera::ClearMode::Nothing;
    inside->cullingMask = 1 << kInside;
    // Takes the orthographic size from the main camera instead of its own field.
    inside->sizeFromMain = true;
    draw();
    EXPECT_TRUE(colorIs(at({2, 0.5f, 0}), kRed)) << "the inside over the outside";
    EXPECT_TRUE(colorIs(at({-3, 0, -1}), kGreen)) << "and the outside kept where the inside has nothing";

    // Halving the size doubles the scale from 9 to 18 pixels per unit, so the hen at x = 2 moves
    // from 18 to 36 pixels right of the centre. at() follows the main camera to that new place.
    camera->orthographicSize = 2.5f; // the main camera zooms in: the hen moves out on the screen
    draw();
    EXPECT_TRUE(colorIs(at({2, 0.5f, 0}), kRed)) << "the stacked camera zoomed with it";
    // The two cameras now disagree on scale, so the spot where the main camera expects the hen
    // shows the ground.
    inside->sizeFromMain = false;
    draw();
    EXPECT_TRUE(colorIs(at({2, 0.5f, 0}), kGreen)) << "at its own size it would draw the hen elsewhere";
}
