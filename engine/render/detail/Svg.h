#pragma once
// Just enough reading of SVG text for our art: the opening tags with their attributes (for the
// lint), the root's size and viewBox (for a sprite's size), and a copy of the text whose root asks
// for another pixel size (SDL_image rasterises an SVG at its root width and height).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine::svg {

struct Attribute {
    std::string name;
    std::string value;  ///< as written, entities not decoded
};

/// One opening (or self-closing) tag.
struct Element {
    std::string name;
    std::vector<Attribute> attributes;
    int line = 1;           ///< 1-based line of the tag's '<'
    std::size_t begin = 0;  ///< offset of '<'
    std::size_t end = 0;    ///< offset just past '>'
    bool selfClosing = false;
    int depth = 0;  ///< 0 for the root

    /// The attribute's value, or nullptr when the tag has none of that name.
    const std::string* Find(std::string_view attribute) const;
};

struct Document {
    std::vector<Element> elements;  ///< opening tags in document order
    std::string error;              ///< empty when the text could be read to the end
    int errorLine = 0;
};

/// Reads the tags of an SVG text; comments, declarations, processing instructions, CDATA and
/// character data are skipped. Stops at the first malformed tag and says where in `error`.
Document Scan(std::string_view text);

/// The root's size: its viewBox when it has one, else its width and height (plain or px numbers).
struct RootSize {
    float minX = 0, minY = 0;
    Vec2 size;  ///< the drawing's extent in SVG units
    bool hasViewBox = false;
};
/// Nullopt when the text has no <svg> root or the root gives no positive size.
std::optional<RootSize> ReadRootSize(const Document& document);

/// The same SVG text with the root's width and height set to `width` x `height` pixels (a viewBox
/// is added from the old size when there was none, so the drawing scales with it). Nullopt when the
/// text has no <svg> root or no size to scale from.
std::optional<std::string> Resized(std::string_view text, int width, int height);

/// Parses a length such as "12", "12.5px" or "50%"; nullopt for anything else. `unit` receives
/// the text after the number.
std::optional<float> ParseLength(std::string_view text, std::string* unit = nullptr);

}  // namespace engine::svg
