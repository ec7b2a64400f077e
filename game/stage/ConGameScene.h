#pragma once
// The stage controller, on the object "Scripts(GameScene)" of every stage scene: remembers where
// the ball starts, collects the props by tag, turns the Tengu into the ball, applies the props'
// rules to the ball, places props under the finger and puts the stage back on every reset.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/stage/DrawOrders.h"
#include "game/stagemenu/InputCodes.h"
#include "game/state/ObjectNames.h"

namespace engine {
class Object;
}

namespace game {

class PropFeedback;
struct PropRules;

/// A tutorial step that freezes the stage sets this time scale: the stage stands still, and a
/// pause (time scale 0) can tell it from running time and give it back on resume.
inline constexpr float kFrozenTimeScale = 0.0001f;

// Ball status states (and the triggers that lead to them) of the ball's child 0.
inline constexpr const char* kBallStandby = "BallStatus_Standby";
inline constexpr const char* kBallWater = "BallStatus_Water";
inline constexpr const char* kBallFire = "BallStatus_Fire";

/// Where a held prop would end if the finger lifted now (see ConGameScene::DropOf).
struct PropDrop {
    enum class Kind {
        Lands,      ///< stays where it is dropped
        PushedOff,  ///< lies on a thunder-out hole and glides off it
        Refused,    ///< dropped under the control strip: glides back to where it was picked up
    };
    Kind kind = Kind::Lands;
    engine::Vec3 localTarget;  ///< where it ends, in its parent's space
};

class ConGameScene final : public engine::Component {
public:
    engine::Handle<engine::Object> background;      // its animator takes "Down" and "Up"
    engine::Handle<engine::Object> tenguPlayer;     // the Tengu figure (TenguControl)
    engine::Handle<engine::Object> ballPlayer;      // the ball (BallControl); child 0 is its status effect
    engine::Handle<engine::Object> reveal;          // the revealed figures, shown while the ball is in play
    engine::Handle<engine::Object> clound;          // the cloud of the success sequence
    engine::Handle<engine::Object> reinforcements;  // the reinforcements of the success sequence
    std::string LevelName = "Chapter 01 1";         // the stage's own scene name
    static void Reflect(engine::Reflector<ConGameScene>& r);

    /// The stage-side mailbox: "Play" and "Stop" from the stage menu; "" = empty.
    static inline std::string eventStr;
    /// How many times a goal contact reached Success() in this run (tests and the stage checker
    /// read it to know a stage was won).
    static inline int successCount = 0;

    bool tmpBoolWater = false;      // true while the ball is inside a water channel
    bool tmpMissing = false;        // true from a death-zone contact until the reset it leads to
    engine::Vec3 tmpballPlayerPos;  // the ball's local position at start
    std::vector<engine::Handle<engine::Object>> tmpFire;
    std::vector<engine::Handle<engine::Object>> tmpFireObstacle;
    std::vector<engine::Handle<engine::Object>> tmpWater;
    std::vector<engine::Handle<engine::Object>> tmpWind;
    std::vector<engine::Handle<engine::Object>> tmpDebris;
    /// The input code that a pending tutorial keeps to itself ("1000", "1001"): the stage menu only
    /// until its first step, then what its current step asked for; "" once the tutorial has let the
    /// input go (its last step), so that a resume after that opens the stage as usual.
    std::string teachingInput = input::kMenuOnly;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;

    // --- Stage set-up and reset ---------------------------------------------------------------
    /// Writes the input code `tmpStr` (InputCodes.h) into the stage menu's mailbox.
    void ControlRaycaster(std::string tmpStr);
    /// Puts the stage back as before the Tengu was touched; props stay where the player put them.
    void Init();

    // --- Tengu and ball -----------------------------------------------------------------------
    /// The Tengu turns: props closed, figures shown, winds now react to the ball.
    void TouchTheTengu();
    /// End of the turning animation: the ball appears and is launched sideways with a spin.
    void ForceTheBall();
    /// A revealed figure touched: the stage is reset.
    void TouchTheRevea();

