#include "engine/anim/Animator.h"

#include <algorithm>
#include <exception>
#include <limits>

#include <fmt/format.h>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// A chain of transitions taken within one frame (exit times run out, triggers fire) stops here, so
// that a machine whose states lead to each other at once cannot hang the frame.
constexpr int kMaxTransitionsPerStep = 16;

const std::string kNoState;

}  // namespace

void RegisterAnimTypes() {
    RegisterObjectAnimationProperties();
    TypeRegistry::Instance().Register<Animator>("Animator");
}

// --- Scene files ---------------------------------------------------------------------------------

void FieldCodec<AnimatorControllerName>::Read(const JsonValue& in, AnimatorControllerName& v,
                                              const ReadScope& s) {
    const Json& j = *in;
    if (j.is_null()) {
        v = {};
        return;
    }
    FieldCodec<std::string>::Read(j, v.name, s);
    AnimatorLibrary* library = s.Service<AnimatorLibrary>();
    if (!library || v.name.empty()) return;
    try {
        library->Load(v.name);
    } catch (const LoadError& e) {
        s.Fail(e.what());
    }
    // Paths and methods depend on the whole object: check them once the file is built.
    const std::string name = v.name;
    try {
        s.Reference(".", [library, name](Object& self) -> std::string {
            std::vector<std::string> errors;
            try {
                detail::BindController(library->Load(name), self, errors);
            } catch (const LoadError& e) {
                return e.what();
            }
            if (errors.empty()) return {};
            std::string message =
                "controller \"" + name + "\" does not fit \"" + self.Path() + "\": " + errors[0];
            if (errors.size() > 1) message += fmt::format(" (and {} more)", errors.size() - 1);
            return message;
        });
    } catch (const LoadError&) {
        // Read outside a scene file (no references there): the animator checks when it binds.
    }
}

// --- Component ------------------------------------------------------------------------------------

void Animator::Reflect(Reflector<Animator>& r) {
    r.Field("controller", &Animator::controller)
        .Field("updateMode", &Animator::updateMode)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger);
}

void Animator::Awake() {
    EnsureBound();
}

void Animator::OnDisable() {
    ++generation_;  // stops a step in progress (an event switched the animator off)
    if (!GetObject().ActiveInHierarchy()) Reset();
}

void Animator::EnsureBound() const {
    // Binding fills in what the queries answer from; it happens once, on the first Awake or on the
    // first query of an animator that has not been active yet.
    if (!bindTried_) const_cast<Animator*>(this)->Bind();
}

void Animator::Bind() {
    bindTried_ = true;
    World* world = GetWorld();
    AnimationSystem* system = world ? world->GetSystem<AnimationSystem>() : nullptr;
    const std::string who = "animator on \"" + GetObject().Path() + "\"";
    const auto report = [world](const std::string& message) {
        if (world)
            world->ReportError(message);
        else
            Log::Error("{}", message);
    };
    if (world && !system) report(who + ": the world has no AnimationSystem, so it will not play");
    if (controller.name.empty()) return;
    AnimatorLibrary* library = system  ? system->Library()
                               : world ? world->Service<AnimatorLibrary>()
                                       : nullptr;
    if (!library) {
        report(who + ": no animator library to load \"" + controller.name + "\" from");
        return;
    }
    try {
        controller_ = &library->Load(controller.name);
    } catch (const LoadError& e) {
        report(who + ": " + e.what());
        return;
    }
    std::vector<std::string> errors;
    binding_ = detail::BindController(*controller_, GetObject(), errors);
    for (const auto& e : errors) report(who + ", controller \"" + controller.name + "\": " + e);
    Reset();
    if (system) system->Add(*this);
}

void Animator::Reset() {
    ++generation_;
    if (!controller_) return;
    params_.clear();
    for (const auto& p : controller_->parameters) params_.push_back(p.defaultValue);
    current_ = {controller_->defaultState, 0};
    next_ = {};
    inTransition_ = false;
    transitionLeft_ = 0;
    needsEntry_ = true;
    appliedState_ = -1;
}

// --- Parameters and queries ----------------------------------------------------------------------

void Animator::ReportOnce(std::string_view name, const char* problem) const {
    if (std::find(reported_.begin(), reported_.end(), name) != reported_.end()) return;
    reported_.emplace_back(name);
    const std::string message = fmt::format("animator on \"{}\": \"{}\" {} controller \"{}\"",
                                            GetObject().Path(), name, problem, controller.name);
    if (World* world = GetWorld())
        world->ReportError(message);
    else
        Log::Error("{}", message);
}

