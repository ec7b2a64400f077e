#pragma once
// The relay on a movable prop: its press, drag and release events go to the stage controller's
// placement operations, with the prop object as the argument.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Object;
}

namespace game {

class GetProps final : public engine::Component {
public:
    static void Reflect(engine::Reflector<GetProps>& r) {
        r.Method("PointDownProps", &GetProps::PointDownProps)
            .Method("MoveProps", &GetProps::MoveProps)
            .Method("PointUpProps", &GetProps::PointUpProps);
    }

    /// Pointer pressed on `props`: ConGameScene::PointDownProps.
    void PointDownProps(engine::Object* props);
    /// Pointer dragged on `props`: ConGameScene::MoveProps.
    void MoveProps(engine::Object* props);
    /// Pointer released on `props`: ConGameScene::PointUpProps.
    void PointUpProps(engine::Object* props);

private:
    engine::Handle<engine::Object> UnScripts;  // the stage controller's object, looked up on every call
};

}  // namespace game
