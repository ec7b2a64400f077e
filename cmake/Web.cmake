# The browser build (emscripten): the game as a page in build/web/ (index.html, yamakaze.js,
# yamakaze.wasm and yamakaze.data, the files the game reads, preloaded into its memory file system).
# The cooked atlases, the synthesised audio and the font subsets come from a desktop build (tools/web/build makes
# one first): the cook and the synthesiser are desktop programs.
set(YAMAKAZE_HOST_BUILD "${CMAKE_SOURCE_DIR}/build/release" CACHE PATH
    "A desktop build whose cooked atlases (atlas/), synthesised audio (audio/) and font subsets (fonts/) the page ships")
set(YAMAKAZE_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is written")

# Where the game finds its files in the page's file system.
set(YAMAKAZE_ASSETS_DIR "/assets")
set(YAMAKAZE_ATLAS_DIR "/atlas")
set(YAMAKAZE_GENERATED_AUDIO_DIR "/audio")
# The page has no fontconfig: texts are drawn with the subsets the desktop build cut (fonts/).
set(YAMAKAZE_FONTS_DIR "/fonts" CACHE PATH "Folder of the shipped font subsets in the page's file system")

function(yamakaze_web_page target)
  foreach(needed atlas/atlas.json audio/music.json fonts/fonts.json)
    if(NOT EXISTS "${YAMAKAZE_HOST_BUILD}/${needed}")
      message(FATAL_ERROR "the browser build ships ${YAMAKAZE_HOST_BUILD}/${needed}, which is not "
        "there: build the desktop game first (cmake --build --preset release --target play), or "
        "run tools/web/build, which does")
    endif()
  endforeach()
  set(web "${CMAKE_SOURCE_DIR}/tools/web")
  set(library_functions "${CMAKE_CURRENT_BINARY_DIR}/web-library-functions.json")
  file(WRITE "${library_functions}" "[\"$dynCall\"]\n")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${YAMAKAZE_WEB_OUT}")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sEXPORTED_FUNCTIONS=_main,_yamakaze_probe,_yamakaze_page_hidden,_yamakaze_file_expected,_yamakaze_file_arrived
    -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,ccall,UTF8ToString,addRunDependency,removeRunDependency
    -lidbfs.js
    # SDL's audio code calls back into the program through dynCall (a name with a "$", which
    # goes through no build tool's quoting intact: read from a file).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${library_functions}"
    "SHELL:--pre-js ${web}/page.js"
    "SHELL:--exclude-file *.svg"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${YAMAKAZE_HOST_BUILD}/atlas@/atlas"
    "SHELL:--preload-file ${YAMAKAZE_HOST_BUILD}/audio@/audio"
    "SHELL:--exclude-file */fonts/characters.txt"
    "SHELL:--preload-file ${YAMAKAZE_HOST_BUILD}/fonts@/fonts")
  # The music (the pieces of the host build's music.json) is not packed: the page fetches each piece
  # after the title is up, from build/web/audio/ (tools/web/page.js), and the game plays a piece
  # when it is there. The list the page goes by is packed as /audio/late.json.
  file(READ "${YAMAKAZE_HOST_BUILD}/audio/music.json" music_json)
  string(JSON pieces LENGTH "${music_json}" music)
  set(late_files "")
  set(late_options "")
  set(late_copies "")
  math(EXPR last "${pieces} - 1")
  foreach(i RANGE ${last})
    string(JSON name MEMBER "${music_json}" music ${i})
    string(JSON file GET "${music_json}" music "${name}" file)
    list(APPEND late_files "\"${file}\"")
    list(APPEND late_options "SHELL:--exclude-file */audio/${file}")
    list(APPEND late_copies COMMAND "${CMAKE_COMMAND}" -E copy_if_different
      "${YAMAKAZE_HOST_BUILD}/audio/${file}" "${YAMAKAZE_WEB_OUT}/audio/${file}")
  endforeach()
  list(JOIN late_files ", " late_list)
  set(late_json "${CMAKE_CURRENT_BINARY_DIR}/web-late.json")
  file(CONFIGURE OUTPUT "${late_json}" CONTENT "{\"folder\": \"audio\", \"files\": [${late_list}]}\n")
  set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${YAMAKAZE_HOST_BUILD}/audio/music.json")
  target_link_options(${target} PRIVATE ${late_options} "SHELL:--preload-file ${late_json}@/audio/late.json")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${YAMAKAZE_WEB_OUT}/audio" ${late_copies} VERBATIM)

  # What is packed: a changed file packs again.
  file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  list(FILTER packed EXCLUDE REGEX "\\.svg$")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${web}/page.js" ${packed}
    "${YAMAKAZE_HOST_BUILD}/atlas/atlas.json" "${YAMAKAZE_HOST_BUILD}/audio/music.json"
    "${YAMAKAZE_HOST_BUILD}/fonts/fonts.json")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${web}/index.html" "${YAMAKAZE_WEB_OUT}/index.html"
    VERBATIM)
endfunction()
