// The game's art as the game shows it, read from the atlas the build cooked (librsvg's pictures):
// every picture a scene or the code names is there, at a size that fits the stage, and draws
// something in both sets; full-screen pictures cover the screen; the ball is round.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/AtlasFormat.h"
#include "engine/render/SpriteLibrary.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

fs::path ArtDir() {
    return fs::path(YAMAKAZE_ASSETS_DIR) / "art";
}

// The atlas the build cooked from assets/art: what the game draws.
class ArtLibrary : public ::testing::Test {
protected:
    static void SetUpTestSuite() { library_ = new SpriteLibrary(YAMAKAZE_ATLAS_DIR); }
    static void TearDownTestSuite() {
        delete library_;
        library_ = nullptr;
        pages_.clear();
    }

    // The picture's pixels in one set, cut out of its page (RGBA32), or nullptr.
    static SurfacePtr Raster(const std::string& name, int set) {
        const Sprite sprite = library_->Get(name);
        if (!sprite.Asset()) return nullptr;
        const AtlasRect& r = sprite.Asset()->rects[static_cast<std::size_t>(set)];
        auto& page = pages_[{set, r.page}];
        if (!page) page = library_->PagePixels(set, r.page);
        if (!page) return nullptr;
        SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, r.width, r.height, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_SetSurfaceBlendMode(page.get(), SDL_BLENDMODE_NONE);
        SDL_Rect from{r.x, r.y, r.width, r.height};
        SDL_BlitSurface(page.get(), &from, out.get(), nullptr);
        return out;
    }

    static Uint8 Alpha(const SDL_Surface& s, int x, int y) {
        const auto* row = static_cast<const Uint8*>(s.pixels) + y * s.pitch;
        return row[x * 4 + 3];  // RGBA32
    }

    // Its size on the stage: its own size at the object scale it is shown at.
    static Vec2 StageSize(const std::string& name) {
        const Sprite sprite = library_->Get(name);
        return sprite.Size() * (sprite.Asset() ? sprite.Asset()->drawScale : 1.0f);
    }

    static SpriteLibrary* library_;
    static std::map<std::pair<int, int>, SurfacePtr> pages_;
};

SpriteLibrary* ArtLibrary::library_ = nullptr;
std::map<std::pair<int, int>, SurfacePtr> ArtLibrary::pages_;

constexpr std::array<int, 2> kSets{atlas::kFullSet, atlas::kHalfSet};

struct Expected {
    std::string name;
    float minSide;  // world units, both sides
    float maxSide;
};

std::vector<Expected> ExpectedPictures() {
    std::vector<Expected> out = {
        // the ball's four sprites, switched by name: one world unit, the size of its circle
        {"天狗", 0.95f, 1.05f},
        {"溺水天狗", 0.95f, 1.05f},
        {"鴉天狗", 0.95f, 1.05f},
        {"溺水鴉天狗", 0.95f, 1.05f},
        {"狀態_水", 1.2f, 1.6f},
        {"狀態_火", 1.2f, 1.6f},
        // the Tengu figure and its turning poses, touched to start: never below a fingertip
        {"天狗_立", 1.2f, 2.2f},
        {"鴉天狗_立", 1.2f, 2.2f},
        {"天狗_turn1", 1.2f, 2.2f},
        {"天狗_turn2", 1.2f, 2.2f},
        {"鴉天狗_turn1", 1.2f, 2.2f},
        {"鴉天狗_turn2", 1.2f, 2.2f},
        {"太陽", 1.2f, 2.2f},
        {"月亮", 1.2f, 2.2f},
        {"神獸", 1.4f, 3.0f},
        {"雲", 1.0f, 6.0f},
        {"援軍", 1.0f, 6.0f},
        // props the player moves, and the holes: 1.6 to 2.0 across on the stage (wind, fire and water
        // are drawn on objects of scale 0.3, their drawScale)
        {"風", 1.6f, 2.0f},
        {"火", 1.6f, 2.0f},
        {"水", 1.6f, 2.0f},
        {"雷入", 1.6f, 2.0f},
        {"雷出", 1.6f, 2.0f},
        {"水通道", 0.3f, 4.0f},
        {"火障礙物", 0.3f, 3.0f},
        {"火障礙物_破", 0.3f, 3.0f},
        {"旋轉障礙物", 0.3f, 4.0f},
        {"死亡區", 0.5f, 4.0f},
        {"鎖鏈", 0.3f, 2.5f},
        {"水計時", 1.6f, 2.4f},
        {"觸碰", 1.6f, 2.4f},
        {"碎片_光", 1.0f, 2.0f},
        {"地面_雪", 0.5f, 12.0f},
        {"岩台", 0.3f, 6.0f},
        {"木台", 0.3f, 6.0f},
        {"牆", 0.3f, 6.0f},
        // the stage menu
        {"拉桿", 1.0f, 2.0f},
        {"拉桿_桿", 0.3f, 2.0f},
        {"暫停", 1.2f, 1.6f},
        {"按鈕", 1.2f, 4.0f},
        {"印章_全", 1.5f, 3.0f},
        {"印章_缺", 1.5f, 3.0f},
        {"標題卡", 2.0f, 9.0f},
    };
    for (int i = 1; i <= 60; ++i) out.push_back({fmt::format("碎片{:02d}", i), 0.8f, 1.2f});
    return out;
}

