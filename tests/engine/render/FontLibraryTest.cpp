#include "engine/render/FontLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/TextLayout.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using render_testing::CapturedLog;

// The coverage of each pixel of a drawn text, row by row.
std::vector<std::uint8_t> AlphaOf(SDL_Surface* surface) {
    std::vector<std::uint8_t> alpha;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) alpha.push_back(static_cast<std::uint8_t>(row[x] >> 24));
    }
    return alpha;
}

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

std::vector<std::uint8_t> Draw(TTF_Font* font, const char* text) {
    std::unique_ptr<SDL_Surface, FreeSurface> s(
        TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255}));
    return s ? AlphaOf(s.get()) : std::vector<std::uint8_t>{};
}

TEST(FontLibrary, FaceFollowsTheLanguage) {
    CapturedLog log;
    FontLibrary fonts;
    ASSERT_TRUE(log.errors.empty()) << log.errors.front();
    const FontFace& tc = fonts.FaceFor(Language::ChineseTraditional);
    const FontFace& sc = fonts.FaceFor(Language::ChineseSimplified);
    const FontFace& jp = fonts.FaceFor(Language::Japanese);
    EXPECT_EQ(tc.index, FontLibrary::kFaceTraditionalChinese);
    EXPECT_EQ(sc.index, FontLibrary::kFaceSimplifiedChinese);
    EXPECT_EQ(jp.index, FontLibrary::kFaceJapanese);
    EXPECT_EQ(tc.file, jp.file);  // one collection
    EXPECT_FALSE(tc.fallback || sc.fallback || jp.fallback);
    EXPECT_FALSE(fonts.FaceFor(Language::English).file.empty());

    // 骨 is written differently in each region, 狗 the same everywhere.
    auto differingPixels = [&](Language a, Language b, const char* text) {
        const auto pa = Draw(fonts.Font(a, 64), text);
        const auto pb = Draw(fonts.Font(b, 64), text);
        EXPECT_EQ(pa.size(), pb.size()) << text;
        int count = 0;
        for (std::size_t i = 0; i < pa.size() && i < pb.size(); ++i) count += std::abs(pa[i] - pb[i]) > 64;
        return count;
    };
    EXPECT_GT(differingPixels(Language::ChineseTraditional, Language::Japanese, "骨"), 100);
    EXPECT_GT(differingPixels(Language::ChineseTraditional, Language::ChineseSimplified, "骨"), 100);
    EXPECT_EQ(differingPixels(Language::ChineseTraditional, Language::Japanese, "狗"), 0);
    EXPECT_EQ(differingPixels(Language::ChineseTraditional, Language::ChineseSimplified, "狗"), 0);
}

TEST(FontLibrary, KeepsOneFontOpenPerFaceAndSize) {
    FontLibrary fonts;
    TTF_Font* a = fonts.Font(Language::Japanese, 32);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(fonts.Font(Language::Japanese, 32), a);
    EXPECT_NE(fonts.Font(Language::Japanese, 40), a);
    EXPECT_NE(fonts.Font(Language::ChineseTraditional, 32), a);
    EXPECT_EQ(fonts.OpenFontCount(), 3u);
    EXPECT_EQ(fonts.Font(Language::Japanese, 0), fonts.Font(Language::Japanese, 1));  // clamped
}

TEST(FontLibrary, LibrariesOfOneProcessShareTheirOpenFontsAndEachReportsItsOwnProblems) {
    FontLibrary first;
    TTF_Font* font = first.Font(Language::Japanese, 37);
    ASSERT_NE(font, nullptr);
    {
        FontLibrary second;
        EXPECT_EQ(second.Font(Language::Japanese, 37), font);
        EXPECT_EQ(second.OpenFontCount(), 1u) << "counts what this library asked for";
    }
    // Still open once the other library is gone, and still drawing.
    EXPECT_EQ(first.Font(Language::Japanese, 37), font);
    int width = 0, height = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, "天狗", &width, &height), 0);
    EXPECT_GT(width, 0);
    // A missing font or brush family is told by every library that meets it, not only the first.
    FontLibrary::Options missing{"/nonexistent/NotoSansCJK-Regular.ttc"};
    missing.brushFamilies[static_cast<std::size_t>(Language::English)] = {"No Such Brush", "fonts-no-such"};
    for (int i = 0; i < 2; ++i) {
        CapturedLog log;
        FontLibrary fonts(missing);
        fonts.FaceFor(Language::English, TextFace::Brush);
        EXPECT_EQ(log.errors.size(), 1u) << "library " << i;
        EXPECT_EQ(log.others.size(), 1u) << "library " << i;
    }
}

