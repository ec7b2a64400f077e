/*
 * Checks how a font library picks, opens and shares a face for each language in plain and brush
 * lettering, and what it reports when one cannot be had. The first group works with a font
 * collection and the installed fonts, and skips most tests in a build without fontconfig; the
 * second works with the folder of subset fonts and its manifest. Most tests make a log capture
 * first, then a library, because a library reports its problems as early as its construction. They
 * then compare faces, font pointers, text layouts or drawn pixels. The last test reads the game's
 * own texts and looks up each character in the face that has to draw it.
 */
#include "engine/render/FontLibrary.h"

#include <gtest/gtest.h>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/TextLayout.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/support/TestFolder.h"

namespace engine {
namespace {

using render_testing::CapturedLog;

// A constant instead of an #if, so the code for both kinds of build is compiled in either.
constexpr bool kHasFontconfig = YAMAKAZE_HAS_FONTCONFIG;

// The coverage of each pixel of a drawn text, row by row.
std::vector<std::uint8_t> AlphaOf(SDL_Surface* surface) {
    // Rows are found through `pitch`, in bytes, because a surface may pad them beyond the width.
    // The shift keeps the top byte of a 32-bit ARGB pixel: 0x80FFFFFF gives 0x80, about half
    // covered.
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

// Draws in opaque white, so alpha alone carries the shape of the glyphs. A failed render gives an
// empty list, which the callers see as a different size or as no ink.
std::vector<std::uint8_t> Draw(TTF_Font* font, const char* text) {
    std::unique_ptr<SDL_Surface, FreeSurface> s(
        TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255}));
    return s ? AlphaOf(s.get()) : std::vector<std::uint8_t>{};
}

// First checks which face of the collection each language gets, then proves by pixels that the
// choice matters.
TEST(FontLibrary, FaceFollowsTheLanguage) {
    if (!kHasFontconfig)
        GTEST_SKIP() << "finds the installed fonts with fontconfig, which this build has not";
    CapturedLog log;
    FontLibrary fonts;
    ASSERT_TRUE(log.errors.empty()) << log.errors.front();
    const FontFace& tc = fonts.FaceFor(Language::ChineseTraditional);
    const FontFace& sc = fonts.FaceFor(Language::ChineseSimplified);
    const FontFace& jp = fonts.FaceFor(Language::Japanese);
    EXPECT_EQ(tc.index, FontLibrary::kFaceTraditionalChinese);
    EXPECT_EQ(sc.index, FontLibrary::kFaceSimplifiedChinese);
    EXPECT_EQ(jp.index, FontLibrary::kFaceJapanese);
    // The three share a file, so the index alone tells them apart.
    EXPECT_EQ(tc.file, jp.file);  // one collection
    EXPECT_FALSE(tc.fallback || sc.fallback || jp.fallback);
    EXPECT_FALSE(fonts.FaceFor(Language::English).file.empty());

    // 骨 is written differently in each region, 狗 the same everywhere.
    auto differingPixels = [&](Language a, Language b, const char* text) {
        const auto pa = Draw(fonts.Font(a, 64), text);
        const auto pb = Draw(fonts.Font(b, 64), text);
        EXPECT_EQ(pa.size(), pb.size()) << text;
        int count = 0;
        // The bytes are promoted to int before the subtraction, so 10 against 200 gives 190 and
        // not a wrapped value. Up to 64 of 255 passes as edge smoothing. The double bound keeps
        // the loop inside both lists when the size check above has failed.
        for (std::size_t i = 0; i < pa.size() && i < pb.size(); ++i) count += std::abs(pa[i] - pb[i]) > 64;
        return count;
    };
    EXPECT_GT(differingPixels(Language::ChineseTraditional, Language::Japanese, "骨"), 100);
    EXPECT_GT(differingPixels(Language::ChineseTraditional, Language::ChineseSimplified, "骨"), 100);
    // The control for the counts above: these are different faces too, so a difference there comes
    // from the shape of the character and not from the way it is drawn.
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
    // Japanese at 32 and at 40, and Traditional Chinese at 32. The repeated request added none.
    EXPECT_EQ(fonts.OpenFontCount(), 3u);
    // A size of 0 is raised to 1, so both calls ask for the same entry.
    EXPECT_EQ(fonts.Font(Language::Japanese, 0), fonts.Font(Language::Japanese, 1));  // clamped
}

// The open fonts belong to the process and the count and reports to each library; the inner scope
// ends one library while the other still uses the font.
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
    // Measures with the pointer obtained before the second library came and went. This would fail
    // or crash if that library had closed the shared font.
    int width = 0, height = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, "天狗", &width, &height), 0);
    EXPECT_GT(width, 0);
    // A missing font or brush family is told by every library that meets it, not only the first.
    FontLibrary::Options missing{"/nonexistent/NotoSansCJK-Regular.ttc"};
    // The list is indexed by the language's enum value. This entry names a family that is not
    // installed, together with a second string that the warning repeats.
    missing.brushFamilies[static_cast<std::size_t>(Language::English)] = {"No Such Brush", "fonts-no-such"};
    for (int i = 0; i < 2; ++i) {
        CapturedLog log;
        FontLibrary fonts(missing);
        fonts.FaceFor(Language::English, TextFace::Brush);
        // The one error is for the collection and the one other line for the brush family. A
        // shared cache that also remembered the reports would leave the second library silent.
        EXPECT_EQ(log.errors.size(), 1u) << "library " << i;
        EXPECT_EQ(log.others.size(), 1u) << "library " << i;
    }
}

