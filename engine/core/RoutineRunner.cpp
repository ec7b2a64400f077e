/*
 * Drives coroutines for a world, from their first run until their frames are destroyed. Start and
 * Step resume an entry and then pass it to Finish, which frees the frame once the routine has
 * ended or been stopped. A finished entry stays in the list with a null top until Compact drops
 * it. stepping_ counts the passes in progress, and Stop and Start compact the list just when it is
 * back at 0, because a resumed routine can call either of them in the middle of a pass.
 */
#include "engine/core/RoutineRunner.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

RoutineRunner::~RoutineRunner() {
    for (auto& e : entries_) {
        // Destroying the outermost frame is enough: its promise destroys the nested child it owns,
        // and so on down.
        if (e && e->top) e->top.destroy();
    }
}

std::uint64_t RoutineRunner::Start(Component& owner, Routine routine, std::string name) {
    if (!routine.Valid()) return 0;
    auto entry = std::make_unique<Entry>();
    entry->top = routine.Release();
    entry->top.promise().world = &world_;
    entry->owner = &owner;
    entry->name = std::move(name);
    entry->id = nextId_++;
    ++owner.routines_;
    // Refers to the heap entry, not to its place in the list, so it stays valid when the routine
    // starts others and entries_ reallocates.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    const auto id = e.id;
    ++stepping_;
    e.running = true;
    e.top.resume();
    e.running = false;
    Finish(e);
    --stepping_;
    if (stepping_ == 0) Compact();
    return id;
}

bool RoutineRunner::Ready(const Routine::promise_type& p) const {
    switch (p.wait) {
        case Routine::WaitKind::None:
            return true;
        case Routine::WaitKind::GameTime:
            return world_.time.time >= p.until;
        case Routine::WaitKind::RealTime:
            return world_.time.unscaledTime >= p.until;
        case Routine::WaitKind::Frame:
            return world_.time.frameCount > p.frame;
        case Routine::WaitKind::Condition:
            return p.condition && p.condition();
        case Routine::WaitKind::Child:
            // A routine waiting for a child is not polled; the unwinding loop in Resume continues
            // it when the child ends.
            return false;
    }
    return false;
}

void RoutineRunner::Resume(Entry& entry) {
    // The wait to test is that of the innermost routine: if A awaits B and B awaits C, this goes
    // from A down to C.
    auto h = entry.top;
    while (h.promise().wait == Routine::WaitKind::Child && h.promise().child) h = h.promise().child;
    bool ready = false;
    try {
        ready = Ready(h.promise());
    } catch (...) {
        h.promise().error = std::current_exception();
        entry.stopped = true;
        world_.ReportError("routine \"" + entry.name + "\": its wait condition threw");
        return;
    }
    if (!ready) return;
    // Cleared before the resume, because the next co_await fills these fields in again while
    // h.resume() is still running.
    h.promise().wait = Routine::WaitKind::None;
    h.promise().condition = nullptr;
    entry.running = true;
    h.resume();
    // A finished nested routine hands control back to the one that awaited it, at once.
    while (h.done() && h != entry.top && !entry.stopped) {
        // Read before the resume, since the parent's await_resume destroys the frame of h. If the
        // parent then ends too, the loop climbs one more level; if it waits again, the loop stops.
        auto parent = h.promise().parent;
        parent.promise().wait = Routine::WaitKind::None;
        parent.resume();
        h = parent;
    }
    entry.running = false;
}

void RoutineRunner::Finish(Entry& entry) {
    if (!entry.top) return;
    const bool done = entry.top.done();
    if (!done && !entry.stopped) return;
    if (done) {
        // An exception in a nested routine is rethrown in its parent by await_resume, so one that
        // nobody catches ends up in the top promise.
        if (auto error = entry.top.promise().error) {
            std::string what = "unknown exception";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& ex) {
                what = ex.what();
            } catch (...) {
            }
            const std::string owner = entry.owner ? entry.owner->GetObject().Path() : "?";
            world_.ReportError("routine \"" + (entry.name.empty() ? std::string("(unnamed)") : entry.name) +
                               "\" on " + owner + " failed: " + what);
        }
    }
    entry.top.destroy();
    entry.top = {};
    if (entry.owner) --entry.owner->routines_;
    entry.owner = nullptr;
}

void RoutineRunner::Stop(const Component& owner, std::string_view name) {
    ++stepping_;  // Stop(id) must not close up the list under this loop: compact once, after it
    for (auto& e : entries_) {
        if (e && e->top && e->owner == &owner && e->name == name) Stop(e->id);
    }
    if (--stepping_ == 0) Compact();
}

void RoutineRunner::Stop(std::uint64_t id) {
    for (auto& e : entries_) {
        if (!e || e->id != id || !e->top) continue;
        e->stopped = true;
        if (e->owner) --e->owner->routines_;
        e->owner = nullptr;           // the owner may be gone before a running routine suspends
        if (!e->running) Finish(*e);  // a running routine is torn down once it suspends
    }
    if (stepping_ == 0) Compact();
}

void RoutineRunner::StopAll(const Component& owner) {
    if (owner.routines_ == 0) return;
    ++stepping_;  // as above: every routine of the owner is reached
    for (auto& e : entries_) {
        if (e && e->top && e->owner == &owner) Stop(e->id);
    }
    if (--stepping_ == 0) Compact();
}

void RoutineRunner::Step() {
    ++stepping_;
    const std::size_t count = entries_.size();  // routines started during this pass wait a frame
    for (std::size_t i = 0; i < count; ++i) {
        Entry* e = entries_[i].get();
        if (!e || !e->top || e->stopped) continue;
        Resume(*e);
        Finish(*e);
    }
    --stepping_;
    Compact();
}

int RoutineRunner::Count() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e && e->top; }));
}

void RoutineRunner::Compact() {
    std::erase_if(entries_, [](const auto& e) { return !e || !e->top; });
}

}  // namespace engine