TEST(FontLibrary, GivenCollectionPathIsUsedWithItsFaces) {
    const std::string collection = FontLibrary().FaceFor(Language::Japanese).file;
    FontLibrary fonts(FontLibrary::Options{collection});
    EXPECT_EQ(fonts.FaceFor(Language::ChineseSimplified).file, collection);
    EXPECT_EQ(fonts.FaceFor(Language::ChineseSimplified).index, FontLibrary::kFaceSimplifiedChinese);
}

TEST(FontLibrary, MissingFontFallsBackWithOneErrorLine) {
    CapturedLog log;
    FontLibrary fonts(FontLibrary::Options{"/nonexistent/NotoSansCJK-Regular.ttc"});
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("/nonexistent/NotoSansCJK-Regular.ttc"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[0].find("instead"), std::string::npos) << log.errors[0];
    for (const auto& [language, name] : EnumNames<Language>::values) {
        EXPECT_TRUE(fonts.FaceFor(language).fallback) << name;
        EXPECT_NE(fonts.Font(language, 24), nullptr) << name;
    }
    const TextLayout layout = LayoutText(fonts, "The Tengu", TextStyle{Language::English, 24});
    EXPECT_FALSE(layout.missingGlyphs);
    EXPECT_GT(layout.width, 0);
}

TEST(FontLibrary, BrushLetteringHasAFaceOfItsOwnPerLanguageDrawingDifferently) {
    CapturedLog log;
    FontLibrary fonts;
    struct Case {
        Language language;
        const char* family;
        const char* sample;
    };
    for (const Case& c : {Case{Language::ChineseTraditional, "AR PL UKai TW", "寒山"},
                          Case{Language::ChineseSimplified, "AR PL UKai CN", "寒山"},
                          Case{Language::English, "Kaushan Script", "Cold Mountain"},
                          Case{Language::Japanese, "AoyagiKouzanFontT", "かんざん"}}) {
        const FontFace brush = fonts.FaceFor(c.language, TextFace::Brush);
        EXPECT_EQ(brush.family, c.family);
        EXPECT_NE(brush.file, fonts.FaceFor(c.language).file) << c.family;
        const TextLayout layout =
            LayoutText(fonts, c.sample, TextStyle{.language = c.language, .face = TextFace::Brush});
        EXPECT_FALSE(layout.missingGlyphs) << c.family << " draws " << c.sample;
        EXPECT_NE(Draw(fonts.Font(c.language, 64, TextFace::Brush), c.sample),
                  Draw(fonts.Font(c.language, 64), c.sample))
            << c.family;
    }
    EXPECT_TRUE(log.errors.empty());
    EXPECT_TRUE(log.others.empty()) << log.others.front();
}

TEST(FontLibrary, AMissingBrushFamilyFallsBackToThePlainFaceWithOneWarning) {
    CapturedLog log;
    FontLibrary::Options options;
    options.brushFamilies[static_cast<std::size_t>(Language::English)] = {"No Such Brush", "fonts-no-such"};
    FontLibrary fonts(options);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fonts.FaceFor(Language::English, TextFace::Brush), fonts.FaceFor(Language::English));
        EXPECT_EQ(fonts.Font(Language::English, 30, TextFace::Brush), fonts.Font(Language::English, 30));
    }
    ASSERT_EQ(log.others.size(), 1u) << "reported once";
    EXPECT_NE(log.others[0].find("No Such Brush"), std::string::npos) << log.others[0];
    EXPECT_NE(log.others[0].find("fonts-no-such"), std::string::npos) << log.others[0];
    EXPECT_NE(fonts.FaceFor(Language::Japanese, TextFace::Brush), fonts.FaceFor(Language::Japanese))
        << "the other languages keep their brush faces";
}

TEST(FontLibrary, NoFontAtAllLaysOutNothingAndGoesOn) {
    CapturedLog log;
    FontLibrary fonts(FontLibrary::Options{"/nonexistent/font.ttc", false});
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("will not show"), std::string::npos) << log.errors[0];
    EXPECT_FALSE(fonts.HasAnyFont());
    EXPECT_EQ(fonts.Font(Language::Japanese, 24), nullptr);
    const TextLayout layout = LayoutText(fonts, "天狗の骨", TextStyle{Language::Japanese, 24});
    EXPECT_TRUE(layout.lines.empty());
    EXPECT_TRUE(layout.missingGlyphs);
    EXPECT_EQ(layout.height, 0);
}

TEST(FontLibrary, AFileThatIsNoFontFallsBack) {
    CapturedLog log;
    FontLibrary fonts(FontLibrary::Options{__FILE__});
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(fonts.Font(Language::English, 24), nullptr);
}

}  // namespace
}  // namespace engine
