#pragma once
// Services a world (or a file reader) hands to the code running in it: the save store, the sprite,
// material and animator libraries, the asset database, the ad client, the settings. Looked up by
// type; a set holds pointers it does not own, so whoever installs a service keeps it alive while
// the set is in use (the app and the harness own theirs for the whole run).
//
//   world.SetService<SaveStore>(&store);
//   if (SaveStore* store = GetWorld()->Service<SaveStore>()) store->SetInt("stage", 3);
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class ServiceSet {
public:
    /// The service of type T, or nullptr when none is set.
    template <class T>
    T* Get() const {
        for (const auto& [type, service] : entries_) {
            if (type == std::type_index(typeid(T))) return static_cast<T*>(service);
        }
        return nullptr;
    }
    /// Sets (or with nullptr removes) the service of type T; the set does not own it.
    template <class T>
    void Set(T* service) {
        const std::type_index type(typeid(T));
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first != type) continue;
            if (service)
                it->second = service;
            else
                entries_.erase(it);
            return;
        }
        if (service) entries_.emplace_back(type, service);
    }
    void Clear() { entries_.clear(); }

private:
    std::vector<std::pair<std::type_index, void*>> entries_;
};

/// The enabled components of one kind in one world (cameras, raycasters), in the order they were
/// enabled; a world keeps one such list per kind among its own services.
template <class T>
struct EnabledList {
    std::vector<T*> items;
};

}  // namespace engine
