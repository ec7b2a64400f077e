/*
 * Turns input codes into camera layer masks, and wraps them into or unwraps them from the text
 * message that the stage menu takes from its mailbox.
 */
#include "game/stagemenu/InputCodes.h"

namespace game {

namespace {

constexpr std::string_view kMessageHead = "ControlRaycaster(";
constexpr std::string_view kMessageTail = ")";

}  // namespace

int InputMaskOf(std::string_view code) {
    // "1011" sets bits 5, 11 and 9: 32 + 2048 + 512 = 2592.
    int mask = 0;
    for (std::size_t digit = 0; digit < kInputCodeDigits && digit < code.size(); ++digit) {
        if (code[digit] == '1') mask |= InputLayerBit(digit);
    }
    return mask;
}

std::string ControlRaycasterMessage(std::string_view code) {
    std::string message(kMessageHead);
    message += code;
    message += kMessageTail;
    return message;
}

std::optional<std::string> ParseControlRaycaster(std::string_view message) {
    if (!message.starts_with(kMessageHead) || !message.ends_with(kMessageTail)) return std::nullopt;
    message.remove_prefix(kMessageHead.size());
    message.remove_suffix(kMessageTail.size());
    // The characters are not checked to be digits; anything but '1' later counts as off.
    if (message.size() != kInputCodeDigits || message.find_first_of("()") != std::string_view::npos)
        return std::nullopt;
    return std::string(message);
}

}  // namespace game
