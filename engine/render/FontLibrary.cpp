/*
 * Finds a font face for each language and opens it at the pixel sizes that texts ask for. The
 * constructor fills faceOf_, which holds an index into faces_ per language, from one source: a
 * collection file, a shipped folder or fontconfig; if that reports problems, ResolveFallbacks
 * looks for substitutes and logs the outcome. Brush faces wait until a language first asks for
 * one. Font goes through two caches: the library's own, which also remembers failures, and the
 * process-wide OpenFonts, which owns the open fonts. Index 0 means that a language has no face.
 */
#include "engine/render/FontLibrary.h"

#if YAMAKAZE_HAS_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <tuple>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Gives a language's face in two ways: family for a search through fontconfig, collectionFace for
// a collection file opened directly. Languages may share a face, as the last two rows of the table
// do; AddFace then stores it once.
struct LanguageFont {
    const char* family;  // Noto Sans CJK face family
    long collectionFace;
    const char* fcLang;  // fontconfig language tag, for fallbacks
};

// Indexed by Language.
constexpr std::array<LanguageFont, 4> kLanguageFonts{{
    {"Noto Sans CJK TC", FontLibrary::kFaceTraditionalChinese, "zh-tw"},
    {"Noto Sans CJK SC", FontLibrary::kFaceSimplifiedChinese, "zh-cn"},
    {"Noto Sans CJK JP", FontLibrary::kFaceJapanese, "en"},
    {"Noto Sans CJK JP", FontLibrary::kFaceJapanese, "ja"},
}};

