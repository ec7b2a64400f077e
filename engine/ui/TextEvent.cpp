/*
 * Runs configured calls with a text as their argument, on top of the plain Event's storage and
 * codec. A missing argument is kept as std::monostate: Read puts that mark on calls to string
 * methods, and Invoke swaps it for the text. Component and method names are looked up in the
 * TypeRegistry both when reading and at each invocation.
 */
#include "engine/ui/TextEvent.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Object.h"

namespace engine {

namespace {

// The registered method a call names, or nullptr.
const MethodInfo* MethodOf(const std::string& component, const std::string& method) {
    const TypeInfo* type = TypeRegistry::Instance().Find(component);
    return type ? type->FindMethod(method) : nullptr;
}

}  // namespace

void TextEvent::Invoke(const std::string& text) const {
    // Copies: a call may change this event.
    const auto callsNow = event_.calls;
    for (const EventCall& call : callsNow) {
        // Resolved per call, since an earlier call in the list may have removed this target.
        Object* target = call.target.Get();
        const TypeInfo* type = TypeRegistry::Instance().Find(call.component);
        const MethodInfo* method = type ? type->FindMethod(call.method) : nullptr;
        if (!target || !method) continue;
        const bool givesText =
            method->arg == ArgKind::String && std::holds_alternative<std::monostate>(call.arg);
        const Arg arg = givesText ? Arg{text} : call.arg;
        for (const auto& c : target->Components()) {
            if (type->isInstance(*c)) {
                method->call(*c, arg);
                // Only the first matching component is called, and leaving here avoids walking on
                // through a list the call may have changed.
                break;
            }
        }
    }
    // Copied after the configured calls have run, so a listener they add is still called this
    // time; one added by a listener waits for the next Invoke.
    const auto listenersNow = listeners_;
    for (const auto& listener : listenersNow) listener(text);
}

void FieldCodec<TextEvent>::Read(const JsonValue& in, TextEvent& v, const ReadScope& s) {
    const Json& j = *in;
    // Calls to string methods may leave the argument out: read them with a stand-in, which the
    // text replaces at each invocation.
    Json calls = j;
    std::vector<std::size_t> givenText;
    if (calls.is_array()) {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            Json& item = calls[i];
            if (!item.is_object() || item.contains("arg") || !item.contains("method") ||
                !item["method"].is_string())
                continue;
            const auto full = item["method"].get<std::string>();
            // "MenuController.CheckPassword" splits at the first dot into component and method.
            const auto dot = full.find('.');
            if (dot == std::string::npos) continue;
            const MethodInfo* method = MethodOf(full.substr(0, dot), full.substr(dot + 1));
            if (method && method->arg == ArgKind::String) {
                item["arg"] = "";
                givenText.push_back(i);
            }
        }
    }
    FieldCodec<Event>::Read(calls, v.event_, s);
    for (std::size_t i : givenText) v.event_.calls[i].arg = std::monostate{};
}

void FieldCodec<TextEvent>::Remap(TextEvent& v, const CloneMap& map) {
    FieldCodec<Event>::Remap(v.event_, map);
}

}  // namespace engine
