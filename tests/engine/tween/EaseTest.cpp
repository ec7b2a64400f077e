/*
 * Checks the easing curves against values worked out by hand, and the names by which scene files
 * refer to them. Both tests walk the same table, whose length is compared with the enum's list of
 * names, so a new ease without a row fails.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/JsonRead.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

struct EaseCase {
    Ease ease;
    const char* name;  // as scene files write it
    double half;       // the curve's value at t = 1/2, worked out from its formula
};

// Double precision keeps the expected values well inside the tolerance of the float results.
constexpr double kPiD = 3.14159265358979323846;
constexpr double kBackS = 1.70158;

// In-out curves pass through 0.5 by symmetry. The others follow from their formulas: InBack is (s
// + 1)t³ - st², at 1/2 about 0.338 - 0.425 = -0.088, below zero because it first pulls back.
const EaseCase kEases[] = {
    {Ease::Linear, "Linear", 0.5},
    {Ease::InSine, "InSine", 1 - std::cos(kPiD / 4)},
    {Ease::OutSine, "OutSine", std::sin(kPiD / 4)},
    {Ease::InOutSine, "InOutSine", 0.5},
    {Ease::InQuad, "InQuad", 0.25},
    {Ease::OutQuad, "OutQuad", 0.75},
    {Ease::InOutQuad, "InOutQuad", 0.5},
    {Ease::InCubic, "InCubic", 0.125},
    {Ease::OutCubic, "OutCubic", 0.875},
    {Ease::InOutCubic, "InOutCubic", 0.5},
    {Ease::InQuart, "InQuart", 0.0625},
    {Ease::OutQuart, "OutQuart", 0.9375},
    {Ease::InOutQuart, "InOutQuart", 0.5},
    {Ease::InQuint, "InQuint", 0.03125},
    {Ease::OutQuint, "OutQuint", 0.96875},
    {Ease::InOutQuint, "InOutQuint", 0.5},
    {Ease::InExpo, "InExpo", std::pow(2.0, -5)},
    {Ease::OutExpo, "OutExpo", 1 - std::pow(2.0, -5)},
    {Ease::InOutExpo, "InOutExpo", 0.5},
    {Ease::InCirc, "InCirc", 1 - std::sqrt(0.75)},
    {Ease::OutCirc, "OutCirc", std::sqrt(0.75)},
    {Ease::InOutCirc, "InOutCirc", 0.5},
    {Ease::InBack, "InBack", (kBackS + 1) / 8 - kBackS / 4},
    {Ease::OutBack, "OutBack", 1 - (kBackS + 1) / 8 + kBackS / 4},
    {Ease::InOutBack, "InOutBack", 0.5},
    {Ease::InElastic, "InElastic", -std::pow(2.0, -5) * std::sin(-5.75 * 2 * kPiD / 3)},      // -1/64
    {Ease::OutElastic, "OutElastic", std::pow(2.0, -5) * std::sin(4.25 * 2 * kPiD / 3) + 1},  // 1 + 1/64
    {Ease::InOutElastic, "InOutElastic", 0.5},
    {Ease::InBounce, "InBounce", 1 - (7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75)},
    {Ease::OutBounce, "OutBounce", 7.5625 * std::pow(0.5 - 1.5 / 2.75, 2) + 0.75},
    {Ease::InOutBounce, "InOutBounce", 0.5},
};

TEST(Ease, EveryCurveRunsFromZeroToOneThroughItsHalfWayValue) {
    // Fatal, because the loop below would otherwise pass while leaving an ease untested.
    ASSERT_EQ(std::size(kEases), EnumNames<Ease>::values.size()) << "the table covers every ease";
    for (const auto& c : kEases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Evaluate(c.ease, 0.0f), 0.0, 1e-6);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5);
        EXPECT_NEAR(Evaluate(c.ease, 1.0f), 1.0, 1e-6);
        EXPECT_NEAR(Evaluate(c.ease, -0.5f), 0.0, 1e-6) << "progress is clamped to 0..1";
        EXPECT_NEAR(Evaluate(c.ease, 1.5f), 1.0, 1e-6);
    }
}

TEST(Ease, SceneFilesNameEveryEase) {
    const ReadScope scope("stage.json", "/ease", nullptr, nullptr);
    for (const auto& c : kEases) {
        // Starts from a different ease than the expected one, so a Read that leaves its target
        // untouched fails.
        Ease read = c.ease == Ease::Linear ? Ease::OutQuad : Ease::Linear;
        FieldCodec<Ease>::Read(Json(c.name), read, scope);
        EXPECT_EQ(read, c.ease) << c.name;
    }
    Ease unused{};
    // A name that merely begins like a known one is an error, not a match for OutQuad.
    EXPECT_THROW(FieldCodec<Ease>::Read(Json("OutQuadratic"), unused, scope), LoadError);
}

}  // namespace
