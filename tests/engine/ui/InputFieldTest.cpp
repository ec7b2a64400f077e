/*
 * Types into an InputField by handing SDL text and key events straight to Ui::HandleEvent, while
 * taps go through the input script. The fixture wires the field to a text that shows its content,
 * a placeholder, and a stored end-of-edit call on a MenuRecorder. The tests then compare the
 * field's own text, the text shown, the focus and the recorded calls. They run a frame after
 * typing before they look at the result.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_keyboard.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui_testing;

namespace {

// The developer password box of the settings panel: a field at screen x 340..740, y 910..1010.
class InputFieldTest : public UiWorld {
protected:
    InputFieldTest() {
        menu = &scene.CreateObject("Menu").AddComponent<MenuRecorder>();
        Object& box = ImagePanel("Password", Centred({400, 100})).GetObject();
        field = &box.AddComponent<InputField>();
        shown = &Panel("Text", Stretched(), &box).AddComponent<Text>();
        hint = &Panel("Placeholder", Stretched(), &box);
        field->textComponent = shown->Ref<Text>();
        field->placeholder = hint->Ref();
        // The argument is left empty, so the call receives the field's text: typing "kaze" is
        // logged as "CheckPassword kaze".
        field->onEndEdit.Calls().push_back({menu->GetObject().Ref(), "MenuRecorder", "CheckPassword", {}});
        // A second target for presses, centred at (540, 1460) and clear of the field, used to take
        // the focus away.
        ImagePanel("Elsewhere", Centred({200, 200}, {0, 500}));
    }

    void Type(const std::string& utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event starts zeroed and the last byte is never written, so the text stays
        // terminated. A string that does not fit the event's small buffer is cut, so keep test
        // strings short.
        std::strncpy(e.text.text, utf8.c_str(), sizeof(e.text.text) - 1);
        Ui::HandleEvent(world, e);
    }
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        Ui::HandleEvent(world, e);
    }

    MenuRecorder* menu = nullptr;
    InputField* field = nullptr;
    Text* shown = nullptr;
    Object* hint = nullptr;
};

TEST_F(InputFieldTest, TypingGoesIntoTheFieldOnlyWhileItIsSelected) {
    Type("lost");
    Frames(1);
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(hint->ActiveSelf());

    input.Script().Tap(At(540, 960));
    Play();
    ASSERT_TRUE(field->IsFocused());
    EXPECT_TRUE(SDL_IsTextInputActive());
    Type("天狗");
    Type("no");
    // Removes the "o" of "no"; the two characters typed before it take three bytes each in UTF-8
    // and must stay whole.
    Key(SDLK_BACKSPACE);
    Frames(1);
    EXPECT_EQ(field->text, "天狗n");
    EXPECT_EQ(shown->text, "天狗n");
    EXPECT_FALSE(hint->ActiveSelf());
    // Typing alone does not report an edit; only ending it does.
    EXPECT_TRUE(menu->calls.empty());
}

TEST_F(InputFieldTest, APasswordShowsOneMaskPerCharacterWithinTheLimit) {
    field->contentType = InputContentType::Password;
    field->characterLimit = 5;
    field->Select();
    Type("骨a");
    // The limit counts characters, not bytes: "骨a" uses two of the five, so "bcd" fits and "ef" is
    // dropped.
    Type("bcdef");
    Frames(1);
    EXPECT_EQ(field->text, "骨abcd");
    EXPECT_EQ(shown->text, "*****");
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE);
    Key(SDLK_BACKSPACE);
    Frames(1);
    EXPECT_EQ(field->text, "骨");
    EXPECT_EQ(shown->text, "*");
}

TEST_F(InputFieldTest, EnterOrAPressElsewhereEndsTheEditWithTheText) {
    struct Case {
        const char* what;
        bool byEnter;
    };
    for (const Case c : {Case{"Enter", true}, Case{"a press on another button", false}}) {
        SCOPED_TRACE(c.what);
        menu->calls.clear();
        // The field keeps its text after an edit ends, so the second case would otherwise append
        // to the first "kaze".
        field->SetText("");
        input.Script().Tap(At(540, 960));
        Play();
        Type("kaze");
        Frames(1);
        if (c.byEnter) {
            Key(SDLK_RETURN);
            Frames(1);
        } else {
            input.Script().Tap(At(540, 1460));
            Play();
        }
        EXPECT_EQ(menu->calls, (std::vector<std::string>{"CheckPassword kaze"}));
        EXPECT_FALSE(field->IsFocused());
        EXPECT_FALSE(SDL_IsTextInputActive());
        Type("more");
        Frames(1);
        EXPECT_EQ(field->text, "kaze");
    }
    // The call keeps no argument of its own: the next edit passes the new text, to code too.
    std::string heard;
    field->onEndEdit.AddListener([&](const std::string& text) { heard = text; });
    // The last case left "kaze" in the field and selecting does not clear it, so typing "yama"
    // gives "kazeyama".
    field->Select();
    Type("yama");
    // The keypad's Enter has a key code of its own and has to end the edit just as SDLK_RETURN
    // does.
    Key(SDLK_KP_ENTER);
    Frames(1);
    EXPECT_EQ(menu->calls.back(), "CheckPassword kazeyama");
    EXPECT_EQ(heard, "kazeyama");
}

TEST_F(InputFieldTest, ASwitchedOffFieldStopsTakingTextWithoutEndingTheEdit) {
    field->Select();
    Type("wind");
    Frames(1);
    field->GetObject().SetActive(false);
    // Sent before any frame has run since the switch-off, so the field must already refuse text at
    // this point.
    Type("s");
    Frames(1);
    EXPECT_EQ(field->text, "wind");
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_TRUE(menu->calls.empty());
}

}  // namespace