#if YAMAKAZE_HAS_FONTCONFIG
// Returns a copy, because the value belongs to the pattern and goes when the pattern or its font
// set is destroyed. The result is empty when the pattern has no such string.
std::string PatternString(FcPattern* p, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

int PatternInt(FcPattern* p, const char* object, int otherwise) {
    int value = 0;
    return FcPatternGetInteger(p, object, 0, &value) == FcResultMatch ? value : otherwise;
}

// A font config of our own, so nothing depends on whether someone else called FcInit. Loading it
// reads fontconfig's configuration and caches (several ms), and the fonts installed do not change
// while the game runs: one config serves the whole process, and each lookup is made once.
class Fontconfig {
public:
    // Every Fontconfig object borrows the same config, so making one for a single lookup costs
    // next to nothing and it has nothing to release.
    Fontconfig() {
        // Destroyed when the process ends, as fontconfig asks (its caches are not plain pointers
        // a leak checker can follow).
        struct Shared {
            // A load that fails leaves null here for the rest of the process, with no second try.
            // Users of the class therefore test operator bool before they look anything up.
            FcConfig* config = FcInitLoadConfigAndFonts();
            ~Shared() {
                if (config) FcConfigDestroy(config);
            }
        };
        static const Shared shared;
        config_ = shared.config;
    }
    explicit operator bool() const { return config_ != nullptr; }

    // The regular face of exactly this family, or an empty face.
    FontFace FindFamily(const char* family) const {
        return Remembered(std::string("family:") + family, [&] { return LookUpFamily(family); });
    }

    // The best scalable font SDL_ttf can open for a language, whatever its family.
    FontFace FindForLanguage(const char* lang) const {
        return Remembered(std::string("lang:") + lang, [&] { return LookUpLanguage(lang); });
    }

private:
    // The lookup runs outside the lock, so two threads may both search for the same key; emplace
    // keeps the first result and both return that one. An empty face is remembered too, so a
    // family that is not installed is searched for only once. As this is a template, each kind of
    // lookUp has a mutex and map of its own.
    template <class F>
    static FontFace Remembered(const std::string& key, F&& lookUp) {
        static std::mutex mutex;
        static std::map<std::string, FontFace> found;
        {
            const std::lock_guard lock(mutex);
            if (auto it = found.find(key); it != found.end()) return it->second;
        }
        FontFace face = lookUp();
        const std::lock_guard lock(mutex);
        return found.emplace(key, std::move(face)).first->second;
    }

    FontFace LookUpFamily(const char* family) const {
        FontFace best;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        // The listed fonts carry just the properties named here. Without FC_WEIGHT in the set,
        // PatternInt would return its default for each font and all of them would look regular.
        FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_WEIGHT, nullptr);
        FcFontSet* set = FcFontList(config_, pattern, objects);
        int bestDistance = 0;
        for (int i = 0; set && i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            const std::string file = PatternString(font, FC_FILE);
            if (file.empty()) continue;
            // On fontconfig's scale regular is 80, medium 100 and bold 200, so the distances are
            // 0, 20 and 120, and medium wins over bold when there is no regular. A font that gives
            // no weight counts as regular.
            const int distance = std::abs(PatternInt(font, FC_WEIGHT, FC_WEIGHT_REGULAR) - FC_WEIGHT_REGULAR);
            // Closest to regular weight; the file name breaks ties so the choice is repeatable.
            if (best.file.empty() || distance < bestDistance ||
                (distance == bestDistance && file < best.file)) {
                best.file = file;
                best.index = PatternInt(font, FC_INDEX, 0);
                best.family = family;
                bestDistance = distance;
            }
        }
        if (set) FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);
        return best;
    }

    FontFace LookUpLanguage(const char* lang) const {
        FontFace found;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
        // FcFontSort expects a pattern that has been through both substitutions, first the
        // configuration's rules and then the defaults for what is still unset.
        FcConfigSubstitute(config_, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // The set comes back with the closest match first, so the loop can stop at the first font
        // that passes its checks. FcTrue trims fonts that add no characters to those before them.
        FcFontSet* set = FcFontSort(config_, pattern, FcTrue, nullptr, &result);
        for (int i = 0; set && i < set->nfont && found.file.empty(); ++i) {
            FcPattern* font = set->fonts[i];
            FcBool scalable = FcFalse;
            if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable) continue;
            const std::string format = PatternString(font, FC_FONTFORMAT);
            if (format != "TrueType" && format != "CFF") continue;
            const std::string file = PatternString(font, FC_FILE);
            std::error_code ec;
            // With an error_code the check does not throw; a path that cannot be examined is
            // passed over like one that is not there.
            if (file.empty() || !std::filesystem::is_regular_file(file, ec)) continue;
            found.file = file;
            found.index = PatternInt(font, FC_INDEX, 0);
            found.family = PatternString(font, FC_FAMILY);
            found.fallback = true;
        }
        if (set) FcFontSetDestroy(set);
        FcPatternDestroy(pattern);
        return found;
    }

    FcConfig* config_ = nullptr;
};
#endif  // YAMAKAZE_HAS_FONTCONFIG

// Open fonts by (file, face, pixel size), shared by every library of the process: opening a face
// costs 0.5-2.6 ms, and an open font is only read from (nothing sets a style or an outline on it).
// They stay open, with SDL_ttf started, until the process ends.
class OpenFonts {
public:
    static OpenFonts& Instance() {
        static OpenFonts fonts;
        return fonts;
    }
    ~OpenFonts() {
        // The fonts are closed before TTF_Quit, since closing one needs SDL_ttf still running.
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
        if (started_) TTF_Quit();
    }
    OpenFonts(const OpenFonts&) = delete;
    OpenFonts& operator=(const OpenFonts&) = delete;

    // nullptr (and SDL_ttf's error set) when it cannot be opened; a failure is not kept.
    TTF_Font* Open(const FontFace& face, int pixelSize) {
        if (!started_) return nullptr;
        // The size is part of the key because a TTF_Font is opened at one size: the same face at
        // 24 and at 48 pixels is two open fonts.
        const auto key = std::make_tuple(face.file, face.index, pixelSize);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        // At SDL_ttf's default 72 dpi a point is a pixel.
        TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
        if (font) fonts_.emplace(key, font);
        return font;
    }

private:
    // SDL_ttf counts its starts. This one, paired with the TTF_Quit in the destructor, keeps it
    // running, and the open fonts usable, after a FontLibrary has ended its own.
    OpenFonts() : started_(TTF_Init() == 0) {}
    bool started_;
    std::map<std::tuple<std::string, long, int>, TTF_Font*> fonts_;
};

}  // namespace

