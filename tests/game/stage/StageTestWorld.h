/*
 * Builds the parts of a stage as detached objects, then lets a test put them into a running
 * headless game and play on them. A test calls BuildRig for the fixed figures, adds props through
 * the prop builders and then calls Begin, which hands the waiting roots to the scene and runs the
 * first frames; Release and Touch then drive the controller directly. Because roots wait in one
 * list until Begin, components can receive their field values before their hooks run. Results are
 * read back through raw pointers to the figures, the recorded sound names and the animator states.
 */
#pragma once
// A small stage built in code for the stage and prop tests: the controller, Tengu, ball, revealed
// figures and props with the children the rules expect, on a headless harness whose animators are
// a test controller in which every trigger leads to a state of its own name (so a test reads which
// trigger was set last by the current state).
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/app/Harness.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/GameTypes.h"
#include "game/props/DragControl.h"
#include "game/props/PropChildren.h"
#include "game/props/PropTags.h"
#include "game/props/SettingFire.h"
#include "game/props/SettingMineIn.h"
#include "game/props/SettingMineOut.h"
#include "game/props/SettingWater.h"
#include "game/props/SettingWaterAisle.h"
#include "game/props/SettingWaterTime.h"
#include "game/props/SettingWaterWind.h"
#include "game/props/SettingWind.h"
#include "game/stage/BallControl.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/RevealMoonControl.h"
#include "game/stage/RevealSunControl.h"
#include "game/stage/StageSound.h"
#include "game/stage/TenguControl.h"
#include "game/stagemenu/ConGameSceneMenu.h"
#include "game/state/CellLib.h"

