// Two worlds in one process, each with the services its own run installed: neither sees the other's
// cameras, raycasters, save store, libraries or transform changes, and one can go while the other
// keeps running.
#include <gtest/gtest.h>

#if YAMAKAZE_HAS_APP && YAMAKAZE_HAS_INPUT && YAMAKAZE_HAS_PHYSICS && YAMAKAZE_HAS_RENDER && \
    YAMAKAZE_HAS_TWEEN

#include <memory>

#include "engine/app/Harness.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Physics2DRaycaster.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/prefs/SaveStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// One headless run with a scene holding a main camera (and its world raycaster) and one box.
struct OneRun {
    explicit OneRun(Vec2 boxAt) : game(std::make_unique<Harness>()) {
        World& world = game->GetWorld();
        Scene& scene = world.CreateScene("Two Worlds");
        Object& eye = scene.CreateObject("Main Camera");
        eye.tag = Camera::kMainCameraTag;
        eye.transform.SetPosition({0, 0, -10});
        camera = &eye.AddComponent<Camera>();
        eye.AddComponent<Physics2DRaycaster>();
        box = &scene.CreateObject("Box");
        box->transform.SetPosition({boxAt.x, boxAt.y, 0});
        box->AddComponent<BoxCollider2D>();
        SaveStore* store = world.Service<SaveStore>();
        if (store) store->ReceiveKeys({"test"});
        game->Step(1);
    }

    World& world() { return game->GetWorld(); }
    SaveStore& store() { return *world().Service<SaveStore>(); }
    // What the pointer finds at the screen point over `at` as this run's camera sees it.
    Object* HitAt(Vec2 at) {
        const Vec3 screen = camera->WorldToScreenPoint({at.x, at.y, 0});
        return world().GetSystem<EventSystem>()->RaycastAt(world(), screen.XY()).GetObject();
    }

    std::unique_ptr<Harness> game;
    Camera* camera = nullptr;
    Object* box = nullptr;
};

TEST(WorldServices, TwoWorldsInOneProcessStayApart) {
    OneRun a({0, 0});
    OneRun b({0, 6});

    // Each world reaches services of its own.
    for (const auto* service : {static_cast<const void*>(a.world().Service<SaveStore>()),
                                static_cast<const void*>(a.world().Service<MaterialLibrary>()),
                                static_cast<const void*>(a.world().Service<AssetDatabase>())}) {
        EXPECT_NE(service, nullptr);
    }
    EXPECT_NE(a.world().Service<SaveStore>(), b.world().Service<SaveStore>());
    EXPECT_NE(a.world().Service<MaterialLibrary>(), b.world().Service<MaterialLibrary>());

    // Cameras: a camera enabled in A is not in B's list.
    EXPECT_EQ(Camera::Main(a.world()), a.camera);
    EXPECT_EQ(Camera::Main(b.world()), b.camera);
    b.camera->SetEnabled(false);
    EXPECT_EQ(Camera::Main(b.world()), nullptr) << "A's camera must not stand in for B's";
    EXPECT_EQ(Camera::Main(a.world()), a.camera);
    b.camera->SetEnabled(true);

    // Raycasters: each world's pointer finds its own box only, at the same screen point.
    EXPECT_EQ(a.HitAt({0, 0}), a.box);
    EXPECT_EQ(b.HitAt({0, 0}), nullptr) << "B's pointer reached A's box";
    EXPECT_EQ(b.HitAt({0, 6}), b.box);
    EXPECT_EQ(a.HitAt({0, 6}), nullptr);

    // Save stores: a key set in A is not in B.
    a.store().SetString("language", "English");
    EXPECT_EQ(a.store().GetString("language"), "English");
    EXPECT_EQ(b.store().GetString("language"), "");

    // Libraries: a material changed in A keeps its look in B.
    const Color before = b.world().Service<MaterialLibrary>()->Get("Panel")->GetColor();
    a.world().Service<MaterialLibrary>()->Get("Panel")->SetColor({0.25f, 0.5f, 0.75f, 0.5f});
    EXPECT_EQ(b.world().Service<MaterialLibrary>()->Get("Panel")->GetColor(), before);

    // Transform changes count in the world that moved.
    const auto bChanges = b.world().TransformChangeCount();
    const auto aChanges = a.world().TransformChangeCount();
    a.box->transform.SetPosition({1, 0, 0});
    EXPECT_GT(a.world().TransformChangeCount(), aChanges);
    EXPECT_EQ(b.world().TransformChangeCount(), bChanges);

    // Destroying A leaves B working: its camera, pointer, store and tweens.
    a.game.reset();
    b.game->Step(2);
    EXPECT_EQ(Camera::Main(b.world()), b.camera);
    EXPECT_EQ(b.HitAt({0, 6}), b.box);
    b.store().SetInt("stage", 3);
    EXPECT_EQ(b.store().GetInt("stage"), 3);
    Tweens::MoveLocalX(b.box->transform, 2, 0.1f);
    b.game->Advance(0.5);
    EXPECT_NEAR(b.box->transform.LocalPosition().x, 2, 1e-4f);
}

}  // namespace

#endif