TEST(FontLibrary, GivenCollectionPathIsUsedWithItsFaces) {
    if (!kHasFontconfig)
        GTEST_SKIP() << "finds the installed fonts with fontconfig, which this build has not";
    // Asks a temporary library where the collection is. The string is copied, since the library is
    // gone at the end of this statement.
    const std::string collection = FontLibrary().FaceFor(Language::Japanese).file;
    FontLibrary fonts(FontLibrary::Options{collection});
    EXPECT_EQ(fonts.FaceFor(Language::ChineseSimplified).file, collection);
    // A path given by hand still gets its face picked by language, not simply the first one in the
    // file.
    EXPECT_EQ(fonts.FaceFor(Language::ChineseSimplified).index, FontLibrary::kFaceSimplifiedChinese);
}

TEST(FontLibrary, MissingFontFallsBackWithOneErrorLine) {
    if (!kHasFontconfig)
        GTEST_SKIP() << "finds the installed fonts with fontconfig, which this build has not";
    CapturedLog log;
    FontLibrary fonts(FontLibrary::Options{"/nonexistent/NotoSansCJK-Regular.ttc"});
    // Already there after construction, before a face has been asked for.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("/nonexistent/NotoSansCJK-Regular.ttc"), std::string::npos) << log.errors[0];
    // The message names both the missing path and the font used in its place.
    EXPECT_NE(log.errors[0].find("instead"), std::string::npos) << log.errors[0];
    for (const auto& [language, name] : EnumNames<Language>::values) {
        EXPECT_TRUE(fonts.FaceFor(language).fallback) << name;
        EXPECT_NE(fonts.Font(language, 24), nullptr) << name;
    }
    const TextLayout layout = LayoutText(fonts, "The Tengu", TextStyle{Language::English, 24});
    // Latin text, which the replacement can draw. Nothing is claimed here about its Chinese or
    // Japanese characters.
    EXPECT_FALSE(layout.missingGlyphs);
    EXPECT_GT(layout.width, 0);
}

