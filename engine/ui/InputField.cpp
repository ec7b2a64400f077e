/*
 * Holds the text of an input field and edits it in whole UTF-8 characters. SetText, Insert and
 * Backspace change text and then call Refresh, which passes it to the Text and the placeholder;
 * LateUpdate refreshes again, so a direct write to the field shows too. Focus is not stored here:
 * UiInputSystem holds it, and the field compares itself with Focused().
 */
#include "engine/ui/InputField.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInputSystem.h"

namespace engine {

namespace {

// Bytes of the UTF-8 sequence starting with `lead`; a stray continuation byte counts as one.
std::size_t SequenceLength(unsigned char lead) {
    // Tested from the longest down: 0xE2 is below 0xF0 but not below 0xE0, so it gives 3.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The byte length of the first `count` characters of `utf8` (all of it when shorter).
std::size_t PrefixBytes(std::string_view utf8, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < utf8.size(); ++n) {
        // The min stops a sequence cut off at the end from giving a length past the string, which
        // would make the callers' resize grow it.
        at = std::min(utf8.size(), at + SequenceLength(static_cast<unsigned char>(utf8[at])));
    }
    return at;
}

}  // namespace

std::size_t Utf8Length(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < utf8.size(); ++count) {
        at = std::min(utf8.size(), at + SequenceLength(static_cast<unsigned char>(utf8[at])));
    }
    return count;
}

void InputField::Reflect(Reflector<InputField>& r) {
    r.Field("text", &InputField::text)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("contentType", &InputField::contentType)
        .Field("interactable", &InputField::interactable)
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Method("SetText", &InputField::SetText)
        .Method("Select", &InputField::Select);
}

void InputField::LateUpdate() {
    Refresh();
}

void InputField::OnDisable() {
    World* world = GetWorld();
    UiInputSystem* ui = world ? world->GetSystem<UiInputSystem>() : nullptr;
    // Only the field that has the focus may clear it; otherwise disabling one field would end
    // typing in another.
    if (ui && ui->Focused() == this) ui->ClearFocus(false);
}

void InputField::OnPointerDown(PointerEvent&) {
    if (interactable) Select();
}

void InputField::SetText(std::string value) {
    // A limit of 0 or less means no limit. The cut falls between characters, never inside one.
    if (characterLimit > 0) value.resize(PrefixBytes(value, static_cast<std::size_t>(characterLimit)));
    text = std::move(value);
    Refresh();
}

std::string InputField::DisplayText() const {
    // One mask per character, not per byte: "né" is three bytes and shows two.
    if (contentType == InputContentType::Password) return std::string(Utf8Length(text), kPasswordMask);
    return text;
}

bool InputField::IsFocused() const {
    const World* world = GetWorld();
    const UiInputSystem* ui = world ? world->GetSystem<UiInputSystem>() : nullptr;
    return ui && ui->Focused() == this;
}

void InputField::Select() {
    World* world = GetWorld();
    UiInputSystem* ui = world ? world->GetSystem<UiInputSystem>() : nullptr;
    if (!ui) {
        Log::Warning("input field \"{}\" cannot take typing: the world has no UiInputSystem",
                     GetObject().Path());
        return;
    }
    if (IsActiveAndEnabled()) ui->SetFocus(this);
}

void InputField::EndEdit() {
    World* world = GetWorld();
    UiInputSystem* ui = world ? world->GetSystem<UiInputSystem>() : nullptr;
    if (ui && ui->Focused() == this) ui->ClearFocus(true);
}

void InputField::Insert(std::string_view utf8) {
    std::string typed;
    for (char ch : utf8) {
        // Dropping single bytes cannot damage a longer character, since the bytes of a multi-byte
        // UTF-8 sequence are all 0x80 or above.
        if (ch != '\n' && ch != '\r') typed.push_back(ch);
    }
    if (characterLimit > 0) {
        const std::size_t have = Utf8Length(text);
        // Compared before subtracting because the sizes are unsigned, and text may already be over
        // the limit when it was set directly. With a limit of 5 and 3 characters present, room is
        // 2, so "abcd" adds "ab".
        const std::size_t room = have >= static_cast<std::size_t>(characterLimit) ? 0 : characterLimit - have;
        typed.resize(PrefixBytes(typed, room));
    }
    if (typed.empty()) return;
    text += typed;
    Refresh();
}

void InputField::Backspace() {
    if (text.empty()) return;
    // Step back over continuation bytes to the start of the last character.
    std::size_t at = text.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    // For "né" the search starts at byte 2, a continuation byte, and stops at 1, so "n" remains.
    text.erase(at);
    Refresh();
}

void InputField::Refresh() {
    if (Text* shown = textComponent.Get()) shown->text = DisplayText();
    // The hint depends on the text alone, so a focused field that is still empty keeps showing it.
    if (Object* hint = placeholder.Get()) hint->SetActive(text.empty());
}

}  // namespace engine
