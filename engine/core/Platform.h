#pragma once
// What the browser build (YAMAKAZE_WEB, compiled by emscripten) does differently from the desktop
// build: it has no threads, so work the desktop hands to another thread runs on the frame loop
// when its result is first asked for.
#include <future>

#ifndef YAMAKAZE_WEB
#define YAMAKAZE_WEB 0
#endif

namespace engine {

inline constexpr bool kWebBuild = YAMAKAZE_WEB != 0;

/// Where the browser build keeps its data: a folder the page mounts on the browser's storage
/// (IndexedDB) and fills from it before the game starts (tools/web/page.js).
inline constexpr const char* kBrowserDataDir = "/save";

/// The launch policy of std::async for work the caller does not wait for at once.
inline constexpr std::launch kBackgroundLaunch = kWebBuild ? std::launch::deferred : std::launch::async;

}  // namespace engine
