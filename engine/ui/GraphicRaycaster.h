#pragma once
// The canvas's raycaster: finds the graphics with raycastTarget under a pointer, front-most first
// (the reverse of the drawing order). It sits on the canvas object; canvases with a higher
// sortingOrder are asked first. Switching it off (SetEnabled(false), or the method "SetEnabled" in
// scene events) lets pointers pass through the canvas to what lies below.
#include <vector>

#include "engine/input/Raycaster.h"
#include "engine/ui/Canvas.h"

namespace engine {

class GraphicRaycaster final : public Raycaster {
public:
    static void Reflect(Reflector<GraphicRaycaster>& r);

    bool IsInterface() const override { return true; }
    /// The canvas's sortingOrder.
    int SortPriority() const override;
    /// Hits the graphics of this object's canvas under `screenPoint`; nothing without a canvas.
    /// A graphic clipped by its material's "_ClipRect" is hit only inside the clip.
    void Raycast(Vec2 screenPoint, std::vector<RaycastResult>& results) override;

private:
    std::vector<CanvasItem> items_;
};

}  // namespace engine
