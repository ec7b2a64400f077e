#pragma once
// The atlas cook: every SVG under an art folder rasterised by librsvg at the reference scale and at
// half of it, packed into WebP pages with an index (engine/render/AtlasFormat.h says what is written).
//
//   atlascook::CookOptions options{.artDir = "assets/art", .outDir = "build/release/atlas"};
//   const atlascook::CookReport report = atlascook::Cook(options);   // throws CookError naming each bad file
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace atlascook {

struct CookOptions {
    std::filesystem::path artDir;
    std::filesystem::path outDir;
    int jobs = 0;  ///< worker threads; 0 = one per core, at most 8
};

struct CookReport {
    int pictures = 0;
    std::vector<int> pages;    ///< per set (full, half)
    std::uintmax_t bytes = 0;  ///< the pages and the index on disk
    double rasteriseSeconds = 0;
    double writeSeconds = 0;
};

/// Every problem found, one line each ("<file>: <what>"); the cook writes nothing usable then
/// (an index left from an earlier cook is removed, so nothing stale is loaded).
class CookError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

CookReport Cook(const CookOptions& options);

}  // namespace atlascook
