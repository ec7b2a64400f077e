#include "engine/core/Numbers.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace engine {
namespace {

// strtod reads in the "C" locale here (the game never changes it), but also takes what from_chars
// does not: leading spaces, a '+', hexadecimal.
template <class T>
std::size_t ReadWithStrtod(std::string_view text, T& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front())) || text.front() == '+')
        return 0;
    const std::string_view digits = text.front() == '-' ? text.substr(1) : text;
    if (digits.size() >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        // from_chars reads the "0" and stops at the 'x'.
        out = text.front() == '-' ? T(-0.0) : T(0);
        return text.size() - digits.size() + 1;
    }
    const std::string copy(text);  // strtod needs the terminating zero
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);
    const std::size_t used = static_cast<std::size_t>(end - copy.c_str());
    if (used == 0 || errno == ERANGE) return 0;
    if (std::isfinite(value) && std::abs(value) > static_cast<double>(std::numeric_limits<T>::max()))
        return 0;
    out = static_cast<T>(value);
    return used;
}

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 17000
// libc++ before 17 has only the integer overloads of std::from_chars.
template <class T>
std::size_t Read(std::string_view text, T& out) {
    return ReadWithStrtod(text, out);
}
#else
template <class T>
std::size_t Read(std::string_view text, T& out) {
    T value{};
    const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc()) return 0;
    out = value;
    return static_cast<std::size_t>(stop - text.data());
}
#endif

}  // namespace

std::size_t ReadDecimal(std::string_view text, double& out) {
    return Read(text, out);
}
std::size_t ReadDecimal(std::string_view text, float& out) {
    return Read(text, out);
}

namespace detail {
std::size_t ReadDecimalWithStrtod(std::string_view text, double& out) {
    return ReadWithStrtod(text, out);
}
std::size_t ReadDecimalWithStrtod(std::string_view text, float& out) {
    return ReadWithStrtod(text, out);
}
}  // namespace detail

}  // namespace engine
