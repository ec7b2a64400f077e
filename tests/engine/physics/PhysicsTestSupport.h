/*
 * Gives physics tests a ready world, helpers that fill it and a log of contact callbacks. The
 * PhysicsTest fixture owns the world and keeps references to its physics system and to one scene.
 * A test builds an object with Make, shapes it with Circle or Box, attaches a recorder with
 * Record, advances time with Step and collects the log with Take. Recorders attached through
 * Record append to the same log, so it also shows the order of callbacks between objects.
 */
#pragma once
// Small worlds for the physics tests: objects with bodies and colliders built in code, and a
// component that records every contact callback it gets.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

using Lines = std::vector<std::string>;

// Records "Self.TriggerEnter(Other)" and the like into a shared list.
class ContactRecorder : public engine::Component {
public:
    static void Reflect(engine::Reflector<ContactRecorder>&) {}
    // Not owned. Note dereferences it unchecked, so it has to be set before the first contact;
    // Record does that.
    Lines* log = nullptr;
    bool logStay = true;

    void Note(const char* what, engine::Collider2D& other) {
        log->push_back(GetObject().name + "." + what + "(" + other.GetObject().name + ")");
    }
    void OnTriggerEnter2D(engine::Collider2D& other) override { Note("TriggerEnter", other); }
    void OnTriggerStay2D(engine::Collider2D& other) override {
        if (logStay) Note("TriggerStay", other);
    }
    void OnTriggerExit2D(engine::Collider2D& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter2D(engine::Collision2D& c) override { Note("CollisionEnter", *c.collider); }
    void OnCollisionStay2D(engine::Collision2D& c) override {
        if (logStay) Note("CollisionStay", *c.collider);
    }
    void OnCollisionExit2D(engine::Collision2D& c) override { Note("CollisionExit", *c.collider); }
};

enum class Body { None, Dynamic, Kinematic, Static };

inline const char* BodyName(Body b) {
    switch (b) {
        case Body::None:
            return "bodiless";
        case Body::Dynamic:
            return "dynamic";
        case Body::Kinematic:
            return "kinematic";
        case Body::Static:
            return "static";
    }
    return "?";
}

class PhysicsTest : public testing::Test {
protected:
    // world has to be built before physics and scene, which are references obtained from it. The
    // order of the member declarations decides this, not the order written here.
    PhysicsTest() : physics(world.AddSystem<engine::Physics2D>()), scene(world.CreateScene("T")) {
        engine::RegisterPhysicsTypes();
    }

    // The object comes back without a collider. Body::None adds no Rigidbody2D at all, which is a
    // different case from Body::Static.
    engine::Object& Make(const std::string& name, engine::Vec2 position, Body body) {
        engine::Object& o = scene.CreateObject(name);
        o.transform.SetPosition(engine::Vec3(position));
        if (body != Body::None) {
            auto& rb = o.AddComponent<engine::Rigidbody2D>();
            rb.SetBodyType(body == Body::Dynamic     ? engine::RigidbodyType2D::Dynamic
                           : body == Body::Kinematic ? engine::RigidbodyType2D::Kinematic
                                                     : engine::RigidbodyType2D::Static);
        }
        return o;
    }
    engine::CircleCollider2D& Circle(engine::Object& o, float radius, bool trigger = false) {
        auto& c = o.AddComponent<engine::CircleCollider2D>();
        c.SetRadius(radius);
        c.SetTrigger(trigger);
        return c;
    }
    engine::BoxCollider2D& Box(engine::Object& o, engine::Vec2 size, bool trigger = false) {
        auto& c = o.AddComponent<engine::BoxCollider2D>();
        c.SetSize(size);
        c.SetTrigger(trigger);
        return c;
    }
    ContactRecorder& Record(engine::Object& o, bool logStay = true) {
        auto& r = o.AddComponent<ContactRecorder>();
        r.log = &log;
        r.logStay = logStay;
        return r;
    }
    void Step(int steps = 1) {
        // A fixed 0.02 s per tick, so Step(50) is one second of simulated time.
        for (int i = 0; i < steps; ++i) world.Tick(0.02f);
    }
    // Leaves the log empty, so the next call returns just the callbacks that came after this one.
    Lines Take() { return std::exchange(log, {}); }

    // Declared before world and therefore destroyed after it, so the recorders' pointers stay
    // valid while the world is torn down.
    Lines log;
    engine::World world;
    engine::Physics2D& physics;
    engine::Scene& scene;
};

}  // namespace physics_test