FontLibrary::FontLibrary() : FontLibrary(Options{}) {}

// Each pair is a family and the package that installs it. BrushFace searches by the family and
// names the package in its warnings.
std::array<std::pair<std::string, std::string>, 4> FontLibrary::DefaultBrushFamilies() {
    // Indexed by Language: Traditional Chinese, Simplified Chinese, English, Japanese.
    return {{{"AR PL UKai TW", "fonts-arphic-ukai"},
             {"AR PL UKai CN", "fonts-arphic-ukai"},
             {"Kaushan Script", "fonts-kaushanscript"},
             {"AoyagiKouzanFontT", "fonts-aoyagi-kouzan-t"}}};
}

// An empty folder name, with no collection given, sends the constructor on to fontconfig. A build
// without fontconfig has to use the folder set at build time instead.
std::string FontLibrary::DefaultShippedFonts() {
#if YAMAKAZE_HAS_FONTCONFIG
    return {};
#else
    return YAMAKAZE_FONTS_DIR;
#endif
}

FontLibrary::FontLibrary(Options options) : brushFamilies_(options.brushFamilies) {
    // Must come before any other face, because AddFace hands out indices from 1 and the rest of
    // the class reads 0 as none.
    faces_.push_back(FontFace{});  // the empty face: no font
    if (TTF_Init() != 0) {
        Log::Error("fonts: SDL_ttf failed to start ({}); texts will not show", TTF_GetError());
        // Leaves ttfStarted_ unset and no language with a face: Font then returns nullptr,
        // BrushFace does not search, and the destructor skips TTF_Quit.
        return;
    }
    ttfStarted_ = true;
    std::vector<std::string> problems;
    if (!options.collection.empty())
        ResolveCollection(options.collection, problems);
    else if (!options.shippedFonts.empty())
        ResolveShipped(options.shippedFonts, problems);
    else
        ResolveWithFontconfig(problems);
    // Runs after whichever source was chosen. The sources do not stand in for one another: a
    // collection that cannot be opened does not lead to the shipped folder, only to the fallbacks.
    ResolveFallbacks(options.systemFallback, problems);
}

FontLibrary::~FontLibrary() {
    fonts_.clear();  // the open fonts are the process's (OpenFonts)
    if (ttfStarted_) TTF_Quit();
}

// Looks at the plain faces only; brush faces are not counted, as they may not have been looked for
// yet.
bool FontLibrary::HasAnyFont() const {
    return std::any_of(faceOf_.begin(), faceOf_.end(), [](std::size_t f) { return f != 0; });
}

// Equal faces get the same index and so share their entries in fonts_. The face must have a file:
// an empty one would be stored under an index of its own and no longer read as no font, which is
// why callers test the file first.
std::size_t FontLibrary::AddFace(FontFace face) {
    for (std::size_t i = 1; i < faces_.size(); ++i) {
        if (faces_[i] == face) return i;
    }
    faces_.push_back(std::move(face));
    return faces_.size() - 1;
}

void FontLibrary::ResolveCollection(const std::string& file, std::vector<std::string>& problems) {
    // Opened just to read the number of faces and the family name; the size of 16 plays no part in
    // either. The font stays in OpenFonts like any other.
    TTF_Font* probe = OpenFonts::Instance().Open(FontFace{file, 0, {}, false}, 16);
    if (!probe) {
        problems.push_back(fmt::format("cannot open \"{}\" ({})", file, TTF_GetError()));
        return;
    }
    const long faceCount = TTF_FontFaces(probe);
    const char* familyName = TTF_FontFaceFamilyName(probe);
    const std::string family = familyName ? familyName : file;
    // The indices in kLanguageFonts are used only if the file has at least kFaceHongKong + 1
    // faces. Otherwise all languages take face 0, the one the probe has shown to open.
    const bool isCollection = faceCount > kFaceHongKong;
    if (!isCollection) {
        Log::Warning("fonts: \"{}\" has {} face(s), not the CJK collection's {}: every language uses face 0",
                     file, faceCount, kFaceHongKong + 1);
    }
    for (std::size_t i = 0; i < faceOf_.size(); ++i) {
        const long index = isCollection ? kLanguageFonts[i].collectionFace : 0;
        // The family is the probe's, that of face 0, whichever index the language uses.
        faceOf_[i] = AddFace(FontFace{file, index, family, false});
    }
}

