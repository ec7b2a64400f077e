#pragma once
// The fonts texts are drawn with. Noto Sans CJK is one collection file whose faces draw the same
// code point the way each region writes it (骨, 次, 直 differ), so the face follows the language:
// Traditional Chinese takes the TC face, Simplified Chinese the SC face, Japanese the JP face and
// English any of them (JP). The faces come from one of three places, the first given:
//   - a collection file (Options::collection), its faces by language;
//   - a folder of shipped faces (Options::shippedFonts): the subsets tools/fonts/subset writes at
//     build time (target yamakaze_fonts), one file per face, with a manifest fonts.json naming the
//     plain and the brush file of each language. fontconfig is not asked. A build without
//     fontconfig (YAMAKAZE_HAS_FONTCONFIG 0: the web build) uses the build's folder by default;
//   - fontconfig, which finds the installed collection (builds with fontconfig only).
//
// A missing collection or a missing or broken manifest is reported in one error line naming the
// file, and texts fall back to another font fontconfig finds (some characters may then show as
// boxes); with no font at all (no fontconfig to fall back on, or nothing found), texts draw as
// nothing and the game goes on. A character a face lacks draws as its .notdef box. Opening a face
// is slow (0.5-2.6 ms), so each face stays open per pixel size, shared by every library of the
// process, until the process ends; fontconfig's configuration is loaded, and each family looked
// up, once per process too.
//
// Titles and headings may ask for the brush face (TextFace::Brush): a brush-written family per
// language (AR PL UKai for Chinese, a brush kana face for Japanese, a brush script for English),
// from the manifest in the shipped mode, else found with fontconfig on first use. A language
// without its brush face uses its plain face, with one warning line naming the family and its
// package (or the manifest).
#include <SDL_ttf.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/TextLanguage.h"
#include "engine/render/TextStyle.h"

namespace engine {

/// A face of a font file.
struct FontFace {
    std::string file;       ///< empty when no font could be found at all
    long index = 0;         ///< face inside a collection (.ttc); 0 for a single font
    std::string family;     ///< as fontconfig names it, for messages
    bool fallback = false;  ///< not the face the language asks for
    bool operator==(const FontFace& o) const { return file == o.file && index == o.index; }
};

class FontLibrary {
public:
    /// Faces of the Noto Sans CJK collection.
    static constexpr long kFaceJapanese = 0;
    static constexpr long kFaceKorean = 1;
    static constexpr long kFaceSimplifiedChinese = 2;
    static constexpr long kFaceTraditionalChinese = 3;
    static constexpr long kFaceHongKong = 4;
    /// Pixel sizes are clamped to 1..kMaxPixelSize.
    static constexpr int kMaxPixelSize = 1024;

    struct Options {
        /// A Noto Sans CJK collection (.ttc) to use; empty: the shipped faces, else fontconfig.
        std::string collection;
        /// When the collection or the shipped faces are missing, ask fontconfig for another font
        /// (false, or a build without fontconfig: draw nothing).
        bool systemFallback = true;
        /// The fontconfig family of the brush face per language (indexed by Language) and the
        /// Debian package that installs it, for the message when it is missing.
        std::array<std::pair<std::string, std::string>, 4> brushFamilies = DefaultBrushFamilies();
        /// A folder of shipped faces with its manifest (kShippedManifest), used when no collection
        /// is given; empty: ask fontconfig. Default: DefaultShippedFonts().
        std::string shippedFonts = DefaultShippedFonts();
    };
    static std::array<std::pair<std::string, std::string>, 4> DefaultBrushFamilies();
    /// The shipped faces a library uses unless told otherwise: none (fontconfig finds the fonts)
    /// in a build with fontconfig, the folder the build writes them to (YAMAKAZE_FONTS_DIR) in one
    /// without.
    static std::string DefaultShippedFonts();
    /// The manifest of a shipped fonts folder.
    static constexpr const char* kShippedManifest = "fonts.json";
    /// The version of the manifest's layout this build reads.
    static constexpr int kShippedFormat = 1;

    /// With the default options: finds Noto Sans CJK with fontconfig, or in a build without it
    /// takes the build's shipped faces.
    FontLibrary();
    explicit FontLibrary(Options options);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The face texts in `language` are drawn with (file empty when there is no font at all).
    /// (A copy: the library's list of faces grows when a brush face is first looked up.)
    FontFace FaceFor(Language language) const { return faces_[faceOf_[Index(language)]]; }
    /// The face of `language` in the lettering `face`: the brush face is looked up on first use and
    /// is the plain face when its family is not installed (reported once per language).
    FontFace FaceFor(Language language, TextFace face);
    /// True when at least one language has a font to draw with.
    bool HasAnyFont() const;
    /// The open font for `language` at `pixelSize` pixels per em (clamped to 1..kMaxPixelSize),
    /// opened on first use and kept; nullptr when there is no font. Owned by the process: it stays
    /// valid after the library is gone.
    TTF_Font* Font(Language language, int pixelSize, TextFace face = TextFace::Plain);
    /// How many (face, size) fonts this library has asked for (failures included).
    std::size_t OpenFontCount() const { return fonts_.size(); }

private:
    static std::size_t Index(Language language) { return static_cast<std::size_t>(language); }
    void ResolveCollection(const std::string& file, std::vector<std::string>& problems);
    void ResolveShipped(const std::string& dir, std::vector<std::string>& problems);
    void ResolveWithFontconfig(std::vector<std::string>& problems);
    void ResolveFallbacks(bool systemFallback, const std::vector<std::string>& problems);
    std::size_t AddFace(FontFace face);
    std::size_t BrushFace(Language language);

    bool ttfStarted_ = false;
    std::vector<FontFace> faces_;  // faces_[0] is the empty face
    std::array<std::size_t, 4> faceOf_{};
    std::array<std::pair<std::string, std::string>, 4> brushFamilies_;
    std::array<std::size_t, 4> brushOf_{};  // face index; 0 = not looked up yet
    std::array<bool, 4> brushResolved_{};
    bool shipped_ = false;                  // faces come from a manifest, not fontconfig
    std::array<FontFace, 4> shippedBrush_;  // the manifest's brush face per language (file empty: none)
    std::array<std::string, 4> shippedBrushProblem_;          // why a language has none
    std::map<std::pair<std::size_t, int>, TTF_Font*> fonts_;  // (face, pixel size); nullptr: failed
};

}  // namespace engine
