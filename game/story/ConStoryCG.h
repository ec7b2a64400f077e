#pragma once
// The story reader ("3 Story CG"): the picture of the chapter chosen in the story browser with its
// text in the saved language in a scrolling view; a picture mode hides the text and the buttons.
//
// Scene layout the controller relies on: each language root holds the twelve chapter pages as
// children 0 to 11 (a StoryPage each, filled from the story files); the picture is a world sprite
// with a box collider whose click calls TouchReelButton("TextMode"); the back and picture-mode
// buttons are world objects hit through the main camera's 2D raycaster, so switching it off
// stops every control of the reader at once.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace game {

inline constexpr const char* kStoryReaderScene = "3 Story CG";

class ConStoryCG : public engine::Component {
public:
    static constexpr float kFadeTime = 0.2f;

    engine::Handle<engine::Object> scrollView;  ///< carries the ScrollRect whose content is the page
    engine::Handle<engine::Object> text_ChineseTraditional;
    engine::Handle<engine::Object> text_ChineseSimplified;
    engine::Handle<engine::Object> text_English;
    engine::Handle<engine::Object> text_Japanese;
    engine::Handle<engine::Object> buttonBackReel;        ///< TouchReelButton("ReelBack")
    engine::Handle<engine::Object> buttonTextSwitchReel;  ///< TouchReelButton("PictureMode")
    engine::Handle<engine::Object> picture;               ///< sprite renderer and box collider
    std::vector<engine::Sprite> spriteCG;                 ///< entry i: the picture of chapter i + 1
    std::shared_ptr<engine::Material> alphaMaterial;      ///< the text layer's; its alpha fades it
    engine::Handle<engine::Object> mainCamera;            ///< carries the world's 2D raycaster

    /// Name of the chapter card that opened the reader ("Chapter " and two digits), set by the
    /// story browser before it loads the reader; kept for the rest of the run.
    static inline std::string tmpChapterName;
    int tmpChapterButtonID = 0;  ///< the chapter's zero-based index

    static void Reflect(engine::Reflector<ConStoryCG>& r);

    void Start() override;
    /// Takes the loader's transition-finished flag, which is meant for the scene just opened, so
    /// that it is not left raised for the next scene (the browser would open before its cover lifts).
    void Update() override;

    /// "ReelBack" returns to the story browser; "PictureMode" and "TextMode" fade between the
    /// modes. Touches are off from here until the fade has finished (or the reader is gone).
    void TouchReelButton(const std::string& e);
    /// The 0.2 s fade into "PictureMode" or back to "TextMode"; other values only reopen touches.
    engine::Routine SwitchReaderMode(std::string e);

    /// The root of a saved "language" value, or null for any other value.
    engine::Object* LanguageRoot(const std::string& language) const;

private:
    void SetRaycaster(bool on) const;
    void SetPictureCollider(bool on) const;
    void ShowControls(bool shown) const;
    void FadeText(float from, float to);
};

}  // namespace game