// Each language names its own brush family, and the sample is written in characters that the face
// is expected to hold.
TEST(FontLibrary, BrushLetteringHasAFaceOfItsOwnPerLanguageDrawingDifferently) {
    if (!kHasFontconfig)
        GTEST_SKIP() << "finds the installed fonts with fontconfig, which this build has not";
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
        // A file of its own shows that the brush face was really found; the fallback would have
        // given the plain face's file.
        EXPECT_NE(brush.file, fonts.FaceFor(c.language).file) << c.family;
        const TextLayout layout =
            LayoutText(fonts, c.sample, TextStyle{.language = c.language, .face = TextFace::Brush});
        EXPECT_FALSE(layout.missingGlyphs) << c.family << " draws " << c.sample;
        // The lists differ as soon as the size or one pixel's coverage does, so this holds even
        // where both faces set the text equally wide.
        EXPECT_NE(Draw(fonts.Font(c.language, 64, TextFace::Brush), c.sample),
                  Draw(fonts.Font(c.language, 64), c.sample))
            << c.family;
    }
    EXPECT_TRUE(log.errors.empty());
    EXPECT_TRUE(log.others.empty()) << log.others.front();
}

TEST(FontLibrary, AMissingBrushFamilyFallsBackToThePlainFaceWithOneWarning) {
    if (!kHasFontconfig)
        GTEST_SKIP() << "finds the installed fonts with fontconfig, which this build has not";
    CapturedLog log;
    FontLibrary::Options options;
    // Replaces the entry for English alone and keeps the defaults for the other languages.
    options.brushFamilies[static_cast<std::size_t>(Language::English)] = {"No Such Brush", "fonts-no-such"};
    FontLibrary fonts(options);
    // Six brush requests in all, face and font by turns, and the log may still hold a single line
    // at the end.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fonts.FaceFor(Language::English, TextFace::Brush), fonts.FaceFor(Language::English));
        // The same pointer, so falling back opens no second copy of the plain font.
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
    // The false turns off the search for an installed replacement, so the missing collection
    // leaves the library without a font. That is why this test needs no fontconfig.
    FontLibrary fonts(FontLibrary::Options{"/nonexistent/font.ttc", false});
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("will not show"), std::string::npos) << log.errors[0];
    EXPECT_FALSE(fonts.HasAnyFont());
    // Callers have to expect a null font. LayoutText does: it gives no lines and no height, and
    // marks the glyphs as missing.
    EXPECT_EQ(fonts.Font(Language::Japanese, 24), nullptr);
    const TextLayout layout = LayoutText(fonts, "天狗の骨", TextStyle{Language::Japanese, 24});
    EXPECT_TRUE(layout.lines.empty());
    EXPECT_TRUE(layout.missingGlyphs);
    EXPECT_EQ(layout.height, 0);
}

TEST(FontLibrary, AFileThatIsNoFontFallsBack) {
    if (!kHasFontconfig)
        GTEST_SKIP() << "finds the installed fonts with fontconfig, which this build has not";
    CapturedLog log;
    // This source file stands in for a font path whose content is not a font. The outcome is the
    // same as for a missing path: one error and a replacement.
    FontLibrary fonts(FontLibrary::Options{__FILE__});
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(fonts.Font(Language::English, 24), nullptr);
}

// The shipped faces: the subsets the build writes (target yamakaze_fonts) with their manifest.

namespace fs = std::filesystem;

// The folder comes from the build as a macro. Tests that need a changed manifest work on a copy
// and leave this one as it is.
const fs::path kShipped = YAMAKAZE_FONTS_DIR;

// The system fallback is off unless asked for, so that a face missing from the folder shows as an
// error instead of being covered by an installed font.
FontLibrary::Options ShippedOptions(const fs::path& dir, bool systemFallback = false) {
    FontLibrary::Options options;
    options.shippedFonts = dir.string();
    options.systemFallback = systemFallback;
    return options;
}

// Compares the direct parent as written, without resolving links or "..". The empty name of a face
// that was not found is ruled out first.
bool IsIn(const fs::path& dir, const std::string& file) {
    return !file.empty() && fs::path(file).parent_path() == dir;
}

