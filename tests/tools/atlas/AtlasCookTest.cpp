// The atlas cook on small fixture folders: what it accepts lands on its pages at the size the art
// declares, in both sets; what it cannot use fails the cook with the file and the problem named.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/AtlasFormat.h"
#include "engine/render/SvgRaster.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tools/atlas/AtlasCook.h"

namespace {

namespace fs = std::filesystem;
using engine::render_testing::TempFolder;
using engine::render_testing::WriteFile;

// A missing or malformed index makes parse throw, which fails the calling test.
nlohmann::json ReadIndex(const fs::path& dir) {
    std::ifstream in(dir / engine::atlas::kIndexFile);
    return nlohmann::json::parse(in);
}

// A page as the game reads it (SDL_image), as straight RGBA bytes; `hasAlpha` says whether the file
// has an alpha plane at all.
struct DecodedPage {
    int width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<std::uint8_t> rgba;
    // Pixels are packed four bytes each with no gap between rows: in a page 100 wide, (3, 2)
    // starts at byte (2 * 100 + 3) * 4 = 812. Coordinates are not checked, so the caller must stay
    // inside the page.
    std::array<int, 4> At(int x, int y) const {
        const std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
};

// A file that cannot be loaded marks the test failed and gives an empty page of size 0 x 0, on
// which At must not be called.
DecodedPage Decode(const fs::path& file) {
    DecodedPage out;
    SDL_Surface* read = IMG_Load(file.c_str());
    if (!read) {
        ADD_FAILURE() << file << ": " << IMG_GetError();
        return out;
    }
    // Read before the conversion below, because the RGBA32 surface has an alpha mask whatever the
    // file held.
    out.hasAlpha = read->format->Amask != 0;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(read);
    out.width = rgba->w;
    out.height = rgba->h;
    // Copied row by row because a surface's pitch may be larger than width * 4; the padding bytes
    // must not end up in the packed array.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        out.rgba.insert(out.rgba.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

// Follows the index from a sprite to its file: a sprite has one rect per set, laid out as page, x,
// y, width, height, and the page number counts within that set's own page list.
fs::path PageOf(const fs::path& dir, const nlohmann::json& index, const std::string& sprite,
                std::size_t set) {
    const int page = index["sprites"][sprite]["rects"][set][0];
    return dir / index["sets"][set]["pages"][page]["file"].get<std::string>();
}

// Combines a filter chain, a mask, a clip path and a pattern in one picture. At the default 100
// pixels per unit its 200 x 100 viewBox is 2 x 1 world units.
constexpr const char* kFiltered = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">
  <defs>
    <filter id="paper"><feTurbulence baseFrequency="0.05" numOctaves="2" seed="3"/>
      <feDisplacementMap in="SourceGraphic" scale="6"/><feGaussianBlur stdDeviation="1"/></filter>
    <mask id="m"><rect width="200" height="100" fill="#fff"/><circle cx="100" cy="50" r="10" fill="#000"/></mask>
    <clipPath id="c"><rect x="10" y="10" width="180" height="80"/></clipPath>
    <pattern id="p" width="10" height="10" patternUnits="userSpaceOnUse"><rect width="5" height="10" fill="#2b2622"/></pattern>
  </defs>
  <rect width="200" height="100" fill="#efe6d2"/>
  <g clip-path="url(#c)" mask="url(#m)" filter="url(#paper)"><rect width="200" height="100" fill="url(#p)"/></g>
</svg>)svg";

// Covers the three ways a size is declared: by viewBox alone, with a draw scale, and by width and
// height with a ppu of its own. The draw scale changes only the pixels on the page, while the ppu
// changes the size in world units.
TEST(AtlasCook, EveryPictureIsOnAPageAtItsDeclaredSizeInBothSets) {
    TempFolder folder;
    const fs::path art = folder.Path() / "art", out = folder.Path() / "atlas";
    WriteFile(art / "paper" / "filtered.svg", kFiltered);
    WriteFile(art / "props" / "wind.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 600 600">
        <circle cx="300" cy="300" r="300" fill="#2b2622"/></svg>)");
    WriteFile(art / "sized.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="50" height="150">
        <rect width="50" height="150" fill="#ff0000"/></svg>)");
    WriteFile(art / "sprites.json",
              R"({ "wind": { "drawScale": 0.3 }, "sized": { "ppu": 25, "pivot": [0.5, 0] } })");
    // Both the old and the current page extension are planted, with numbers this small cook would
    // not reach, so they disappear only if the cook clears old pages and not by being overwritten.
    WriteFile(out / "full-7.png", "left by an earlier cook, from when pages were PNG");
    WriteFile(out / "half-9.webp", "left by an earlier cook");

    const atlascook::CookReport report = atlascook::Cook({.artDir = art, .outDir = out, .jobs = 2});
    EXPECT_EQ(report.pictures, 3);
    EXPECT_FALSE(fs::exists(out / "full-7.png")) << "pages of an earlier cook are removed";
    EXPECT_FALSE(fs::exists(out / "half-9.webp")) << "pages of an earlier cook are removed";
    const nlohmann::json index = ReadIndex(out);
    EXPECT_EQ(index["format"], engine::atlas::kFormat);
    struct Expected {
        const char* name;
        std::array<float, 2> size;
        std::array<int, 2> fullPixels, halfPixels;
    };
    // The size is the declared pixels over ppu, so "sized" is 50 / 25 by 150 / 25 = 2 x 6 units.
    // Each set rounds for itself: "wind" is 172.8, so 173, at full scale and 86.4, so 86, at half.
    const std::vector<Expected> expected = {
        {"filtered", {2, 1}, {192, 96}, {96, 48}},
        {"wind", {6, 6}, {173, 173}, {86, 86}},  // 6 units x 96 x 0.3
        {"sized", {2, 6}, {192, 576}, {96, 288}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const nlohmann::json& sprite = index["sprites"][e.name];
        ASSERT_TRUE(sprite.is_object());
        EXPECT_FLOAT_EQ(sprite["size"][0].get<float>(), e.size[0]);
        EXPECT_FLOAT_EQ(sprite["size"][1].get<float>(), e.size[1]);
        for (std::size_t set = 0; set < 2; ++set) {
            const auto& rect = sprite["rects"][set];
            const auto& pixels = set == 0 ? e.fullPixels : e.halfPixels;
            EXPECT_EQ(rect[3].get<int>(), pixels[0]) << engine::atlas::kSetNames[set];
            EXPECT_EQ(rect[4].get<int>(), pixels[1]) << engine::atlas::kSetNames[set];
            const auto& page = index["sets"][set]["pages"][rect[0].get<int>()];
            EXPECT_TRUE(fs::is_regular_file(out / page["file"].get<std::string>()));
            // The right and bottom edges must leave the padding free inside the page, or filtering
            // at the picture's border would reach past the page.
            EXPECT_LE(rect[1].get<int>() + rect[3].get<int>() + engine::atlas::kPadding,
                      page["width"].get<int>());
            EXPECT_LE(rect[2].get<int>() + rect[4].get<int>() + engine::atlas::kPadding,
                      page["height"].get<int>());
        }
    }
    EXPECT_EQ(index["sprites"]["sized"]["pivot"][1], 0);
    // Compared with the float 0.3f, which differs from the double 0.3: the index has to hold the
    // value as a float.
    EXPECT_EQ(index["sprites"]["wind"]["drawScale"], 0.3f);

    // The red picture's corner and the padding beside it hold its own edge colour (its page is
    // opaque, so lossy: within a few levels; its alpha exactly).
    const auto& rect = index["sprites"]["sized"]["rects"][0];
    const DecodedPage page = Decode(PageOf(out, index, "sized", 0));
    // The samples below are the picture's first pixel and points one and two pixels outside it, so
    // they need at least two pixels of padding at the left and top. Another colour there would
    // bleed into the edge under linear filtering.
    const int x = rect[1], y = rect[2];
    for (const auto& [px, py] :
         {std::pair{x, y}, std::pair{x - 1, y}, std::pair{x - 2, y - 2}, std::pair{x, y - 1}}) {
        const std::array<int, 4> pixel = page.At(px, py);
        EXPECT_GE(pixel[0], 250) << px << ", " << py;
        EXPECT_LE(pixel[1], 4) << px << ", " << py;
        EXPECT_LE(pixel[2], 4) << px << ", " << py;
        EXPECT_EQ(pixel[3], 255) << px << ", " << py;
    }
}

// What each kind of page is stored as: an opaque page lossy without an alpha plane, close to the
// picture; a page with transparency every pixel as rasterised, transparent ones black (what linear
// filtering at a picture's edge blends towards).
TEST(AtlasCook, OpaquePagesAreLossyRgbAndPagesWithTransparencyAreExact) {
    TempFolder folder;
    const fs::path art = folder.Path() / "art", out = folder.Path() / "atlas";
    // Large enough for a page of its own (over 512 pixels at full scale), opaque, with a gradient.
    const std::string backdrop = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 600 800">
        <defs><linearGradient id="g" x2="1" y2="1"><stop offset="0" stop-color="#efe6d2"/>
        <stop offset="1" stop-color="#6b4a2e"/></linearGradient></defs>
        <rect width="600" height="800" fill="url(#g)"/><circle cx="300" cy="300" r="120" fill="#b8322a"/></svg>)svg";
    // Soft edges: every alpha from 0 to 255 somewhere, and a half-transparent band.
    const std::string cloud = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 200">
        <defs><radialGradient id="r"><stop offset="0.3" stop-color="#2b2622"/>
        <stop offset="1" stop-color="#8fa3b8" stop-opacity="0"/></radialGradient></defs>
        <circle cx="100" cy="100" r="100" fill="url(#r)"/>
        <rect x="20" y="150" width="160" height="20" fill="#3a6f4f" fill-opacity="0.5"/></svg>)svg";
    WriteFile(art / "backdrop.svg", backdrop);
    WriteFile(art / "cloud.svg", cloud);
    atlascook::Cook({.artDir = art, .outDir = out, .jobs = 2});
    const nlohmann::json index = ReadIndex(out);

