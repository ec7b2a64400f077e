/*
 * Parses SVG bytes with librsvg, turns the drawing's extent into a bounded pixel size, renders it
 * with cairo and converts the result to straight RGBA or PNG bytes. Read settles the extent once,
 * RasterSize scales it to whole pixels, and Render repeats the side limits because it accepts a
 * PixelSize from anywhere. The steps share no state beyond the parsed handle. The two file helpers
 * at the end work without a Document.
 */
#include "engine/render/SvgRaster.h"

#include <fcntl.h>
#include <gio/gio.h>
#include <librsvg/rsvg.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine::svgraster {

namespace fs = std::filesystem;

namespace {

// Takes ownership of `error` and frees it, so the message is copied first and the caller must not
// use the pointer again. A null error gives "unknown error".
std::string GErrorText(GError* error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Six significant digits at most, so the output fits the buffer for any double: 1000000 becomes
// "1e+06", and a non-finite value still prints as a word.
std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Both bounds are inclusive, which is why callers that must exclude zero test for it separately.
bool InRange(double v, double low, double high) {
    return std::isfinite(v) && v >= low && v <= high;
}

}  // namespace

std::optional<PixelSize> RasterSize(std::array<double, 2> extent, double ppu, double pixelsPerUnit,
                                    std::string& why) {
    if (!(InRange(extent[0], 0, kMaxExtent) && InRange(extent[1], 0, kMaxExtent) && extent[0] > 0 &&
          extent[1] > 0)) {
        why = "no usable size: the drawing is " + Number(extent[0]) + " x " + Number(extent[1]) +
              " SVG units (each must be positive and at most " + Number(kMaxExtent) + ")";
        return std::nullopt;
    }
    // The lower bound is above zero, so the division by ppu further down cannot divide by zero.
    if (!InRange(ppu, kMinScale, kMaxScale)) {
        why = "no usable size: ppu " + Number(ppu) + " (SVG units per world unit must be between " +
              Number(kMinScale) + " and " + Number(kMaxScale) + ")";
        return std::nullopt;
    }
    if (!InRange(pixelsPerUnit, kMinScale, kMaxScale)) {
        why = "no usable size: " + Number(pixelsPerUnit) + " pixels per world unit (check its drawScale)";
        return std::nullopt;
    }
    // Checked before rounding: a huge or non-finite double does not fit in an int.
    const double w = extent[0] / ppu * pixelsPerUnit, h = extent[1] / ppu * pixelsPerUnit;
    // 0.5 is the smallest value lround takes up to 1, so an accepted side has at least one pixel.
    // An extent of 200 at ppu 100 and 64 pixels per unit gives 200 / 100 * 64 = 128.
    if (!(w >= 0.5 && h >= 0.5)) {
        why = "no usable size: " + Number(w) + " x " + Number(h) +
              " pixels (check its viewBox, ppu and drawScale)";
        return std::nullopt;
    }
    // The half mirrors the rounding below: 4092.4 is accepted and becomes 4092, while 4092.5 would
    // round to 4093 and is refused. Within the ranges above a side can reach 1e18, far beyond an
    // int.
    if (!(w < kMaxSide + 0.5 && h < kMaxSide + 0.5)) {
        why = "too large: " + Number(std::round(w)) + " x " + Number(std::round(h)) + " pixels (at most " +
              std::to_string(kMaxSide) + " a side; check its viewBox, ppu and drawScale)";
        return std::nullopt;
    }
    return PixelSize{static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

void Document::HandleDeleter::operator()(RsvgHandle* handle) const {
    g_object_unref(handle);
}

std::optional<Document> Document::Read(std::string_view bytes, const fs::path& file, std::string& why) {
    // The stream borrows `bytes` without copying or freeing them. They need to live only until the
    // synchronous parse below has returned.
    GInputStream* stream =
        g_memory_input_stream_new_from_data(bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
    GFile* base = g_file_new_for_path(file.c_str());
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
    // Our references to the stream and base are dropped before the result is tested, so success
    // and failure both release them.
    g_object_unref(base);
    g_object_unref(stream);
    if (!handle) {
        why = "cannot be read: " + GErrorText(error);
        return std::nullopt;
    }
    // From here the document owns the handle, and the early returns below free it through
    // HandleDeleter.
    Document doc;
    doc.handle_.reset(handle);

    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength width{}, height{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox,
                                         &viewBox);
    const auto usable = [](double v) { return InRange(v, 0, kMaxExtent) && v > 0; };
    // A viewBox takes precedence over width and height: "0 0 200 100" with a width of 50 still
    // measures 200 x 100. An unusable viewBox is an error, not a reason to fall back to the root's
    // size.
    if (hasViewBox) {
        if (!usable(viewBox.width) || !usable(viewBox.height) || !std::isfinite(viewBox.x) ||
            !std::isfinite(viewBox.y)) {
            why = "no usable size: the viewBox is " + Number(viewBox.x) + " " + Number(viewBox.y) + " " +
                  Number(viewBox.width) + " " + Number(viewBox.height) +
                  " (its width and height must be positive and at most " + Number(kMaxExtent) + ")";
            return std::nullopt;
        }
        doc.extent_ = {viewBox.width, viewBox.height};
        return doc;
    }
    // Lengths in other units, such as percentages, are refused because they have no fixed pixel
    // size without a surrounding viewport.
    const auto pixels = [&](gboolean has, const RsvgLength& l) {
        return has && l.unit == RSVG_UNIT_PX && usable(l.length);
    };
    if (!pixels(hasWidth, width) || !pixels(hasHeight, height)) {
        why =
            "no usable size: the <svg> root needs a viewBox or a width and height in pixels (positive, at "
            "most " +
            Number(kMaxExtent) + ")";
        return std::nullopt;
    }
    doc.extent_ = {width.length, height.length};
    return doc;
}

Surface Document::Render(PixelSize size, std::string& why) const {
    if (size.width < 1 || size.height < 1 || size.width > kMaxSide || size.height > kMaxSide) {
        why = "refused to draw at " + std::to_string(size.width) + " x " + std::to_string(size.height) +
              " pixels (1 to " + std::to_string(kMaxSide) + " a side)";
        return nullptr;
    }
    // cairo reports a failed allocation through the surface's status, not a null pointer, so the
    // status has to be checked before drawing.
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        why = "out of memory for its pixels";
        return nullptr;
    }
    cairo_t* cr = cairo_create(surface.get());
    // The viewport spans the whole surface, so librsvg does the scaling from SVG units to pixels.
    const RsvgRectangle viewport{0, 0, static_cast<double>(size.width), static_cast<double>(size.height)};
    GError* error = nullptr;
    const bool drawn = rsvg_handle_render_document(handle_.get(), cr, &viewport, &error);
    // The context holds its own reference to the surface. Destroying it before the test leaves
    // `surface` as the sole owner on both paths.
    cairo_destroy(cr);
    if (!drawn) {
        why = "cannot be drawn: " + GErrorText(error);
        return nullptr;
    }
    // Completes pending drawing, so code that reads the pixel memory directly, as StraightRgba
    // does, sees the finished picture.
    cairo_surface_flush(surface.get());
    return surface;
}

// Expects an ARGB32 image surface, since each pixel is read as one 32-bit word. If cairo gives no
// pixel data, the zero-filled buffer is returned as it is.
std::vector<std::uint8_t> StraightRgba(cairo_surface_t* surface) {
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    if (!data) return out;
    std::uint8_t* o = out.data();
    for (int y = 0; y < h; ++y) {
        // Rows are found by stride, which counts bytes and may exceed w * 4. The shifts below work
        // on the native word, so they hold on either byte order.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x, o += 4) {
            const std::uint32_t p = row[x];  // premultiplied 0xAARRGGBB
            const unsigned a = p >> 24;
            // A fully transparent pixel has no colour to recover, and dividing by its alpha would
            // be a division by zero.
            if (a == 0) {
                o[0] = o[1] = o[2] = o[3] = 0;
                continue;
            }
            // Undoes the premultiplication, with a / 2 added to round to nearest: c = 64 at a =
            // 128 gives (16320 + 64) / 128 = 128. A premultiplied channel never exceeds its alpha,
            // so the result stays within 255.
            const auto straight = [a](unsigned c) {
                return static_cast<std::uint8_t>((c * 255 + a / 2) / a);
            };
            o[0] = straight((p >> 16) & 0xff);
            o[1] = straight((p >> 8) & 0xff);
            o[2] = straight(p & 0xff);
            o[3] = static_cast<std::uint8_t>(a);
        }
    }
    return out;
}

std::string EncodePng(cairo_surface_t* surface) {
    std::string out;
    // cairo delivers the PNG in pieces through a C callback. The lambda therefore captures
    // nothing, and the output string travels in `closure`.
    const auto append = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    // Pieces already appended are dropped on failure, so a truncated PNG is not returned.
    if (cairo_surface_write_to_png_stream(surface, append, &out) != CAIRO_STATUS_SUCCESS) return {};
    return out;
}

std::optional<PixelSize> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // 24 bytes reach just past the fields needed: signature 0-7, chunk length 8-11, "IHDR" 12-15,
    // width 16-19, height 20-23. A shorter file fails the read.
    unsigned char head[24];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return std::nullopt;
    // PNG stores integers with the highest byte first: 00 00 01 00 is 256. Each byte is widened
    // before shifting so that a high top byte does not overflow a signed int.
    const auto be32 = [&](int at) {
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    const std::uint32_t w = be32(16), h = be32(20);
    // PNG allows up to 2^31 - 1 a side.
    if (w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
    return PixelSize{static_cast<int>(w), static_cast<int>(h)};
}

bool WriteThroughTemporary(const fs::path& file, std::string_view bytes, std::string& why) {
    // The temporary sits beside the target because a rename replaces a file atomically only within
    // one filesystem. mkstemp needs the six trailing X characters and overwrites them in `name`,
    // which then holds the real path.
    std::string name = (file.parent_path() / (file.filename().string() + ".tmp-XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        why = name + ": " + std::strerror(errno);
        return false;
    }
    bool ok = true;
    // write may accept only part of the data, so the loop continues from `done`. A call
    // interrupted by a signal is repeated without counting as a failure.
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = name + ": " + std::strerror(errno);
            ok = false;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    // The descriptor is closed on failure too. close can report a delayed write error, which must
    // stop the rename, but it does not replace an earlier message in `why`.
    if (::close(fd) != 0 && ok) {
        why = name + ": " + std::strerror(errno);
        ok = false;
    }
    std::error_code ec;
    if (ok) {
        fs::rename(name, file, ec);
        if (ec) {
            why = file.string() + ": " + ec.message();
            ok = false;
        }
    }
    // A failed removal is ignored, so `why` keeps the original cause.
    if (!ok) fs::remove(name, ec);
    return ok;
}

}  // namespace engine::svgraster
