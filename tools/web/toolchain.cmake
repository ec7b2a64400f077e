# CMake toolchain for WebAssembly builds against the libraries tools/web/build-deps put in
# build/web-deps/prefix (YAMAKAZE_WEB_DEPS): Debian's emscripten, with only that prefix searched
# for libraries, headers, CMake packages and pkg-config files.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# node's own fetch() cannot read a local file, which the emscripten loader of this version tries
# first.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/node --no-experimental-fetch CACHE STRING
    "Runs the programs built for the web")

get_filename_component(_yamakaze_root "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(YAMAKAZE_WEB_DEPS "${_yamakaze_root}/build/web-deps/prefix" CACHE PATH
    "Install prefix of tools/web/build-deps")
# Ahead of the emscripten sysroot, which holds a CMake package "SDL2" that means its own port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${YAMAKAZE_WEB_DEPS}")
list(APPEND CMAKE_PREFIX_PATH "${YAMAKAZE_WEB_DEPS}")
set(ENV{PKG_CONFIG_LIBDIR} "${YAMAKAZE_WEB_DEPS}/lib/pkgconfig:${YAMAKAZE_WEB_DEPS}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# Debian's emscripten runs its JavaScript optimiser with node, which must find node-acorn.
set(ENV{NODE_PATH} "/usr/share/nodejs")
# emcc would otherwise put its own old SDL headers on the include path, ahead of SDL2's.
# tools/web/compat: <coroutine>, which this emscripten's libc++ has only as an experimental header.
# -fexceptions: emcc's default compiles every catch away (a throw would abort), and the game
# catches (bad JSON, bad saves); this emscripten has only its JavaScript-based exception support.
set(CMAKE_C_FLAGS_INIT "-sUSE_SDL=0")
set(CMAKE_CXX_FLAGS_INIT "-sUSE_SDL=0 -fexceptions -isystem ${CMAKE_CURRENT_LIST_DIR}/compat")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-sUSE_SDL=0 -fexceptions")
# SDL_mixer's static package finds libvorbisfile alone; what vorbisfile needs comes through this
# hook of its find module.
set(vorbisfile_LINK_LIBRARIES "${YAMAKAZE_WEB_DEPS}/lib/libvorbis.a;${YAMAKAZE_WEB_DEPS}/lib/libogg.a"
    CACHE STRING "Extra link libraries of vorbisfile")
