/*
 * Turns a folder of SVG pictures into atlas pages, one group of WebP files per scale set, plus a
 * JSON index that tells where each sprite lies. Cook lists the pictures, applies the settings from
 * the optional sidecar, rasterises in parallel, packs each set in turn, then composes and encodes
 * the pages in parallel. The vector of Picture is the shared state: rasterising fills in pixels
 * and sizes, packing needs those sizes and fills in positions, and blitting needs both. The index
 * is written after the pages, so a failure on the way ends in a CookError before a new index
 * exists.
 */
#include "tools/atlas/AtlasCook.h"

#include <cairo.h>
#include <webp/encode.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "engine/render/AtlasFormat.h"
#include "engine/render/SvgRaster.h"

namespace atlascook {

namespace fs = std::filesystem;
using engine::atlas::kPadding;
using engine::atlas::kSetNames;
using engine::atlas::kSetScales;
using Json = nlohmann::json;

namespace {

// Shared pages of 1024 x 1024 hold the pictures up to half that side (at full scale); a larger
// picture gets a page of its own in each set, sized to it. A stage then reads its own backdrop and
// a few small pages, not every picture of the game (a page is decoded whole when first drawn).
constexpr int kPageSize = 1024;
// Set numbers index kSetScales, kSetNames and the per-set arrays of Picture alike, so the scales
// and names must stay in the same order.
constexpr std::size_t kSetCount = kSetScales.size();

namespace svgraster = engine::svgraster;
using svgraster::Surface;

// One sprite through the whole cook. Pages refer to it by its index in the vector, which therefore
// must not be reordered once packing has begun; Pack sorts a separate list of indices instead.
struct Picture {
    std::string name;
    fs::path path;
    std::string source;  // relative to the art folder, for the index
    engine::atlas::SpriteSettings settings;
    // Extent of the drawing in its own units. Divided by settings.ppu it gives the size written to
    // the index, which is the same for both large and small sets.
    double svgWidth = 0, svgHeight = 0;
    std::array<Surface, kSetCount> pixels;
    // Pixel size of the picture itself, without padding; Pack adds the padding and Blit copies
    // exactly this many pixels.
    std::array<int, kSetCount> width{}, height{};
    // Where each set's copy went: page and top-left corner of the picture (inside its padding).
    std::array<int, kSetCount> page{}, x{}, y{};
};

// Reads, measures and rasterises one picture in every set; an empty string when all went well.
std::string Rasterise(Picture& picture) {
    std::ifstream in(picture.path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that could not be opened leaves the stream failed, which is what this catches.
    if (!in) return "cannot read the file";
    std::string why;
    const auto svg = svgraster::Document::Read(bytes.str(), picture.path, why);
    if (!svg) return why;
    picture.svgWidth = svg->Extent()[0];
    picture.svgHeight = svg->Extent()[1];
    // The drawing is parsed once and rendered afresh for each scale, so a smaller set is not a
    // shrunken copy of a larger one. drawScale and ppu both enter the size, which is why the
    // sidecar has to be applied before this runs.
    for (std::size_t set = 0; set < kSetCount; ++set) {
        const double pixelsPerUnit = engine::atlas::kReferencePixelsPerUnit *
                                     static_cast<double>(picture.settings.drawScale) * kSetScales[set];
        const auto size = svgraster::RasterSize(svg->Extent(), picture.settings.ppu, pixelsPerUnit, why);
        if (!size) return why + " in the " + kSetNames[set] + " set";
        svgraster::Surface surface = svg->Render(*size, why);
        if (!surface) return why;
        picture.pixels[set] = std::move(surface);
        picture.width[set] = size->width;
        picture.height[set] = size->height;
    }
    return {};
}

// Calls work(i) once for each i below count, spread over at most jobs threads, and returns when
// all calls are done. The order of the calls is not fixed, so work may write just to what belongs
// to its own i. It must not let an exception out: on a spawned thread that would end the program,
// so the callers hand failures back as strings in slots of their own.
void RunParallel(std::size_t count, int jobs, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    const auto worker = [&] {
        // The atomic increment hands each index to one worker, and a worker that finishes early
        // simply takes the next, so long and short items even out.
        for (std::size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> threads;
    const std::size_t extra = std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), count);
    // Starts at 1 because the calling thread is a worker too. With 8 jobs and 3 items, extra is 3
    // and two threads are started; with no items none are.
    for (std::size_t t = 1; t < extra; ++t) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
}

// Skyline packing into one page: each placed rectangle raises the skyline under it; a new one goes
// where its bottom is highest up, then leftmost.
class Skyline {
public:
    // The skyline starts as one flat segment at y = 0 across the page. From then on the segments
    // run left to right without gaps and cover the full width; y grows downwards.
    Skyline(int width, int height) : width_(width), height_(height) { segments_.push_back({0, 0, width}); }

    // Finds a place for a w by h rectangle and marks it as taken. Returns false, with the outputs
    // and the skyline unchanged, when it fits nowhere. Candidates are the left ends of the
    // segments, and space enclosed beneath a placed rectangle's top edge is not used again.
    bool Insert(int w, int h, int& outX, int& outY) {
        int bestBottom = height_ + 1, bestX = 0, bestY = 0;
        bool found = false;
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            const int x = segments_[i].x;
            // Segments are sorted by x, so once one starts too far right the later ones do as
            // well.
            if (x + w > width_) break;
            int y = 0, covered = 0;
            // The rectangle may span several segments and must rest below the lowest of them. For
            // segments (x 0, y 10, width 30) and (x 30, y 0, width 70), a width of 50 at x = 0
            // covers both and gets y = 10.
            for (std::size_t j = i; j < segments_.size() && covered < w; ++j) {
                y = std::max(y, segments_[j].y);
                covered = segments_[j].x + segments_[j].width - x;
            }
            if (y + h > height_) continue;
            // The strict comparison keeps the earlier candidate on a tie, which is the leftmost
            // one.
            if (y + h < bestBottom) {
                bestBottom = y + h;
                bestX = x;
                bestY = y;
                found = true;
            }
        }
        if (!found) return false;
        // Raise the skyline over [bestX, bestX + w).
        std::vector<Segment> next{{bestX, bestY + h, w}};
        // Segments outside the new rectangle stay as they are; one that is partly covered keeps
        // the part sticking out on the left, on the right or on both sides. Placing 100 x 40 on an
        // empty page 1024 wide leaves (0, 40, 100) and (100, 0, 924).
        for (const Segment& s : segments_) {
            const int end = s.x + s.width;
            if (end <= bestX || s.x >= bestX + w) {
                next.push_back(s);
                continue;
            }
            if (s.x < bestX) next.push_back({s.x, s.y, bestX - s.x});
            if (end > bestX + w) next.push_back({bestX + w, s.y, end - bestX - w});
        }
        // The new segment was put in first, so the order by x has to be restored before merging
        // and for the early break in the search.
        std::sort(next.begin(), next.end(), [](const Segment& a, const Segment& b) { return a.x < b.x; });
        segments_.clear();
        for (const Segment& s : next) {
            // Neighbours at the same height become one segment. A second 100 x 40 rectangle lands
            // at x = 100, y = 0, and the two pieces at y = 40 merge into (0, 40, 200).
            if (!segments_.empty() && segments_.back().y == s.y) {
                segments_.back().width += s.width;
            } else {
                segments_.push_back(s);
            }
        }
        used_ = std::max(used_, bestY + h);
        outX = bestX;
        outY = bestY;
        return true;
    }
    // Bottom edge of the lowest rectangle placed so far; Pack trims shared pages to it.
    int UsedHeight() const { return used_; }

private:
    // A stretch of the skyline: from x over width pixels, the page is free from y downwards.
    struct Segment {
        int x, y, width;
    };
    int width_, height_;
    int used_ = 0;
    std::vector<Segment> segments_;
};

// Size of one output page and the pictures on it, as indices into the vector given to Pack.
struct Page {
    int width = 0, height = 0;
    std::vector<std::size_t> pictures;
};

// Places every picture of one set on pages; fills picture.page/x/y for that set.
std::vector<Page> Pack(std::vector<Picture>& pictures, std::size_t set) {
    std::vector<Page> pages;
    std::vector<std::size_t> order(pictures.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Tallest first, then widest, which suits a skyline because rows of similar height leave few
    // gaps. Names are unique by now, so the last comparison settles every tie and the layout does
    // not depend on the sort.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const Picture &pa = pictures[a], &pb = pictures[b];
        if (pa.height[set] != pb.height[set]) return pa.height[set] > pb.height[set];
        if (pa.width[set] != pb.width[set]) return pa.width[set] > pb.width[set];
        return pa.name < pb.name;
    });
    std::vector<std::pair<std::size_t, Skyline>> shared;  // page index, its skyline
    for (std::size_t i : order) {
        Picture& p = pictures[i];
        // The slot includes padding on both sides, so the borders that Blit writes stay clear of
        // neighbouring pictures.
        const int slotW = p.width[set] + 2 * kPadding, slotH = p.height[set] + 2 * kPadding;
        int x = 0, y = 0;
        // Decided by the full set's size, so a picture has a page of its own in both sets or in none.
        const bool large =
            p.width[0] + 2 * kPadding > kPageSize / 2 || p.height[0] + 2 * kPadding > kPageSize / 2;
        if (large || slotW > kPageSize / 2 || slotH > kPageSize / 2) {
            // x and y stay 0 here, so the picture sits at (kPadding, kPadding) on a page exactly
            // the size of its slot.
            pages.push_back({slotW, slotH, {i}});
            p.page[set] = static_cast<int>(pages.size() - 1);
        } else {
            bool placed = false;
            // Pages are tried in the order they were opened, so small pictures, which come late,
            // can still fill room left on earlier pages.
            for (auto& [index, skyline] : shared) {
                if (skyline.Insert(slotW, slotH, x, y)) {
                    pages[index].pictures.push_back(i);
                    p.page[set] = static_cast<int>(index);
                    placed = true;
                    break;
                }
            }
            if (!placed) {
                pages.push_back({kPageSize, kPageSize, {i}});
                shared.emplace_back(pages.size() - 1, Skyline(kPageSize, kPageSize));
                // The result needs no check: a slot that gets here is at most half the page in
                // each direction and so fits an empty page.
                shared.back().second.Insert(slotW, slotH, x, y);
                p.page[set] = static_cast<int>(pages.size() - 1);
            }
        }
        p.x[set] = x + kPadding;
        p.y[set] = y + kPadding;
    }
    // Cuts off the unused bottom of shared pages. This has to wait until the last picture is
    // placed; the width stays kPageSize.
    for (auto& [index, skyline] : shared) pages[index].height = skyline.UsedHeight();
    return pages;
}

// Copies a picture onto its page and repeats its edge pixels into the padding around it.
void Blit(cairo_surface_t* page, const Picture& p, std::size_t set) {
    auto* dst = cairo_image_surface_get_data(page);
    const int dstStride = cairo_image_surface_get_stride(page);
    cairo_surface_t* src = p.pixels[set].get();
    const auto* srcData = cairo_image_surface_get_data(src);
    const int srcStride = cairo_image_surface_get_stride(src);
    const int w = p.width[set], h = p.height[set], x0 = p.x[set], y0 = p.y[set];
    // Strides count bytes while pixels are 32 bits wide, so the row offset is added before the
    // cast.
    const auto row = [&](int y) { return reinterpret_cast<std::uint32_t*>(dst + y * dstStride); };
    for (int y = 0; y < h; ++y) {
        std::uint32_t* out = row(y0 + y);
        std::memcpy(out + x0, srcData + y * srcStride, static_cast<std::size_t>(w) * 4);
        // Spreads the first and last pixel of the row sideways, so filtering at the picture's
        // border meets its own colour and not a neighbour's or an empty pixel.
        for (int k = 1; k <= kPadding; ++k) {
            out[x0 - k] = out[x0];
            out[x0 + w - 1 + k] = out[x0 + w - 1];
        }
    }
    const std::size_t span = static_cast<std::size_t>(w + 2 * kPadding) * 4;
    // Runs after the sideways pass and copies whole padded rows, which fills the four corners with
    // the corner pixels as well.
    for (int k = 1; k <= kPadding; ++k) {
        std::memcpy(row(y0 - k) + x0 - kPadding, row(y0) + x0 - kPadding, span);
        std::memcpy(row(y0 + h - 1 + k) + x0 - kPadding, row(y0 + h - 1) + x0 - kPadding, span);
    }
}

// Whether every pixel of straight RGBA bytes is opaque.
bool Opaque(const std::vector<std::uint8_t>& rgba) {
    // Alpha is the fourth byte of each pixel, hence the start at 3.
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) return false;
    }
    return true;
}