namespace stagetest {

// Each name becomes three things in the generated controller: a trigger parameter, an empty state
// and a transition from any state. A trigger that a test wants to read back through State must be
// listed here, because these names and Idle are the only states. The names are pasted into JSON
// unescaped, so they must hold no quotes or backslashes.
inline const char* const kTriggers[] = {
    "Down",
    "Up",
    "Run",
    "IronChain_Enable",
    "IronChain_Disable",
    "WaterTime_Up",
    "WaterTime_Down",
    "FireObstacle_Standby",
    "FireObstacle_Broken",
    "DebrisInit",
    "DebrisRun",
    "RunRight",
    "RunLeft",
    "BallStatus_Standby",
    "BallStatus_Water",
    "BallStatus_Fire",
    "Tengu_Init",
    "BlackTengu_Init",
    "Tengu_Turned",
    "BlackTengu_Turned",
    "Tengu_Standby_1",
    "Tengu_Standby_2",
    "BlackTengu_Standby_1",
    "BlackTengu_Standby_2",
    "Sun_Standby_1",
    "Sun_Standby_2",
    "Moon_Standby_1",
    "Moon_Standby_2",
    "Moon_Standby_3",
};

/// A temporary assets folder holding the one test animator "every_trigger".
inline std::filesystem::path TestAssets() {
    // The static initialiser runs once per process, so all rigs share one folder and file. The
    // process id in the folder name keeps test programs running side by side from overwriting each
    // other's file.
    static const std::filesystem::path dir = [] {
        const auto root =
            std::filesystem::temp_directory_path() / ("yamakaze-stage-tests-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "animators");
        // Both strings start with an entry of their own, so each trigger can be appended with a
        // leading comma. After Down, parameters reads "Turned": false, "Down": "trigger" and
        // states reads "Idle": {}, "Down": {}.
        std::string parameters = "\"Turned\": false";
        std::string states = "\"Idle\": {}";
        std::string any;
        for (const char* t : kTriggers) {
            parameters += std::string(", \"") + t + "\": \"trigger\"";
            states += std::string(", \"") + t + "\": {}";
            // This list starts empty, so its first entry goes in without a comma: Down gives {
            // "to": "Down", "when": ["Down"] }, and Up then follows after a comma.
            any +=
                std::string(any.empty() ? "" : ", ") + "{ \"to\": \"" + t + "\", \"when\": [\"" + t + "\"] }";
        }
        // The stream is a temporary that closes at the end of this statement, so the JSON is
        // flushed before the path is returned. The file's stem must stay equal to the controller
        // name that Animated sets.
        std::ofstream(root / "animators" / "every_trigger.json")
            << "{ \"format\": 1, \"parameters\": {" << parameters << "}, \"default\": \"Idle\", \"states\": {"
            << states << "}, \"any\": [" << any << "] }";
        return root;
    }();
    return dir;
}

// StageRig calls this while initialising its harness, so the game's types are registered before
// the harness exists. The fixed seed gives each rig the same starting point.
inline engine::HarnessOptions Options() {
    game::RegisterGameTypes();
    engine::HarnessOptions o;
    o.assets = TestAssets();
    o.seed = 7;
    return o;
}

inline engine::Animator& Animated(engine::Object& o) {
    auto& a = o.AddComponent<engine::Animator>();
    a.controller = "every_trigger";
    return a;
}

// The parent takes ownership. Children are numbered in the order of these calls, so a builder
// whose rules count on child 0, 1 or 2 must create them in that order.
inline engine::Object& Child(engine::Object& parent, std::string name) {
    auto child = std::make_unique<engine::Object>(std::move(name));
    return parent.transform.AddChild(std::move(child));
}

inline engine::SpriteRenderer& Sprite(engine::Object& o, const char* name = "") {
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.sprite = engine::Sprite(std::string(name));
    return r;
}

/// The last trigger an object's animator took (its current state), "" without an animator.
inline std::string State(engine::Object* o) {
    // A null object is accepted too, so BallStatus gives "" on a rig without BuildRig. Before any
    // trigger has been taken the answer is the default state, Idle.
    auto* a = o ? o->GetComponent<engine::Animator>() : nullptr;
    return a ? a->GetCurrentStateName() : "";
}

// Only a null object gives -1; any other object passed in must carry a SpriteRenderer, because the
// lookup is dereferenced directly.
inline int Order(engine::Object* o) {
    return o ? o->GetComponent<engine::SpriteRenderer>()->sortingOrder : -1;
}

// Kept apart from gtest's Test class, so a rig can be created on its own as well as through
// StageWorld. The sound listener is a single global slot: with two rigs alive only the later one
// records sounds, and destroying either one ends the recording.
class StageRig {
public:
    StageRig() : game(Options()) {
        game::ResetForFreshRun();
        // The lambda holds a pointer to this rig, so the rig must stay at its address while the
        // listener is set.
        game::stageSoundListener = [this](const std::string& name) { sounds.push_back(name); };
        scene = &game.GetWorld().CreateScene("Stage Test");
    }
    // Runs before the members are destroyed. Since sounds goes before game, a sound played while
    // the game shuts down would otherwise be pushed into a dead vector.
    virtual ~StageRig() { game::stageSoundListener = nullptr; }

    /// A root object built detached: its hooks run when Begin adds it to the scene, in creation order.
    engine::Object& Root(std::string name) {
        // Each object lives on the heap, so the returned reference stays valid when the list grows
        // and moves its pointers.
        pending.push_back(std::make_unique<engine::Object>(std::move(name)));
        return *pending.back();
    }

    /// The fixed figures of a stage: controller, background, Tengu, ball, figures, cloud.
    void BuildRig(float tenguScaleX = 1, int tenguType = 0) {
        // Created first so that its hooks run ahead of those of the figures, although its
        // controller component is added only at the end of this method.
        auto& scripts = Root(game::kGameSceneScripts);
        engine::Object& camera = Root("Main Camera");
        camera.tag = engine::Camera::kMainCameraTag;
        camera.transform.SetPosition({0, 0, -10});
        camera.AddComponent<engine::Camera>();
        engine::Object& background = Root("Background");
        Animated(background);

        tengu = &Root("Tengu");
        tengu->transform.SetLocalScale({tenguScaleX, 1, 1});
        Sprite(*tengu, "tengu");
        tengu->AddComponent<engine::BoxCollider2D>();
        Animated(*tengu);
        tengu->AddComponent<game::TenguControl>().tenguType = tenguType;

        ball = &Root("Ball");
        ball->transform.SetLocalPosition({-1, 4, 0});
        Sprite(*ball, game::kSpriteTengu);
        ball->AddComponent<engine::CircleCollider2D>().SetRadius(0.5f);
        body = &ball->AddComponent<engine::Rigidbody2D>();
        // Without gravity the ball stays at (-1, 4) until something gives it a speed or changes
        // this scale.
        body->SetGravityScale(0);
        auto& control = ball->AddComponent<game::BallControl>();
        control.tenguNormal = engine::Sprite(std::string(game::kSpriteTengu));
        control.tenguWater = engine::Sprite(std::string(game::kSpriteTenguWater));
        control.blackTenguNormal = engine::Sprite(std::string(game::kSpriteBlackTengu));
        control.blackTenguWater = engine::Sprite(std::string(game::kSpriteBlackTenguWater));
        status = &Child(*ball, "Status");
        Sprite(*status);
        Animated(*status);

        reveal = &Root("Reveal");
        Sprite(*reveal);
        engine::Object& sun = Child(*reveal, "Sun");
        Animated(sun);
        sun.AddComponent<game::RevealSunControl>();
        engine::Object& moon = Child(*reveal, "Moon");
        Animated(moon);
        moon.AddComponent<game::RevealMoonControl>();

        // The controller needs references to the figures, so it is added once they exist. Its root
        // is still detached, which means LevelName and the references are set before its Start
        // runs.
        con = &scripts.AddComponent<game::ConGameScene>();
        con->LevelName = "Chapter 02 3";
        con->background = background.Ref();
        con->tenguPlayer = tengu->Ref();
        con->ballPlayer = ball->Ref();
        con->reveal = reveal->Ref();
        con->clound = Root("Clound").Ref();
        con->reinforcements = Root("Reinforcements").Ref();
    }

    /// A wind, fire or water prop: sprite, circle trigger, animator, DragControl, chains (child 0),
    /// child 1 (touch effect, or a water's timer indicator) and a water's touch effect (child 2).
    engine::Object& Prop(const char* tag, std::string name, engine::Vec2 at, bool movable) {
        engine::Object& prop = Root(std::move(name));
        prop.tag = tag;
        prop.transform.SetLocalPosition({at.x, at.y, 0});
        Sprite(prop, "prop");
        auto& circle = prop.AddComponent<engine::CircleCollider2D>();
        // A trigger reports the overlap without pushing the ball away, so the ball can pass
        // through the prop.
        circle.SetTrigger(true);
        Animated(prop);
        prop.AddComponent<game::DragControl>().dragEnabled = movable;
        engine::Object& chains = Child(prop, "Chains");
        for (int i = 0; i < 3; ++i) {
            engine::Object& piece = Child(chains, "Chain " + std::to_string(i));
            Sprite(piece);
            Animated(piece);
        }
        // The tag is a C string, so it is turned into a std::string to compare the text and not
        // the pointers.
        const bool water = std::string(tag) == game::tags::kWater;
        // A water runs twice: child 1 is the Indicator, left active, and child 2 the Effect,
        // switched off. Wind and fire run once, so their child 1 is the Effect and starts switched
        // off.
        for (int i = 1; i <= (water ? 2 : 1); ++i) {
            engine::Object& extra = Child(prop, i == 1 && water ? "Indicator" : "Effect");
            Sprite(extra);
            Animated(extra);
            if (!(water && i == 1)) extra.SetActive(false);
        }
        return prop;
    }
    engine::Object& Wind(std::string name, engine::Vec2 at, float force = 150, bool movable = true) {
        engine::Object& w = Prop(game::tags::kWind, std::move(name), at, movable);
        // The prop is still waiting for Begin here, so ForceValue is in place before the
        // component's hooks run.
        w.AddComponent<game::SettingWind>().ForceValue = force;
        return w;
    }
    engine::Object& Fire(std::string name, engine::Vec2 at, bool movable = true) {
        engine::Object& f = Prop(game::tags::kFire, std::move(name), at, movable);
        f.AddComponent<game::SettingFire>();
        return f;
    }
    engine::Object& Water(std::string name, engine::Vec2 at, float seconds, int timeType = 0,
                          bool movable = true) {
        engine::Object& w = Prop(game::tags::kWater, std::move(name), at, movable);
        w.AddComponent<game::SettingWater>().waterStatusTime = seconds;
        w.AddComponent<game::SettingWaterTime>().timeType = timeType;
        return w;
    }
    engine::Object& FireObstacle(std::string name, engine::Vec2 at) {
        engine::Object& o = Root(std::move(name));
        o.tag = game::tags::kFireObstacle;
        o.transform.SetLocalPosition({at.x, at.y, 0});
        // Unlike the colliders of the draggable props, this one is not turned into a trigger.
        o.AddComponent<engine::BoxCollider2D>();
        Animated(o);
        return o;
    }
    /// A water channel: children 0..3 with box colliders; child 0 is its inside, child 3 its wind part.
    engine::Object& WaterAisle(std::string name, engine::Vec2 at) {
        engine::Object& aisle = Root(std::move(name));
        aisle.tag = game::tags::kWaterAisle;
        aisle.transform.SetLocalPosition({at.x, at.y, 0});
        // All four parts get a collider, but only parts 0 and 3 get a component, and only part 3 a
        // tag of its own. Parts 1 and 2 are there to keep part 3 at its index.
        for (int i = 0; i < 4; ++i) {
            engine::Object& part = Child(aisle, "Part " + std::to_string(i));
            part.AddComponent<engine::BoxCollider2D>();
            if (i == 0) {
                auto& inside = part.AddComponent<game::SettingWaterAisle>();
                // The two drags differ, so a test can tell which of them was applied to the ball.
                inside.linearDrag = 3;
                inside.angularDrag = 2;
            }
            if (i == 3) {
                part.tag = game::tags::kWaterAisleWind;
                part.AddComponent<game::SettingWaterWind>().ForceValue = 10;
            }
        }
        return aisle;
    }
    engine::Object& Debris(std::string name, engine::Vec2 at) {
        engine::Object& d = Root(std::move(name));
        d.tag = game::tags::kDebris;
        d.transform.SetLocalPosition({at.x, at.y, 0});
        d.AddComponent<engine::CircleCollider2D>().SetTrigger(true);
        Sprite(d);
        Animated(d);
        // Child 0 has a sprite but no animator, so State gives "" for it while Order works.
        Sprite(Child(d, "Back"));
        return d;
    }
    engine::Object& MineIn(std::string name, engine::Vec2 at, int bindId) {
        engine::Object& hole = Root(std::move(name));
        hole.tag = game::tags::kMineIn;
        hole.transform.SetLocalPosition({at.x, at.y, 0});
        hole.AddComponent<engine::CircleCollider2D>().SetTrigger(true);
        Animated(hole);
        engine::Object& effect = Child(hole, "Effect");
        Animated(effect);
        // The effect starts hidden, so a test can see whether entering the hole switches it on.
        effect.SetActive(false);
        hole.AddComponent<game::SettingMineIn>().BindId = bindId;
        return hole;
    }
    engine::Object& MineOut(std::string name, engine::Vec2 at, float angle, int bindId, int bundleId,
                            float force) {
        engine::Object& hole = Root(std::move(name));
        hole.tag = game::tags::kMineOut;
        hole.transform.SetLocalPosition({at.x, at.y, 0});
        // The angle turns the hole itself, while the strength is passed separately as ForceValue
        // below.
        hole.transform.SetLocalRotation(angle);
        hole.AddComponent<engine::CircleCollider2D>().SetTrigger(true);
        Animated(hole);
        auto& out = hole.AddComponent<game::SettingMineOut>();
        out.BindId = bindId;
        out.BundleId = bundleId;
        out.ForceValue = force;
        return hole;
    }

    /// Runs the first frame (Start of every component) and the frame after it.
    void Begin() {
        // Roots go in by creation order and change owner, not address, so tengu, ball and the
        // other pointers stay valid. Clearing the list drops the emptied entries, so a later Begin
        // adds only roots created since.
        for (auto& root : pending) scene->AddRoot(std::move(root));
        pending.clear();
        game.Step(2);
    }
    /// Touches the Tengu and lets the turning end: the ball is in play.
    void Release() {
        // Needs BuildRig and Begin first, because con is null until then. The test controller's
        // states are empty, so the rig calls ForceTheBall itself instead of waiting for a turning
        // animation, with one frame in between for the touch to take effect.
        con->TouchTheTengu();
        game.Step(1);
        con->ForceTheBall();
        game.Step(1);
    }
    /// The ball touches `prop`, as its contact listener reports it.
    void Touch(engine::Object& prop, const std::string& text) {
        // CollisionProps receives only the text and finds the prop through this shared static, so
        // it must be set before the call.
        game::CellLib::tmpProps = prop.Ref();
        con->CollisionProps(text);
    }
    std::string BallStatus() { return State(status); }
    std::string BallSprite() { return ball->GetComponent<game::BallControl>()->SpriteName(); }

    // Declared first so that it is built before and destroyed after all the other members.
    engine::Harness game;
    engine::Scene* scene = nullptr;
    game::ConGameScene* con = nullptr;
    // These pointers own nothing: the objects belong to pending until Begin and to the scene
    // afterwards. They are null until BuildRig has run.
    engine::Object* tengu = nullptr;
    engine::Object* ball = nullptr;
    engine::Object* status = nullptr;
    engine::Object* reveal = nullptr;
    engine::Rigidbody2D* body = nullptr;
    std::vector<std::string> sounds;
    std::vector<std::unique_ptr<engine::Object>> pending;
};

// gtest creates a new fixture for each test, so each one starts with its own harness, an empty
// scene and no recorded sounds.
class StageWorld : public testing::Test, public StageRig {};

}  // namespace stagetest