// A copy of the build's folder whose manifest is replaced by `manifest` (nothing: no manifest).
fs::path ShippedCopy(const char* what, const std::optional<std::string>& manifest) {
    // `what` names the copy's folder, so each caller passes a name of its own to keep the copies
    // apart.
    const fs::path dir = testing_support::FreshTestFolder(what);
    for (const auto& entry : fs::directory_iterator(kShipped))
        if (entry.path().filename() != FontLibrary::kShippedManifest)
            fs::copy(entry.path(), dir / entry.path().filename());
    // An absent value and an empty string differ here: the first leaves the file out, the second
    // would write an empty one.
    if (manifest) std::ofstream(dir / FontLibrary::kShippedManifest) << *manifest;
    return dir;
}

std::string ManifestText() {
    std::ifstream in(kShipped / FontLibrary::kShippedManifest);
    // The second iterator is the end of the stream. If the file cannot be opened the text is
    // empty, and the searches in the callers then stop their tests.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ShippedFonts, EveryFaceComesFromTheManifestsFolder) {
    CapturedLog log;
    FontLibrary fonts(ShippedOptions(kShipped));
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    // Collects the distinct plain files. English shares the Japanese one, which is why the size is
    // 3 below.
    std::set<std::string> plain;
    for (const auto& [language, name] : EnumNames<Language>::values) {
        const FontFace face = fonts.FaceFor(language);
        EXPECT_TRUE(IsIn(kShipped, face.file)) << name << ": " << face.file;
        // Each subset is a font file of its own and not a collection, so the face in it is the
        // first.
        EXPECT_EQ(face.index, 0) << name;
        EXPECT_FALSE(face.fallback) << name;
        const FontFace brush = fonts.FaceFor(language, TextFace::Brush);
        EXPECT_TRUE(IsIn(kShipped, brush.file)) << name << ": " << brush.file;
        EXPECT_NE(brush.file, face.file) << name;
        plain.insert(face.file);
    }
    EXPECT_EQ(fonts.FaceFor(Language::English), fonts.FaceFor(Language::Japanese));
    EXPECT_EQ(plain.size(), 3u) << "a face of its own for each of Japanese and the two Chineses";
    EXPECT_EQ(fonts.FaceFor(Language::Japanese).family, "Noto Sans CJK JP");
    EXPECT_EQ(fonts.FaceFor(Language::ChineseTraditional, TextFace::Brush).family, "AR PL UKai TW");
    EXPECT_TRUE(log.others.empty()) << log.others.front();
}

TEST(ShippedFonts, ABuildWithoutFontconfigDrawsWithTheBuildsSubsetsAndFallsBackOnNothing) {
    // The two kinds of build have different defaults. With fontconfig there is just the empty
    // default folder to check; the rest applies to builds without it.
    if (kHasFontconfig) {
        EXPECT_EQ(FontLibrary::DefaultShippedFonts(), "") << "fontconfig finds the fonts by default";
        return;
    }
    {
        CapturedLog log;
        FontLibrary fonts;
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        for (const auto& [language, name] : EnumNames<Language>::values) {
            EXPECT_TRUE(IsIn(kShipped, fonts.FaceFor(language).file)) << name;
            EXPECT_TRUE(IsIn(kShipped, fonts.FaceFor(language, TextFace::Brush).file)) << name;
        }
    }
    // Given no folder, or a collection that is not there, there is nothing to fall back on.
    FontLibrary::Options none;
    // An empty folder name means that no shipped fonts are used at all.
    none.shippedFonts.clear();
    FontLibrary::Options missing;
    // A collection named outright is not replaced by the default folder when it is missing: the
    // library ends up without a font.
    missing.collection = "/nonexistent/NotoSansCJK-Regular.ttc";
    for (const FontLibrary::Options& options : {none, missing}) {
        CapturedLog log;
        FontLibrary fonts(options);
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("will not show"), std::string::npos) << log.errors[0];
        EXPECT_FALSE(fonts.HasAnyFont());
        // With no plain face to lean on, the brush request gives an empty face rather than
        // failing.
        EXPECT_EQ(fonts.FaceFor(Language::English, TextFace::Brush).file, "");
    }
}

