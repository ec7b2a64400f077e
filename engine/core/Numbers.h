#pragma once
// Reading a decimal number from text the way std::from_chars does (no leading spaces or '+', a
// '.' whatever the locale, "inf" and "nan" taken), on every standard library the game is built
// with: some have no floating-point std::from_chars.
#include <cstddef>
#include <string_view>

namespace engine {

/// Reads the longest number at the start of `text` into `out`; the number of characters read, or
/// 0 when the text does not start with a number or the number does not fit (then `out` is
/// left as it was).
std::size_t ReadDecimal(std::string_view text, double& out);
std::size_t ReadDecimal(std::string_view text, float& out);

namespace detail {
/// What ReadDecimal does where the standard library cannot read floating-point numbers.
std::size_t ReadDecimalWithStrtod(std::string_view text, double& out);
std::size_t ReadDecimalWithStrtod(std::string_view text, float& out);
}  // namespace detail

/// Whether the whole of `text` is one number, read into `out`.
template <class T>
bool ReadWholeDecimal(std::string_view text, T& out) {
    T value{};
    if (text.empty() || ReadDecimal(text, value) != text.size()) return false;
    out = value;
    return true;
}

}  // namespace engine
