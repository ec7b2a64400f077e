// The contact listeners and the relays that forward scene events to the stage controller.
#include "engine/ui/Image.h"
#include "game/props/GetScripts.h"
#include "game/props/ListenerCollider.h"
#include "game/props/ListenerCollider2D.h"
#include "game/props/ListenerColliderPrompt.h"
#include "game/props/SpecifySprite.h"
#include "game/stage/StageTestWorld.h"

using namespace game;
using namespace stagetest;

namespace {

/// Records each call it gets, with the object CellLib::tmpProps held at that moment.
class ListenerProbe : public engine::Component {
public:
    // Static, so the probes of all tests share this list; the Listener constructor empties it
    // before each test. An entry joins the argument and the name of the object held in
    // CellLib::tmpProps, as in "first@Wind", or "first@none" when that handle is empty.
    static inline std::vector<std::string> calls;
    static void Reflect(engine::Reflector<ListenerProbe>& r) { r.Method("Record", &ListenerProbe::Record); }
    void Record(std::string what) {
        engine::Object* props = CellLib::tmpProps.Get();
        calls.push_back(what + "@" + (props ? props->name : "none"));
    }
};

class Listener : public StageWorld {
public:
    Listener() {
        // The events built by Records name their component type and method as strings, so the
        // probe has to be registered under that same name before an event fires.
        engine::TypeRegistry::Instance().Register<ListenerProbe>("ListenerProbe");
        ListenerProbe::calls.clear();
    }
    /// An event of one call to ListenerProbe.Record(what) on `probe`.
    static engine::Event Records(engine::Object& probe, const char* what) {
        engine::Event e;
        e.calls.push_back({probe.Ref(), "ListenerProbe", "Record", engine::Arg{std::string(what)}});
        return e;
    }
    // Makes a root object that can act as the other side of a contact: the tag is what the
    // listener compares, and the circle collider is what the tests pass to its callbacks.
    engine::Object& Tagged(std::string name, const char* tag) {
        auto& o = Root(std::move(name));
        o.tag = tag;
        o.AddComponent<engine::CircleCollider2D>();
        return o;
    }
};

TEST_F(Listener, EveryMatchingEntryFiresInIndexOrder) {
    auto& probe = Root("Probe");
    probe.AddComponent<ListenerProbe>();
    auto& listener = probe.AddComponent<ListenerCollider2D>();
    // Tags and events pair up by index. A wind contact matches entries 0 and 2, so "first" and
    // "second" fire and "fire" at index 1 does not. The fourth event has no tag at its index and
    // must stay silent.
    listener.tagTrigger2D = {tags::kWind, tags::kFire, tags::kWind};
    listener.triggerEnterEvents = {Records(probe, "first"), Records(probe, "fire"), Records(probe, "second"),
                                   Records(probe, "no tag")};
    // The collision lists are separate from the trigger lists. This entry has the matching tag
    // too, yet a trigger enter must not reach it.
    listener.tagCollision2D = {tags::kWind};
    listener.collisionExitEvents = {Records(probe, "collision exit")};
    auto& wind = Tagged("Wind", tags::kWind);
    Begin();
    // The callback is called directly, without moving objects into contact, so the test sees the
    // effect of exactly one contact.
    listener.OnTriggerEnter2D(*wind.GetComponent<engine::Collider2D>());
    // The "@Wind" part shows that tmpProps already points at the touched object when the events
    // run, so an event's target can read from it which object was hit.
    EXPECT_EQ(ListenerProbe::calls, (std::vector<std::string>{"first@Wind", "second@Wind"}));
    EXPECT_EQ(CellLib::tmpProps.Get(), &wind);
}

TEST_F(Listener, AContactThatMatchesNoEntryLeavesTheRecordAlone) {
    auto& probe = Root("Probe");
    probe.AddComponent<ListenerProbe>();
    auto& listener = probe.AddComponent<ListenerCollider2D>();
    listener.tagTrigger2D = {tags::kWind};
    listener.triggerEnterEvents = {Records(probe, "wind")};
    auto& empty = Root("Empty").AddComponent<ListenerCollider2D>();  // no tags, no events
    auto& fire = Tagged("Fire", tags::kFire);
    auto& earlier = Tagged("Earlier", tags::kWater);
    Begin();
    // A known object is put in the record first, so that a contact which wrongly overwrote or
    // cleared it would show in the last check.
    CellLib::tmpProps = earlier.Ref();
    listener.OnTriggerEnter2D(*fire.GetComponent<engine::Collider2D>());
    listener.OnTriggerStay2D(*fire.GetComponent<engine::Collider2D>());
    empty.OnTriggerEnter2D(*fire.GetComponent<engine::Collider2D>());
    EXPECT_TRUE(ListenerProbe::calls.empty());
    EXPECT_EQ(CellLib::tmpProps.Get(), &earlier);
}

TEST_F(Listener, TheBallsContactsReachTheControllerThroughTheRelay) {
    // As a stage configures it: trigger enter with a fragment -> GetScripts.CollisionProps("碎片").
    BuildRig();
    ball->AddComponent<GetScripts>();
    auto& listener = ball->AddComponent<ListenerCollider2D>();
    listener.tagTrigger2D = {tags::kDebris};
    engine::Event e;
    e.calls.push_back({ball->Ref(), "GetScripts", "CollisionProps", engine::Arg{std::string(tags::kDebris)}});
    listener.triggerEnterEvents = {e};
    // The ball starts at (-1, 4), so the fragment lies two units to its left at the same height,
    // in the way of the launch.
    auto& fragment = Debris("Fragment", {-3, 4});
    Begin();
    Release();  // the ball rolls left into the fragment
    ASSERT_TRUE(game.RunUntil([] { return CellLib::tmpGetDebrisQuantity == 1; }, 2));
    // Collecting the fragment switches its collider off, so the same fragment cannot be counted a
    // second time.
    EXPECT_FALSE(fragment.GetComponent<engine::CircleCollider2D>()->IsEnabled());
    EXPECT_EQ(sounds, (std::vector<std::string>{"Tengu碎片"}));
}

TEST_F(Listener, RelaysForwardTheTenguTouchTheResetAndItsTouchArea) {
    BuildRig();
    // The relay sits on an object of its own and is given no reference to the controller, so these
    // calls work only if it finds the controller itself.
    auto& relay = Root("Relay").AddComponent<GetScripts>();
    Begin();
    relay.TecTenguColliderSetActive(false);
    EXPECT_FALSE(tengu->GetComponent<engine::BoxCollider2D>()->IsEnabled());
    relay.TecTenguColliderSetActive(true);
    EXPECT_TRUE(tengu->GetComponent<engine::BoxCollider2D>()->IsEnabled());
    // The touch shows the first figure and the reset below hides it again. The two messages differ
    // as well, so each check tells which of the two calls got through.
    relay.TouchTheTengu();
    EXPECT_EQ(ConGameSceneMenu::eventStr, "ControlRaycaster(1100)");
    EXPECT_TRUE(ChildAt(*reveal, 0)->ActiveSelf());
    relay.TouchTheRevea();
    EXPECT_EQ(ConGameSceneMenu::eventStr, "ControlRaycaster(1111)");
    EXPECT_FALSE(ChildAt(*reveal, 0)->ActiveSelf());
}

// Two images make up the fade: `a` takes the new picture and fades in, while `b` takes over the
// old one and fades out.
class PictureFade : public StageWorld {
public:
    engine::Image* a = nullptr;
    engine::Image* b = nullptr;
    ListenerCollider* listener = nullptr;
    // Only picA gets a sprite here. The name on picB stays empty until a fade copies the old
    // picture to it, which lets a test tell whether a fade has started.
    void Build() {
        auto& picA = Root("PicA");
        a = &picA.AddComponent<engine::Image>();
        a->SetSprite("CoStart");
        auto& picB = Root("PicB");
        b = &picB.AddComponent<engine::Image>();
        auto& self = Root("Listener");
        listener = &self.AddComponent<ListenerCollider>();
        listener->picA = picA.Ref();
        listener->picB = picB.Ref();
    }
    engine::Collider2D& Visitor(std::string name, const char* sprite) {
        auto& o = Root(std::move(name));
        o.AddComponent<SpecifySprite>().sprite = engine::Sprite(std::string(sprite));
        return o.AddComponent<engine::CircleCollider2D>();
    }
};

TEST_F(PictureFade, ANewPictureFadesInOverTheOldOne) {
    Build();
    auto& visitor = Visitor("CoForest", "CoForest");
    Begin();
    listener->OnTriggerEnter2D(visitor);
    EXPECT_EQ(a->sprite.Name(), "CoForest");
    EXPECT_EQ(b->sprite.Name(), "CoStart");
    // At the moment of contact the new picture is fully transparent and the old one opaque, so the
    // screen looks unchanged. After 0.3 seconds the two alpha values have changed places.
    EXPECT_FLOAT_EQ(a->GetColor().a, 0);
    EXPECT_FLOAT_EQ(b->GetColor().a, 1);
    game.Advance(0.3);
    EXPECT_FLOAT_EQ(a->GetColor().a, 1);
    EXPECT_FLOAT_EQ(b->GetColor().a, 0);
}

TEST_F(PictureFade, OnlyNamesBeginningWithCoAndNotTheCurrentPictureStartAFade) {
    Build();
    auto& lower = Visitor("coast", "coast");
    auto& shortName = Visitor("C", "C");
    auto& current = Visitor("CoStart", "CoStart");
    Begin();
    // Three ways to be refused: "coast" has a lower-case c, "C" is shorter than the two-letter
    // prefix, and "CoStart" is the picture already showing.
    for (auto* v : {&lower, &shortName, &current}) listener->OnTriggerEnter2D(*v);
    EXPECT_EQ(a->sprite.Name(), "CoStart");
    // A fade to "CoStart" would leave the name on picA unchanged, so only the empty picB proves
    // that the third visitor started nothing.
    EXPECT_TRUE(b->sprite.Name().empty());
}

TEST_F(Listener, ThePromptHidesWhileThePromptColliderOverlaps) {
    auto& prompt = Root(kImagePromptName);
    auto& image = prompt.AddComponent<engine::Image>();
    // The zone is given no reference to the prompt. The image and the visitor are recognised by
    // the constant names their objects carry.
    auto& zone = Root("Zone").AddComponent<ListenerColliderPrompt>();
    auto& visitor = Root(kPromptColliderName).AddComponent<engine::CircleCollider2D>();
    auto& other = Root("Other").AddComponent<engine::CircleCollider2D>();
    Begin();
    zone.OnTriggerEnter2D(other);
    EXPECT_TRUE(image.IsEnabled());
    zone.OnTriggerEnter2D(visitor);
    EXPECT_FALSE(image.IsEnabled());
    // An exit by some other collider must not bring the prompt back while the prompt collider is
    // still inside.
    zone.OnTriggerExit2D(other);
    EXPECT_FALSE(image.IsEnabled());
    zone.OnTriggerExit2D(visitor);
    EXPECT_TRUE(image.IsEnabled());
}

}  // namespace
