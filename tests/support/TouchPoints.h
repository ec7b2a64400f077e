/*
 * Finds a screen point where a touch reaches a world object and not the controls drawn over it.
 * Nine points of the object's box are projected through the main camera and tested against the
 * active raycasters, and the first one that hits nothing is returned.
 */
#pragma once
// Where a finger reaches a world object in a headless game: a screen point of its touch box that
// no stage-menu control covers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/Harness.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/GraphicRaycaster.h"

namespace testing_support {

inline engine::Vec2 UncoveredPointOf(engine::Harness& game, engine::Object& o) {
    auto* box = o.GetComponent<engine::BoxCollider2D>();
    const engine::Vec3 c = o.transform.Position();
    // 0.45 of the size instead of half keeps the outer points inside the box's edge; a width of 2
    // at scale -1.5 gives 1.35. The absolute value keeps the extent positive for mirrored objects.
    const engine::Vec2 half{box->Size().x * 0.45f * std::abs(o.transform.LossyScale().x),
                            box->Size().y * 0.45f * std::abs(o.transform.LossyScale().y)};
    // The zeros come first, so the centre is preferred and the edges and corners are tried only
    // when it is covered.
    for (float fy : {0.0f, -1.0f, 1.0f}) {
        for (float fx : {0.0f, -1.0f, 1.0f}) {
            const engine::Vec3 s = engine::Camera::Main(game.GetWorld())
                                       ->WorldToScreenPoint({c.x + fx * half.x, c.y + fy * half.y, c.z});
            std::vector<engine::RaycastResult> hits;
            for (auto* r : game.GetWorld().FindObjectsOfType<engine::GraphicRaycaster>()) {
                if (r->IsActiveAndEnabled()) r->Raycast({s.x, s.y}, hits);
            }
            if (hits.empty()) return {s.x, s.y};
        }
    }
    // ADD_FAILURE, unlike FAIL, is allowed in a function that returns a value; the test is marked
    // failed but runs on with a default point.
    ADD_FAILURE() << o.name << " lies wholly under the stage menu's controls";
    return {};
}

}  // namespace testing_support