// Pictures that fill the portrait stage: they must cover all of it, edge to edge.
std::vector<std::string> FullScreenPictures() {
    std::vector<std::string> out = {"封面"};
    for (int i = 1; i <= 12; ++i) out.push_back(fmt::format("背景{:02d}", i));
    for (int i = 1; i <= 4; ++i) out.push_back(fmt::format("成功背景{}", i));
    for (int i = 1; i <= 12; ++i) out.push_back(fmt::format("story_cg_{:02d}", i));  // the story reader
    return out;
}

TEST_F(ArtLibrary, EveryNamedPictureIsThereAtAStageSize) {
    for (const Expected& e : ExpectedPictures()) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(library_->Has(e.name)) << "no " << e.name << ".svg in " << library_->Source();
        const Vec2 size = StageSize(e.name);
        EXPECT_GE(size.x, e.minSide) << size.x << " x " << size.y;
        EXPECT_GE(size.y, e.minSide) << size.x << " x " << size.y;
        EXPECT_LE(size.x, e.maxSide) << size.x << " x " << size.y;
        EXPECT_LE(size.y, e.maxSide) << size.x << " x " << size.y;
    }
    for (const std::string& name : FullScreenPictures()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(library_->Has(name));
        const Vec2 size = StageSize(name);
        EXPECT_NEAR(size.x, 11.25f, 0.01f);
        EXPECT_NEAR(size.y, 20.0f, 0.01f);
    }
}

TEST(Art, NoTwoPicturesShareAName) {
    // Sprites are found by file name alone, so a second file of the same name would hide one of them.
    std::map<std::string, fs::path> seen;
    for (const auto& entry : fs::recursive_directory_iterator(ArtDir())) {
        if (entry.path().extension() != ".svg") continue;
        const std::string name = entry.path().stem().string();
        const auto [it, added] = seen.emplace(name, entry.path());
        EXPECT_TRUE(added) << name << ": " << it->second << " and " << entry.path();
    }
}