    // At half scale the backdrop is only 288 x 384, and it must still be kept off the pages with
    // transparency.
    for (std::size_t set = 0; set < 2; ++set) {
        SCOPED_TRACE(engine::atlas::kSetNames[set]);
        for (const auto& [name, svg, opaque] :
             {std::tuple{"backdrop", backdrop, true}, std::tuple{"cloud", cloud, false}}) {
            SCOPED_TRACE(name);
            const fs::path file = PageOf(out, index, name, set);
            EXPECT_EQ(file.extension(), engine::atlas::kPageExtension);
            const DecodedPage page = Decode(file);
            EXPECT_EQ(page.hasAlpha, !opaque);
            const auto& rect = index["sprites"][name]["rects"][set];
            const int x0 = rect[1], y0 = rect[2], w = rect[3], h = rect[4];
            ASSERT_EQ(page.width, index["sets"][set]["pages"][rect[0].get<int>()]["width"].get<int>());

            // The picture as the cook rasterised it.
            std::string why;
            const auto document =
                engine::svgraster::Document::Read(svg, art / (std::string(name) + ".svg"), why);
            ASSERT_TRUE(document) << why;
            // Rendered at the width and height from the index, so that each expected pixel has
            // exactly one counterpart on the page, offset by x0 and y0.
            const engine::svgraster::Surface drawn = document->Render({w, h}, why);
            ASSERT_TRUE(drawn) << why;
            // Cairo surfaces hold premultiplied colour while the decoded page is straight, so the
            // two can be compared only after this conversion.
            const std::vector<std::uint8_t> expected = engine::svgraster::StraightRgba(drawn.get());

            double squared = 0;
            int worst = 0, soft = 0, transparent = 0;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t* e = expected.data() + (static_cast<std::size_t>(y) * w + x) * 4;
                    const std::array<int, 4> got = page.At(x0 + x, y0 + y);
                    soft += e[3] > 0 && e[3] < 255;
                    transparent += e[3] == 0;
                    // The worst difference includes alpha and pixels that are fully transparent,
                    // so colour hidden under zero alpha has to match too. The squared error leaves
                    // alpha out: on an opaque page it is constant and would only flatter the
                    // average.
                    for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(got[c] - e[c]));
                    for (int c = 0; c < 3; ++c) squared += (got[c] - e[c]) * (got[c] - e[c]);
                }
            }
            if (opaque) {
                // Mean squared error over the three colour channels, turned into decibels. The
                // limit of 36 dB allows a mean of about 16.3, roughly 4 levels per channel. The
                // floor of 1e-9 avoids dividing by zero when the pixels are identical.
                const double psnr = 10 * std::log10(255.0 * 255.0 / std::max(squared / (3.0 * w * h), 1e-9));
                EXPECT_GT(psnr, 36.0);
                // A lossless page would pass the quality limit as well; at least one differing
                // value shows that the lossy path was taken.
                EXPECT_GT(worst, 0) << "stored lossy";
            } else {
                // Guards the fixture itself: without many partly transparent pixels (over 3686 of
                // the 36864 at full scale) the exact match below would prove little.
                EXPECT_GT(soft, w * h / 10) << "the fixture has soft edges";
                EXPECT_GT(transparent, 0);
                EXPECT_EQ(worst, 0) << "every pixel as rasterised";
            }
        }
    }
}

