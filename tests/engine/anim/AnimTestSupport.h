#pragma once
// Shared by the anim tests: a temporary animators folder, a world with an AnimationSystem, and
// components that record the animation events they receive and carry an animatable property.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace animtest {

/// Receives animation events; records "arg@frame" (or "Ping@frame").
class Listener : public engine::Component {
public:
    std::vector<std::string> heard;
    static void Reflect(engine::Reflector<Listener>& r) {
        r.Method("FinishAnim", &Listener::FinishAnim).Method("Ping", &Listener::Ping);
    }
    void FinishAnim(std::string what) { heard.push_back(fmt::format("{}@{}", what, Frame())); }
    void Ping() { heard.push_back(fmt::format("Ping@{}", Frame())); }

private:
    std::uint64_t Frame() const { return GetWorld()->time.frameCount; }
};

/// Stands in for a sprite renderer: a component with a property that clips animate.
class Tint : public engine::Component {
public:
    float alpha = 1;
    static void Reflect(engine::Reflector<Tint>&) {}
};

class AnimFixture : public testing::Test {
protected:
    AnimFixture() {
        engine::RegisterAnimTypes();
        engine::TypeRegistry::Instance().Register<Listener>("Listener");
        engine::TypeRegistry::Instance().Register<Tint>("AnimTint");
        engine::AnimationBindings::Instance().Register("AnimTint", "alpha",
                                                       [](Tint& t, float a) { t.alpha = a; });
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "clips");
    }
    ~AnimFixture() override { std::filesystem::remove_all(dir); }

    /// Writes <dir>/<relative>.json.
    void Write(const std::string& relative, const std::string& json) {
        std::ofstream(dir / (relative + ".json")) << json;
    }
    /// A root object with a Listener and an Animator playing `controller`.
    engine::Animator& Animated(engine::Object& object, const std::string& controller,
                               engine::AnimatorUpdateMode mode = engine::AnimatorUpdateMode::Normal) {
        if (!object.GetComponent<Listener>()) object.AddComponent<Listener>();
        auto animator = std::make_unique<engine::Animator>();
        animator->controller = controller;
        animator->updateMode = mode;
        return static_cast<engine::Animator&>(object.AddComponent(std::move(animator)));
    }
    engine::Animator& Animated(const std::string& name, const std::string& controller) {
        return Animated(scene.CreateObject(name), controller);
    }
    std::vector<std::string>& Heard(engine::Animator& a) { return a.GetComponent<Listener>()->heard; }
    void Frames(int n, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world.Tick(seconds);
    }

    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                fmt::format("yamakaze-anim-{}-{}", ::getpid(),
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
    engine::AnimatorLibrary library{dir};
    engine::World world;
    engine::AnimationSystem& animation = world.AddSystem<engine::AnimationSystem>(&library);
    engine::Scene& scene = world.CreateScene("Test");
};

}  // namespace animtest
