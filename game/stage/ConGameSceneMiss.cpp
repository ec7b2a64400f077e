// The stage controller: the ball lost in a death zone, or an attempt that timed out (the ball stuck
// or rolling on without end). An ink splash bursts where the ball ended and the failure sound
// plays, then the stage resets.
#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/stage/ConGameScene.h"
#include "game/stage/DrawOrders.h"
#include "game/stage/StageSound.h"

namespace game {

namespace {

constexpr const char* kSpriteSplash = "墨濺";
constexpr const char* kMissSound = "Tengu失敗";
constexpr float kBurstSeconds = 0.18f;
constexpr float kSplashScale = 1.3f;  // the picture is 2.4 units across: about three balls wide
constexpr float kFadeSeconds = 0.45f;

// Where the splash is drawn: at the ball, but pulled inside the camera's view by up to its own
// half size, so that a ball lost at the screen's edge still shows a whole splash.
constexpr float kSplashHalf = 1.2f * kSplashScale;
engine::Vec3 InView(engine::World& world, engine::Vec3 at) {
    const engine::Camera* camera = engine::Camera::Main(world);
    if (!camera) return at;
    const engine::Vec2 centre = camera->GetTransform().Position().XY();
    const engine::Vec2 half = camera->HalfExtents();
    const auto pull = [](float v, float c, float h) {
        const float room = std::max(h - kSplashHalf, 0.0f);
        return std::clamp(v, c - room, c + room);
    };
    return {pull(at.x, centre.x, half.x), pull(at.y, centre.y, half.y), at.z};
}

// A splash of ink at `at` that bursts open and fades; it removes itself.
void Splash(engine::World& world, engine::Scene& scene, engine::Vec3 at) {
    at = InView(world, at);
    engine::Object& splash = scene.CreateObject("Tengu Miss Splash");
    splash.transform.SetPosition({at.x, at.y, at.z - 0.05f});
    splash.transform.SetLocalScale({0.4f, 0.4f, 1});
    // Turned by where it lands, so splashes differ without drawing on the stage's random numbers.
    splash.transform.SetLocalRotation(std::fmod(std::fabs(at.x * 137.0f + at.y * 71.0f), 360.0f));
    auto& renderer = splash.AddComponent<engine::SpriteRenderer>();
    renderer.SetSprite(kSpriteSplash);
    renderer.sortingOrder = order::kMissSplash;
    engine::Transform* t = &splash.transform;
    engine::Tweens::Float(
        world, splash.transform, [t] { return t->LocalScale().x; },
        [t](float s) {
            t->SetLocalScale({s, s, 1});
        },
        kSplashScale, kBurstSeconds)
        .SetEase(engine::Ease::OutQuart);
    engine::SpriteRenderer* r = &renderer;
    engine::Tweens::Color(
        world, renderer, [r] { return r->GetColor(); }, [r](engine::Color c) { r->SetColor(c); },
        {1, 1, 1, 0}, kFadeSeconds)
        .SetDelay(kBurstSeconds)
        .SetEase(engine::Ease::InOutQuad);
    world.Destroy(splash, kBurstSeconds + kFadeSeconds + 0.05f);
}

}  // namespace

engine::Routine ConGameScene::TenguMiss() {
    tmpMissing = true;
    CancelWindPull();
    // The ball stops where it was lost, under the splash.
    engine::Object* ball = Ball();
    if (auto* body = ball->GetComponent<engine::Rigidbody2D>()) {
        body->SetConstraints(engine::RigidbodyConstraints2D::FreezeAll);
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    if (engine::Scene* scene = GetObject().GetScene())
        Splash(*GetWorld(), *scene, ball->transform.Position());
    PlayStageSound(*GetWorld(), kMissSound);
    co_await engine::Wait(kMissSeconds);
    Init();
}

engine::Routine ConGameScene::WatchTheBall() {
    const int wins = successCount;
    float still = 0;
    float rolled = 0;
    while (true) {
        co_await engine::NextFrame{};
        if (successCount != wins || tmpMissing) co_return;
        engine::Object* ball = Ball();
        auto* body = ball->GetComponent<engine::Rigidbody2D>();
        if (!body || !ball->ActiveInHierarchy()) co_return;
        const float dt = GetWorld()->time.deltaTime;
        rolled += dt;
        // A ball held by a prop (a thunder hole's second, frozen) is not stuck.
        const bool free = body->Constraints() == engine::RigidbodyConstraints2D::None;
        const engine::Vec2 v = body->Velocity();
        still = free && std::sqrt(v.x * v.x + v.y * v.y) < kStillSpeed ? still + dt : 0;
        if (still >= kStillSeconds || rolled >= kRollSeconds) {
            StartRoutine("TenguMiss");
            co_return;
        }
    }
}

}  // namespace game