// Damages the manifest in two ways: as a whole, which leaves no fonts, and in a single entry,
// which costs one language its face and leaves the others working.
TEST(ShippedFonts, AManifestThatCannotBeUsedIsOneErrorNamingItsFile) {
    struct Case {
        const char* what;
        std::optional<std::string> manifest;
        const char* told;    // in the error besides the manifest's path
        bool someLanguages;  // the languages the manifest gives properly keep their faces
    };
    // The Simplified Chinese plain face, as the languages name it.
    const std::string plain = "\"plain\": \"NotoSansCJK-SC.otf\"";
    std::string oneMissing = ManifestText();
    const auto at = oneMissing.find(plain);
    ASSERT_NE(at, std::string::npos);
    // Copied before the first replacement, so `at` points to the same entry in both texts.
    std::string escaping = oneMissing;
    oneMissing.replace(at, plain.size(), "\"plain\": \"NoSuchFace.otf\"");
    // The path leads out of the manifest's folder and must be refused as an entry, even though the
    // name at its end is that of a real face.
    escaping.replace(at, plain.size(), "\"plain\": \"../fonts/NotoSansCJK-SC.otf\"");
    const Case cases[] = {
        {"no-manifest", std::nullopt, "cannot open", false},
        {"not-json", "{\"format\": 1, \"faces\": {", "not valid JSON", false},
        {"wrong-format", "{\"format\": 2, \"faces\": {}, \"languages\": {}}", "format 1", false},
        {"no-languages", "{\"format\": 1, \"faces\": {}}", "\"languages\"", false},
        {"wrong-types", "{\"format\": 1, \"faces\": [], \"languages\": 7}", "\"languages\"", false},
        {"missing-face", oneMissing, "/languages/ChineseSimplified/plain", true},
        {"escaping-face", escaping, "/languages/ChineseSimplified/plain", true},
    };
    for (const Case& c : cases) {
        const fs::path dir = ShippedCopy(c.what, c.manifest);
        const std::string manifest = (dir / FontLibrary::kShippedManifest).string();
        CapturedLog log;
        FontLibrary fonts(ShippedOptions(dir));
        // One error however much is wrong: a manifest without languages costs every language its
        // face and is still a single line.
        ASSERT_EQ(log.errors.size(), 1u) << c.what;
        EXPECT_NE(log.errors[0].find(manifest), std::string::npos) << c.what << ": " << log.errors[0];
        // For a damaged entry this is its place inside the JSON, so the message leads to the line
        // to correct.
        EXPECT_NE(log.errors[0].find(c.told), std::string::npos) << c.what << ": " << log.errors[0];
        EXPECT_NE(log.errors[0].find("will not show"), std::string::npos) << c.what << ": " << log.errors[0];
        // Simplified Chinese is without a font in every case, since it is also the language whose
        // entry the last two damage.
        EXPECT_EQ(fonts.Font(Language::ChineseSimplified, 24), nullptr) << c.what;
        EXPECT_EQ(fonts.HasAnyFont(), c.someLanguages) << c.what;
        if (c.someLanguages) {
            EXPECT_TRUE(IsIn(dir, fonts.FaceFor(Language::Japanese).file)) << c.what;
            EXPECT_NE(log.errors[0].find("ChineseSimplified"), std::string::npos) << log.errors[0];
        }
        // Nothing to draw with is no crash: the texts lay out as nothing.
        const TextLayout layout = LayoutText(fonts, "第二章", TextStyle{Language::ChineseSimplified, 24});
        EXPECT_TRUE(layout.lines.empty()) << c.what;
        fs::remove_all(dir);
    }
    // A folder that is not there is named as the folder.
    CapturedLog log;
    FontLibrary fonts(ShippedOptions("/nonexistent/fonts"));
    ASSERT_EQ(log.errors.size(), 1u);
    // The quotes are part of the search, so the path of a manifest inside that folder would not
    // match.
    EXPECT_NE(log.errors[0].find("\"/nonexistent/fonts\""), std::string::npos) << log.errors[0];
    EXPECT_FALSE(fonts.HasAnyFont());
}

