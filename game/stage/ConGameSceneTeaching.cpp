// The stage tutorials: named steps that show and hide panels of "Teaching教學物件", freeze time,
// gate input, and in stage 1-2 switch colliders; and the drag-target zones of stage 1-2.
#include <array>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/prefs/SaveStore.h"
#include "game/props/PropChildren.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/SuccessRelays.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/state/CellLib.h"

namespace game {

namespace {

constexpr const char* kTutorialObject = "Teaching教學物件";
constexpr const char* kGuideLine = "引導線";
constexpr float kFrozen = 0.0001f;
constexpr const char* kWindProps[3] = {"道具 風 Wind (1)", "道具 風 Wind (2)", "道具 風 Wind (3)"};
constexpr const char* kZones[3] = {"2 (1)", "2 (2)", "2 (3)"};
constexpr float kFirstPhaseZoneX = 0.57f;

engine::Object* Named(engine::Object* parent, std::string_view name) {
    engine::Transform* t = parent ? parent->transform.Find(name) : nullptr;
    return t ? &t->GetObject() : nullptr;
}

void Show(engine::Object* o, bool shown) {
    if (o) o->SetActive(shown);
}

// A tutorial step holds the input: remembered so that a pause and resume gives it back.
void Input(ConGameScene& stage, const char* code) {
    stage.teachingInput = code;
    ConGameSceneMenu::eventStr = std::string("ControlRaycaster(") + code + ")";
}

// The tutorial object is found by name, inactive or not, in the stage's own scene.
engine::Object* TutorialObject(const engine::Component& c) {
    engine::Scene* scene = c.GetObject().GetScene();
    return scene ? scene->FindPath(kTutorialObject) : nullptr;
}

bool& Flag(int k) {
    return k == 0 ? TeachingFun::correctA : k == 1 ? TeachingFun::correctB : TeachingFun::correctC;
}

int WindIndex(const engine::Object& o) {
    for (int k = 0; k < 3; ++k) {
        if (o.name == kWindProps[k]) return k;
    }
    return -1;
}

}  // namespace

void ConGameScene::TeachingStep(const std::string& tmpStr) {
    engine::Object* tutorial = TutorialObject(*this);
    engine::Time& time = GetWorld()->time;

    // Stage 1-1: panels by position.
    if (tmpStr.rfind("Chapter01 1 S", 0) == 0) {
        engine::Object* first = ChildAt(tutorial, 0);
        engine::Object* groupA = ChildAt(tutorial, 1);
        engine::Object* groupB = ChildAt(tutorial, 2);
        engine::Object* last = ChildAt(tutorial, 3);
        const std::string step = tmpStr.substr(13);
        if (step == "0") {
            Show(first, true);
            Input(*this, "1000");
        } else if (step == "1") {
            Show(groupA, true);
            Show(ChildAt(groupA, 0), true);
            Show(first, false);
            for (int i : {1, 2, 3}) Show(ChildAt(groupA, i), false);
            Input(*this, "1000");
        } else if (step == "2") {
            time.timeScale = kFrozen;
            Show(ChildAt(groupA, 1), true);
            Show(ChildAt(groupA, 2), true);
            Show(ChildAt(groupA, 0), false);
            Input(*this, "1000");
        } else if (step == "3") {
            time.timeScale = 1;
            Show(groupB, true);
            Show(ChildAt(groupB, 0), true);
            Show(groupA, false);
            for (int i : {1, 2, 3}) Show(ChildAt(groupB, i), false);
            Input(*this, "1000");
        } else if (step == "4") {
            time.timeScale = kFrozen;
            for (int i : {1, 2, 3}) Show(ChildAt(groupB, i), true);
            Show(ChildAt(groupB, 0), false);
            Input(*this, "1000");
        } else if (step == "5") {
            time.timeScale = 1;
            Show(last, true);
            Show(groupB, false);
            teachingInput.clear();  // the tutorial lets go of the input
            Init();                 // the stage starts afresh, all input open
        } else if (step == "6") {
            Show(last, false);
        }
        return;
    }

    // Stage 1-2: panels by name; the three winds and the Tengu are switched while the player learns.
    if (tmpStr.rfind("Chapter01 2 S", 0) == 0) {
        engine::Object* guide = Named(tutorial, kGuideLine);
        const auto panel = [&](const char* name) { return Named(tutorial, name); };
        const auto winds = [&](bool on) {
            for (std::size_t i = 0; i < tmpWind.size() && i < 3; ++i) {
                if (engine::Object* w = tmpWind[i].Get()) {
                    if (auto* circle = w->GetComponent<engine::CircleCollider2D>()) circle->SetEnabled(on);
                }
            }
        };
        const auto tengu = [&](bool on) {
            if (engine::Object* t = tenguPlayer.Get()) {
                if (auto* box = t->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(on);
            }
        };
        const std::string step = tmpStr.substr(13);
        if (step == "0") {
            Input(*this, "1000");
            Show(guide, true);
            Show(panel("S1"), true);
            Show(panel("S2"), false);
            winds(false);
            tengu(false);
        } else if (step == "1") {
            Input(*this, "1001");
            Show(panel("S1"), false);
            winds(true);
            tengu(false);
        } else if (step == "2") {
            Input(*this, "1000");
            Show(panel("S2"), false);
            Show(guide, false);
            StartRoutine("DelayTea", 0);
        } else if (step == "3") {
            Input(*this, "1000");
            Show(panel("S3"), true);
        } else if (step == "4") {
            Input(*this, "1000");
            Show(panel("S3"), false);
            StartRoutine("DelayTea", 1);
        } else if (step == "5") {
            Input(*this, "1001");
            Show(panel("S4"), false);
            Show(guide, true);
            if (engine::Object* zone = Named(guide, kZones[2]))
                zone->transform.SetLocalPosition({0.03f, 3.8f, 0});
        } else if (step == "6") {
            Show(panel("S5"), false);
            Show(guide, false);
            // The last panel: the stage is the player's from here. The drag step's input ("1001")
            // would leave the Tengu untouchable, so the props and the Tengu open as on any stage.
            teachingInput.clear();
            tengu(true);
            ControlRaycaster("1011");
        }
        return;
    }

    // The six other tutorial stages: one hint panel.
    static constexpr std::array<const char*, 6> kHintStages = {"Chapter02 1", "Chapter02 5", "Chapter03 1",
                                                               "Chapter04 1", "Chapter04 5", "Chapter07 2"};
    for (const char* stage : kHintStages) {
        if (tmpStr == std::string(stage) + " S0") Show(Named(tutorial, "S1"), true);
        if (tmpStr == std::string(stage) + " S1") Show(Named(tutorial, "S1"), false);
    }
}

engine::Routine ConGameScene::DelayTea(int i) {
    if (i == 0) {
        co_await engine::Wait(5.0f);
        TeachingStep("Chapter01 2 S3");
    } else if (i == 1) {
        co_await engine::Wait(1.5f);
        Show(Named(TutorialObject(*this), "S4"), true);
    }
}

// --- Target zones -------------------------------------------------------------------------------

void TeachingFun::Reflect(engine::Reflector<TeachingFun>& r) {
    r.Field("correct", &TeachingFun::correct)
        .Method("CheckCollision", &TeachingFun::CheckCollision)
        .Method("OpenTenguCollision", &TeachingFun::OpenTenguCollision);
}

bool TeachingFun::Active() const {
    const engine::SaveStore* store = engine::SaveStore::Current();
    return CellLib::touchMenuButton == "Chapter 01 2" && store && store->GetBool("teaching_Game[1-2]");
}

void TeachingFun::Start() {
    correctA = correctB = correctC = false;
}

void TeachingFun::OnTriggerStay2D(engine::Collider2D& other) {
    if (!Active()) return;
    const int k = WindIndex(other.GetObject());
    if (k < 0 || GetObject().name != kZones[k]) return;  // only its own zone counts
    correct = true;
    Flag(k) = true;
}

void TeachingFun::OnTriggerExit2D(engine::Collider2D& other) {
    if (!Active()) return;
    const int k = WindIndex(other.GetObject());
    if (k < 0) return;
    correct = false;
    Flag(k) = false;
}

void TeachingFun::CheckCollision(engine::Object* obj) {
    if (!Active() || !obj) return;
    engine::Transform* guide = GetTransform().Parent();
    if (!guide || !guide->GetObject().ActiveInHierarchy()) return;
    for (int k = 0; k < 3; ++k) {
        if (!Flag(k) || obj->name != kWindProps[k]) continue;
        // Snap into the prop's own zone.
        if (engine::Transform* zone = guide->Find(kZones[k])) {
            const engine::Vec3 p = zone->Position();
            obj->transform.SetPosition({p.x, p.y, obj->transform.Position().z});
        }
        Flag(k) = true;
    }
    OpenTenguCollision();
}

void TeachingFun::OpenTenguCollision() {
    engine::Transform* guide = GetTransform().Parent();
    engine::Transform* lastZone = guide ? guide->Find(kZones[2]) : nullptr;
    if (!lastZone) return;
    engine::Transform* tutorial = guide->Parent();
    const auto panel = [&](const char* name) -> engine::Object* {
        engine::Transform* t = tutorial ? tutorial->Find(name) : nullptr;
        return t ? &t->GetObject() : nullptr;
    };
    const bool all = correctA && correctB && correctC;
    if (lastZone->LocalPosition().x == kFirstPhaseZoneX) {
        engine::Object* scripts = GetWorld()->Find(kGameSceneScripts);
        auto* stage = scripts ? scripts->GetComponent<ConGameScene>() : nullptr;
        if (stage) {
            if (auto* box = stage->tenguPlayer->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(all);
        }
        Show(panel("S2"), all);
    } else {
        Show(panel("S5"), all);
    }
}

}  // namespace game
