/*
 * Checks the point and ray queries of the physics system: which colliders they find, in what order
 * and under which layer masks. Disc places its triggers on one shared centre, so a point near it
 * lies in all of them and only sorting layer, order and depth can rank them. The tests never step
 * the world, so a query has to see objects as the code has just left them.
 */
#include <gtest/gtest.h>

#include "engine/core/Sorting.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace engine;
using namespace physics_test;

namespace {

// Stands in for a renderer: gives its object a sorting layer and order.
class TestSortable : public Component, public Sortable {
public:
    static void Reflect(Reflector<TestSortable>&) {}
    int layer = 0, order = 0;
    int SortingLayer() const override { return layer; }
    int SortingOrder() const override { return order; }
};

class Queries : public PhysicsTest {
protected:
    Collider2D& Disc(const char* name, float z, int layer, int order, int objectLayer = 0) {
        Object& o = Make(name, {0, 0}, Body::None);
        o.transform.SetPosition({0, 0, z});
        o.SetLayer(objectLayer);
        auto& c = Circle(o, 1.0f, true);
        // With both values zero no TestSortable is added, so such a disc also covers ranking a
        // collider whose object has no Sortable.
        if (layer || order) {
            auto& s = o.AddComponent<TestSortable>();
            s.layer = layer;
            s.order = order;
        }
        return c;
    }
};

std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->GetObject().name);
    return out;
}

TEST_F(Queries, OverlapPointAllPutsTheFrontMostFirstAndHonoursTheLayerMask) {
    Disc("Back", 5, 0, 0);
    Disc("Near", -5, 0, 0);
    Disc("Order3", 0, 0, 3);
    Disc("Layer1", 9, 1, 0);
    Disc("Layer1Order2", 9, 1, 2);
    Disc("UiLayer", -9, 0, 0, 5);
    Object& away = Make("Away", {5, 5}, Body::None);
    Circle(away, 1.0f);

    // Sorting layer decides first, then order, then the lower z. Layer 1 gives orders 2 and 0,
    // layer 0 gives order 3, and the rest tie and follow z: -9, -5, 5. The object layer 5 of
    // UiLayer plays no part in the ranking.
    EXPECT_EQ(Names(physics.OverlapPointAll({0.2f, 0.3f})),
              (Lines{"Layer1Order2", "Layer1", "Order3", "UiLayer", "Near", "Back"}));
    // Bit n of the mask stands for object layer n, so this clears only layer 5.
    EXPECT_EQ(Names(physics.OverlapPointAll({0.2f, 0.3f}, ~(1u << 5))),
              (Lines{"Layer1Order2", "Layer1", "Order3", "Near", "Back"}));
    EXPECT_EQ(Names(physics.OverlapPointAll({0.2f, 0.3f}, 1u << 5)), (Lines{"UiLayer"}));
    EXPECT_EQ(physics.OverlapPoint({0, 0})->GetObject().name, "Layer1Order2");
    EXPECT_EQ(physics.OverlapPoint({3, 0}), nullptr);
    EXPECT_EQ(Names(physics.OverlapPointAll({5.5f, 5})), (Lines{"Away"}));
}

TEST_F(Queries, PointQueriesFollowTransformsAndIgnoreDisabledColliders) {
    auto& c = Disc("Prop", 0, 0, 0);
    c.GetObject().transform.SetPosition({10, 0, 0});
    EXPECT_EQ(physics.OverlapPoint({0, 0}), nullptr) << "a move by code is seen before the next step";
    EXPECT_EQ(physics.OverlapPoint({10, 0}), &c);
    c.SetEnabled(false);
    EXPECT_EQ(physics.OverlapPoint({10, 0}), nullptr);
}

TEST_F(Queries, RaycastAllOrdersHitsByDistanceAndReportsPointsAndNormals) {
    // Created out of distance order, so the sorted result cannot come from creation order.
    for (float x : {6.0f, 2.0f, 4.0f}) {
        Object& o = Make("Box" + std::to_string(static_cast<int>(x)), {x, 0}, Body::None);
        Box(o, {1, 1});
    }
    Object& far = Make("Hidden", {3, 0}, Body::None);
    far.SetLayer(2);
    Box(far, {0.5f, 0.5f});

    // Hidden spans x 2.75 to 3.25, between Box2 and Box4. It would be a fourth hit if the mask did
    // not leave out layer 2.
    const auto hits = physics.RaycastAll({0, 0}, {1, 0}, 10, ~(1u << 2));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->GetObject().name, "Box2");
    EXPECT_EQ(hits[1].collider->GetObject().name, "Box4");
    EXPECT_EQ(hits[2].collider->GetObject().name, "Box6");
    // Box2 is 1 wide and centred on x = 2, so its near face is at 1.5. The fraction is that
    // distance over the ray length: 1.5 / 10 = 0.15.
    EXPECT_NEAR(hits[0].distance, 1.5f, 0.02f);
    EXPECT_NEAR(hits[0].point.x, 1.5f, 0.02f);
    EXPECT_NEAR(hits[0].normal.x, -1, 1e-4f);
    EXPECT_NEAR(hits[0].fraction, 0.15f, 0.01f);

    EXPECT_EQ(physics.Raycast({0, 0}, {1, 0}, 10).collider->GetObject().name, "Box2");
    EXPECT_FALSE(physics.Raycast({0, 0}, {1, 0}, 1.0f)) << "too short";
    EXPECT_FALSE(physics.Raycast({0, 0}, {-1, 0}));
    EXPECT_EQ(
        physics.Raycast({0, 0}, {1, 0}, std::numeric_limits<float>::infinity()).collider->GetObject().name,
        "Box2")
        << "an unlimited ray";

    // A ray from inside a collider hits it first, at its origin; a zero direction asks the point.
    const auto inside = physics.RaycastAll({4, 0}, {1, 0}, 10);
    // Box4 spans 3.5 to 4.5 and holds the origin. Box2 and Hidden lie behind it, so two hits
    // remain.
    ASSERT_EQ(inside.size(), 2u);
    EXPECT_EQ(inside[0].collider->GetObject().name, "Box4");
    EXPECT_EQ(inside[0].distance, 0);
    EXPECT_EQ(inside[1].collider->GetObject().name, "Box6");
    EXPECT_EQ(physics.Raycast({6.2f, 0.1f}, {0, 0}).collider->GetObject().name, "Box6");
}

}  // namespace