// One page as WebP (engine/render/AtlasFormat.h says which encoding a page gets); empty with `why`
// set when the encoder fails.
std::string EncodeWebp(const std::vector<std::uint8_t>& rgba, int width, int height, bool opaque,
                       std::string& why) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) {
        why = "this libwebp does not match the headers it was built with";
        return {};
    }
    if (opaque) {
        config.quality = engine::atlas::kOpaquePageQuality;
        config.use_sharp_yuv = 1;  // ink lines keep their colour through the halved chroma
    } else {
        config.lossless = 1;
        config.exact = 1;     // transparent pixels keep their (black) colour, as filtering sees it
        config.quality = 75;  // lossless: the effort, within a second for a page of a million pixels
    }
    config.method = 6;  // the smallest files for the effort: decoding costs the same
    WebPPicture picture;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    if (!WebPPictureInit(&picture)) {
        why = "this libwebp does not match the headers it was built with";
        return {};
    }
    // Must be set before the import, which then stores ARGB. Lossless encoding works from ARGB,
    // and so does the sharp conversion to YUV that the lossy branch asks for.
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const int stride = width * 4;
    // An opaque page is stored without an alpha plane.
    const int imported = opaque ? WebPPictureImportRGBX(&picture, rgba.data(), stride)
                                : WebPPictureImportRGBA(&picture, rgba.data(), stride);
    std::string bytes;
    if (!imported) {
        why = "out of memory for the page";
    } else if (!WebPEncode(&config, &picture)) {
        why = "the WebP encoder failed (error " + std::to_string(static_cast<int>(picture.error_code)) + ")";
    } else {
        // Copied out before the writer is cleared below, since that frees the memory.
        bytes.assign(reinterpret_cast<const char*>(writer.mem), writer.size);
    }
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    return bytes;
}

