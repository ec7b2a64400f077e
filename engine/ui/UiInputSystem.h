#pragma once
// Keyboard and mouse-wheel input for the interface: typed text for the selected input field, and
// wheel notches for the scroll view under the mouse. The app feeds it SDL events (Ui::HandleEvent);
// it handles them in the pointer phase of the next frame, where it also ends the edit of the
// selected field when a pointer goes down anywhere else.
//
//   SDL_TEXTINPUT          appended to the selected field
//   SDL_KEYDOWN            Backspace deletes, Return / keypad Enter ends the edit
//   SDL_MOUSEWHEEL         scrolls the ScrollRect under the mouse (or its nearest ancestor one)
#include <SDL2/SDL_events.h>

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class InputField;

class UiInputSystem final : public WorldSystem {
public:
    /// Queues a text, key or wheel event for the next frame; other events are ignored.
    void Feed(const SDL_Event& event);
    void AfterFixedSteps(World& world) override;

    /// The field typed text goes into, or nullptr.
    InputField* Focused() const { return focused_.Get(); }
    /// Makes `field` the one being edited and starts SDL text input; the field edited before ends
    /// its edit (onEndEdit) first.
    void SetFocus(InputField* field);
    /// Ends the current edit and stops SDL text input; with `endEdit`, calls the field's onEndEdit.
    void ClearFocus(bool endEdit);

private:
    struct Pending {
        enum class Kind { Text, Key, Wheel } kind = Kind::Text;
        std::string text;
        SDL_Keycode key = SDLK_UNKNOWN;
        Vec2 wheel;
    };

    void EndEditOnPressElsewhere(World& world);
    void Wheel(World& world, Vec2 notches);

    std::vector<Pending> pending_;
    Handle<InputField> focused_;
};

}  // namespace engine
