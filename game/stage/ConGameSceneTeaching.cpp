// The stage tutorials: named steps that show and hide panels of "Teaching教學物件", freeze time,
// gate input, and in stage 1-2 switch colliders; and the drag-target zones of stage 1-2.
#include <string_view>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/prefs/SaveStore.h"
#include "game/props/PropChildren.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/SuccessRelays.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/stagemenu/InputCodes.h"
#include "game/state/CellLib.h"
#include "game/state/ObjectNames.h"
#include "game/state/Tutorials.h"

namespace game {

namespace {

constexpr const char* kTutorialObject = kTeachingObjectName;
constexpr const char* kGuideLine = "引導線";
// This list, kZones and Flag share one index: wind k belongs in zone k and is recorded in flag k.
// Keep their order the same.
constexpr const char* kWindProps[3] = {"道具 風 Wind (1)", "道具 風 Wind (2)", "道具 風 Wind (3)"};
constexpr const char* kZones[3] = {"2 (1)", "2 (2)", "2 (3)"};
// The x of the third zone doubles as the mark of the tutorial's phase. While it is exactly this
// value the first phase runs; Stage12S5 moves the zone and so begins the second.
constexpr float kFirstPhaseZoneX = 0.57f;
constexpr const char* kZonesStage = "Chapter 01 2";  // the stage whose tutorial has target zones

// Takes a null parent and returns null for it, so lookups can be chained and handed to Show
// without tests between.
engine::Object* Named(engine::Object* parent, std::string_view name) {
    engine::Transform* t = parent ? parent->transform.Find(name) : nullptr;
    return t ? &t->GetObject() : nullptr;
}

void Show(engine::Object* o, bool shown) {
    if (o) o->SetActive(shown);
}

// The tutorial object is found by name, inactive or not, in the stage's own scene.
engine::Object* TutorialObject(const engine::Component& c) {
    engine::Scene* scene = c.GetObject().GetScene();
    return scene ? scene->FindPath(kTutorialObject) : nullptr;
}

// Any k other than 0 and 1 gives the third flag, so a -1 from WindIndex must be turned away before
// the call.
bool& Flag(int k) {
    return k == 0 ? TeachingFun::correctA : k == 1 ? TeachingFun::correctB : TeachingFun::correctC;
}

int WindIndex(const engine::Object& o) {
    for (int k = 0; k < 3; ++k) {
        if (o.name == kWindProps[k]) return k;
    }
    return -1;
}

// What a tutorial step works on.
struct Step {
    ConGameScene& stage;
    engine::Object* tutorial;  // kTutorialObject, or nullptr
    engine::Time& time;

    // Stage 1-1's panels, by position.
    engine::Object* First() const { return ChildAt(tutorial, 0); }
    engine::Object* GroupA() const { return ChildAt(tutorial, 1); }
    engine::Object* GroupB() const { return ChildAt(tutorial, 2); }
    engine::Object* Last() const { return ChildAt(tutorial, 3); }
    // Stage 1-2's panels, by name.
    engine::Object* Panel(const char* name) const { return Named(tutorial, name); }
    engine::Object* Guide() const { return Named(tutorial, kGuideLine); }

