/*
 * Runs the calls configured in an Event and reads them from JSON. Reading checks keys, component
 * type, method and argument kind on the spot, while object paths go to ReadScope::Reference with a
 * callback that fills in the handle once it is given the object. Invoke looks type and method up
 * by name on each run and skips a call that no longer resolves. Remap points the handles of a
 * cloned event at the objects the CloneMap gives.
 */
#include "engine/core/Event.h"

#include "engine/core/JsonRead.h"
#include "engine/core/Object.h"

namespace engine {

void Event::Invoke() const {
    // Copies: a call may change this event (a handler that rebinds a button).
    const auto callsNow = calls;
    for (const auto& call : callsNow) {
        Object* target = call.target.Get();
        if (!target) continue;
        const TypeInfo* type = TypeRegistry::Instance().Find(call.component);
        const MethodInfo* method = type ? type->FindMethod(call.method) : nullptr;
        if (!method) continue;
        for (const auto& c : target->Components()) {
            // The first component that matches takes the call; others of the same type on the
            // object don't get it.
            if (type->isInstance(*c)) {
                method->call(*c, call.arg);
                break;
            }
        }
    }
    // Copied only after the calls have run, so a listener that one of them adds still runs in this
    // Invoke, and one it removes doesn't.
    const auto listenersNow = listeners_;
    for (const auto& listener : listenersNow) listener();
}

void ReadArg(const JsonValue& in, Arg& arg, const ReadScope& s) {
    const Json& j = *in;
    if (j.is_null())
        arg = std::monostate{};
    else if (j.is_boolean())
        arg = j.get<bool>();
    else if (j.is_number_integer()) {
        // Integers are tested before numbers in general, as is_number holds for both: 5 becomes an
        // int, 5.0 a float.
        int value = 0;
        FieldCodec<int>::Read(j, value, s);
        arg = value;
    } else if (j.is_number()) {
        float value = 0;
        FieldCodec<float>::Read(j, value, s);
        arg = value;
    } else if (j.is_string())
        arg = j.get<std::string>();
    else if (j.is_object() && j.size() == 1 && j.contains("object") && j["object"].is_string()) {
        // The argument becomes an object handle now, still empty, so that the check of its kind in
        // Read holds even before the path is resolved.
        arg = Handle<Object>{};
        Arg* slot = &arg;
        s.At("object").Reference(j["object"].get<std::string>(), [slot](Object& target) -> std::string {
            *slot = target.Ref();
            return {};
        });
    } else {
        s.Fail("expected an argument (string, number, bool or {\"object\": path}), got " + Excerpt(j));
    }
}

void FieldCodec<Event>::Read(const JsonValue& in, Event& v, const ReadScope& s) {
    const Json& j = *in;
    if (!j.is_array()) s.Fail("expected a list of calls, got " + JsonTypeName(j));
    // Sized once, before the loop: the callbacks keep pointers to the entries, which growing the
    // list call by call would invalidate.
    v.calls.assign(j.size(), EventCall{});
    for (std::size_t i = 0; i < j.size(); ++i) {
        const Json& item = j[i];
        const ReadScope at = s.At(i);
        if (!item.is_object()) at.Fail("expected {target, method, arg}, got " + JsonTypeName(item));
        for (const auto& [key, _] : item.items()) {
            if (key != "target" && key != "method" && key != "arg")
                at.At(key).Fail("unknown key \"" + key + "\"");
        }
        if (!item.contains("method") || !item["method"].is_string())
            at.Fail("a call needs \"method\": \"Component.Method\"");
        const auto full = item["method"].get<std::string>();
        // Splits at the first dot, so "A.B.C" means method "B.C" of component "A".
        const auto dot = full.find('.');
        if (dot == std::string::npos)
            at.At("method").Fail("expected \"Component.Method\", got \"" + full + "\"");
        EventCall& call = v.calls[i];
        call.component = full.substr(0, dot);
        call.method = full.substr(dot + 1);
        const TypeInfo* type = TypeRegistry::Instance().Find(call.component);
        if (!type) at.At("method").Fail("unknown component type \"" + call.component + "\"");
        const MethodInfo* method = type->FindMethod(call.method);
        if (!method)
            at.At("method").Fail("component " + call.component + " has no method \"" + call.method + "\"");
        if (item.contains("arg")) ReadArg(item["arg"], call.arg, at.At("arg"));
        // Checked even when "arg" is left out: the default argument must suit the method too.
        if (!ArgFits(method->arg, call.arg)) {
            at.Fail(full + " takes " + ArgKindName(method->arg) + ", the call gives " +
                    ArgKindName(KindOf(call.arg)));
        }
        if (item.contains("target") && !item["target"].is_string())
            at.At("target").Fail("expected the path of an object");
        const std::string targetPath = item.contains("target") ? item["target"].get<std::string>() : ".";
        const std::string component = call.component;
        EventCall* slot = &call;
        // Captures are by value because the locals of this pass are gone if the callback runs
        // later. An empty string reports success, other text is the error.
        at.At("target").Reference(targetPath, [slot, type, component](Object& target) -> std::string {
            for (const auto& c : target.Components()) {
                if (type->isInstance(*c)) {
                    slot->target = target.Ref();
                    return {};
                }
            }
            return "object \"" + target.Path() + "\" has no component " + component;
        });
    }
}

void FieldCodec<Event>::Remap(Event& v, const CloneMap& map) {
    for (auto& call : v.calls) {
        // Empty handles, and those whose object is gone, stay as they are.
        if (Object* o = call.target.Get()) call.target = map.Map(o)->Ref();
        if (auto* h = std::get_if<Handle<Object>>(&call.arg)) {
            if (Object* o = h->Get()) *h = map.Map(o)->Ref();
        }
    }
}

}  // namespace engine
