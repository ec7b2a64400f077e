#pragma once
// The title scene's controller ("1 Logo"): the persistent services on the first start, the title
// music, the version label, the start button to "2 Menu", and the hidden developer mode (a 3 s
// hold on a hot spot, a password field, ten buttons that rewrite the save data for testing).
// Whether the developer mode exists at all and its password come from the settings
// ("developMode", "developModeKeyHash"; see ConLogoKey.h), never from the scene or the code.
#include "engine/assets/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Text;
}

namespace game {

class ConLogo final : public engine::Component {
public:
    engine::Handle<engine::Object> canvasMain;
    engine::Handle<engine::Object> buttonStart;
    engine::Handle<engine::Text> versionText;
    engine::Prefab saveKeysHolder;
    engine::Handle<engine::Object> inputFieldDevelop;
    engine::Handle<engine::Object> buttonGroupDevelop;
    static void Reflect(engine::Reflector<ConLogo>& r);

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Switches the title canvas's raycaster on or off.
    void ControlRaycaster(bool open);
    void TouchPlayButton();
    /// Starts OpenDevelopMode (the hot spot's press).
    void TouchDevelopMode();
    /// Stops a hold that has not reached its 3 s (the hot spot's release).
    void CancelDevelopMode();
    engine::Routine OpenDevelopMode();
    /// Checks the password field's text against the hash in the settings.
    void CheckPasswordDevelop();
    void TouchDevelopButton(int iButtonID);

    /// The settings as this title reads them.
    bool DevelopModeAllowed() const;

private:
    /// BGM00, unless it is playing already (a title reached from the menu keeps it).
    engine::Routine TitleMusic();
    void SetStartTakesTouches(bool on);
};

void RegisterFrontTitleTypes();

}  // namespace game