// fonts.json, as tools/fonts/subset writes it:
//   {"format": 1, "faces": {"NotoSansCJK-TC.otf": {"family": "Noto Sans CJK TC", ...}, ...},
//    "languages": {"ChineseTraditional": {"plain": "NotoSansCJK-TC.otf", "brush": "ARPLUKai-TW.ttf"}, ...}}
// Each file is a single face in the folder of the manifest. Every language needs its plain face;
// the brush face may be left out (its titles then use the plain face).
void FontLibrary::ResolveShipped(const std::string& dir, std::vector<std::string>& problems) {
    namespace fs = std::filesystem;
    // Set before anything can fail, so that even with an unreadable manifest BrushFace keeps to
    // the shipped faces and does not turn to fontconfig.
    shipped_ = true;
    const fs::path manifest = fs::path(dir) / kShippedManifest;
    const std::string where = manifest.string();
    // Why a language has no brush face unless its entry gives one.
    shippedBrushProblem_.fill(fmt::format("{} gives it no usable face", where));
    Json doc;
    try {
        doc = ReadJsonFile(manifest);
    } catch (const LoadError& e) {
        // Used to tell a folder whose manifest cannot be read from a folder that is not there, as
        // the two get different messages.
        std::error_code ec;
        problems.push_back(
            fs::is_directory(dir, ec)
                ? fmt::format("{} (the build writes the shipped faces: target yamakaze_fonts)", e.what())
                : fmt::format("no shipped fonts folder \"{}\" (the build writes it: target "
                              "yamakaze_fonts)",
                              dir));
        return;
    }
    const Json* faces = nullptr;
    const Json* languages = nullptr;
    // Each key is tested with contains before it is read, because [] on a document that is not
    // const adds a key it does not find. A wrong format leaves both pointers null and is reported
    // below.
    if (doc.is_object() && doc.contains("format") && doc["format"].is_number_integer() &&
        doc["format"].get<long long>() == kShippedFormat) {
        // Points into doc, which therefore has to stay unchanged until the last language is read.
        faces = doc.contains("faces") && doc["faces"].is_object() ? &doc["faces"] : nullptr;
        languages = doc.contains("languages") && doc["languages"].is_object() ? &doc["languages"] : nullptr;
    }
    if (!faces || !languages) {
        problems.push_back(
            fmt::format("{}: not a fonts manifest of format {} with \"faces\" and \"languages\" "
                        "(write it again: target yamakaze_fonts)",
                        where, kShippedFormat));
        return;
    }
    // A face the manifest names, or the reason it cannot be used.
    const auto faceNamed = [&](const Json& name, const std::string& at, std::string& problem) {
        if (!name.is_string()) {
            problem = fmt::format("{}: {}: expected the file name of a face, got {}", where, at,
                                  JsonTypeName(name));
            return FontFace{};
        }
        const std::string file = name.get<std::string>();
        const fs::path path = fs::path(dir) / file;
        std::error_code ec;
        // Only a bare file name is accepted: for "sub/a.otf", filename() gives "a.otf", which
        // differs from the whole string, so the entry is refused. The file must also be listed
        // under "faces" and exist in the folder.
        if (file.empty() || fs::path(file).filename() != file || !faces->contains(file) ||
            !fs::is_regular_file(path, ec)) {
            problem =
                fmt::format("{}: {}: {} is not a face file of the manifest's folder", where, at, Quote(file));
            return FontFace{};
        }
        const Json& about = (*faces)[file];
        const bool named = about.is_object() && about.contains("family") && about["family"].is_string();
        // The family is only a label here, so a face without one in the manifest goes by its file
        // name.
        return FontFace{path.string(), 0, named ? about["family"].get<std::string>() : file, false};
    };
    // Collects the faults of single languages, so that one bad entry does not keep the others from
    // their faces and all are reported as one problem.
    std::vector<std::string> broken;
    for (const auto& [language, name] : EnumNames<Language>::values) {
        const std::size_t i = Index(language);
        const std::string at = fmt::format("/languages/{}", name);
        // A language that is not listed becomes a null value, which the object test below turns
        // away together with entries of the wrong type.
        const Json entry = languages->contains(name) ? (*languages)[name] : Json();
        if (!entry.is_object()) {
            broken.push_back(fmt::format("{}: {}: missing (expected its plain and brush faces)", where, at));
            continue;
        }
        std::string problem;
        FontFace plain = faceNamed(entry.contains("plain") ? entry["plain"] : Json(), at + "/plain", problem);
        if (plain.file.empty()) {
            broken.push_back(problem);
            continue;
        }
        faceOf_[i] = AddFace(std::move(plain));
        if (!entry.contains("brush")) {
            shippedBrushProblem_[i] = fmt::format("{} names no brush face for it", where);
            continue;
        }
        // A brush face that cannot be used does not count as a problem of the library: the reason
        // is kept in shippedBrushProblem_ and logged when BrushFace is first asked for that
        // language. Only plain faces can set off the fallbacks.
        shippedBrush_[i] = faceNamed(entry["brush"], at + "/brush", shippedBrushProblem_[i]);
    }
    if (!broken.empty()) problems.push_back(fmt::format("{}", fmt::join(broken, "; ")));
}

