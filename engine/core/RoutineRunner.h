#pragma once
// Runs the routines of a world's components: resumes each once per frame when its wait is over.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class World;

class RoutineRunner {
public:
    explicit RoutineRunner(World& world) : world_(world) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    /// Takes the routine over and runs it at once up to its first wait. Returns its id (never 0).
    std::uint64_t Start(Component& owner, Routine routine, std::string name);
    void Stop(const Component& owner, std::string_view name);
    void Stop(std::uint64_t id);
    void StopAll(const Component& owner);
    /// Resumes every routine whose wait is over (once per frame, after Update).
    void Step();
    int Count() const;

private:
    struct Entry {
        Routine::HandleType top;
        Component* owner = nullptr;
        std::string name;
        std::uint64_t id = 0;
        bool running = false;
        bool stopped = false;
    };
    // Resumes the innermost step of an entry and unwinds finished nested routines.
    void Resume(Entry& entry);
    void Finish(Entry& entry);
    bool Ready(const Routine::promise_type& p) const;
    void Compact();

    World& world_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int stepping_ = 0;
};

}  // namespace engine
