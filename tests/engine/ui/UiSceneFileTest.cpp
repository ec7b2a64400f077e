/*
 * Loads a menu from a JSON scene file on disk and checks that it works as an interface: references
 * between objects resolve, a tap calls a method by name, and typed text reaches a password field.
 * The fixture writes the scene into a temporary folder and registers the types it names. The test
 * then loads it through an AssetDatabase, plays taps through the input script, feeds SDL events to
 * the typing system, and ticks the world before it looks at the calls kept by the MenuRecorder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL2/SDL_events.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui_testing;
namespace fs = std::filesystem;

namespace {

// A menu written as a scene file: the interface as the game's scenes describe it.
constexpr const char* kMenuScene = R"({
  "format": 1, "scene": "2 Menu",
  "objects": [
    { "name": "Menu", "components": [ { "type": "MenuRecorder" } ] },
    { "name": "Canvas",
      "components": [ { "type": "Canvas", "sortingOrder": 2 }, { "type": "GraphicRaycaster" } ],
      "children": [
        { "name": "Story", "position": [0, 300],
          "components": [ { "type": "RectTransform", "sizeDelta": [600, 800] }, { "type": "Image" },
                          { "type": "ScrollRect", "content": "./Page", "decelerationRate": 0.2 } ],
          "children": [
            { "name": "Page",
              "components": [ { "type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                                "pivot": [0.5, 1], "sizeDelta": [0, 2400] } ] } ] },
        { "name": "Right", "position": [300, 0],
          "components": [
            { "type": "RectTransform", "sizeDelta": [200, 100] },
            { "type": "Image", "color": [1, 1, 1, 0.5], "raycastTarget": true },
            { "type": "Button",
              "onClick": [ { "target": "Menu", "method": "MenuRecorder.TouchButtonRL", "arg": "Right" } ] } ] },
        { "name": "Password", "position": [0, -400],
          "components": [
            { "type": "RectTransform", "sizeDelta": [400, 100] }, { "type": "Image" },
            { "type": "InputField", "contentType": "Password", "characterLimit": 8, "textComponent": "./Text",
              "onEndEdit": [ { "target": "Menu", "method": "MenuRecorder.CheckPassword" } ] } ],
          "children": [
            { "name": "Text",
              "components": [ { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
                              { "type": "Text", "fontSize": 48, "language": "English", "alignment": "MiddleCenter" } ] } ] }
      ] }
  ] })";

class UiSceneFileTest : public testing::Test {
protected:
    // The types are registered before any load because the file names its components, and the
    // onClick and onEndEdit methods, by string. The process id in the folder name keeps parallel
    // runs apart.
    UiSceneFileTest() : input(world.AddSystem<InputSystem>()), typing(world.AddSystem<UiInputSystem>()) {
        world.AddSystem<EventSystem>();
        RegisterUiTypes();
        TypeRegistry::Instance().Register<MenuRecorder>("MenuRecorder");
        dir = fs::temp_directory_path() / ("yamakaze-ui-scenes-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "menu.json") << kMenuScene;
    }
    ~UiSceneFileTest() override {
        // With an error_code, remove_all reports a failure instead of throwing, which in a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void Play() {
        // At most 120 frames, 2 s of game time, so a script that never goes idle cannot hang the
        // test.
        for (int i = 0; i < 120 && !input.Script().Idle(); ++i) world.Tick(1.0f / 60);
        world.Tick(1.0f / 60);
    }

    // Declared before the two references: members are built in this order, and both come from
    // world.AddSystem.
    World world;
    InputSystem& input;
    UiInputSystem& typing;
    fs::path dir;
};

TEST_F(UiSceneFileTest, AMenuFromASceneFileTakesTapsAndTyping) {
    AssetDatabase db(dir);
    world.SetSceneSource(&db);
    world.LoadSceneAsync("2 Menu");
    world.Tick(1.0f / 60);
    ASSERT_TRUE(world.IsSceneLoaded("2 Menu"));
    auto* menu = world.Find("Menu")->GetComponent<MenuRecorder>();
    auto* scroll = world.Find("Canvas/Story")->GetComponent<ScrollRect>();
    auto* field = world.Find("Canvas/Password")->GetComponent<InputField>();
    EXPECT_EQ(scroll->content.Get(), world.Find("Canvas/Story/Page")->GetComponent<RectTransform>());
    EXPECT_EQ(field->textComponent.Get(), world.Find("Canvas/Password/Text")->GetComponent<Text>());

    // The centre of the 1080x1920 screen is (540, 960), so Right at [300, 0] has its middle at
    // (840, 960).
    input.Script().Tap(InputPoint::Screen({840, 960}));
    Play();
    EXPECT_EQ(menu->calls, (std::vector<std::string>{"TouchButtonRL Right"}));

    // Password sits at [0, -400] and 960 - 400 = 560: y grows upwards in these screen points.
    input.Script().Tap(InputPoint::Screen({540, 560}));
    Play();
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strcpy(e.text.text, "tengu");
    typing.Feed(e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_KP_ENTER;
    typing.Feed(e);
    world.Tick(1.0f / 60);
    // Five letters stay under the limit of 8. The field shows an asterisk for each, while
    // onEndEdit hands over the plain text.
    EXPECT_EQ(field->textComponent->text, "*****");
    EXPECT_EQ(menu->calls.back(), "CheckPassword tengu");
}

}  // namespace
