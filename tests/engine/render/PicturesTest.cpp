// Pictures: downloaded bytes are sniffed, size-capped and decoded only as PNG or JPEG; sprites load
// by name from the asset folders.

#include "engine/render/Pictures.h"
#include "engine/core/Engine.h"
#include "engine/render/TextureData.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace eng;
namespace fs = std::filesystem;

namespace {

// One directory per process and test, emptied before use. The tests declare it before their
// Engine, so it is destroyed after the engine and the asset folders exist for as long as the
// engine does.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("woolvale_pictures_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// Binary mode keeps picture bytes unchanged. A file that cannot be opened yields an empty string,
// not an error.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The caller owns the surface and must release it with SDL_FreeSurface.
SDL_Surface* picture(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
    return s;
}

enum class Kind { Png, Jpeg, Bmp };

// Encodes by saving to picture.bin in dir, which must already exist, and reading the file back.
// Later calls overwrite the same file, which is harmless because the bytes are returned as a copy.
std::string encoded(Kind kind, int w, int h, const fs::path& dir) {
    SDL_Surface* s = picture(w, h);
    fs::path f = dir / "picture.bin";
    if (kind == Kind::Png)
        IMG_SavePNG(s, f.string().c_str());
    else if (kind == Kind::Jpeg)
        IMG_SaveJPG(s, f.string().c_str(), 90);
    else
        SDL_SaveBMP(s, f.string().c_str());
    SDL_FreeSurface(s);
    return readBytes(f);
}

// Creates the missing parent folders first, since an ofstream does not. The temporary stream
// closes at the end of its statement, so the file is complete on return.
void writeFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

} // namespace

TEST(DownloadedPictures, PngAndJpegBecomeBilinearTexturesOfTheirOwnSize) {
    TempDir tmp;
    for (Kind k : {Kind::Png, Kind::Jpeg}) {
        std::string error;
        auto t = makeTextureFromBytes(encoded(k, 40, 24, tmp.path), error);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->width, 40);
        EXPECT_EQ(t->height, 24);
        EXPECT_TRUE(t->bilinear);
        EXPECT_EQ(error, "");
    }
}

