/*
 * Reads just enough SVG markup to list the start tags and to change the size of the root. Scanner
 * walks the text once, jumping to each next '<', and records each start tag with its byte range,
 * line, depth and attributes; the size functions work on that list. Resized uses the root's byte
 * range to swap that one tag and copies the rest of the text unchanged. Attribute values stay as
 * written, with entities undecoded.
 */
#include "engine/render/detail/Svg.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstddef>

namespace engine::svg {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
// Bytes from 0x80 up count as name characters, so UTF-8 names stay whole. The cast matters where
// char is signed, since such bytes would otherwise be negative.
bool IsNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    Document Run() {
        Document doc;
        int depth = 0;
        while (true) {
            const std::size_t lt = text_.find('<', pos_);
            if (lt == std::string_view::npos) break;
            Advance(lt);
            const int tagLine = line_;
            // The longer openings are tested before the bare "<!" one; otherwise a comment would
            // be taken for a declaration and could end at its first '>'.
            if (Starts("<!--")) {
                if (!SkipPast("-->")) return Fail(doc, tagLine, "a comment is not closed");
            } else if (Starts("<![CDATA[")) {
                if (!SkipPast("]]>")) return Fail(doc, tagLine, "a CDATA section is not closed");
            } else if (Starts("<?")) {
                if (!SkipPast("?>")) return Fail(doc, tagLine, "a processing instruction is not closed");
            } else if (Starts("<!")) {
                if (!SkipDeclaration()) return Fail(doc, tagLine, "a declaration is not closed");
            } else if (Starts("</")) {
                const std::size_t gt = text_.find('>', pos_);
                if (gt == std::string_view::npos) return Fail(doc, tagLine, "a closing tag is not closed");
                Advance(gt + 1);
                // Names of closing tags are not compared with the opening ones, and a surplus
                // closing tag leaves the depth at 0.
                depth = std::max(0, depth - 1);
            } else {
                Element element;
                element.line = tagLine;
                element.begin = pos_;
                element.depth = depth;
                std::string error;
                if (!ReadTag(element, error)) return Fail(doc, tagLine, error);
                element.end = pos_;
                // The depth grows after the element has taken its own, so the root is at 0 and its
                // children at 1; a self-closing tag has no children to count.
                if (!element.selfClosing) ++depth;
                doc.elements.push_back(std::move(element));
            }
        }
        return doc;
    }

private:
    // Elements read before the failure stay in the document, so a caller that needs the whole
    // picture must check the error as well.
    Document& Fail(Document& doc, int line, std::string message) {
        doc.error = std::move(message);
        doc.errorLine = line;
        return doc;
    }

    bool Starts(std::string_view s) const { return text_.substr(pos_, s.size()) == s; }

    // Moves to `to`, counting the lines passed.
    void Advance(std::size_t to) {
        // The clamp keeps the position at or before the end, which Starts relies on: substr throws
        // past it. The target must not lie behind the position, because the lines between the two
        // are counted.
        to = std::min(to, text_.size());
        line_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                             text_.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
        pos_ = to;
    }

    bool SkipPast(std::string_view end) {
        const std::size_t at = text_.find(end, pos_);
        if (at == std::string_view::npos) return false;
        Advance(at + end.size());
        return true;
    }

    // <!DOCTYPE ...> with an optional [internal subset].
    bool SkipDeclaration() {
        // Each entity declaration in the subset ends with its own '>', so only one outside the
        // brackets closes the whole.
        int brackets = 0;
        for (std::size_t i = pos_; i < text_.size(); ++i) {
            if (text_[i] == '[') ++brackets;
            if (text_[i] == ']') --brackets;
            if (text_[i] == '>' && brackets <= 0) {
                Advance(i + 1);
                return true;
            }
        }
        return false;
    }

    void SkipSpaces() {
        std::size_t i = pos_;
        while (i < text_.size() && IsSpace(text_[i])) ++i;
        Advance(i);
    }

    std::string ReadName() {
        const std::size_t start = pos_;
        if (pos_ >= text_.size() || !IsNameStart(text_[pos_])) return {};
        std::size_t i = pos_ + 1;
        while (i < text_.size() && IsNameChar(text_[i])) ++i;
        Advance(i);
        return std::string(text_.substr(start, i - start));
    }

