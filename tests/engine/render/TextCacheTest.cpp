/*
 * Tests when TextCache renders a text anew, when it hands back an earlier picture, and when it
 * lets one go. Get looks a picture up by text and style or renders it, and EndFrame marks the end
 * of a frame, which is the clock for both ways of dropping pictures. RenderCount goes up with each
 * rendering, so the tests use it to tell a reused picture from one rendered again. One test also
 * reads pixels back, and the last runs without a usable font.
 */
#include "engine/render/TextCache.h"

#include <gtest/gtest.h>

#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using render_testing::CapturedLog;

// The font library is loaded once and shared by the suite, while each test gets a screen of its
// own. The caches are locals of the test bodies, so they are destroyed before the screen whose
// renderer they use.
class TextCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts_ = new FontLibrary(); }
    static void TearDownTestSuite() {
        delete fonts_;
        fonts_ = nullptr;
    }
    static FontLibrary* fonts_;
    render_testing::TestScreen screen_{64, 64};
};
FontLibrary* TextCacheTest::fonts_ = nullptr;

TEST_F(TextCacheTest, UnchangedTextReusesItsPicture) {
    ASSERT_NE(screen_.Renderer(), nullptr);
    TextCache cache(screen_.Renderer(), *fonts_);
    TextStyle style{Language::Japanese, 32};
    const TextImage first = cache.Get("天狗の骨", style);
    ASSERT_NE(first.texture, nullptr);
    EXPECT_FALSE(first.missingGlyphs);
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(cache.Get("天狗の骨", style).texture, first.texture);
        cache.EndFrame();
    }
    style.color = Color{1, 0, 0, 0.5f};  // a tint is the drawer's business
    style.alignment = TextAnchor::LowerLeft;
    EXPECT_EQ(cache.Get("天狗の骨", style).texture, first.texture);
    // One rendering so far: neither the colour nor the alignment is part of what tells pictures
    // apart. The other text and the other language below bring the count to 3.
    EXPECT_EQ(cache.RenderCount(), 1u);

    EXPECT_NE(cache.Get("天狗の骨。", style).texture, first.texture);
    style.language = Language::ChineseTraditional;  // another face
    EXPECT_NE(cache.Get("天狗の骨", style).texture, first.texture);
    EXPECT_EQ(cache.RenderCount(), 3u);
}

TEST_F(TextCacheTest, PicturesNotDrawnForAWhileAreDropped) {
    TextCache cache(screen_.Renderer(), *fonts_);
    cache.SetKeepFrames(3);
    const TextStyle style{Language::English, 24};
    cache.Get("kept", style);
    cache.Get("dropped", style);
    for (int frame = 0; frame < 4; ++frame) {  // asked for in frame 0, gone after frame 3
        cache.Get("kept", style);
        cache.EndFrame();
    }
    EXPECT_EQ(cache.Size(), 1u);
    cache.Get("kept", style);
    // One rendering each for the two texts; a third would mean that "kept" was dropped although it
    // was asked for in each frame.
    EXPECT_EQ(cache.RenderCount(), 2u);
}

TEST_F(TextCacheTest, BeyondCapacityTheLeastRecentlyUsedGoesButNotThisFramesPictures) {
    TextCache cache(screen_.Renderer(), *fonts_);
    cache.SetCapacity(2);
    const TextStyle style{Language::English, 24};
    cache.Get("a", style);
    cache.EndFrame();
    cache.Get("b", style);
    cache.EndFrame();
    cache.Get("c", style);  // "a" goes
    EXPECT_EQ(cache.Size(), 2u);
    const TextImage d = cache.Get("d", style);  // "b" goes; "c" was asked for this frame and stays
    EXPECT_EQ(cache.Size(), 2u);
    const TextImage e = cache.Get("e", style);  // over capacity rather than drop this frame's pictures
    EXPECT_EQ(cache.Size(), 3u);
    EXPECT_EQ(cache.Get("d", style).texture, d.texture);
    EXPECT_EQ(cache.Get("e", style).texture, e.texture);
    // Five texts, five renderings: the two repeated calls above found their pictures still in the
    // cache.
    EXPECT_EQ(cache.RenderCount(), 5u);
}

TEST_F(TextCacheTest, PictureIsWhiteTextThatTheDrawerTints) {
    SDL_Renderer* r = screen_.Renderer();
    TextCache cache(r, *fonts_);
    const TextImage image = cache.Get("骨\n骨", TextStyle{Language::ChineseTraditional, 48});
    ASSERT_NE(image.texture, nullptr);
    EXPECT_GT(image.height, 2 * 48);
    EXPECT_LT(image.width, 2 * 48);  // one character wide: the line feed is no box

    // The target has the picture's own size, so the copy is one to one and each pixel read back is
    // a pixel of the text.
    SDL_Texture* target =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, image.width, image.height);
    ASSERT_NE(target, nullptr) << SDL_GetError();
    SDL_SetRenderTarget(r, target);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // The tint multiplies the picture's colour, so white turns pure red; green or blue left in a
    // pixel would mean that the text was not white.
    SDL_SetTextureColorMod(image.texture, 255, 0, 0);
    SDL_RenderCopy(r, image.texture, nullptr, nullptr);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(image.width * image.height));
    // Reads from the current render target, so it has to come before the target is reset. A row is
    // width * 4 bytes, as ARGB8888 takes four bytes per pixel.
    ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), image.width * 4), 0);
    SDL_SetRenderTarget(r, nullptr);
    SDL_DestroyTexture(target);

    int lit = 0, inTopHalf = 0, inBottomHalf = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * image.width + x)];
            const int red = (p >> 16) & 0xFF, green = (p >> 8) & 0xFF, blue = p & 0xFF;
            EXPECT_LE(green + blue, 4) << x << "," << y;
            if (red > 128) {
                ++lit;
                (y < image.height / 2 ? inTopHalf : inBottomHalf)++;
            }
        }
    }
    // Red in both halves shows that the line feed put the second character below the first.
    EXPECT_GT(lit, 100);
    EXPECT_GT(inTopHalf, 50);
    EXPECT_GT(inBottomHalf, 50);
}

TEST_F(TextCacheTest, WithoutAFontTextsAreEmptyPictures) {
    CapturedLog log;
    FontLibrary none(FontLibrary::Options{"/nonexistent/font.ttc", false});
    TextCache cache(screen_.Renderer(), none);
    const TextImage image = cache.Get("天狗", TextStyle{});
    EXPECT_EQ(image.texture, nullptr);
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.missingGlyphs);
    EXPECT_EQ(cache.Get("", TextStyle{}).texture, nullptr);
}

}  // namespace
}  // namespace engine