TEST(ShippedFonts, AManifestWithoutABrushFaceGivesItsTitlesThePlainFace) {
    std::string manifest = ManifestText();
    // Matches the manifest's exact layout, from the comma and line break to the six spaces. The
    // comma goes too, as the JSON would be invalid with it left before a closing brace.
    const auto at = manifest.find(",\n      \"brush\": \"KaushanScript.otf\"");
    // Stops the test if the manifest is laid out differently, before erase is called with a
    // position that does not exist.
    ASSERT_NE(at, std::string::npos);
    manifest.erase(at, std::string(",\n      \"brush\": \"KaushanScript.otf\"").size());
    const fs::path dir = ShippedCopy("no-brush", manifest);
    CapturedLog log;
    FontLibrary fonts(ShippedOptions(dir));
    EXPECT_EQ(fonts.FaceFor(Language::English, TextFace::Brush), fonts.FaceFor(Language::English));
    EXPECT_NE(fonts.FaceFor(Language::Japanese, TextFace::Brush), fonts.FaceFor(Language::Japanese));
    // A brush face left out is allowed, so it is told as a warning and not as an error.
    EXPECT_TRUE(log.errors.empty());
    ASSERT_EQ(log.others.size(), 1u);
    EXPECT_NE(log.others[0].find("English"), std::string::npos) << log.others[0];
    EXPECT_NE(log.others[0].find((dir / FontLibrary::kShippedManifest).string()), std::string::npos)
        << log.others[0];
}

