// The coverage measure behind the overdraw figure: a convex polygon's area inside a rectangle.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/GeometryBatch.h"

using namespace engine;

namespace {

// Gives each point opaque white and a zero texture coordinate, so the polygons differ in position
// only. The points keep their order, which lets a caller choose the winding.
std::vector<SDL_Vertex> Polygon(std::initializer_list<SDL_FPoint> points) {
    std::vector<SDL_Vertex> out;
    for (const SDL_FPoint& p : points) out.push_back({p, {255, 255, 255, 255}, {0, 0}});
    return out;
}

TEST(GeometryBatch, CoveredAreaCountsOnlyWhatFallsInsideTheRectangle) {
    const SDL_FRect screen{0, 0, 100, 200};
    const struct {
        const char* what;
        std::vector<SDL_Vertex> polygon;
        // Worked out by hand. The diamond's whole area is 20 * 20 / 2 = 200, but only the triangle
        // (0, 0), (10, 0), (0, 10) lies on the screen: 10 * 10 / 2 = 50.
        double area;
    } cases[] = {
        {"a square inside", Polygon({{10, 10}, {30, 10}, {30, 30}, {10, 30}}), 400},
        {"the same wound the other way", Polygon({{10, 30}, {30, 30}, {30, 10}, {10, 10}}), 400},
        {"half over the right edge", Polygon({{90, 0}, {110, 0}, {110, 10}, {90, 10}}), 100},
        {"larger than the screen", Polygon({{-50, -50}, {150, -50}, {150, 250}, {-50, 250}}), 20000},
        {"wholly outside", Polygon({{-30, -30}, {-10, -30}, {-10, -10}}), 0},
        {"a diamond cut by two edges", Polygon({{0, -10}, {10, 0}, {0, 10}, {-10, 0}}), 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(CoveredArea(c.polygon, screen), c.area, 1e-3);
    }
}

}  // namespace