    // --- Prop effects on the ball -------------------------------------------------------------
    /// Applies the rule for `strProps` (as a rule the prop's tag) to the ball and CellLib::tmpProps.
    void CollisionProps(std::string strProps);
    /// The ball's velocity := the up direction of an object turned by `euler` degrees, times `force`.
    void SettingWindForce(float euler, float force);
    /// How long a wind draws the ball onto its centre before it pushes it off.
    static constexpr float kWindPullSeconds = 0.1f;
    /// Ends the water status after `sec` seconds (started by name).
    engine::Routine SettingWaterTimer(float sec);
    /// Moves the ball from the thunder-in hole in CellLib::tmpProps to a random out-hole of its
    /// group after 1 s (started by name).
    engine::Routine SettingBallPlayerPos();
    /// The ball was lost (death zone): a splash and the failure sound where it ended, then the
    /// reset after kMissSeconds (started by name).
    engine::Routine TenguMiss();
    static constexpr float kMissSeconds = 0.5f;
    /// Runs while the ball rolls (started by ForceTheBall): the attempt times out, with the same
    /// cue as a loss, when the ball has lain still for kStillSeconds or rolled for kRollSeconds of
    /// game time without reaching the goal, so that a stuck ball never leaves the player waiting.
    engine::Routine WatchTheBall();
    static constexpr float kStillSeconds = 4.0f;
    static constexpr float kStillSpeed = 0.15f;  // world units per second
    static constexpr float kRollSeconds = 60.0f;

    // --- Stage won ----------------------------------------------------------------------------
    /// The goal was reached: starts the success sequence (and counts successCount, which tests and
    /// the stage checker read); asks for an interstitial ad when ads are on.
    void Success();
    /// The success sequence: the ball glides onto the revealed figure, sounds, cloud, progress saved.
    engine::Routine SuccessIEnumerator();
    /// The cloud's animation ended: the reinforcements come.
    void CloundAnimEnd();
    /// The reinforcements' animation ended: "Success" to the stage menu.
    void ReinforcementsAnimEnd();

    // --- Tutorials ----------------------------------------------------------------------------
    /// Performs one named tutorial step ("Chapter01 1 S0" …); other names do nothing.
    void TeachingStep(const std::string& tmpStr);
    /// 0: after 5 s, step "Chapter01 2 S3"; 1: after 1.5 s, shows panel "S4".
    engine::Routine DelayTea(int i);

    // --- Prop placement -----------------------------------------------------------------------
    /// Pick-up: counts propsMoveNumber and draws the held prop above the lying ones.
    void PointDownProps(engine::Object* props);
    /// Drag: the prop jumps under the first touch (or the mouse).
    void MoveProps(engine::Object* props);
    /// Drop: lying drawing orders, depth -0.001 x propsMoveNumber, pushed off a thunder-out hole.
    void PointUpProps(engine::Object* props);
    /// What a drop of the held prop `props` would do now, by the rules of PointUpProps.
    PropDrop DropOf(const engine::Object& props) const;
    /// Props whose centre lies at or above this world height are under the control strip.
    static constexpr float kControlStripBottom = 8.5f;

private:
    friend struct PropRules;  // the rules of CollisionProps (ConGameSceneRules.cpp)
    /// The ball: a required reference, so never null in a loaded stage.
    engine::Object* Ball() const { return ballPlayer.Get(); }
    void SetBallStatus(const char* trigger);
    bool BallIsInState(const char* state) const;
    void SetFireObstaclesTrigger(bool trigger);
    void SetWaterAislesEnabled(bool enabled);
    void UseUpProp(engine::Object& prop, int effectChild);
    static void SetPropOrders(engine::Object& prop, const order::PropOrders& orders);
    PropFeedback* Feedback() const;
    /// The ball is drawn onto the centre of `wind` (held there against gravity and contacts), then
    /// pushed along the wind's up direction. The draw runs on the physics steps (FixedUpdate), so
    /// where the ball lies and when the push comes do not hang on how the frames fall.
    void StartWindPull(engine::Object& wind);
    /// Another rule took the ball (a thunder hole, the goal, a loss, a reset): no push follows.
    void CancelWindPull();
    void StepWindPull();

    // Where each held prop was picked up (local position), for a refused drop.
    std::vector<std::pair<engine::Handle<engine::Object>, engine::Vec3>> tmpPickUps;
    engine::Handle<engine::Object> feedback_;  // the lift, shadow and landing marks of held props

    // A wind drawing the ball onto its centre (StartWindPull).
    struct WindPull {
        engine::Handle<engine::Object> wind;
        engine::Vec3 from;  // the ball's position at the contact
        engine::Vec3 to;    // the wind's centre at the contact
        int steps = 0;      // physics steps drawn so far
    };
    std::optional<WindPull> windPull_;
};

}  // namespace game