TEST(DownloadedPictures, AnythingElseIsRefusedWithAClearError) {
    TempDir tmp;
    std::string png = encoded(Kind::Png, 8, 8, tmp.path);
    // In a PNG, 8 bytes of signature, a 4-byte chunk length and the 4-byte chunk type come before
    // the width at offset 16 and the height at offset 20. The first 24 bytes therefore end exactly
    // after the height.
    std::string bigHeader = png.substr(0, 24); // a header that claims 100000 x 100000 and nothing else
    // Both fields are big-endian: 00 01 86 a0 is 65536 + 134 * 256 + 160 = 100000.
    for (int i : {16, 20}) {
        bigHeader[size_t(i)] = 0;
        bigHeader[size_t(i) + 1] = 1;
        bigHeader[size_t(i) + 2] = char(0x86);
        bigHeader[size_t(i) + 3] = char(0xa0);
    }
    // The rows fail at different stages: the signature, the header, the size limit and the
    // decoding. Forty bytes of PNG hold the signature and the whole 33-byte start with its header,
    // so that row passes the size check and fails in decoding. The huge header has no pixel data
    // at all, yet must be reported for its size, which shows that the limit is applied before
    // decoding. The width of 4097 is one pixel over the limit.
    struct Case {
        std::string what, bytes, error;
    } cases[] = {
        {"text", "<html>404 Not Found</html>", "not a PNG or JPEG picture"},
        {"nothing", "", "not a PNG or JPEG picture"},
        {"a BMP", encoded(Kind::Bmp, 8, 8, tmp.path), "not a PNG or JPEG picture"},
        {"a cut-off PNG", png.substr(0, 40), "cannot decode the PNG picture"},
        {"a PNG signature alone", png.substr(0, 8), "header is damaged or cut short"},
        {"a JPEG start alone", std::string("\xff\xd8\xff\xe0", 4), "header is damaged or cut short"},
        {"a PNG too wide", encoded(Kind::Png, 4097, 2, tmp.path),
         "4097 x 2 pixels exceeds the limit of 4096 x 4096"},
        {"a JPEG too tall", encoded(Kind::Jpeg, 2, 4100, tmp.path), "2 x 4100 pixels exceeds the limit"},
        {"a huge header", bigHeader, "100000 x 100000 pixels exceeds the limit"},
    };
    for (auto& c : cases) {
        std::string error;
        // A refusal must give both a null texture and a reason; the reason is matched as a
        // fragment.
        EXPECT_EQ(makeTextureFromBytes(c.bytes, error), nullptr) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST(DownloadedPictures, ATextureMadeBeforeThePictureArrivesTakesItsSizeOrStaysAsItWas) {
    TempDir tmp;
    auto t = makeTexture();
    ASSERT_EQ(t->width, 512);
    ASSERT_EQ(t->height, 512);
    // The version is the baseline for both halves of the test: a failed load must leave it alone
    // and a successful one must change it.
    const uint32_t before = textureData(*t)->version();
    std::string error;
    std::string text = "not a picture";
    // The texture already exists and may be in use, so a refused picture must not alter its size
    // or its version.
    EXPECT_FALSE(loadPictureInto(*t, text.data(), text.size(), error));
    EXPECT_EQ(t->width, 512);
    EXPECT_EQ(textureData(*t)->version(), before);
    // Neither side is 512, so a texture that kept its old width or height would be noticed.
    std::string png = encoded(Kind::Png, 400, 200, tmp.path);
    ASSERT_TRUE(loadPictureInto(*t, png.data(), png.size(), error)) << error;
    EXPECT_EQ(t->width, 400);
    EXPECT_EQ(t->height, 200);
    EXPECT_NE(textureData(*t)->version(), before) << "devices upload the new pixels";
}

TEST(SpriteAssets, GeneratedPicturesTakeTheirPivotAndScaleFromTheManifestBesideThem) {
    TempDir tmp;
    writeFile(tmp.path / "gen" / "sprites" / "sheep.png", encoded(Kind::Png, 64, 32, tmp.path));
    writeFile(tmp.path / "gen" / "sprites" / "wolf.png", encoded(Kind::Png, 64, 32, tmp.path));
    // The manifest is keyed by sprite name and lists only sheep, although wolf.png lies in the
    // same folder.
    writeFile(tmp.path / "gen" / "sprites" / "sprites.json",
              R"({"sheep": {"width": 64, "height": 32, "pivot": [0.5, 0.06], "pixelsPerUnit": 64}})");
    // The wolf's settings are in a different asset folder from its picture, so the two must be
    // found independently across the folder list.
    writeFile(tmp.path / "game" / "sprites" / "wolf.json", R"({"pivot": [0.5, 0]})");
    Engine engine;
    engine.assets().folders = {tmp.path / "game", tmp.path / "gen"};
    auto sheep = engine.assets().get<Sprite>("sheep");
    ASSERT_TRUE(sheep);
    EXPECT_EQ(sheep->pivot, Vec2(0.5f, 0.06f));
    EXPECT_EQ(sheep->pixelsPerUnit, 64);
    // A sprite's own settings file wins; a picture the manifest does not list keeps the defaults.
    auto wolf = engine.assets().get<Sprite>("wolf");
    ASSERT_TRUE(wolf);
    // The pivot comes from wolf.json. That file gives no scale, so pixelsPerUnit stays at the
    // default of 100.
    EXPECT_EQ(wolf->pivot, Vec2(0.5f, 0));
    EXPECT_EQ(wolf->pixelsPerUnit, 100);
}

TEST(SpriteAssets, LoadByNameWithTheSettingsBesideThePicture) {
    TempDir tmp;
    writeFile(tmp.path / "sprites" / "sheep.png", encoded(Kind::Png, 64, 32, tmp.path));
    // There is no sheep_head.png: the "texture" key borrows the sheep picture and the rectangle
    // cuts out a part of it. The cut reaches x 32 + 32 = 64, exactly the picture's edge, which is
    // still allowed.
    writeFile(tmp.path / "sprites" / "sheep_head.json",
              R"({"texture": "sheep", "rect": [32, 0, 32, 16], "pivot": [0.5, 0], "pixelsPerUnit": 32})");
    // Here 40 + 32 = 72 runs past the 64 pixel width.
    writeFile(tmp.path / "sprites" / "bad_rect.json", R"({"texture": "sheep", "rect": [40, 0, 32, 16]})");
    // The misspelt key must be reported as such, not ignored in favour of the default pivot.
    writeFile(tmp.path / "sprites" / "typo.json", R"({"pivto": [0, 0]})");
    Engine engine;
    engine.assets().folders = {tmp.path};

    // With no settings file the sprite covers the whole picture, with a centred pivot and 100
    // pixels per unit.
    auto whole = engine.assets().get<Sprite>("sheep");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->name, "sheep");
    EXPECT_EQ(whole->rect.w, 64);
    EXPECT_EQ(whole->rect.h, 32);
    EXPECT_EQ(whole->pivot, Vec2(0.5f, 0.5f));
    EXPECT_EQ(whole->pixelsPerUnit, 100);

    auto head = engine.assets().get<Sprite>("sheep_head");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->rect.x, 32);
    EXPECT_EQ(head->rect.w, 32);
    EXPECT_EQ(head->pivot, Vec2(0.5f, 0));
    EXPECT_EQ(head->pixelsPerUnit, 32);
    EXPECT_EQ(head->texture, whole->texture) << "one picture, shared";

    std::string error;
    EXPECT_FALSE(engine.assets().get<Sprite>("bad_rect", &error));
    EXPECT_NE(error.find("\"rect\" must lie within the 64 x 32 picture"), std::string::npos) << error;
    EXPECT_FALSE(engine.assets().get<Sprite>("typo", &error));
    EXPECT_NE(error.find("unknown key \"pivto\""), std::string::npos) << error;
    // This test wrote no wolf files, so the name is finally reported as an unknown texture.
    EXPECT_FALSE(engine.assets().get<Sprite>("wolf", &error));
    EXPECT_NE(error.find("unknown texture \"wolf\""), std::string::npos) << error;
    // Built-in names resolve although no such file is in the folders.
    EXPECT_TRUE(engine.assets().get<Sprite>("builtin/disc"));
}