void FontLibrary::ResolveWithFontconfig(std::vector<std::string>& problems) {
#if YAMAKAZE_HAS_FONTCONFIG
    Fontconfig fc;
    if (!fc) {
        problems.push_back("fontconfig could not load its configuration");
        return;
    }
    std::vector<std::string> missing;
    for (std::size_t i = 0; i < faceOf_.size(); ++i) {
        FontFace face = fc.FindFamily(kLanguageFonts[i].family);
        if (face.file.empty()) {
            // Two languages can want the same family, as English and Japanese do, and the message
            // should name it once.
            if (std::find(missing.begin(), missing.end(), kLanguageFonts[i].family) == missing.end())
                missing.push_back(kLanguageFonts[i].family);
            // The language keeps index 0, by which ResolveFallbacks knows that it still needs a
            // face.
            continue;
        }
        faceOf_[i] = AddFace(std::move(face));
    }
    if (!missing.empty())
        problems.push_back(
            fmt::format("fontconfig finds no \"{}\" (package fonts-noto-cjk)", fmt::join(missing, "\", \"")));
#else
    problems.push_back(
        "no font collection or shipped fonts folder given, and this build has no fontconfig to find the "
        "installed fonts");
#endif
}

void FontLibrary::ResolveFallbacks(bool systemFallback, const std::vector<std::string>& problems) {
    // No problem means that each language got its plain face, so there is nothing to replace or
    // log.
    if (problems.empty()) return;
    std::vector<std::string> used;
#if YAMAKAZE_HAS_FONTCONFIG
    if (systemFallback) {
        Fontconfig fc;
        // Without a configuration the loop does not run at all. Languages that already have a face
        // keep it, even when others failed.
        for (std::size_t i = 0; fc && i < faceOf_.size(); ++i) {
            if (faceOf_[i] != 0) continue;
            FontFace face = fc.FindForLanguage(kLanguageFonts[i].fcLang);
            if (face.file.empty()) continue;
            const std::string name = fmt::format("\"{}\" ({})", face.family, face.file);
            // Several languages may end up with the same substitute; it is listed once in the
            // message.
            if (std::find(used.begin(), used.end(), name) == used.end()) used.push_back(name);
            faceOf_[i] = AddFace(std::move(face));
        }
    }
#else
    (void)systemFallback;  // no fontconfig to find another font with
#endif
    // One line for the whole problem, whatever number of languages it touches.
    if (!used.empty()) {
        Log::Error("fonts: {}; texts use {} instead and some characters may show as boxes",
                   fmt::join(problems, "; "), fmt::join(used, ", "));
    } else if (HasAnyFont()) {
        // Some languages have their proper face and others none, so the message names just those
        // left at index 0.
        std::vector<std::string> without;
        for (const auto& [language, name] : EnumNames<Language>::values) {
            if (faceOf_[Index(language)] == 0) without.push_back(name);
        }
        Log::Error("fonts: {}; no other font found: texts in {} will not show", fmt::join(problems, "; "),
                   fmt::join(without, ", "));
    } else {
        Log::Error("fonts: {}; no other font found: texts will not show", fmt::join(problems, "; "));
    }
}

