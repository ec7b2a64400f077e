#pragma once
// The interface module: canvases over the world, rectangle layout, images, texts, buttons, scroll
// views and input fields, with the canvas raycaster that gives them pointer events first.
//
//   world.AddSystem<engine::InputSystem>();
//   world.AddSystem<engine::UiInputSystem>();   // typing and the mouse wheel
//   world.AddSystem<engine::EventSystem>();
//   world.AddSystem<engine::RenderSystem>(renderer);
//   world.AddSystem<engine::CanvasSystem>();    // after the RenderSystem: draws over the world
//   // each frame, for every SDL event: engine::Input::HandleEvent(world, e);
//   //                                   engine::Ui::HandleEvent(world, e);
#include <SDL2/SDL_events.h>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInputSystem.h"

namespace engine {

class Ui {
public:
    Ui() = delete;
    /// Queues text, key and mouse-wheel events for the world's UiInputSystem (if any).
    static void HandleEvent(const World& world, const SDL_Event& event);
};

/// Adds the interface systems to a world: the UiInputSystem (typing, the wheel; headless worlds
/// need it too) and the CanvasSystem drawing with `renderer` (call after the RenderSystem is
/// added; null: the RenderSystem's renderer, and no drawing without one).
void InstallUiSystems(World& world, SDL_Renderer* renderer);

/// Registers the interface components (Canvas, RectTransform, Image, Text, Button, ScrollRect,
/// InputField, GraphicRaycaster) with the type registry.
void RegisterUiTypes();

}  // namespace engine