TEST(SpriteAssets, GeneratedArtTakesItsSettingsFromTheManifestBesideThePictures) {
    TempDir tmp;
    fs::path art = tmp.path / "generated";
    writeFile(art / "sprites" / "wool_white.png", encoded(Kind::Png, 128, 96, tmp.path));
    writeFile(art / "sprites" / "fence.png", encoded(Kind::Png, 64, 64, tmp.path));
    // The manifest's width and height do not resize anything; they must agree with the real
    // picture. The wool entry matches its 128 x 96 file, while the fence claims 60 for a picture
    // 64 wide.
    writeFile(art / "sprites" / "sprites.json", R"({
        "wool_white": {"width": 128, "height": 96, "pivot": [0.5, 0.06], "pixelsPerUnit": 128},
        "fence": {"width": 60, "height": 64}})");
    Engine engine;
    // The "assets" folder is never created, so a listed folder that does not exist must not stop
    // the search from reaching the next one.
    engine.assets().folders = {tmp.path / "assets", art};
    auto wool = engine.assets().get<Sprite>("wool_white");
    ASSERT_TRUE(wool);
    EXPECT_EQ(wool->pivot, Vec2(0.5f, 0.06f));
    EXPECT_EQ(wool->pixelsPerUnit, 128);
    std::string error;
    // A size mismatch refuses the sprite altogether; it does not fall back to the picture's own
    // size.
    EXPECT_FALSE(engine.assets().get<Sprite>("fence", &error));
    EXPECT_NE(error.find("\"fence\": \"width\" says 60 but the picture's is 64"), std::string::npos) << error;
}