int Animator::Parameter(std::string_view name, AnimatorParameterKind kind) const {
    EnsureBound();
    if (!controller_) {
        if (controller.name.empty() &&
            std::find(reported_.begin(), reported_.end(), name) == reported_.end()) {
            reported_.emplace_back(name);
            Log::Warning("animator on \"{}\" has no controller; \"{}\" is ignored", GetObject().Path(), name);
        }
        return -1;  // a controller that failed to load was reported when binding
    }
    const int index = controller_->FindParameter(name);
    if (index < 0) {
        ReportOnce(name, "is not a parameter of");
        return -1;
    }
    if (controller_->parameters[index].kind != kind) {
        ReportOnce(name, kind == AnimatorParameterKind::Trigger ? "is a bool, not a trigger, in"
                                                                : "is a trigger, not a bool, in");
        return -1;
    }
    return index;
}

void Animator::SetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterKind::Trigger); i >= 0) params_[i] = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (const int i = Parameter(name, AnimatorParameterKind::Trigger); i >= 0) params_[i] = false;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (const int i = Parameter(name, AnimatorParameterKind::Bool); i >= 0) params_[i] = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = Parameter(name, AnimatorParameterKind::Bool);
    return i >= 0 && params_[i];
}

const std::string& Animator::GetCurrentStateName() const {
    EnsureBound();
    if (!controller_ || current_.state < 0) return kNoState;
    return controller_->states[current_.state].name;
}

const std::string& Animator::GetNextStateName() const {
    if (!controller_ || !inTransition_) return kNoState;
    return controller_->states[next_.state].name;
}

float Animator::GetNormalizedTime() const {
    EnsureBound();
    if (!controller_ || current_.state < 0) return 0;
    return static_cast<float>(NormalizedTime(current_));
}

// --- The machine ----------------------------------------------------------------------------------

double Animator::NormalizedTime(const Playing& p) const {
    const double length = controller_->states[p.state].Length();
    return length > 0 ? p.time / length : 1.0;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const auto& c : t.conditions) {
        const bool value = params_[c.parameter];
        if (controller_->parameters[c.parameter].kind == AnimatorParameterKind::Trigger ? !value
                                                                                        : value != c.value)
            return false;
    }
    return true;
}

const AnimatorTransition* Animator::FindTransition() const {
    const auto eligible = [&](const AnimatorTransition& t, bool anyState) {
        if (anyState && !t.toSelf && t.target == current_.state) return false;
        if (t.exitTime) {
            const double length = controller_->states[current_.state].Length();
            const bool reached =
                length > 0 ? current_.time + kEventTolerance >= *t.exitTime * length : *t.exitTime <= 1.0f;
            if (!reached) return false;
        }
        return ConditionsHold(t);
    };
    for (const auto& t : controller_->anyState) {
        if (eligible(t, true)) return &t;
    }
    for (const auto& t : controller_->states[current_.state].transitions) {
        if (eligible(t, false)) return &t;
    }
    return nullptr;
}

double Animator::SecondsToNextExit(double& snapTo) const {
    const AnimatorState& state = controller_->states[current_.state];
    double best = std::numeric_limits<double>::infinity();
    const double length = state.Length();
    if (state.speed <= 0 || length <= 0) return best;
    const auto consider = [&](const AnimatorTransition& t, bool anyState) {
        if (!t.exitTime || (anyState && !t.toSelf && t.target == current_.state) || !ConditionsHold(t))
            return;
        const double at = *t.exitTime * length;
        if (at <= current_.time + kEventTolerance) return;  // behind us (or due now: FindTransition's)
        const double seconds = (at - current_.time) / state.speed;
        if (seconds < best) {
            best = seconds;
            snapTo = at;
        }
    };
    for (const auto& t : controller_->anyState) consider(t, true);
    for (const auto& t : state.transitions) consider(t, false);
    return best;
}

void Animator::Step(double dt) {
    if (!controller_) return;
    if (needsEntry_) {
        needsEntry_ = false;
        if (!Enter(current_, controller_->defaultState)) return;
    }
    // Transitions are looked for at the start of the frame's step and wherever an exit time falls
    // within it: a trigger set in Update is taken this frame, two triggers set together take two
    // frames, and a long frame still plays a chain of clips that end one after the other.
    double budget = dt;
    int taken = 0;
    bool look = true;
    while (true) {
        if (look && !inTransition_) {
            if (const AnimatorTransition* t = FindTransition()) {
                if (++taken > kMaxTransitionsPerStep) break;
                // The state being left first shows where its clip got to (its last keys, when it
                // leaves at its end), so what only it animates does not stay at the last frame's values.
                const std::uint64_t generation = generation_;
                Apply();
                if (generation != generation_) return;
                if (!Take(*t)) return;
            }
        }
        look = false;
        if (budget <= kEventTolerance) break;
        // Advance to the end of the frame, or only as far as the next exit time or the end of a
        // running transition, so that what follows starts at the right moment within the frame.
        double step = budget;
        double snapTo = -1;
        if (inTransition_) {
            step = std::min(step, transitionLeft_);
        } else {
            double exitAt = -1;
            const double toExit = SecondsToNextExit(exitAt);
            if (toExit <= step) {
                step = toExit;
                snapTo = exitAt;
                look = true;
            }
        }
        if (!Advance(current_, step, snapTo)) return;
        if (inTransition_) {
            if (!Advance(next_, step, -1)) return;
            transitionLeft_ -= step;
            if (transitionLeft_ <= kEventTolerance) {
                current_ = next_;
                inTransition_ = false;
                appliedState_ = -1;
            }
        }
        budget -= step;
    }
    Apply();
}

