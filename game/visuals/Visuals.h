#pragma once
// Small visual components that scenes put on objects: frame animation, a camera that follows,
// the chapter title, an object kept upright.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {
class Material;
class World;
}  // namespace engine

namespace game {

/// Shows a sequence of pictures, `frameSpeed` seconds each: in texture mode on the object's sprite
/// renderer, in image mode on its interface image (texture mode wins when both are on).
class Anim2D : public engine::Component {
public:
    bool textureEnable = false;
    std::vector<engine::Sprite> photoTexture;
    bool UI2DEnable = false;
    std::vector<engine::Sprite> photoImage;
    float frameSpeed = 0.1f;
    bool loop = true;
    static void Reflect(engine::Reflector<Anim2D>& r);

    void OnEnable() override;
    /// Shows frame `nowStep` and schedules the next.
    void ChangeEvent(int nowStep);
    engine::Routine ChangePicTimer(float waitTime);

private:
    void Show(int frame);
    const std::vector<engine::Sprite>* Frames() const;
    int nowPicNum = 0;
};

/// Keeps the object 4 units above its target, every frame, at its own depth.
class CameraFollow : public engine::Component {
public:
    engine::Handle<engine::Object> target;
    static void Reflect(engine::Reflector<CameraFollow>& r) { r.Field("target", &CameraFollow::target); }
    void Update() override;
};

/// Fills its children 0 and 1 (interface texts) with the current chapter's title and subtitle.
class ChangeStageTitle : public engine::Component {
public:
    static void Reflect(engine::Reflector<ChangeStageTitle>&) {}
    void Start() override;
};

/// Turns the object upright at creation and, with `enabledAngles`, every frame after.
class SettingElement : public engine::Component {
public:
    bool enabledAngles = false;
    static void Reflect(engine::Reflector<SettingElement>& r) {
        r.Field("enabledAngles", &SettingElement::enabledAngles);
    }
    void Awake() override;
    void LateUpdate() override;
};

/// A fixed label in the player's language: applies the saved "language" each time it is enabled,
/// to the object's interface text (settingType 0) or world text mesh (settingType 1, drawn at 50).
class SettingText : public engine::Component {
public:
    std::string text_ChineseTraditional;
    std::string text_ChineseSimplified;
    std::string text_English;
    std::string text_Japanese;
    int settingType = 0;
    static void Reflect(engine::Reflector<SettingText>& r);
    void OnEnable() override;
};

/// A tutorial panel's ink arrow: turns its object, every frame, so that the arrow (drawn pointing
/// along +x) aims at the centre of `target`, an object found by name or path in any loaded scene:
/// a sprite (the middle of its picture) or an interface control (the middle of its rectangle on
/// screen, seen in the world). The arrow keeps its place; only its direction follows the target.
class TutorialPointer : public engine::Component {
public:
    std::string target;
    static void Reflect(engine::Reflector<TutorialPointer>& r) {
        r.Field("target", &TutorialPointer::target);
    }
    void OnEnable() override { Aim(); }
    void LateUpdate() override { Aim(); }

    /// The world point the arrow aims at; false when the target is not there (inactive or unknown).
    bool TargetPoint(engine::Vec2& point) const;

private:
    void Aim();
};

/// A shared material's colour from white at alpha `from` to white at `to`, linearly over `seconds`
/// (the layer of texts or pictures drawn with it fades as one); any fade already running on it is
/// stopped first. Nothing happens without a material.
void FadeMaterial(engine::World& world, const std::shared_ptr<engine::Material>& material, float from,
                  float to, float seconds);

void RegisterVisualTypes();

}  // namespace game
