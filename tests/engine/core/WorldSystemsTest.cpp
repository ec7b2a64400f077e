// World::GetSystem: the first system that is of the type asked for (or derives from it), nullptr
// when there is none. A world keeps its answers per type: they stay right as systems are added,
// and each world answers for its own systems.
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {

class Base : public WorldSystem {};
class Derived : public Base {};
class Other : public WorldSystem {};
// A second base after WorldSystem: its part does not start where the system does.
class Listener {
public:
    virtual ~Listener() = default;
    int heard = 0;
};
class Both : public Other, public Listener {};

TEST(WorldSystems, GetSystemFindsTheFirstOfATypeAsSystemsAreAdded) {
    World world;
    EXPECT_EQ(world.GetSystem<Base>(), nullptr);  // asked before there is one
    EXPECT_EQ(world.GetSystem<Listener>(), nullptr);
    Other& other = world.AddSystem<Other>();
    EXPECT_EQ(world.GetSystem<Other>(), &other);
    EXPECT_EQ(world.GetSystem<Base>(), nullptr);
    Derived& derived = world.AddSystem<Derived>();
    EXPECT_EQ(world.GetSystem<Base>(), &derived);  // through its base
    EXPECT_EQ(world.GetSystem<Derived>(), &derived);
    world.AddSystem<Base>();
    EXPECT_EQ(world.GetSystem<Base>(), &derived);  // still the first one
    Both& both = world.AddSystem<Both>();
    EXPECT_EQ(world.GetSystem<Other>(), &other);
    Listener* listener = world.GetSystem<Listener>();
    ASSERT_EQ(listener, static_cast<Listener*>(&both));
    listener->heard = 7;
    EXPECT_EQ(world.GetSystem<Listener>()->heard, 7);

    World second;
    EXPECT_EQ(second.GetSystem<Derived>(), nullptr);
    Derived& own = second.AddSystem<Derived>();
    EXPECT_EQ(second.GetSystem<Derived>(), &own);
    EXPECT_EQ(world.GetSystem<Derived>(), &derived);
}

}  // namespace
