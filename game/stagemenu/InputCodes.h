#pragma once
// The four-digit input codes of the stage pair ("1011": menu on, figures off, Tengu on, props on)
// and the "ControlRaycaster(xxxx)" message that carries one to the stage menu's mailbox.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace game {

/// An input layer a digit of the code opens: its name and number in assets/project.json ("layers").
struct InputLayer {
    const char* name;
    int layer;
};
/// By digit: the first also switches the menu canvas. A test holds these to project.json.
inline constexpr std::array<InputLayer, 4> kInputLayers = {{
    {"Menu", 5},
    {"Figures", 10},
    {"Tengu", 11},
    {"Props", 9},
}};
inline constexpr std::size_t kInputCodeDigits = kInputLayers.size();

/// The world camera's event mask bit of a digit's layer.
constexpr int InputLayerBit(std::size_t digit) {
    return 1 << kInputLayers[digit].layer;
}

/// The codes the game sends.
namespace input {
inline constexpr const char* kClosed = "0000";
inline constexpr const char* kMenuOnly = "1000";
inline constexpr const char* kMenuAndProps = "1001";
inline constexpr const char* kSetUp = "1011";    // a stage being set up: menu, Tengu and props
inline constexpr const char* kRolling = "1100";  // the ball in play: menu and the revealed figures
inline constexpr const char* kAll = "1111";
}  // namespace input

/// The world camera mask of a code: the layers of the digits that are '1' (others, and digits
/// missing from a short code, are off).
int InputMaskOf(std::string_view code);

/// "ControlRaycaster(" + code + ")".
std::string ControlRaycasterMessage(std::string_view code);
/// The code of a "ControlRaycaster(xxxx)" message (four characters between the brackets), or
/// nothing for any other text.
std::optional<std::string> ParseControlRaycaster(std::string_view message);

}  // namespace game