// The size the art declares: its root's viewBox (or width and height), sprites.json's ppu and
// drawScale, at 96 pixels per world unit for the full set and 48 for the half set.
TEST_F(ArtLibrary, EveryPictureUnderTheArtFolderIsInTheAtlasAtItsDeclaredSizeInBothSets) {
    std::ifstream sidecarFile(ArtDir() / "sprites.json");
    const Json sidecar = sidecarFile ? Json::parse(sidecarFile) : Json::object();
    const std::regex viewBox(
        R"re(<svg[^>]*\sviewBox\s*=\s*"\s*[-\d.]+[\s,]+[-\d.]+[\s,]+([\d.]+)[\s,]+([\d.]+))re");
    const std::regex width(R"re(<svg[^>]*\swidth\s*=\s*"([\d.]+)(px)?")re");
    const std::regex height(R"re(<svg[^>]*\sheight\s*=\s*"([\d.]+)(px)?")re");
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ArtDir())) {
        if (entry.path().extension() != ".svg") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(entry.path().string());
        ++pictures;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch m, h;
        float w = 0, hh = 0;
        if (std::regex_search(text, m, viewBox)) {
            w = std::stof(m[1]);
            hh = std::stof(m[2]);
        } else if (std::regex_search(text, m, width) && std::regex_search(text, h, height)) {
            w = std::stof(m[1]);
            hh = std::stof(h[1]);
        }
        ASSERT_GT(w * hh, 0) << "no size found in the file";
        const Json settings = sidecar.value(name, Json::object());
        const float ppu = settings.value("ppu", 100.0f), drawScale = settings.value("drawScale", 1.0f);
        ASSERT_TRUE(library_->Has(name)) << name << " is not in the atlas";
        const Sprite sprite = library_->Get(name);
        EXPECT_NEAR(sprite.Size().x, w / ppu, 1e-4f);
        EXPECT_NEAR(sprite.Size().y, hh / ppu, 1e-4f);
        EXPECT_FLOAT_EQ(sprite.Asset()->drawScale, drawScale);
        for (int set : kSets) {
            const float perUnit = 96 * drawScale * atlas::kSetScales[set] / ppu;
            const AtlasRect& r = sprite.Asset()->rects[set];
            EXPECT_NEAR(r.width, w * perUnit, 0.5f + 1e-3f) << atlas::kSetNames[set];
            EXPECT_NEAR(r.height, hh * perUnit, 0.5f + 1e-3f) << atlas::kSetNames[set];
        }
    }
    EXPECT_EQ(static_cast<std::size_t>(pictures), library_->Names().size())
        << "the atlas has pictures the art has not";
}

TEST_F(ArtLibrary, PivotsLieOnThePicture) {
    for (const std::string& name : library_->Names()) {
        const Vec2 pivot = library_->Get(name).Pivot();
        EXPECT_TRUE(pivot.x >= 0 && pivot.x <= 1 && pivot.y >= 0 && pivot.y <= 1) << name;
    }
    // The lever's rod turns about its pin, near the bottom of the picture.
    EXPECT_LT(library_->Get("拉桿_桿").Pivot().y, 0.15f);
}

TEST_F(ArtLibrary, EveryPictureDrawsSomethingVisibleInBothSets) {
    ASSERT_FALSE(library_->Names().empty());
    for (const std::string& name : library_->Names()) {
        for (int set : kSets) {
            SCOPED_TRACE(name + " (" + atlas::kSetNames[set] + ")");
            const SurfacePtr pixels = Raster(name, set);
            ASSERT_TRUE(pixels) << "not on a page";
            int seen = 0;
            for (int y = 0; y < pixels->h; ++y) {
                for (int x = 0; x < pixels->w; ++x) seen += Alpha(*pixels, x, y) > 128;
            }
            EXPECT_GT(seen, pixels->w * pixels->h / 20) << "draws almost nothing";
        }
    }
}

TEST_F(ArtLibrary, FullScreenPicturesCoverEveryPixel) {
    for (const std::string& name : FullScreenPictures()) {
        for (int set : kSets) {
            SCOPED_TRACE(name + " (" + atlas::kSetNames[set] + ")");
            const SurfacePtr pixels = Raster(name, set);
            ASSERT_TRUE(pixels);
            int holes = 0;
            for (int y = 0; y < pixels->h; ++y) {
                for (int x = 0; x < pixels->w; ++x) holes += Alpha(*pixels, x, y) < 255;
            }
            EXPECT_EQ(holes, 0) << "the letterbox would show through";
        }
    }
}

TEST_F(ArtLibrary, BallPicturesStayInsideTheirCircle) {
    for (const char* name : {"天狗", "溺水天狗", "鴉天狗", "溺水鴉天狗"}) {
        SCOPED_TRACE(name);
        const SurfacePtr pixels = Raster(name, atlas::kFullSet);
        ASSERT_TRUE(pixels);
        const float c = pixels->w / 2.0f;
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < pixels->h; ++y) {
            for (int x = 0; x < pixels->w; ++x) {
                if (Alpha(*pixels, x, y) <= 128) continue;
                const float r = std::hypot(x + 0.5f - c, y + 0.5f - c) / pixels->w;
                (r <= 0.52f ? inside : outside) += 1;
            }
        }
        EXPECT_GT(inside, pixels->w * pixels->h * 0.5f) << "the ball should fill its circle";
        EXPECT_LT(outside, inside / 50) << "a rolling ball that pokes out of its circle looks wrong";
    }
}

}  // namespace