// Each case adds its broken files to one good picture and expects a CookError that holds every
// string in `said`, in any order.
TEST(AtlasCook, UnusableArtFailsTheCookNamingTheFileAndTheProblem) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;  // path under art/, text
        std::vector<std::string> said;                           // all of these in the message
    };
    const std::string ok =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="10" height="10"/></svg>)";
    // The size cases sit on either side of the usable range for the 10 x 10 picture. A ppu of
    // 100000 gives 10 / 100000 * 96 = 0.0096 pixels, which rounds to nothing, and a ppu of 0.1
    // gives 9600. 1e39 is a valid double but exceeds the largest float, about 3.4e38. Two red.svg
    // files clash because sprites are indexed by file name without the folder.
    const std::vector<Case> cases = {
        {"cut off",
         {{"a/cut.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect width="1")"}},
         {"cut.svg"}},
        {"not SVG at all", {{"a/text.svg", "hello"}}, {"text.svg"}},
        {"no size",
         {{"unsized.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="1" height="1"/></svg>)"}},
         {"unsized.svg", "no usable size"}},
        {"an empty viewBox",
         {{"flat.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 0"/>)"}},
         {"flat.svg", "viewBox"}},
        {"two files of one name", {{"a/red.svg", ok}, {"b/red.svg", ok}}, {"a/red.svg", "b/red.svg"}},
        {"a broken sidecar",
         {{"red.svg", ok}, {"sprites.json", R"({ "red": { "ppu": -1 } })"}},
         {"sprites.json", "/red: ppu"}},
        {"a sidecar naming no picture",
         {{"red.svg", ok}, {"sprites.json", R"({ "blue": {} })"}},
         {"sprites.json", "/blue"}},
        {"a sidecar that is not JSON", {{"red.svg", ok}, {"sprites.json", "{ red"}}, {"sprites.json"}},
        {"too small to draw",
         {{"dot.svg", ok}, {"sprites.json", R"({ "dot": { "ppu": 100000 } })"}},
         {"dot.svg", "no usable size"}},
        {"too large for a page",
         {{"huge.svg", ok}, {"sprites.json", R"({ "huge": { "ppu": 0.1 } })"}},
         {"huge.svg", "too large"}},
        {"the 59-byte file that crashed the old rasteriser",
         {{"short.svg", R"(<svg width="7" height="2" r=">"><path d="M0 2 7205 106120">)"}},
         {"short.svg", "cannot be read"}},
        {"an absurd viewBox",
         {{"vast.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1e300 1e300"/>)"}},
         {"vast.svg", "viewBox"}},
        {"a tiny ppu",
         {{"speck.svg", ok}, {"sprites.json", R"({ "speck": { "ppu": 1e-30 } })"}},
         {"speck.svg", "ppu"}},
        {"a ppu beyond a float",
         {{"far.svg", ok}, {"sprites.json", R"({ "far": { "ppu": 1e39 } })"}},
         {"far.svg", "ppu"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that one case's broken files cannot cause the next one's
        // failure.
        TempFolder folder;
        const fs::path art = folder.Path() / "art", out = folder.Path() / "atlas";
        WriteFile(art / "good.svg", ok);  // the others' problems are reported, not this one
        for (const auto& [path, text] : c.files) WriteFile(art / path, text);
        WriteFile(out / engine::atlas::kIndexFile, "{}");  // an earlier cook's index
        // Only CookError counts as a proper refusal; another exception type would leave the loop
        // and fail the test. If the cook returns normally, the failure is recorded and the index
        // check below still runs.
        try {
            atlascook::Cook({.artDir = art, .outDir = out, .jobs = 2});
            ADD_FAILURE() << "the cook accepted it";
        } catch (const atlascook::CookError& e) {
            const std::string message = e.what();
            for (const std::string& said : c.said)
                EXPECT_NE(message.find(said), std::string::npos) << message;
            EXPECT_EQ(message.find("good.svg"), std::string::npos) << message;
        }
        EXPECT_FALSE(fs::exists(out / engine::atlas::kIndexFile)) << "a stale index would be loaded";
    }
}

// Runs the built tool as a process, which covers what the calls to Cook above do not: its argument
// parsing, its exit status and its printed message.
TEST(AtlasCook, TheToolExitsWithAnErrorNamingTheBrokenFile) {
    TempFolder folder;
    WriteFile(folder.Path() / "art" / "fine.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"/>)");
    WriteFile(folder.Path() / "art" / "broken.svg", "<svg viewBox=\"0 0 10 10\"><g>");
    // The paths are quoted because the command goes through the shell. Standard error is joined to
    // standard output because popen reads only the latter.
    const std::string command = std::string(YAMAKAZE_ATLAS_EXE) + " --art '" +
                                (folder.Path() / "art").string() + "' --out '" +
                                (folder.Path() / "out").string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
    // pclose waits for the tool and returns its wait status, not the plain exit code; zero still
    // means a normal exit with code 0. It comes after the read loop has drained the pipe, so the
    // tool cannot block on a full one.
    const int status = pclose(pipe);
    EXPECT_NE(status, 0) << output;
    EXPECT_NE(output.find((folder.Path() / "art" / "broken.svg").string()), std::string::npos) << output;
}

}  // namespace
