# Unity builds: a target's files compiled a few to a translation unit, so the headers, the templates
# they instantiate (JSON, gtest, fmt) and the sanitizer's instrumentation of them are compiled once
# per batch instead of once per file. A batch stays small, so that a file's own error still names it
# and a change recompiles only its neighbours. Names in one file's anonymous namespace are seen by
# the next files of its batch: two files must not give different things one internal name.
# g++ 12 at -O2/-O3 reports false out-of-bounds moves in libstdc++ (-Warray-bounds) in some batches,
# as it does with precompiled headers (cmake/Pch.cmake): optimised g++ 12 builds go without.
set(yamakaze_unity_default ON)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(yamakaze_unity_default OFF)
endif()
option(YAMAKAZE_UNITY "Compile the libraries and test programs as unity builds" ${yamakaze_unity_default})
set(YAMAKAZE_UNITY_BATCH 8 CACHE STRING "Files per translation unit of a unity build")

# yamakaze_unity(TARGET...): TARGET's files are compiled in batches of YAMAKAZE_UNITY_BATCH. The leak
# checker's hooks, which every target of a sanitizer build gets from the engine, stay an object of
# their own: in a library's batch they would come into a program's link a second time with it.
function(yamakaze_unity)
  if(YAMAKAZE_UNITY)
    set_target_properties(${ARGN} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${YAMAKAZE_UNITY_BATCH})
    set_source_files_properties("${CMAKE_BINARY_DIR}/generated/LsanSuppressions.cpp"
      PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
