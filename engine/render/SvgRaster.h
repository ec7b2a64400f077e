#pragma once
// SVG pictures drawn by librsvg, shared by the atlas cook (tools/atlas) and the development build's
// run-time SVG art. A picture's extent is measured and its pixel size computed and bounded here, so
// no file can ask either of them for an empty, a non-finite or a giant raster. Also the two rules of
// the run-time raster cache: a cached PNG's size is read from its header before it is decoded, and
// files are written through a temporary of their own and renamed.
//
//   std::string why;
//   auto svg = svgraster::Document::Read(bytes, path, why);            // nullopt: `why` says what is wrong
//   auto size = svg ? svgraster::RasterSize(svg->Extent(), ppu, pixelsPerUnit, why) : std::nullopt;
//   svgraster::Surface pixels = size ? svg->Render(*size, why) : nullptr;
#include <cairo.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _RsvgHandle RsvgHandle;

namespace engine::svgraster {

/// The longest side of any picture in pixels (a picture with an atlas page of its own has this
/// plus the padding around it: 4096).
inline constexpr int kMaxSide = 4092;
/// A drawing extent, ppu or draw scale beyond this (in either direction for the scales) is a broken
/// file or setting, not art.
inline constexpr double kMaxExtent = 1e6;
inline constexpr double kMinScale = 1e-6, kMaxScale = 1e6;

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
/// A cairo image surface: ARGB32, premultiplied alpha.
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

/// The pixel size of a drawing `extent` SVG units wide and high, with `ppu` SVG units per world
/// unit, drawn at `pixelsPerUnit` pixels per world unit. Nullopt (and `why`) when a number is not
/// finite or out of its range, or the picture would be under half a pixel or over kMaxSide a side.
std::optional<PixelSize> RasterSize(std::array<double, 2> extent, double ppu, double pixelsPerUnit,
                                    std::string& why);

/// One parsed SVG picture.
class Document {
public:
    /// Parses `bytes` (relative references resolve against `file`'s folder) and measures the
    /// drawing: its viewBox, else its root width and height in pixels, finite, positive and at most
    /// kMaxExtent. Nullopt and `why` when it cannot be read or has no usable size.
    static std::optional<Document> Read(std::string_view bytes, const std::filesystem::path& file,
                                        std::string& why);

    /// The drawing's width and height in SVG units.
    std::array<double, 2> Extent() const { return extent_; }
    /// The whole drawing scaled into `size` pixels; nullptr and `why` on failure (a size outside
    /// 1..kMaxSide is refused).
    Surface Render(PixelSize size, std::string& why) const;

private:
    struct HandleDeleter {
        void operator()(RsvgHandle* handle) const;
    };
    std::unique_ptr<RsvgHandle, HandleDeleter> handle_;
    std::array<double, 2> extent_{};
};

/// The surface's pixels as RGBA bytes with straight (not premultiplied) alpha, row after row.
std::vector<std::uint8_t> StraightRgba(cairo_surface_t* surface);
/// The surface as PNG bytes; empty on failure.
std::string EncodePng(cairo_surface_t* surface);

/// The width and height a PNG file's header (IHDR) gives, read without decoding the image;
/// nullopt when the file cannot be read or does not start as a PNG.
std::optional<PixelSize> PngSize(const std::filesystem::path& file);

/// Writes `bytes` to `file` through a uniquely named temporary in the same folder, renamed over
/// `file` once complete: concurrent writers never share a temporary, and a reader sees either the
/// old file or the whole new one. False and `why` on failure (the temporary is removed).
bool WriteThroughTemporary(const std::filesystem::path& file, std::string_view bytes, std::string& why);

}  // namespace engine::svgraster
