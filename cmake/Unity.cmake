# Unity builds: a target's files compiled a few to a translation unit, so the headers, the templates
# they instantiate (JSON, gtest, fmt) and the sanitizer's instrumentation of them are compiled once
# per batch instead of once per file. A batch stays small, so that a file's own error still names it
# and a change recompiles only its neighbours. Names in one file's anonymous namespace are seen by
# the next files of its batch: two files must not give different things one internal name.
# g++ 12 at -O2/-O3 reports false out-of-bounds moves in libstdc++ (-Warray-bounds) in some batches,
# as it does with precompiled headers (cmake/Pch.cmake): optimised g++ 12 builds go without.
if(yamakaze_gcc12_optimised)  # set by cmake/Pch.cmake, included first
  set(yamakaze_unity_default OFF)
else()
  set(yamakaze_unity_default ON)
endif()
option(YAMAKAZE_UNITY "Compile the libraries and test programs as unity builds" ${yamakaze_unity_default})
set(YAMAKAZE_UNITY_BATCH 8 CACHE STRING "Files per translation unit of a unity build")

# yamakaze_unity(TARGET...): TARGET's files are compiled in batches of up to YAMAKAZE_UNITY_BATCH files
# of one folder each: files of one folder are written together and share their support headers, so
# a batch never mixes two folders' helpers (a file's `using namespace` of its folder's support header
# would make another folder's helper of the same name ambiguous), and a new file moves only its own
# folder's batches. Files marked SKIP_UNITY_BUILD_INCLUSION before or after this call go one by one.
# The leak checker's hooks, which every target of a sanitizer build gets from the engine, stay an
# object of their own: in a library's batch they would come into a program's link a second time.
function(yamakaze_unity)
  if(NOT YAMAKAZE_UNITY)
    return()
  endif()
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(folders "")
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" OUTPUT_VARIABLE path)
      cmake_path(GET path PARENT_PATH folder)
      string(MAKE_C_IDENTIFIER "${folder}" key)
      if(NOT DEFINED count_${key})
        set(count_${key} 0)
        list(APPEND folders ${key})
      endif()
      math(EXPR batch "${count_${key}} / ${YAMAKAZE_UNITY_BATCH}")
      math(EXPR count_${key} "${count_${key}} + 1")
      cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE name)
      string(MAKE_C_IDENTIFIER "${name}_${batch}" group)
      set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP "${group}")
    endforeach()
  endforeach()
  set_source_files_properties("${CMAKE_BINARY_DIR}/generated/LsanSuppressions.cpp"
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
