#pragma once
// A screen overlay: the root of an interface tree, laid out in the 1080x1920 reference and scaled
// into the same letterboxed 9:16 viewport the world camera draws to. Canvases draw over the world in
// increasing sortingOrder (the transition cover, with the highest order, over everything); inside a
// canvas, children draw over their parents and later siblings over earlier ones.
//
// The canvas drives its own Transform while a main camera exists: it sits at the camera's position,
// with the scale of world units per canvas unit, so that world-space deltas (a finger's movement
// from Camera::ScreenToWorldPoint) added to an interface object's world position move it by the
// same distance on screen.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Sorting.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiGeometry.h"

namespace engine {

class Graphic;
class World;

/// A graphic to draw or hit, with its rectangle (own units) and the map from own units to pixels.
struct CanvasItem {
    Graphic* graphic = nullptr;
    UiRect rect;
    Affine2 toScreen;
};

class Canvas final : public Component, public Sortable {
public:
    int sortingOrder = 0;  ///< canvases draw in increasing order; the highest is on top of everything
    static void Reflect(Reflector<Canvas>& r);

    /// The canvas's own rectangle in canvas units.
    static constexpr UiRect kReferenceRect{0, 0, static_cast<float>(Camera::kReferenceWidth),
                                           static_cast<float>(Camera::kReferenceHeight)};

    void Awake() override;
    void LateUpdate() override;

    int SortingLayer() const override { return 0; }
    int SortingOrder() const override { return sortingOrder; }

    /// The screen in pixels: the world's input system's size, else the reference 1080x1920.
    Vec2 ScreenSize() const;
    /// Canvas units to screen pixels (origin bottom-left) on a screen of `screenSize` pixels.
    static Affine2 CanvasToScreen(Vec2 screenSize);
    Affine2 CanvasToScreen() const { return CanvasToScreen(ScreenSize()); }
    /// Screen pixels per canvas unit on a screen of `screenSize` pixels.
    static float PixelsPerUnit(Vec2 screenSize);

    /// Appends the enabled graphics of the active objects of this canvas's tree in draw order
    /// (parents before children, earlier siblings before later ones), mapped by `canvasToScreen`.
    void CollectGraphics(const Affine2& canvasToScreen, std::vector<CanvasItem>& out) const;
    /// True when no object above this one carries a canvas (nested canvases draw with their root).
    bool IsRoot() const;
    /// The active, enabled root canvases of the world in draw order: sortingOrder, then hierarchy.
    static std::vector<Canvas*> InDrawOrder(const World& world);

private:
    void FollowCamera();
};

}  // namespace engine
