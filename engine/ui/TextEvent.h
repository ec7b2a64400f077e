#pragma once
// A configurable event that passes a text along (an input field's onEndEdit): a call to a method
// taking a string that has no argument of its own receives the text it is invoked with; calls
// with a fixed argument keep it. In scene files it reads like any event, the argument left out:
//
//   "onEndEdit": [ { "target": "Menu", "method": "MenuController.CheckPassword" } ]
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class TextEvent {
public:
    TextEvent() = default;
    TextEvent(const TextEvent& o) : event_(o.event_) {}  // listeners belong to the instance that added them
    TextEvent& operator=(const TextEvent& o) {
        event_ = o.event_;
        return *this;
    }

    /// The calls, in order; an entry without an argument to a string method gets the text.
    std::vector<EventCall>& Calls() { return event_.calls; }
    const std::vector<EventCall>& Calls() const { return event_.calls; }
    /// Calls every entry in order, then the listeners added by code, with `text`. A call whose
    /// target is gone, or no longer has the component, is skipped.
    void Invoke(const std::string& text) const;
    /// Adds a call made by code (not copied by Instantiate).
    void AddListener(std::function<void(const std::string&)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() { listeners_.clear(); }
    bool Empty() const { return event_.calls.empty() && listeners_.empty(); }

private:
    friend struct FieldCodec<TextEvent>;
    Event event_;  // read, checked and remapped as a plain event
    std::vector<std::function<void(const std::string&)>> listeners_;
};

template <>
struct FieldCodec<TextEvent> {
    static void Read(const JsonValue& j, TextEvent& v, const ReadScope& s);
    static void Remap(TextEvent& v, const CloneMap& map);
};

}  // namespace engine