TEST(ShippedFonts, DrawALineOfEachLanguageInBothLetterings) {
    CapturedLog log;
    FontLibrary fonts(ShippedOptions(kShipped));
    struct Case {
        Language language;
        const char* line;
    };
    for (const Case& c : {Case{Language::ChineseTraditional, "天狗抱緊膝蓋，變成一顆圓圓的球。"},
                          Case{Language::ChineseSimplified, "天狗抱紧膝盖，变成一颗圆圆的球。"},
                          Case{Language::English, "The Tengu hugged his knees, 12 / 60."},
                          Case{Language::Japanese, "天狗は膝を抱えて、まるい球になった。"}}) {
        // Both letterings have to lay out and draw the line; whether glyphs may be missing differs
        // between them.
        for (const TextFace lettering : {TextFace::Plain, TextFace::Brush}) {
            const char* name = lettering == TextFace::Plain ? "plain" : "brush";
            const TextLayout layout = LayoutText(
                fonts, c.line, TextStyle{.language = c.language, .pixelSize = 32, .face = lettering});
            ASSERT_EQ(layout.lines.size(), 1u) << c.line << " " << name;
            EXPECT_GT(layout.width, 100) << c.line << " " << name;
            const auto pixels = Draw(fonts.Font(c.language, 32, lettering), c.line);
            // Counts the pixels that are more than half covered. A blank drawing would give 0,
            // while a line of text at 32 pixels gives well over 200.
            const auto inked =
                std::count_if(pixels.begin(), pixels.end(), [](std::uint8_t a) { return a > 128; });
            EXPECT_GT(inked, 200) << c.line << " " << name;
            // The brush faces are titles' faces: the Latin one has no CJK punctuation, and no
            // character of the line is missing from the plain ones.
            if (lettering == TextFace::Plain) {
                EXPECT_FALSE(layout.missingGlyphs) << c.line;
            }
        }
    }
    // Each region's form of a character survives the cut: 骨 is written differently in each.
    const auto jp = Draw(fonts.Font(Language::Japanese, 64), "骨");
    for (const Language chinese : {Language::ChineseTraditional, Language::ChineseSimplified}) {
        const auto zh = Draw(fonts.Font(chinese, 64), "骨");
        // The loop below is bounded by `jp` alone, so the sizes must agree before it runs.
        ASSERT_EQ(jp.size(), zh.size());
        int differing = 0;
        for (std::size_t i = 0; i < jp.size(); ++i) differing += std::abs(jp[i] - zh[i]) > 64;
        EXPECT_GT(differing, 100) << LanguageName(chinese);
    }
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

// Looks for both signs of a missing character: the layout reports it, and yet something visible
// takes up room in its place.
TEST(ShippedFonts, ACharacterOutsideTheSubsetDrawsTheBox) {
    FontLibrary fonts(ShippedOptions(kShipped));
    // The list of characters lies in the same folder as the fonts. Searching its bytes is enough,
    // because in UTF-8 one character's bytes do not appear inside another's.
    std::ifstream in(kShipped / "characters.txt");
    const std::string characters(std::istreambuf_iterator<char>(in), {});
    for (const char* outside : {"鬱", "Ж"}) {
        // If one of these characters joined the subset the checks below would fail for the wrong
        // reason, so the test stops here and says why.
        ASSERT_EQ(characters.find(outside), std::string::npos)
            << outside << " is in the subset now: pick another";
        for (const auto& [language, name] : EnumNames<Language>::values) {
            for (const TextFace lettering : {TextFace::Plain, TextFace::Brush}) {
                TTF_Font* font = fonts.Font(language, 48, lettering);
                ASSERT_NE(font, nullptr) << name;
                const TextLayout layout = LayoutText(
                    fonts, outside, TextStyle{.language = language, .pixelSize = 48, .face = lettering});
                // Missing, but not left out: the line still exists and has a width.
                EXPECT_TRUE(layout.missingGlyphs) << name << " " << outside;
                ASSERT_EQ(layout.lines.size(), 1u) << name;
                EXPECT_GT(layout.width, 0) << name << " " << outside;
                const auto box = Draw(font, outside);
                // More than 20 well-covered pixels is enough for the outline of a box and too much
                // for a blank glyph.
                EXPECT_GT(std::count_if(box.begin(), box.end(), [](std::uint8_t a) { return a > 128; }), 20)
                    << name << " draws " << outside << " as a box, not as nothing";
            }
        }
    }
}

// Every character the texts of `doc` need a glyph for, with where it is.
void CollectCharacters(const Json& doc, std::map<char32_t, std::string>& into, const std::string& where) {
    // Walks the document to any depth. Strings are read, arrays and objects are entered, and
    // numbers, booleans and nulls end the walk. Only values count, so names of fields add no
    // characters.
    if (doc.is_string()) {
        const std::string& s = doc.get_ref<const std::string&>();
        const auto n = static_cast<int32_t>(s.size());
        // No step in the loop head, because U8_NEXT moves `i` past the whole sequence: 天 takes
        // three bytes, so `i` goes from 0 to 3.
        for (int32_t i = 0; i < n;) {
            UChar32 c = 0;
            U8_NEXT(s.data(), i, n, c);
            // A negative value marks malformed UTF-8. Controls, spaces and default-ignorable
            // characters such as joiners need no visible glyph, so a face may lack them.
            if (c < 0 || u_iscntrl(c) || u_isspace(c) ||
                u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
                continue;
            // emplace keeps an entry that is already there, so a character used in many places is
            // reported with the first one.
            into.emplace(static_cast<char32_t>(c), where);
        }
    } else if (doc.is_structured()) {
        for (const auto& item : doc.items()) CollectCharacters(item.value(), into, where);
    }
}

std::string Utf8(char32_t c) {
    // Room for the longest UTF-8 sequence. The macro checks neither the buffer nor the value, so
    // `c` has to be a valid code point, as those from CollectCharacters are.
    char bytes[U8_MAX_LENGTH];
    int32_t n = 0;
    U8_APPEND_UNSAFE(bytes, n, static_cast<UChar32>(c));
    return std::string(bytes, static_cast<std::size_t>(n));
}

// Works in two passes: first the text files, each in the face of its own language, then the texts
// written directly into scenes, stages and prefabs.
TEST(ShippedFonts, HoldEveryCharacterOfTheGamesTexts) {
    FontLibrary fonts(ShippedOptions(kShipped));
    const fs::path texts = fs::path(YAMAKAZE_ASSETS_DIR) / "text";
    std::set<Language> seen;
    for (const auto& entry : fs::recursive_directory_iterator(texts)) {
        if (entry.path().extension() != ".json") continue;
        const Json doc = ReadJsonFile(entry.path());
        // The document's own "language" field comes first, and the file name without its extension
        // is the default, so Japanese.json without the field counts as Japanese.
        const auto language = LanguageFromName(doc.value("language", entry.path().stem().string()));
        ASSERT_TRUE(language) << entry.path() << " names no language";
        seen.insert(*language);
        TTF_Font* font = fonts.Font(*language, 32);
        ASSERT_NE(font, nullptr) << entry.path();
        std::map<char32_t, std::string> characters;
        CollectCharacters(doc, characters, entry.path().string());
        // Guards against passing on nothing: a file read wrongly would have no characters and so
        // none missing.
        EXPECT_GT(characters.size(), 20u) << entry.path();
        std::string missing;
        for (const auto& [c, where] : characters) {
            // Gathered into one string, so a failure lists all the characters of the file at once.
            if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(c))) missing += Utf8(c);
        }
        EXPECT_TRUE(missing.empty()) << entry.path()
                                     << " has characters its language's face lacks: " << missing;
    }
    EXPECT_EQ(seen.size(), EnumNames<Language>::values.size()) << "texts in every language under " << texts;

    // The texts scenes, stages and prefabs draw: "text_<Language>" fields (and a stage's overrides
    // of them) in that language's face; "text" fields in whichever language is shown, so in each.
    std::map<Language, std::map<char32_t, std::string>> drawn;
    // A std::function that captures itself by reference, since a lambda held in `auto` could not
    // call itself by name.
    const std::function<void(const Json&, const std::string&)> walk = [&](const Json& j,
                                                                          const std::string& where) {
        if (!j.is_structured()) return;
        for (const auto& item : j.items()) {
            const std::string& key = item.key();
            // Keeps what follows the last dot: "title.text_Japanese" gives "text_Japanese", and a
            // key without a dot stays whole.
            const std::string field =
                key.substr(key.rfind('.') == std::string::npos ? 0 : key.rfind('.') + 1);
            if (item.value().is_string() && field == "text") {
                for (const auto& [language, name] : EnumNames<Language>::values)
                    CollectCharacters(item.value(), drawn[language], where);
            } else if (item.value().is_string() && field.starts_with("text_")) {
                // Drops the five characters of "text_". If the rest names no language, the field
                // is passed over.
                if (const auto language = LanguageFromName(field.substr(5)))
                    CollectCharacters(item.value(), drawn[*language], where);
            }
            // Every value is walked, and a string returns at once. Array items have their index as
            // key, so they match neither form of text field but are still entered.
            walk(item.value(), where);
        }
    };
    for (const char* folder : {"scenes", "stages", "prefabs"}) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(YAMAKAZE_ASSETS_DIR) / folder)) {
            if (entry.path().extension() == ".json") walk(ReadJsonFile(entry.path()), entry.path().string());
        }
    }
    // A language gets an entry when the first text for it is found, so a full count shows that the
    // walk did find texts for each.
    ASSERT_EQ(drawn.size(), EnumNames<Language>::values.size());
    for (const auto& [language, characters] : drawn) {
        TTF_Font* font = fonts.Font(language, 32);
        ASSERT_NE(font, nullptr);
        for (const auto& [c, where] : characters) {
            // EXPECT rather than ASSERT, so one run names every lacking character with the file it
            // was first seen in.
            EXPECT_TRUE(TTF_GlyphIsProvided32(font, static_cast<Uint32>(c)))
                << where << " has " << Utf8(c) << ", which the " << LanguageName(language) << " face lacks";
        }
    }
}

}  // namespace
}  // namespace engine