// Puts line breaks between the lines but none at the end: "a" and "b" become "a\nb".
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += (out.empty() ? "" : "\n") + line;
    return out;
}

}  // namespace

// Runs a whole cook and returns its counts, sizes and times. Problems with single pictures, the
// sidecar or single pages are gathered and thrown together as one CookError; trouble with a folder
// or with the index is thrown at once.
CookReport Cook(const CookOptions& options) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    // Zero or less means one job per hardware thread, held between 1 and 8. The lower bound
    // matters because hardware_concurrency may return 0 when the number is unknown.
    const int jobs = options.jobs > 0
                         ? options.jobs
                         : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::string> problems;
    std::error_code ec;
    const fs::path index = options.outDir / engine::atlas::kIndexFile;
    // Whatever happens next, an index of an earlier cook must not survive a failed one.
    fs::remove(index, ec);

    if (!fs::is_directory(options.artDir, ec)) {
        throw CookError(options.artDir.string() + ": not a folder of pictures");
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(options.artDir, ec), end; !ec && it != end; it.increment(ec)) {
        // The comparison is case-sensitive, so a file ending in .SVG is passed over.
        if (it->is_regular_file(ec) && it->path().extension() == ".svg") files.push_back(it->path());
    }
    if (ec) throw CookError(options.artDir.string() + ": cannot list the folder: " + ec.message());
    // Directory order is unspecified. Sorting makes the order of messages repeatable, and also
    // which of two pictures with the same name counts as the first.
    std::sort(files.begin(), files.end());

    std::vector<Picture> pictures;
    std::map<std::string, std::size_t> byName;
    for (const fs::path& path : files) {
        const std::string name = path.stem().string();
        // The folder is not part of a sprite's name, so a/tree.svg and b/tree.svg clash: the first
        // in path order keeps the name and the second is reported.
        if (auto it = byName.find(name); it != byName.end()) {
            problems.push_back(path.string() + ": sprite \"" + name + "\" is also " +
                               pictures[it->second].path.string() + " (sprites are named by file name)");
            continue;
        }
        // Taken before the picture is added, so the size is the index it is about to get. The map
        // holds indices because pointers would not survive the vector growing.
        byName[name] = pictures.size();
        Picture& p = pictures.emplace_back();
        p.name = name;
        p.path = path;
        p.source = path.lexically_relative(options.artDir).generic_string();
    }

    const fs::path sidecarPath = options.artDir / engine::atlas::kSidecarFile;
    // The sidecar is optional; pictures it does not mention keep the default settings.
    if (fs::exists(sidecarPath, ec)) {
        std::ifstream in(sidecarPath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        Json json;
        try {
            if (!in) throw std::runtime_error("cannot read the file");
            json = Json::parse(text.str());
        } catch (const std::exception& e) {
            problems.push_back(sidecarPath.string() + ": " + e.what());
        }
        // Still null when reading or parsing failed, and that problem is already recorded. The
        // cook goes on so that errors in the pictures show up in the same run.
        if (!json.is_null()) {
            const auto sidecar = engine::atlas::ParseSidecar(json);
            for (const auto& problem : sidecar.problems)
                problems.push_back(sidecarPath.string() + ": " + problem);
            for (const auto& [name, settings] : sidecar.entries) {
                if (auto it = byName.find(name); it != byName.end()) {
                    pictures[it->second].settings = settings;
                } else {
                    problems.push_back(sidecarPath.string() + ": /" + name + ": no " + name + ".svg under " +
                                       options.artDir.string());
                }
            }
        }
    }

    std::vector<std::string> pictureProblems(pictures.size());
    // Each call touches its own picture and its own message slot, so no lock is needed. The
    // messages are collected afterwards in index order, whichever thread finished first.
    RunParallel(pictures.size(), jobs, [&](std::size_t i) { pictureProblems[i] = Rasterise(pictures[i]); });
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (!pictureProblems[i].empty())
            problems.push_back(pictures[i].path.string() + ": " + pictureProblems[i]);
    }
    // From here on every picture has pixels and a size in each set, which Pack and Blit rely on.
    if (!problems.empty()) throw CookError(JoinLines(problems));
    CookReport report;
    report.pictures = static_cast<int>(pictures.size());
    report.rasteriseSeconds = std::chrono::duration<double>(Clock::now() - started).count();

    fs::create_directories(options.outDir, ec);
    if (ec) throw CookError(options.outDir.string() + ": cannot make the folder: " + ec.message());

    // Pack every set, then compose and write all pages in parallel.
    struct PageJob {
        std::size_t set;
        Page page;
        std::string file;
    };
    std::vector<PageJob> pageJobs;
    Json sets = Json::array();
    for (std::size_t set = 0; set < kSetCount; ++set) {
        std::vector<Page> pages = Pack(pictures, set);
        Json pageList = Json::array();
        // The number i is the same one Pack stored in Picture::page, so the order of pageList must
        // not change: a sprite's rect finds its page by position in this list.
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const std::string file =
                std::string(kSetNames[set]) + "-" + std::to_string(i) + engine::atlas::kPageExtension;
            // Reads the page size before the next line moves the page away.
            pageList.push_back({{"file", file}, {"width", pages[i].width}, {"height", pages[i].height}});
            pageJobs.push_back({set, std::move(pages[i]), file});
        }
        report.pages.push_back(static_cast<int>(pageList.size()));
        sets.push_back({{"name", kSetNames[set]}, {"scale", kSetScales[set]}, {"pages", pageList}});
    }
    // Sized up front so that each job writes to its own element and nothing is reallocated while
    // threads run.
    std::vector<std::string> writeProblems(pageJobs.size());
    std::vector<std::uintmax_t> pageBytes(pageJobs.size(), 0);
    RunParallel(pageJobs.size(), jobs, [&](std::size_t i) {
        const PageJob& job = pageJobs[i];
        Surface page(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, job.page.width, job.page.height));
        if (cairo_surface_status(page.get()) != CAIRO_STATUS_SUCCESS) {
            writeProblems[i] = job.file + ": out of memory for the page";
            return;
        }
        // Cairo asks for a flush before its pixels are touched directly and for mark_dirty
        // afterwards; the clearing and the blits below happen between the two.
        cairo_surface_flush(page.get());
        std::memset(cairo_image_surface_get_data(page.get()), 0,
                    static_cast<std::size_t>(cairo_image_surface_get_stride(page.get())) * job.page.height);
        for (std::size_t p : job.page.pictures) Blit(page.get(), pictures[p], job.set);
        cairo_surface_mark_dirty(page.get());
        const std::vector<std::uint8_t> rgba = svgraster::StraightRgba(page.get());
        // Spots no picture covers are zero and thus transparent, so one gap is enough to make a
        // page lossless. A single opaque picture on its own page does count as opaque, because its
        // padding repeats its opaque edges.
        const bool opaque = Opaque(rgba);
        page = Surface();  // the cairo copy is no longer needed while the encoder works
        const fs::path path = options.outDir / job.file;
        std::string why;
        const std::string bytes = EncodeWebp(rgba, job.page.width, job.page.height, opaque, why);
        // Empty bytes mean that the encoder failed and has set why; otherwise why comes from the
        // write.
        if (bytes.empty() || !svgraster::WriteThroughTemporary(path, bytes, why)) {
            writeProblems[i] = path.string() + ": cannot write the page: " + why;
            return;
        }
        // Readable by all, as the index is (the temporary it was written through is the owner's).
        std::error_code modeError;
        fs::permissions(
            path,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
            modeError);
        std::error_code sizeError;
        pageBytes[i] = fs::file_size(path, sizeError);
    });
    for (const auto& problem : writeProblems) {
        if (!problem.empty()) problems.push_back(problem);
    }
    // Thrown before the index is written, so no new index refers to a page that failed.
    if (!problems.empty()) throw CookError(JoinLines(problems));

    Json sprites = Json::object();
    for (const Picture& p : pictures) {
        Json rects = Json::array();
        for (std::size_t set = 0; set < kSetCount; ++set) {
            // One rect per set, in the order of the sets array: page, x, y, width, height in
            // pixels, with x and y at the picture itself and not at its padding.
            rects.push_back({p.page[set], p.x[set], p.y[set], p.width[set], p.height[set]});
        }
        // Nlohmann json turns a braced list into an object when each element is a pair starting
        // with a string, and into an array otherwise. The size is in units before drawScale: an
        // extent of 200 by 100 at a ppu of 100 gives 2 by 1.
        sprites[p.name] = {
            {"source", p.source},
            {"size", {p.svgWidth / p.settings.ppu, p.svgHeight / p.settings.ppu}},
            {"pivot", {p.settings.pivot[0], p.settings.pivot[1]}},
            {"drawScale", p.settings.drawScale},
            {"rects", rects},
        };
    }
    const Json document = {
        {"format", engine::atlas::kFormat},
        {"referencePixelsPerUnit", engine::atlas::kReferencePixelsPerUnit},
        {"padding", kPadding},
        {"sets", sets},
        {"sprites", sprites},
    };
    // Written next to its final place and then renamed, so a half-written index does not appear
    // under the real name. The inner block closes the stream before the rename.
    const fs::path temporary = index.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << document.dump(1) << '\n';
        if (!out) throw CookError(temporary.string() + ": cannot write the index");
    }
    fs::rename(temporary, index, ec);
    if (ec) throw CookError(index.string() + ": cannot write the index: " + ec.message());

    // Pages of an earlier cook that this one did not write.
    std::set<std::string> written;
    for (const PageJob& job : pageJobs) written.insert(job.file);
    // Comes after the rename, so old pages go away once the new index is in place. Pages whose
    // names are used again were already overwritten above.
    for (const auto& entry : fs::directory_iterator(options.outDir, ec)) {
        const std::string file = entry.path().filename().string();
        // PNG pages are those of cooks from before the pages were WebP.
        const bool ours = (entry.path().extension() == engine::atlas::kPageExtension ||
                           entry.path().extension() == ".png") &&
                          (file.starts_with(std::string(kSetNames[0]) + "-") ||
                           file.starts_with(std::string(kSetNames[1]) + "-"));
        // Both tests matter: the set prefix and extension leave unrelated files in the folder
        // alone, and the written names protect the pages of this cook.
        if (ours && !written.contains(file)) fs::remove(entry.path(), ec);
    }
    for (std::uintmax_t b : pageBytes) report.bytes += b;
    report.bytes += fs::file_size(index, ec);
    // Everything since rasterising ended: packing, encoding, the index and the clean-up. The
    // rasterising time in turn includes listing the folder and reading the sidecar.
    report.writeSeconds =
        std::chrono::duration<double>(Clock::now() - started).count() - report.rasteriseSeconds;
    return report;
}

}  // namespace atlascook