std::size_t FontLibrary::BrushFace(Language language) {
    const std::size_t i = Index(language);
    if (brushResolved_[i]) return brushOf_[i];
    // Marked before the search, so a language that has no brush face is searched for and warned
    // about once, not at every title.
    brushResolved_[i] = true;
    // The plain face is the answer unless a brush face turns up, so each early return below leaves
    // the titles readable in it. It may itself be 0.
    brushOf_[i] = faceOf_[i];
    if (!ttfStarted_) return brushOf_[i];
    if (shipped_) {
        if (shippedBrush_[i].file.empty()) {
            Log::Warning("fonts: no shipped brush face for {} ({}); its titles use the plain face",
                         LanguageName(language), shippedBrushProblem_[i]);
            return brushOf_[i];
        }
        // Added only now, so faces_ holds no brush face that nobody asked for.
        brushOf_[i] = AddFace(shippedBrush_[i]);
        return brushOf_[i];
    }
    const auto& [family, package] = brushFamilies_[i];
#if YAMAKAZE_HAS_FONTCONFIG
    Fontconfig fc;
    FontFace face = fc ? fc.FindFamily(family.c_str()) : FontFace{};
    if (face.file.empty()) {
        Log::Warning(
            "fonts: fontconfig finds no brush face \"{}\" for {} (package {}); its titles use the "
            "plain face",
            family, LanguageName(language), package);
        return brushOf_[i];
    }
    brushOf_[i] = AddFace(std::move(face));
#else
    Log::Warning(
        "fonts: this build has no fontconfig to find the brush face \"{}\" for {} (package {}); its "
        "titles use the plain face",
        family, LanguageName(language), package);
#endif
    return brushOf_[i];
}

// Returns a copy, because a later BrushFace call may grow faces_ and move its elements. The copy
// is the empty face when the language has none.
FontFace FontLibrary::FaceFor(Language language, TextFace face) {
    return faces_[face == TextFace::Brush ? BrushFace(language) : faceOf_[Index(language)]];
}

TTF_Font* FontLibrary::Font(Language language, int pixelSize, TextFace lettering) {
    const std::size_t face = lettering == TextFace::Brush ? BrushFace(language) : faceOf_[Index(language)];
    // Not logged here, since the constructor has already reported why the language has no face.
    if (face == 0) return nullptr;
    // Done before the key is made, so sizes out of range share one entry: 0 and -3 both become 1,
    // and anything above kMaxPixelSize becomes that.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    const auto key = std::make_pair(face, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    // Taken after BrushFace has run, since adding a face there could move the elements and leave
    // an earlier reference dangling.
    const FontFace& f = faces_[face];
    TTF_Font* font = OpenFonts::Instance().Open(f, pixelSize);
    if (!font) {
        Log::Error("fonts: cannot open \"{}\" face {} at {} px ({}); those texts will not show", f.file,
                   f.index, pixelSize, TTF_GetError());
    }
    fonts_.emplace(key, font);  // a failure is kept too, so it is reported once
    return font;
}

}  // namespace engine