    // A tutorial step holds the input: remembered so that a pause and resume gives it back.
    void Input(const char* code) const {
        stage.teachingInput = code;
        ConGameSceneMenu::eventStr = ControlRaycasterMessage(code);
    }
    // Stage 1-2's three winds and the Tengu, switched while the player learns.
    void Winds(bool on) const {
        for (std::size_t i = 0; i < stage.tmpWind.size() && i < 3; ++i) {
            if (engine::Object* w = stage.tmpWind[i].Get()) {
                if (auto* circle = w->GetComponent<engine::CircleCollider2D>()) circle->SetEnabled(on);
            }
        }
    }
    void Tengu(bool on) const {
        if (auto* box = stage.tenguPlayer->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(on);
    }
};

// --- Stage 1-1 ----------------------------------------------------------------------------------

void Stage11S0(const Step& s) {
    Show(s.First(), true);
    s.Input(input::kMenuOnly);
}

// Opens group A on its first child. Its other children are hidden explicitly, so the step looks
// the same whatever was shown before.
void Stage11S1(const Step& s) {
    Show(s.GroupA(), true);
    Show(ChildAt(s.GroupA(), 0), true);
    Show(s.First(), false);
    for (int i : {1, 2, 3}) Show(ChildAt(s.GroupA(), i), false);
    s.Input(input::kMenuOnly);
}

// Freezes the game while the player reads; Stage11S3 sets it going again. Group A's child 3
// remains hidden, whereas Stage11S4 shows all three later children of group B.
void Stage11S2(const Step& s) {
    s.time.timeScale = kFrozenTimeScale;
    Show(ChildAt(s.GroupA(), 1), true);
    Show(ChildAt(s.GroupA(), 2), true);
    Show(ChildAt(s.GroupA(), 0), false);
    s.Input(input::kMenuOnly);
}

void Stage11S3(const Step& s) {
    s.time.timeScale = 1;
    Show(s.GroupB(), true);
    Show(ChildAt(s.GroupB(), 0), true);
    Show(s.GroupA(), false);
    for (int i : {1, 2, 3}) Show(ChildAt(s.GroupB(), i), false);
    s.Input(input::kMenuOnly);
}

void Stage11S4(const Step& s) {
    s.time.timeScale = kFrozenTimeScale;
    for (int i : {1, 2, 3}) Show(ChildAt(s.GroupB(), i), true);
    Show(ChildAt(s.GroupB(), 0), false);
    s.Input(input::kMenuOnly);
}

void Stage11S5(const Step& s) {
    s.time.timeScale = 1;
    Show(s.Last(), true);
    Show(s.GroupB(), false);
    // With this text empty, FinishAnim resumes from a pause with kSetUp instead of a tutorial
    // code.
    s.stage.teachingInput.clear();  // the tutorial lets go of the input
    s.stage.Init();                 // the stage starts afresh, all input open
}

void Stage11S6(const Step& s) {
    Show(s.Last(), false);
}

// --- Stage 1-2 ----------------------------------------------------------------------------------

void Stage12S0(const Step& s) {
    s.Input(input::kMenuOnly);
    Show(s.Guide(), true);
    Show(s.Panel("S1"), true);
    Show(s.Panel("S2"), false);
    s.Winds(false);
    s.Tengu(false);
}

// The winds can now be dragged, but the Tengu stays locked until OpenTenguCollision finds all
// three in their zones.
void Stage12S1(const Step& s) {
    s.Input(input::kMenuAndProps);
    Show(s.Panel("S1"), false);
    s.Winds(true);
    s.Tengu(false);
}

void Stage12S2(const Step& s) {
    s.Input(input::kMenuOnly);
    Show(s.Panel("S2"), false);
    // Hiding the guide also stops the zone check: CheckCollision returns early while the guide is
    // inactive. The routine then brings up Stage12S3 after 5 seconds.
    Show(s.Guide(), false);
    s.stage.StartRoutine("DelayTea", 0);
}

void Stage12S3(const Step& s) {
    s.Input(input::kMenuOnly);
    Show(s.Panel("S3"), true);
}

void Stage12S4(const Step& s) {
    s.Input(input::kMenuOnly);
    Show(s.Panel("S3"), false);
    // Panel S4 follows after 1.5 seconds; until then no panel of this step is shown.
    s.stage.StartRoutine("DelayTea", 1);
}

void Stage12S5(const Step& s) {
    s.Input(input::kMenuAndProps);
    Show(s.Panel("S4"), false);
    engine::Object* guide = s.Guide();
    Show(guide, true);
    // Gives the third wind a new place to be dragged to. As x is now 0.03 and no longer 0.57,
    // OpenTenguCollision answers three correct winds with panel S5 instead of S2.
    if (engine::Object* zone = Named(guide, kZones[2])) zone->transform.SetLocalPosition({0.03f, 3.8f, 0});
}

void Stage12S6(const Step& s) {
    Show(s.Panel("S5"), false);
    Show(s.Guide(), false);
    // The last panel: the stage is the player's from here. The drag step's input ("1001")
    // would leave the Tengu untouchable, so the props and the Tengu open as on any stage.
    s.stage.teachingInput.clear();
    s.Tengu(true);
    // Called directly, not through Input, which would store the code in teachingInput and let the
    // tutorial claim the input again after a pause.
    s.stage.ControlRaycaster(input::kSetUp);
}

// --- Hint stages (StageTutorial::Kind::Hint): one panel --------------------------------------------

void ShowHint(const Step& s) {
    Show(s.Panel("S1"), true);
}

void HideHint(const Step& s) {
    Show(s.Panel("S1"), false);
}

struct StepRow {
    const char* name;
    void (*run)(const Step&);
};

// The walkthrough steps, by name. A hint stage's "S0" and "S1" come from its row in kStageTutorials.
constexpr StepRow kSteps[] = {
    {"Chapter01 1 S0", Stage11S0}, {"Chapter01 1 S1", Stage11S1}, {"Chapter01 1 S2", Stage11S2},
    {"Chapter01 1 S3", Stage11S3}, {"Chapter01 1 S4", Stage11S4}, {"Chapter01 1 S5", Stage11S5},
    {"Chapter01 1 S6", Stage11S6}, {"Chapter01 2 S0", Stage12S0}, {"Chapter01 2 S1", Stage12S1},
    {"Chapter01 2 S2", Stage12S2}, {"Chapter01 2 S3", Stage12S3}, {"Chapter01 2 S4", Stage12S4},
    {"Chapter01 2 S5", Stage12S5}, {"Chapter01 2 S6", Stage12S6},
};

// Searches the walkthrough table first, then builds the names of the hint stages: a row whose
// steps text is "X" hides its panel on "X S1". Returns null for a name found in neither.
void (*StepNamed(std::string_view name))(const Step&) {
    for (const StepRow& row : kSteps) {
        if (name == row.name) return row.run;
    }
    for (const StageTutorial& t : kStageTutorials) {
        if (t.kind != StageTutorial::Kind::Hint) continue;
        if (name == t.FirstStep()) return ShowHint;
        if (name == std::string(t.steps) + " S1") return HideHint;
    }
    return nullptr;
}

}  // namespace

// The Step is built anew on each call, so the tutorial object is looked up afresh and no pointer
// to it is kept between steps. An unknown name does nothing.
void ConGameScene::TeachingStep(const std::string& tmpStr) {
    if (const auto run = StepNamed(tmpStr)) run(Step{*this, TutorialObject(*this), GetWorld()->time});
}

// The pauses between steps of stage 1-2: 0 leads from Stage12S2 to Stage12S3, 1 from Stage12S4 to
// panel S4. Any other number ends at once.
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

// The zones work only in stage 1-2 and only while its saved flag is true, which means the tutorial
// is still pending. Without a store they are off.
bool TeachingFun::Active() const {
    const engine::SaveStore* store = GetWorld()->Service<engine::SaveStore>();
    const StageTutorial* tutorial = TutorialOf(kZonesStage);
    return CellLib::touchMenuButton == kZonesStage && store && tutorial && store->GetBool(tutorial->flag);
}

void TeachingFun::Start() {
    // The three flags belong to the class, not to one zone, so they would otherwise keep their
    // values from an earlier visit to the stage. correct, by contrast, is each zone's own.
    correctA = correctB = correctC = false;
}

void TeachingFun::OnTriggerStay2D(engine::Collider2D& other) {
    if (!Active()) return;
    const int k = WindIndex(other.GetObject());
    if (k < 0 || GetObject().name != kZones[k]) return;  // only its own zone counts
    correct = true;
    Flag(k) = true;
}

// Clears the flag of the wind that left, whichever zone it left. If it still lies in its own zone,
// the next OnTriggerStay2D sets the flag again.
void TeachingFun::OnTriggerExit2D(engine::Collider2D& other) {
    if (!Active()) return;
    const int k = WindIndex(other.GetObject());
    if (k < 0) return;
    correct = false;
    Flag(k) = false;
}

// Handles a wind given as obj: if its flag says it lies in its zone, it is moved to the zone's
// centre. The panels are then brought up to date in either case, so a wind put down elsewhere
// hides them again.
void TeachingFun::CheckCollision(engine::Object* obj) {
    if (!Active() || !obj) return;
    engine::Transform* guide = GetTransform().Parent();
    if (!guide || !guide->GetObject().ActiveInHierarchy()) return;
    for (int k = 0; k < 3; ++k) {
        if (!Flag(k) || obj->name != kWindProps[k]) continue;
        // Snap into the prop's own zone.
        if (engine::Transform* zone = guide->Find(kZones[k])) {
            const engine::Vec3 p = zone->Position();
            // Only x and y come from the zone. The prop keeps its own depth, which PointUpProps
            // uses to order props that overlap.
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
    // The panels are siblings of the guide line, so they are looked up from the guide's parent.
    const auto panel = [&](const char* name) -> engine::Object* {
        engine::Transform* t = tutorial ? tutorial->Find(name) : nullptr;
        return t ? &t->GetObject() : nullptr;
    };
    const bool all = correctA && correctB && correctC;
    // An exact comparison, so the zone must be placed in the scene at precisely this x. Moving it
    // there even slightly would make the tutorial start in its second phase.
    if (lastZone->LocalPosition().x == kFirstPhaseZoneX) {
        engine::Object* scripts = GetWorld()->Find(kGameSceneScripts);
        auto* stage = scripts ? scripts->GetComponent<ConGameScene>() : nullptr;
        if (stage) {
            // all is passed on in both directions: dragging one wind out of its zone locks the
            // Tengu again. The second phase leaves its collider alone and only switches panel S5.
            if (auto* box = stage->tenguPlayer->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(all);
        }
        Show(panel("S2"), all);
    } else {
        Show(panel("S5"), all);
    }
}

}  // namespace game