    bool ReadTag(Element& element, std::string& error) {
        Advance(pos_ + 1);  // '<'
        element.name = ReadName();
        if (element.name.empty()) {
            error = "a tag without a name";
            return false;
        }
        while (true) {
            const std::size_t before = pos_;
            SkipSpaces();
            if (pos_ >= text_.size()) break;
            if (Starts("/>")) {
                Advance(pos_ + 2);
                element.selfClosing = true;
                return true;
            }
            if (Starts(">")) {
                Advance(pos_ + 1);
                return true;
            }
            // Only a missing gap after an earlier attribute is caught here, as in a="1"b="2".
            // Right after the tag name, a stray character is reported by the name check below.
            if (pos_ == before && !element.attributes.empty()) {
                error = fmt::format("<{}>: attributes must be separated by spaces", element.name);
                return false;
            }
            Attribute attribute;
            attribute.name = ReadName();
            if (attribute.name.empty()) {
                // The index is in range: the end was ruled out above, and ReadName does not move
                // when it finds no name.
                error = fmt::format("<{}>: unexpected '{}' in the tag", element.name, text_[pos_]);
                return false;
            }
            SkipSpaces();
            if (!Starts("=")) {
                error = fmt::format("<{}>: attribute {} has no value", element.name, attribute.name);
                return false;
            }
            Advance(pos_ + 1);
            SkipSpaces();
            if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) {
                error = fmt::format("<{}>: the value of {} is not quoted", element.name, attribute.name);
                return false;
            }
            const char quote = text_[pos_];
            // Only the same quote character ends the value, so it may hold the other one, a '>' or
            // a line break.
            const std::size_t close = text_.find(quote, pos_ + 1);
            if (close == std::string_view::npos) {
                error = fmt::format("<{}>: the value of {} is not closed", element.name, attribute.name);
                return false;
            }
            attribute.value = std::string(text_.substr(pos_ + 1, close - pos_ - 1));
            Advance(close + 1);
            element.attributes.push_back(std::move(attribute));
        }
        error = fmt::format("<{}>: the tag is not closed", element.name);
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
};

std::vector<float> ParseNumberList(std::string_view text) {
    std::vector<float> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (IsSpace(text[i]) || text[i] == ',')) ++i;
        if (i >= text.size()) break;
        float v = 0;
        const auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
        // One unreadable number discards the whole list, so a caller checking for four values also
        // rejects it.
        if (ec != std::errc()) return {};
        out.push_back(v);
        i = static_cast<std::size_t>(ptr - text.data());
    }
    return out;
}

// The pointer is into the document's list and lives only as long as it does.
const Element* Root(const Document& document) {
    if (document.elements.empty() || document.elements.front().name != "svg") return nullptr;
    return &document.elements.front();
}

// A root width or height in pixels: a plain number or px.
std::optional<float> PixelLength(const std::string* text) {
    if (!text) return std::nullopt;
    std::string unit;
    const auto value = ParseLength(*text, &unit);
    // "24" and "24px" give 24; "50%", "10mm" and "0" give nothing.
    if (!value || (!unit.empty() && unit != "px") || *value <= 0) return std::nullopt;
    return value;
}

// A value that was in single quotes may hold a double quote, which would end the rewritten
// attribute early. Entities already in it pass through unchanged.
std::string Quoted(const std::string& value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"')
            out += "&quot;";
        else
            out += c;
    }
    return out + "\"";
}

}  // namespace

const std::string* Element::Find(std::string_view attribute) const {
    for (const auto& a : attributes) {
        if (a.name == attribute) return &a.value;
    }
    return nullptr;
}

Document Scan(std::string_view text) {
    return Scanner(text).Run();
}

std::optional<float> ParseLength(std::string_view text, std::string* unit) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    float value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || text.empty()) return std::nullopt;
    const std::string_view rest = text.substr(static_cast<std::size_t>(ptr - text.data()));
    // What follows the number must be letters or a percent sign: "12.5px" gives 12.5 and "px",
    // while "12 px" is refused for its space.
    for (char c : rest) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '%')) return std::nullopt;
    }
    if (unit) *unit = std::string(rest);
    return value;
}

std::optional<RootSize> ReadRootSize(const Document& document) {
    const Element* root = Root(document);
    if (!root) return std::nullopt;
    RootSize size;
    // A usable viewBox wins over width and height; one with a missing number or a size of zero
    // falls through to them.
    if (const std::string* viewBox = root->Find("viewBox")) {
        const auto numbers = ParseNumberList(*viewBox);
        if (numbers.size() == 4 && numbers[2] > 0 && numbers[3] > 0) {
            size.minX = numbers[0];
            size.minY = numbers[1];
            size.size = {numbers[2], numbers[3]};
            size.hasViewBox = true;
            return size;
        }
    }
    const auto width = PixelLength(root->Find("width"));
    const auto height = PixelLength(root->Find("height"));
    if (!width || !height) return std::nullopt;
    size.size = {*width, *height};
    return size;
}

std::optional<std::string> Resized(std::string_view text, int width, int height) {
    const Document document = Scan(text);
    const Element* root = Root(document);
    const auto size = ReadRootSize(document);
    if (!root || !size) return std::nullopt;
    std::string tag = "<svg";
    for (const auto& a : root->attributes) {
        if (a.name == "width" || a.name == "height") continue;
        tag += " " + a.name + "=" + Quoted(a.value);
    }
    // The old size becomes the coordinate system, so the picture scales instead of keeping its old
    // units. A root of 24 by 12 resized to 48 by 24 gets viewBox "0 0 24 12".
    if (!size->hasViewBox) tag += fmt::format(" viewBox=\"0 0 {} {}\"", size->size.x, size->size.y);
    tag += fmt::format(" width=\"{}\" height=\"{}\"", width, height);
    tag += root->selfClosing ? "/>" : ">";
    std::string out;
    out.reserve(text.size() + 64);
    out.append(text.substr(0, root->begin));
    out += tag;
    out.append(text.substr(root->end));
    return out;
}

}  // namespace engine::svg
