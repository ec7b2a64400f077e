/*
 * Collects, as a list of issues, the parts of an SVG that the rasteriser's subset does not cover.
 * LintSvg scans the text and passes each element to one Linter, which checks the name, then each
 * attribute, then the declarations inside a style attribute. The checks append to the same list,
 * so one run can report many problems. The file and folder functions read from disk and end in
 * LintSvg, turning read failures into issues as well.
 */
#include "engine/render/SvgLint.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/render/Svg.h"

namespace engine {
namespace {

constexpr std::array kShapes = {"path", "rect", "circle", "ellipse", "line", "polyline", "polygon"};
constexpr std::array kContainers = {"svg", "g", "defs", "title", "desc"};
constexpr std::array kGradientParts = {"linearGradient", "radialGradient", "stop"};

bool OneOf(std::string_view name, const auto& list) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // std::tolower takes values of unsigned char; passing a negative char from UTF-8 text would be
    // undefined behaviour.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

class Linter {
public:
    // Keeps a view of the file name and a reference to the list, so both must outlive the linter.
    Linter(std::string_view file, std::vector<SvgIssue>& issues) : file_(file), issues_(issues) {}

    void Element(const svg::Element& e) {
        // Set first, because Issue takes the label and line from it.
        element_ = &e;
        if (e.depth == 0 && e.name != "svg") Issue("the root element must be <svg>");
        if (!OneOf(e.name, kShapes) && !OneOf(e.name, kContainers) && !OneOf(e.name, kGradientParts)) {
            Issue(WhyNotDrawn(e.name));
            // An element outside the subset gets no attribute checks, so its attributes add no
            // further issues.
            return;
        }
        const bool gradient = e.name == "linearGradient" || e.name == "radialGradient";
        for (const auto& a : e.attributes) {
            Attribute(a.name, a.value, gradient);
            if (a.name == "style") Style(a.value, gradient);
        }
    }

    void Issue(std::string problem) {
        std::string element = element_ ? element_->name : "svg";
        if (element_) {
            if (const std::string* id = element_->Find("id")) element += "#" + *id;
        }
        issues_.push_back({std::string(file_), element_ ? element_->line : 0, element, std::move(problem)});
    }

private:
    static std::string WhyNotDrawn(std::string_view name) {
        if (name == "use") return "not drawn by the rasteriser (copy the shapes instead of <use>)";
        if (name == "text" || name == "tspan")
            return "text is not drawn by the rasteriser (outline it as paths)";
        if (name == "clipPath" || name == "mask") return "clipping and masks are ignored by the rasteriser";
        // The prefix covers the filter primitives, such as feGaussianBlur and feOffset.
        if (name == "filter" || name.starts_with("fe")) return "filters are ignored by the rasteriser";
        if (name == "image") return "embedded or linked images are not allowed";
        if (name == "style") return "style sheets are ignored by the rasteriser (use attributes)";
        return fmt::format("<{}> is outside the subset the rasteriser draws", name);
    }

    void Attribute(std::string_view name, std::string_view value, bool gradient) {
        if (name == "fx" || name == "fy" || name == "fr") {
            Issue(fmt::format("radial focal point {} is ignored by the rasteriser", name));
        } else if (name == "clip-path" || name == "mask" || name == "filter") {
            Issue(fmt::format("{} is ignored by the rasteriser", name));
        } else if (name == "href" || name == "xlink:href") {
            // A gradient may refer to another gradient in the same file, as with "#base"; on other
            // elements even a local reference is reported.
            if (!gradient) {
                Issue(fmt::format("{} references are not drawn", name));
            } else if (!value.starts_with("#")) {
                Issue(fmt::format("{}=\"{}\" refers to another file", name, value));
            }
        } else if (gradient && IsGradientCoordinate(name)) {
            std::string unit;
            // "50%" passes; "0.5" and "12px" are reported, as is text that is not a length.
            if (!svg::ParseLength(value, &unit) || unit != "%") {
                Issue(fmt::format("gradient coordinate {}=\"{}\" must be a percentage", name, value));
            }
        }
        // Runs whichever branch was taken, so a mask attribute pointing outside the file can give
        // two issues.
        Value(name, value);
    }

    static bool IsGradientCoordinate(std::string_view name) {
        return name == "x1" || name == "y1" || name == "x2" || name == "y2" || name == "cx" || name == "cy" ||
               name == "r";
    }

