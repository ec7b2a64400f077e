// A component header needs only Component.h (and Object.h, for references to other components) to
// declare its fields, their checks and what clips animate: this file sees nothing else before the
// check below, and registering the type compiles every field's reader without the JSON library.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#if defined(INCLUDE_NLOHMANN_JSON_HPP_) || defined(INCLUDE_NLOHMANN_JSON_FWD_HPP_) || \
    defined(NLOHMANN_JSON_VERSION_MAJOR)
#error "engine/core/Component.h pulls in the JSON library"
#endif

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Beam { Narrow, Wide };

}  // namespace

template <>
struct engine::EnumNames<Beam> {
    static constexpr std::array<std::pair<Beam, const char*>, 2> values{
        {{Beam::Narrow, "Narrow"}, {Beam::Wide, "Wide"}}};
};

namespace {

class Lamp : public engine::Component {
public:
    float power = 0.5f;
    int steps = 0;
    Beam beam = Beam::Narrow;
    std::string label;
    engine::Color tint;
    std::vector<engine::Vec2> path;
    engine::Handle<Lamp> partner;
    std::vector<engine::Handle<engine::Object>> lit;
    static void Reflect(engine::Reflector<Lamp>& r) {
        r.Field("power", &Lamp::power)
            .Range(0, 1)
            .Field("steps", &Lamp::steps)
            .Field("beam", &Lamp::beam)
            .Field("label", &Lamp::label)
            .Field("tint", &Lamp::tint)
            .Animated()
            .Field("path", &Lamp::path)
            .Field("partner", &Lamp::partner)
            .Required()
            .Field("lit", &Lamp::lit)
            .Required();
    }
};

TEST(ComponentHeaderTest, FieldsTheirChecksAndAnimatedPropertiesAreDeclaredWithoutTheJsonLibrary) {
    const engine::TypeInfo& type = engine::TypeRegistry::Instance().Register<Lamp>("HeaderTestLamp");
    ASSERT_EQ(type.fields.size(), 8u);
    for (const auto& f : type.fields) {
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(f.read);
        EXPECT_EQ(f.Required(), f.name == "partner" || f.name == "lit");
        EXPECT_EQ(f.range.has_value(), f.name == "power");
    }
    EXPECT_EQ(type.FindField("power")->range->low, 0);
    EXPECT_EQ(type.FindField("power")->range->high, 1);

    Lamp lamp;
    EXPECT_FALSE(type.FindField("partner")->isSet(lamp));
    EXPECT_FALSE(type.FindField("lit")->isSet(lamp));  // an empty list is not set
    lamp.lit.emplace_back();
    EXPECT_FALSE(type.FindField("lit")->isSet(lamp));  // nor is one with an empty entry

    ASSERT_NE(type.FindAnimatable("tint"), nullptr);
    EXPECT_EQ(type.FindAnimatable("tint")->kind, engine::AnimValueKind::Color);
    type.FindAnimatable("tint")->set(lamp, engine::Color{0.25f, 0.5f, 1, 1});
    EXPECT_EQ(lamp.tint.g, 0.5f);
    EXPECT_EQ(type.FindAnimatable("power"), nullptr);
}

}  // namespace
