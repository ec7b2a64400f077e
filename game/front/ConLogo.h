#pragma once
// The title scene's controller ("1 Logo"): the persistent services on the first start, the title
// music, the version label, the start button to "2 Menu", and the hidden developer mode (a 3 s
// hold on a hot spot, a password field, ten buttons that rewrite the save data for testing).
// Whether the developer mode exists at all and its password come from the settings
// ("developMode", "developModeKeyHash"; see ConLogoKey.h), never from the scene or the code.
// When the save data needed attention at start (set aside, not saved this run, read-only: see
// engine/prefs/SaveStatus.h), a small notice below the start button says so, in the player's
// language, until the player starts.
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
    /// The save notice: hidden; one child per save status, named as kSaveNoticeNames says.
    engine::Handle<engine::Object> saveNotice;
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

    /// The child of `saveNotice` shown for the save status now, or nullptr when none is due.
    engine::Object* SaveNoticeShown() const;

private:
    /// BGM00, unless it is playing already (a title reached from the menu keeps it).
    engine::Routine TitleMusic();
    void SetStartTakesTouches(bool on);
    void ShowSaveNotice();
};

void RegisterFrontTitleTypes();

}  // namespace game
