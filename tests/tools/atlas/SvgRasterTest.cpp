// Measuring, sizing and drawing one SVG picture, as both the atlas cook and the run-time SVG art do
// it: broken sizes are refused with a reason instead of drawing nothing or a giant raster; the raster
// cache reads a PNG's size from its header and writes through temporaries of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/AtlasFormat.h"
#include "engine/render/SvgRaster.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

namespace fs = std::filesystem;
namespace svgraster = engine::svgraster;
using engine::render_testing::TempFolder;
using engine::render_testing::WriteFile;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// The full set's pixels per world unit at draw scale 1.
constexpr double kFull = engine::atlas::kReferencePixelsPerUnit;

std::string Square(const std::string& rootAttributes) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + rootAttributes +
           "><rect width=\"10\" height=\"10\" fill=\"#f00\"/></svg>";
}

TEST(SvgRaster, BrokenSizesAreRefusedWithAReasonAndGoodOnesDrawAtTheComputedSize) {
    struct Case {
        const char* what;
        std::string svg;
        double ppu;
        double pixelsPerUnit;
        svgraster::PixelSize expected;  // {0, 0}: refused, with `said` in the reason
        const char* said;
    };
    const std::vector<Case> cases = {
        {"a plain square", Square("viewBox=\"0 0 100 50\""), 100, kFull, {96, 48}, ""},
        {"pixels without a viewBox", Square("width=\"200\" height=\"100px\""), 100, kFull / 2, {96, 48}, ""},
        // Seen crashing the old rasteriser: the '>' inside the attribute ended its tag early.
        {"the 59-byte file",
         "<svg width=\"7\" height=\"2\" r=\">\"><path d=\"M0 2 7205 106120\">",
         1,
         kFull,
         {0, 0},
         "cannot be read"},
        {"an empty viewBox", Square("viewBox=\"0 0 0 10\""), 100, kFull, {0, 0}, "viewBox"},
        {"a negative viewBox", Square("viewBox=\"0 0 10 -10\""), 100, kFull, {0, 0}, "no usable size"},
        {"an absurd viewBox", Square("viewBox=\"0 0 1e300 1e300\""), 100, kFull, {0, 0}, "viewBox"},
        {"a viewBox that overflows",
         Square("viewBox=\"0 0 1e999 10\""),
         100,
         kFull,
         {0, 0},
         "no usable size"},
        {"an absurd width", Square("width=\"1e9\" height=\"10\""), 100, kFull, {0, 0}, "no usable size"},
        {"a width in percent", Square("width=\"50%\" height=\"10\""), 100, kFull, {0, 0}, "no usable size"},
        {"no size at all", Square(""), 100, kFull, {0, 0}, "no usable size"},
        {"a zero ppu", Square("viewBox=\"0 0 10 10\""), 0, kFull, {0, 0}, "ppu"},
        {"a negative ppu", Square("viewBox=\"0 0 10 10\""), -1, kFull, {0, 0}, "ppu"},
        {"a tiny ppu", Square("viewBox=\"0 0 10 10\""), 1e-30, kFull, {0, 0}, "ppu"},
        {"an infinite ppu", Square("viewBox=\"0 0 10 10\""), kInf, kFull, {0, 0}, "ppu"},
        {"a ppu that is not a number", Square("viewBox=\"0 0 10 10\""), kNan, kFull, {0, 0}, "ppu"},
        {"a small ppu: too many pixels",
         Square("viewBox=\"0 0 1000 1000\""),
         0.01,
         kFull,
         {0, 0},
         "too large"},
        {"a large ppu: under half a pixel",
         Square("viewBox=\"0 0 10 10\""),
         1e5,
         kFull,
         {0, 0},
         "no usable size"},
        {"an infinite draw scale", Square("viewBox=\"0 0 10 10\""), 100, kInf, {0, 0}, "drawScale"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        const auto svg = svgraster::Document::Read(c.svg, folder.Path() / "picture.svg", why);
        const auto size =
            svg ? svgraster::RasterSize(svg->Extent(), c.ppu, c.pixelsPerUnit, why) : std::nullopt;
        if (c.expected == svgraster::PixelSize{}) {
            EXPECT_FALSE(size) << size->width << " x " << size->height;
            EXPECT_NE(why.find(c.said), std::string::npos) << why;
            continue;
        }
        ASSERT_TRUE(size) << why;
        EXPECT_EQ(*size, c.expected);
        const svgraster::Surface pixels = svg->Render(*size, why);
        ASSERT_TRUE(pixels) << why;
        EXPECT_EQ(cairo_image_surface_get_width(pixels.get()), c.expected.width);
        EXPECT_EQ(cairo_image_surface_get_height(pixels.get()), c.expected.height);
    }
    // Drawing is refused outside 1..kMaxSide whatever the caller asks for.
    std::string why;
    const auto svg = svgraster::Document::Read(Square("viewBox=\"0 0 10 10\""), folder.Path() / "p.svg", why);
    ASSERT_TRUE(svg) << why;
    for (const svgraster::PixelSize bad :
         {svgraster::PixelSize{0, 5}, svgraster::PixelSize{5, -1},
          svgraster::PixelSize{svgraster::kMaxSide + 1, 5}, svgraster::PixelSize{46341, 46341}}) {
        EXPECT_FALSE(svg->Render(bad, why)) << bad.width << " x " << bad.height;
        EXPECT_NE(why.find("refused"), std::string::npos) << why;
    }
}

TEST(SvgRaster, CachedRastersAreSizedFromTheirHeaderAndWrittenThroughTemporariesOfTheirOwn) {
    TempFolder folder;
    std::string why;
    const auto svg = svgraster::Document::Read(Square("viewBox=\"0 0 10 10\""), folder.Path() / "p.svg", why);
    ASSERT_TRUE(svg) << why;
    const svgraster::Surface pixels = svg->Render({12, 7}, why);
    ASSERT_TRUE(pixels) << why;
    const std::string png = svgraster::EncodePng(pixels.get());
    ASSERT_FALSE(png.empty());
    const auto rgba = svgraster::StraightRgba(pixels.get());
    ASSERT_EQ(rgba.size(), 12u * 7 * 4);
    // The square drawing is centred in the wider raster: red in the middle, clear at the side.
    const auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 12 + static_cast<std::size_t>(x)) * 4;
        return std::vector<int>{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    };
    EXPECT_EQ(at(6, 3), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(at(0, 3), (std::vector<int>{0, 0, 0, 0}));

    // A header that claims 20000 x 20000 is read as such without decoding anything behind it; files
    // that are not PNGs have no size.
    const fs::path cached = folder.Path() / "cache" / "p.png";
    fs::create_directories(cached.parent_path());
    ASSERT_TRUE(svgraster::WriteThroughTemporary(cached, png, why)) << why;
    EXPECT_EQ(svgraster::PngSize(cached), (svgraster::PixelSize{12, 7}));
    std::string huge = png.substr(0, 33);  // signature and IHDR chunk only
    const auto be32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) huge[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
    };
    be32(16, 20000);
    be32(20, 20000);
    WriteFile(folder.Path() / "huge.png", huge);
    EXPECT_EQ(svgraster::PngSize(folder.Path() / "huge.png"), (svgraster::PixelSize{20000, 20000}));
    for (const std::string& notPng :
         {std::string(), std::string("GIF89a........................"), png.substr(0, 20)}) {
        WriteFile(folder.Path() / "bad.png", notPng);
        EXPECT_FALSE(svgraster::PngSize(folder.Path() / "bad.png"));
    }
    EXPECT_FALSE(svgraster::PngSize(folder.Path() / "missing.png"));

    // Writers started together over one name: each goes through its own temporary, the file is
    // whole at the end and no temporary is left behind.
    std::vector<std::thread> writers;
    std::vector<int> ok(8, 0);
    for (int i = 0; i < 8; ++i) {
        writers.emplace_back([&, i] {
            std::string problem;
            for (int round = 0; round < 20; ++round)
                ok[i] += svgraster::WriteThroughTemporary(cached, png, problem);
        });
    }
    for (auto& w : writers) w.join();
    EXPECT_EQ(ok, std::vector<int>(8, 20));
    EXPECT_EQ(svgraster::PngSize(cached), (svgraster::PixelSize{12, 7}));
    EXPECT_EQ(fs::file_size(cached), png.size());
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(cached.parent_path())) ++files;
    EXPECT_EQ(files, 1);

    // A folder that cannot be written to fails with the reason and leaves nothing.
    EXPECT_FALSE(svgraster::WriteThroughTemporary(folder.Path() / "no-such-folder" / "p.png", png, why));
    EXPECT_NE(why.find("no-such-folder"), std::string::npos) << why;
}

}  // namespace