bool Animator::Take(const AnimatorTransition& t) {
    for (const auto& c : t.conditions) {
        if (controller_->parameters[c.parameter].kind == AnimatorParameterKind::Trigger)
            params_[c.parameter] = false;
    }
    if (t.duration <= kEventTolerance) {
        inTransition_ = false;
        return Enter(current_, t.target);
    }
    inTransition_ = true;
    transitionLeft_ = t.duration;
    return Enter(next_, t.target);
}

bool Animator::Enter(Playing& p, int state) {
    p = {state, 0};
    if (&p == &current_) appliedState_ = -1;
    const AnimationClip* clip = controller_->states[state].clip;
    if (!clip) return true;
    const detail::BoundClip* bound = binding_.Of(clip);
    bool running = true;
    clip->FireEntry([&](const AnimationEvent& e) { return running = FireEvent(e, bound); });
    return running;
}

bool Animator::Advance(Playing& p, double seconds, double snapTo) {
    const AnimatorState& state = controller_->states[p.state];
    const double from = p.time;
    p.time = snapTo >= 0 ? snapTo : p.time + seconds * state.speed;
    if (!state.clip || p.time <= from) return true;
    // What the event callback needs, reached through one reference: a callback that small is kept
    // inside the std::function, so a frame's step allocates nothing.
    struct Firing {
        Animator* self;
        const detail::BoundClip* bound;
        bool running = true;
    } firing{this, binding_.Of(state.clip)};
    state.clip->ForEachEventBetween(from, p.time, [&firing](const AnimationEvent& e) {
        return firing.running = firing.self->FireEvent(e, firing.bound);
    });
    return firing.running;
}

bool Animator::FireEvent(const AnimationEvent& e, const detail::BoundClip* bound) {
    if (bound && std::find(bound->badEvents.begin(), bound->badEvents.end(), &e) != bound->badEvents.end())
        return true;
    const Handle<Animator> self = Ref<Animator>();
    const std::uint64_t generation = generation_;
    try {
        GetObject().SendMessage(e.method, e.arg);
    } catch (const std::exception& ex) {
        const std::string message =
            fmt::format("animation event \"{}\" on \"{}\": {}", e.method, GetObject().Path(), ex.what());
        if (World* world = GetWorld())
            world->ReportError(message);
        else
            Log::Error("{}", message);
    }
    // The receiver may have switched this animator or its object off, or destroyed it.
    return self && generation == generation_ && IsActiveAndEnabled();
}

void Animator::Apply() {
    if (current_.state < 0) return;
    const AnimationClip* clip = controller_->states[current_.state].clip;
    if (!clip) return;
    const float time = clip->ClipTime(current_.time);
    // Values are written while the clip moves; a finished clip leaves its properties alone, so code
    // and tweens may change them afterwards.
    if (appliedState_ == current_.state && appliedTime_ == time) return;
    appliedState_ = current_.state;
    appliedTime_ = time;
    const detail::BoundClip* bound = binding_.Of(clip);
    if (!bound) return;
    const Handle<Animator> self = Ref<Animator>();
    const std::uint64_t generation = generation_;
    for (const auto& b : bound->curves) {
        Object* target = b.target.Get();
        Component* component = b.component.Get();
        if (!target || (!b.curve->property->onObject && !component)) continue;
        try {
            b.curve->property->set(*target, component, b.curve->Evaluate(time));
        } catch (const std::exception& ex) {
            const std::string message =
                fmt::format("animator on \"{}\": setting {}.{}: {}", GetObject().Path(),
                            b.curve->property->type, b.curve->property->name, ex.what());
            if (World* world = GetWorld())
                world->ReportError(message);
            else
                Log::Error("{}", message);
        }
        if (!self || generation != generation_) return;  // the clip switched its own object off
    }
}

}  // namespace engine
