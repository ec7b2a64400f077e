/*
 * Links a component to its object and, through it, to the world: switching on and off and running
 * routines are handed to the World, which is looked up on each call. With no world, the start
 * calls return 0 and the stop calls do nothing. The lifeline made in the constructor is shared
 * with the handles from Ref, and clearing it in the destructor makes them read as empty.
 */
#include "engine/core/Component.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

Component::Component() : life_(std::make_shared<detail::Lifeline>()) {}

Component::~Component() {
    life_->alive = false;
}

Transform& Component::GetTransform() const {
    return owner_->transform;
}

World* Component::GetWorld() const {
    return owner_ ? owner_->GetWorld() : nullptr;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World* world = GetWorld();
    // The new flag is kept even when no hook may run now: before Awake, after destruction or on an
    // inactive object, only enabled_ changes.
    if (!world || !awoken_ || destroyed_ || !owner_->ActiveInHierarchy()) return;
    if (enabled)
        world->EnableComponent(*this);
    else
        world->DisableComponent(*this);
}

RoutineId Component::StartRoutine(Routine routine, std::string name) {
    World* world = GetWorld();
    if (!world || !owner_->ActiveInHierarchy() || destroyed_) {
        Log::Warning("routine \"{}\" not started: object \"{}\" is inactive", name,
                     owner_ ? owner_->Path() : "?");
        return 0;
    }
    return world->Routines().Start(*this, std::move(routine), std::move(name));
}

RoutineId Component::StartRoutine(std::string_view name, Arg arg) {
    const TypeInfo* type = TypeRegistry::Instance().Of(*this);
    // A component whose type isn't registered ends in the same error as an unknown routine name.
    const RoutineInfo* info = type ? type->FindRoutine(name) : nullptr;
    if (!info) {
        if (World* world = GetWorld()) {
            world->ReportError("no routine \"" + std::string(name) + "\" on " + owner_->Path());
        }
        return 0;
    }
    if (!ArgFits(info->arg, arg)) {
        if (World* world = GetWorld()) {
            world->ReportError("routine \"" + std::string(name) + "\" takes " + ArgKindName(info->arg) +
                               ", not " + ArgKindName(KindOf(arg)));
        }
        return 0;
    }
    // The routine is built before the other overload checks that the object is active, so it may
    // be made and then refused.
    return StartRoutine(info->make(*this, arg), std::string(name));
}

void Component::StopRoutine(std::string_view name) {
    if (World* world = GetWorld()) world->Routines().Stop(*this, name);
}

void Component::StopRoutine(RoutineId id) {
    if (World* world = GetWorld()) world->Routines().Stop(id);
}

void Component::StopAllRoutines() {
    if (World* world = GetWorld()) world->Routines().StopAll(*this);
}

}  // namespace engine
