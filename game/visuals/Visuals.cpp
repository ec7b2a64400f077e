/*
 * Small visual components that mostly work alone, plus a material fade shared with other code.
 * Anim2D steps through frames with a routine that restarts itself; CameraFollow and SettingElement
 * correct a transform every frame; ChangeStageTitle and SettingText write labels from shared state
 * or the saved language. TutorialPointer finds a target's world position and turns towards it.
 * FadeMaterial runs on the world's tweens and needs no component.
 */
#include "game/visuals/Visuals.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLanguage.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/state/CellLib.h"
#include "game/state/SaveKeys.h"

namespace game {

void Anim2D::Reflect(engine::Reflector<Anim2D>& r) {
    r.Field("textureEnable", &Anim2D::textureEnable)
        .Field("photoTexture", &Anim2D::photoTexture)
        .Field("UI2DEnable", &Anim2D::UI2DEnable)
        .Field("photoImage", &Anim2D::photoImage)
        .Field("frameSpeed", &Anim2D::frameSpeed)
        .Field("loop", &Anim2D::loop)
        .Method("ChangeEvent", &Anim2D::ChangeEvent)
        .Routine("ChangePicTimer", &Anim2D::ChangePicTimer);
}

// textureEnable wins when both flags are set. With neither there are no frames, and ChangeEvent
// ends the animation at its first step.
const std::vector<engine::Sprite>* Anim2D::Frames() const {
    if (textureEnable) return &photoTexture;
    if (UI2DEnable) return &photoImage;
    return nullptr;
}

void Anim2D::Show(int frame) {
    const auto* frames = Frames();
    // Frames out of range are ignored, so an empty list or a one-frame animation asking for frame
    // 1 changes nothing.
    if (!frames || frame < 0 || frame >= static_cast<int>(frames->size())) return;
    const engine::Sprite& sprite = (*frames)[static_cast<std::size_t>(frame)];
    if (textureEnable) {
        if (auto* renderer = GetComponent<engine::SpriteRenderer>()) renderer->SetSprite(sprite.Name());
    } else if (auto* image = GetComponent<engine::Image>()) {
        image->SetSprite(sprite);
    }
}

void Anim2D::OnEnable() {
    // Holds the frame to show next, not the current one: frame 0 is put up below while the timer
    // already waits for frame 1.
    nowPicNum = 1;
    StartRoutine(ChangePicTimer(frameSpeed), "ChangePicTimer");
    Show(0);
}

// The wait is in seconds, so a larger frameSpeed plays slower. nowPicNum is read after the wait,
// not when the routine starts.
engine::Routine Anim2D::ChangePicTimer(float waitTime) {
    co_await engine::Wait(waitTime);
    ChangeEvent(nowPicNum);
}

// Shows a frame, then queues the next. With three frames, 1 is shown and nowPicNum becomes 2; then
// 2 is shown and, as 2 is not below 2, a loop sets it to 0, giving 0, 1, 2, 0 and so on. Without
// loop the last frame stays up.
void Anim2D::ChangeEvent(int nowStep) {
    const auto* frames = Frames();
    if (!frames) return;
    Show(nowStep);
    const int n = static_cast<int>(frames->size());
    if (nowPicNum < n - 1) {
        ++nowPicNum;
        StartRoutine(ChangePicTimer(frameSpeed), "ChangePicTimer");
    } else if (loop) {
        nowPicNum = 0;
        StartRoutine(ChangePicTimer(frameSpeed), "ChangePicTimer");
    } else {
        StopAllRoutines();
    }
}

void CameraFollow::Update() {
    engine::Object* t = target.Get();
    if (!t) return;
    const engine::Vec3 p = t->transform.Position();
    // Keeps its own z, so only the view moves and not the depth. A target at (2, 1) puts this
    // object at (2, 5).
    GetTransform().SetPosition({p.x, p.y + 4, GetTransform().Position().z});
}

void ChangeStageTitle::Start() {
    const int chapter = CellLib::ChapterOf(CellLib::touchMenuButton);
    // A name that gives no valid chapter leaves the scene's own texts in place; chapter 3 reads
    // entry 2 of both tables.
    if (chapter < 1 || chapter > CellLib::kChapters) return;
    const auto index = static_cast<std::size_t>(chapter - 1);
    const auto setText = [&](int child, const std::string& text) {
        engine::Transform* t = GetTransform().GetChild(child);
        if (auto* label = t ? t->GetObject().GetComponent<engine::Text>() : nullptr) label->SetText(text);
    };
    setText(0, CellLib::stageTitle[index]);
    setText(1, CellLib::stageContent[index]);
}

void SettingElement::Awake() {
    GetTransform().SetRotation(0);
}

void SettingElement::LateUpdate() {
    // Runs after the Updates, so a turn made in one of them is undone in the same frame. The test
    // avoids writing the transform when nothing has turned.
    if (enabledAngles && GetTransform().Rotation() != 0) GetTransform().SetRotation(0);
}

void SettingText::Reflect(engine::Reflector<SettingText>& r) {
    r.Field("text_ChineseTraditional", &SettingText::text_ChineseTraditional)
        .Field("text_ChineseSimplified", &SettingText::text_ChineseSimplified)
        .Field("text_English", &SettingText::text_English)
        .Field("text_Japanese", &SettingText::text_Japanese)
        .Field("settingType", &SettingText::settingType);
}

// The language is read each time the object is enabled, so a label already showing takes up a new
// language only once it is disabled and enabled again. An unlisted language keeps the present
// text.
void SettingText::OnEnable() {
    const engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
    const std::string language = store ? store->GetString(save::kLanguage) : std::string();
    const std::string* label = language == "ChineseTraditional"  ? &text_ChineseTraditional
                               : language == "ChineseSimplified" ? &text_ChineseSimplified
                               : language == "English"           ? &text_English
                               : language == "Japanese"          ? &text_Japanese
                                                                 : nullptr;
    const auto face = engine::LanguageFromName(language);
    if (!label) return;
    // settingType names the component that holds the label: 0 for a UI Text, 1 for a TextMesh.
    // Other values change nothing.
    if (settingType == 0) {
        if (auto* text = GetComponent<engine::Text>()) {
            text->SetText(*label);
            if (face) text->language = *face;
        }
    } else if (settingType == 1) {
        if (auto* mesh = GetComponent<engine::TextMesh>()) {
            mesh->text = *label;
            if (face) mesh->language = *face;  // the font face follows the language
            mesh->sortingOrder = 50;
        }
    }
}

// Gives the target's centre in world units. It returns false, leaving point untouched, when the
// object is not found or when a UI target has no main camera to convert its screen position.
bool TutorialPointer::TargetPoint(engine::Vec2& point) const {
    engine::Object* o = GetWorld()->Find(target);
    if (!o) return false;
    if (auto* rect = o->GetComponent<engine::RectTransform>()) {
        const engine::Camera* camera = engine::Camera::Main(*GetWorld());
        if (!camera) return false;
        const engine::Vec2 c = rect->GetScreenRect().Center();
        const engine::Vec3 w = camera->ScreenToWorldPoint({c.x, c.y, 10});
        point = {w.x, w.y};
        return true;
    }
    if (auto* sprite = o->GetComponent<engine::SpriteRenderer>()) {
        const auto corners = sprite->WorldCorners();
        // The midpoint of two opposite corners is the sprite's centre even when its pivot lies
        // elsewhere: (1, 2) and (5, 4) give (3, 3).
        point = {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        return true;
    }
    const engine::Vec3 p = o->transform.Position();
    point = {p.x, p.y};
    return true;
}

void TutorialPointer::Aim() {
    engine::Vec2 to;
    if (!TargetPoint(to)) return;
    const engine::Vec3 at = GetTransform().Position();
    // Measured counterclockwise from the x axis, so a target one unit right and one up gives 45
    // degrees. Without a target the earlier return keeps the last rotation.
    const float degrees = std::atan2(to.y - at.y, to.x - at.x) * engine::kRad2Deg;
    GetTransform().SetRotation(degrees);
}

void RegisterVisualTypes() {
    auto& types = engine::TypeRegistry::Instance();
    types.Register<SettingText>("SettingText");
    types.Register<Anim2D>("Anim2D");
    types.Register<CameraFollow>("CameraFollow");
    types.Register<ChangeStageTitle>("ChangeStageTitle");
    types.Register<SettingElement>("SettingElement");
    types.Register<TutorialPointer>("TutorialPointer");
}

// Drives the alpha in a straight line and forces the colour to white, so any tint is lost. Fading
// from 1 to 0 over 0.2 s passes 0.5 at 0.1 s.
void FadeMaterial(engine::World& world, const std::shared_ptr<engine::Material>& material, float from,
                  float to, float seconds) {
    if (!material) return;
    // An earlier fade must go first, or two tweens would write the same colour.
    engine::Tweens::Kill(world, material, false);
    material->SetColor({1, 1, 1, from});
    // The callbacks hold the material weakly, so they do not keep it alive; once it is gone the
    // getter answers white and the setter does nothing.
    std::weak_ptr<engine::Material> weak = material;
    engine::Tweens::Color(
        world, material,
        [weak] {
            auto m = weak.lock();
            return m ? m->GetColor() : engine::Color{1, 1, 1, 1};
        },
        [weak](engine::Color c) {
            if (auto m = weak.lock()) m->SetColor(c);
        },
        {1, 1, 1, to}, seconds)
        .SetEase(engine::Ease::Linear);
}

}  // namespace game
