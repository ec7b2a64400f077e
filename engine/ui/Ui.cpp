/*
 * Connects the interface module to a world: SDL events go to its input system, the input system is
 * added before the drawing one, and component types are registered by name.
 */
#include "engine/ui/Ui.h"

namespace engine {

void Ui::HandleEvent(const World& world, const SDL_Event& event) {
    // A world without a UiInputSystem drops the event.
    if (UiInputSystem* ui = world.GetSystem<UiInputSystem>()) ui->Feed(event);
}

void InstallUiSystems(World& world, SDL_Renderer* renderer) {
    world.AddSystem<UiInputSystem>();
    world.AddSystem<CanvasSystem>(renderer);
}

void RegisterUiTypes() {
    auto& types = TypeRegistry::Instance();
    types.Register<Canvas>("Canvas");
    types.Register<RectTransform>("RectTransform");
    types.Register<Image>("Image");
    types.Register<Text>("Text");
    types.Register<Button>("Button");
    types.Register<ScrollRect>("ScrollRect");
    types.Register<InputField>("InputField");
    types.Register<GraphicRaycaster>("GraphicRaycaster");
}

}  // namespace engine
