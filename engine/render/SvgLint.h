#pragma once
// The SVG subset our art keeps to: what SDL_image's rasteriser draws right. Shapes (path, rect,
// circle, ellipse, line, polyline, polygon) in groups, strokes, opacity, transforms, and linear or
// radial gradients whose coordinates are percentages. Anything it skips or draws wrong is an issue:
// <use>, <text>, clipPath, mask, filter, <image>, <style>, focal points (fx, fy), rgba()/hsl()
// colours, gradient coordinates without %, and references to other files.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SvgIssue {
    std::string file;
    int line = 0;
    std::string element;  ///< the element's name, with its id when it has one ("path#wing")
    std::string problem;

    /// "art/props/wind.svg:12: <use>: not drawn by the rasteriser"
    std::string Describe() const;
};

/// Every place where `text` leaves the subset; `file` only names it in the issues.
std::vector<SvgIssue> LintSvg(std::string_view text, std::string_view file);
/// The same for a file; an unreadable file is one issue.
std::vector<SvgIssue> LintSvgFile(const std::filesystem::path& path);
/// Every .svg below `folder`, in path order; a missing folder has no issues.
std::vector<SvgIssue> LintSvgFolder(const std::filesystem::path& folder);

}  // namespace engine
