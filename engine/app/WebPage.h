#pragma once
// The browser build's page and the running game: what the page's script may ask the game between
// frames (yamakaze.probe in the page: where a touch reaches an object, whether an object is
// active, a scene loaded, a saved value, how many fingers are down), the word that the first frame
// is up (yamakaze.ready), and the events handled at once when the page is hidden or left, since a
// hidden page gets no more frames.
//
// Probe is plain C++ on every build, so that the desktop tests can ask it what the page asks; the
// rest does something only in the browser build.
#include <functional>
#include <string>

#include "engine/app/ScriptRunner.h"

namespace engine {

class World;

class WebPage {
public:
    /// Answers one request, a JSON object, with a JSON object (see the page's script for the
    /// requests: "where", "active", "scene", "save", "transitions", "frames", "fingers", "music"). A request
    /// it cannot read gets {"error": "..."}.
    static std::string Probe(World& world, const ScriptHooks& hooks, const std::string& request);

    /// The running game the page's requests go to, and what to do when the page is hidden or left:
    /// handle the events waiting (the lifecycle's going to the background saves) and write the save.
    static void Attach(World& world, ScriptHooks hooks, std::function<void()> pumpEvents,
                       std::function<void()> flush);
    static void Detach();
    /// The first frame of the first scene is presented.
    static void FirstFrame();
    /// The run has ended with this exit code (the page shows it).
    static void Ended(int exitCode);
};

}  // namespace engine
