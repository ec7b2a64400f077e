#pragma once
// A one-line text field. A press on it selects it: SDL text input starts (the on-screen keyboard
// on phones) and typed text (SDL_TEXTINPUT, through the UiInputSystem) goes into it; Backspace
// removes the last character. Enter, or a press anywhere else, ends the edit: text input stops and
// onEndEdit is called with the text (a TextEvent: calls to string methods without an argument of
// their own get the text).
//
//   { "type": "InputField", "textComponent": "./Text", "contentType": "Password",
//     "onEndEdit": [ { "target": "Menu", "method": "MenuController.CheckPassword" } ] }
//
// characterLimit counts characters (code points), not bytes. A Password field shows one "*" per
// character. Switching the field off ends the edit without calling onEndEdit.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/input/PointerEvent.h"
#include "engine/ui/TextEvent.h"

namespace engine {

class Text;

enum class InputContentType { Standard, Password };

template <>
struct EnumNames<InputContentType> {
    static constexpr std::pair<InputContentType, const char*> values[] = {
        {InputContentType::Standard, "Standard"}, {InputContentType::Password, "Password"}};
};

class InputField final : public Component, public PointerDownHandler {
public:
    static constexpr char kPasswordMask = '*';

    std::string text;
    int characterLimit = 0;  ///< most characters the text may hold; 0 = no limit
    InputContentType contentType = InputContentType::Standard;
    bool interactable = true;
    Handle<Text> textComponent;  ///< shows the text (masked for passwords)
    Handle<Object> placeholder;  ///< shown while the text is empty
    TextEvent onEndEdit;
    static void Reflect(Reflector<InputField>& r);

    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(PointerEvent& event) override;

    /// Replaces the text (cut to characterLimit).
    void SetText(std::string value);
    /// What the text component shows: the text, or one mask character per character.
    std::string DisplayText() const;

    /// True while typed text goes into this field.
    bool IsFocused() const;
    /// Starts editing (ending another field's edit first).
    void Select();
    /// Ends the edit and calls onEndEdit; nothing when not editing.
    void EndEdit();

    /// Typed text: appended up to characterLimit; line breaks are dropped.
    void Insert(std::string_view utf8);
    /// Removes the last character.
    void Backspace();

private:
    void Refresh();
};

/// The number of characters (code points) of UTF-8 text; a stray byte counts as one.
std::size_t Utf8Length(std::string_view utf8);

}  // namespace engine