    // Checks that hold for any property value, in an attribute or in a style declaration.
    void Value(std::string_view name, std::string_view value) {
        // Function names in CSS are case-insensitive, so the search runs on a lowercase copy. The
        // copy must live until the loops end, as target views it.
        const std::string lower = Lower(value);
        for (const char* fn : {"rgba(", "hsla(", "hsl("}) {
            if (lower.find(fn) != std::string::npos) {
                Issue(
                    fmt::format("{}: {}) colours are not read by the rasteriser (use #rrggbb and an opacity)",
                                name, std::string_view(fn).substr(0, std::string_view(fn).size() - 1)));
                break;
            }
        }
        // Every url( in the value is looked at, each search starting past the last match. After
        // leading spaces, the target may be #id, bare or after an opening quote.
        for (std::size_t at = lower.find("url("); at != std::string::npos; at = lower.find("url(", at + 4)) {
            const std::string_view target = Trim(std::string_view(lower).substr(at + 4));
            if (!target.starts_with("#") && !target.starts_with("'#") && !target.starts_with("\"#")) {
                Issue(fmt::format("{} refers to another file", name));
            }
        }
    }

    void Style(std::string_view style, bool gradient) {
        std::size_t start = 0;
        while (start < style.size()) {
            std::size_t end = style.find(';', start);
            // The last declaration may lack its semicolon. The end then becomes the length, and
            // start moves one past it, which ends the loop.
            if (end == std::string_view::npos) end = style.size();
            const std::string_view declaration = style.substr(start, end - start);
            if (const std::size_t colon = declaration.find(':'); colon != std::string_view::npos) {
                const std::string_view property = Trim(declaration.substr(0, colon));
                if (property == "clip-path" || property == "mask" || property == "filter") {
                    Issue(fmt::format("{} is ignored by the rasteriser", property));
                } else if (gradient && IsGradientCoordinate(property)) {
                    Issue(fmt::format("gradient coordinate {} belongs in an attribute", property));
                }
                // The colour and reference checks already ran over the whole attribute.
            }
            start = end + 1;
        }
    }

    std::string_view file_;
    std::vector<SvgIssue>& issues_;
    const svg::Element* element_ = nullptr;
};

}  // namespace

std::string SvgIssue::Describe() const {
    return fmt::format("{}:{}: <{}>: {}", file, line, element, problem);
}

std::vector<SvgIssue> LintSvg(std::string_view text, std::string_view file) {
    std::vector<SvgIssue> issues;
    const svg::Document doc = svg::Scan(text);
    Linter linter(file, issues);
    // A scan error with no elements is reported below instead, so the text does not get both
    // issues.
    if (doc.elements.empty() && doc.error.empty()) linter.Issue("no <svg> element");
    for (const auto& element : doc.elements) linter.Element(element);
    // Added directly, since Issue would put the last element's name and line on it.
    if (!doc.error.empty()) issues.push_back({std::string(file), doc.errorLine, "svg", doc.error});
    // The size is judged only after a complete scan. A root that is not svg also ends up here,
    // besides the issue from Element.
    if (!doc.elements.empty() && doc.error.empty() && !svg::ReadRootSize(doc)) {
        issues.push_back({std::string(file), doc.elements.front().line, "svg",
                          "the root has no viewBox and no width and height in pixels"});
    }
    return issues;
}

std::vector<SvgIssue> LintSvgFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {{path.string(), 0, "svg", "cannot read the file"}};
    std::ostringstream text;
    text << in.rdbuf();
    return LintSvg(text.str(), path.string());
}

std::vector<SvgIssue> LintSvgFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // A missing folder gives the same empty list as one without problems.
    if (!std::filesystem::is_directory(folder, ec)) return {};
    std::vector<std::filesystem::path> files;
    // The error_code forms report failures without throwing. A failure stops the walk, but files
    // found until then are still checked.
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension() == ".svg") files.push_back(it->path());
    }
    std::vector<SvgIssue> issues;
    if (ec) issues.push_back({folder.string(), 0, "svg", "cannot list the folder: " + ec.message()});
    // Directory order is unspecified; sorting gives the same order of issues on each run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        auto more = LintSvgFile(file);
        issues.insert(issues.end(), more.begin(), more.end());
    }
    return issues;
}

}  // namespace engine
