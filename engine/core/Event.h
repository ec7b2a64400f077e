#pragma once
// Configurable events: a list of calls {target object, "Component.Method", fixed argument} set in
// scene files and invoked in order (button clicks, pointer relays, animation ends).
//
//   "onPointerDown": [ { "target": ".", "method": "GetProps.PointDownProps", "arg": { "object": "." } } ]
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Reflection.h"

namespace engine {

class Object;

struct EventCall {
    Handle<Object> target;
    std::string component;  ///< registered component type name
    std::string method;     ///< method registered on that type
    Arg arg;
};

class Event {
public:
    std::vector<EventCall> calls;

    /// Calls every entry in order, then the listeners added by code. A call whose target is gone,
    /// or whose target no longer has the component, is skipped.
    void Invoke() const;
    /// Adds a call made by code (not copied by Instantiate).
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    bool Empty() const { return calls.empty() && listeners_.empty(); }

    Event() = default;
    Event(const Event& o) : calls(o.calls) {}  // listeners belong to the instance that added them
    Event& operator=(const Event& o) {
        calls = o.calls;
        return *this;
    }

private:
    std::vector<std::function<void()>> listeners_;
};

template <>
struct FieldCodec<Event> {
    static void Read(const JsonValue& j, Event& v, const ReadScope& s);
    static void Remap(Event& v, const CloneMap& map);
};

/// Reads a fixed argument: a string, number or bool, or {"object": path}.
void ReadArg(const JsonValue& j, Arg& arg, const ReadScope& s);

}  // namespace engine
