# Box2D for the engine: target box2d::box2d.
#
# By default Box2D is compiled here, as a static library, from the Debian source package of the
# very version libbox2d-dev installed (fetched by tools/fetch-box2d-source, which tools/ensure-deps
# runs; this file runs it too when the source is missing), with cmake/box2d-no-profile-timers.patch
# applied: Box2D's own step profiling reads the clock several times per island and per step, which
# costs a stage about 40 % of its physics time. Same version, same API and same results as the
# system library. When the source cannot be had (no network, no source index), the build says so
# and uses the system library; -DYAMAKAZE_BOX2D_FROM_SOURCE=OFF always does.
option(YAMAKAZE_BOX2D_FROM_SOURCE
       "Compile Box2D from its Debian source package, without its profiling clock reads" ON)
set(YAMAKAZE_BOX2D_SOURCE_ROOT "${CMAKE_SOURCE_DIR}/build/box2d-source"
    CACHE PATH "Where tools/fetch-box2d-source puts the Box2D source package")
# Empty compiles the source as Debian ships it: to measure what the patch saves.
set(YAMAKAZE_BOX2D_PATCH "${CMAKE_SOURCE_DIR}/cmake/box2d-no-profile-timers.patch"
    CACHE FILEPATH "Patch applied to the Box2D source (empty: none)")

# Sets `result` to TRUE once box2d::box2d is the library compiled from source.
function(yamakaze_box2d_from_source result)
  set(${result} FALSE PARENT_SCOPE)
  execute_process(COMMAND dpkg-query -W "-f=\${source:Upstream-Version}" libbox2d-dev
                  OUTPUT_VARIABLE version RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0 OR version STREQUAL "")
    message(STATUS "Box2D: libbox2d-dev is not installed; no source version to match")
    return()
  endif()
  set(tree "${YAMAKAZE_BOX2D_SOURCE_ROOT}/box2d-${version}")
  file(GLOB fetched "${tree}/.fetched-*")
  if(NOT fetched)
    # Tried once per build tree; tools/ensure-deps (./check, ./play) tries again each run.
    if(YAMAKAZE_BOX2D_FETCH_TRIED)
      message(STATUS "Box2D: no source of ${version} in ${YAMAKAZE_BOX2D_SOURCE_ROOT}")
      return()
    endif()
    set(YAMAKAZE_BOX2D_FETCH_TRIED TRUE CACHE INTERNAL "")
    message(STATUS "Box2D: fetching the source of ${version} (tools/fetch-box2d-source)")
    execute_process(COMMAND "${CMAKE_SOURCE_DIR}/tools/fetch-box2d-source" "${YAMAKAZE_BOX2D_SOURCE_ROOT}"
                    RESULT_VARIABLE status TIMEOUT 300)
    file(GLOB fetched "${tree}/.fetched-*")
    if(NOT status EQUAL 0 OR NOT fetched)
      message(STATUS "Box2D: the source could not be fetched")
      return()
    endif()
  endif()
  set(patch "${YAMAKAZE_BOX2D_PATCH}")
  if(patch)
    find_program(YAMAKAZE_PATCH_PROGRAM patch)
    if(NOT YAMAKAZE_PATCH_PROGRAM)
      message(STATUS "Box2D: the patch program is missing")
      return()
    endif()
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${patch}")
    file(SHA256 "${patch}" patch_hash)
  else()
    set(patch_hash "none")
  endif()

  # A patched copy in the build tree, made again when the source or the patch changes.
  set(stamp "${fetched};${patch_hash}")
  set(copy "${CMAKE_BINARY_DIR}/box2d-${version}")
  set(old_stamp "")
  if(EXISTS "${copy}/.stamp")
    file(READ "${copy}/.stamp" old_stamp)
  endif()
  if(NOT old_stamp STREQUAL stamp)
    file(REMOVE_RECURSE "${copy}")
    file(COPY "${tree}/src" "${tree}/include" DESTINATION "${copy}")
    if(patch)
      execute_process(COMMAND "${YAMAKAZE_PATCH_PROGRAM}" -p1 --forward --quiet --input "${patch}"
                      WORKING_DIRECTORY "${copy}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
      if(NOT status EQUAL 0)
        message(STATUS "Box2D: ${patch} does not apply to the source of ${version}:\n${out}")
        file(REMOVE_RECURSE "${copy}")
        return()
      endif()
    endif()
    file(WRITE "${copy}/.stamp" "${stamp}")
  endif()

  file(GLOB sources "${copy}/src/*/*.cpp")
  add_library(yamakaze_box2d STATIC ${sources})
  target_include_directories(yamakaze_box2d SYSTEM PUBLIC "${copy}/include")
  target_include_directories(yamakaze_box2d PRIVATE "${copy}/src")
  # Box2D's own language level; its code is not ours to keep free of our warnings.
  set_target_properties(yamakaze_box2d PROPERTIES CXX_STANDARD 11 CXX_EXTENSIONS OFF)
  target_compile_options(yamakaze_box2d PRIVATE -w)
  if(YAMAKAZE_SANITIZE)
    # b2Joint::Destroy reads the joint's type after running its destructor (Box2D 2.4.1 as it
    # is); the sanitizer's object-type check would stop every program that destroys a joint.
    target_compile_options(yamakaze_box2d PRIVATE -fno-sanitize=vptr)
  endif()
  add_library(box2d::box2d ALIAS yamakaze_box2d)
  if(patch)
    message(STATUS "Box2D: ${version} compiled from its source package, patched with ${patch}")
  else()
    message(STATUS "Box2D: ${version} compiled from its source package as it is")
  endif()
  set(${result} TRUE PARENT_SCOPE)
endfunction()

set(yamakaze_box2d_built FALSE)
if(YAMAKAZE_BOX2D_FROM_SOURCE)
  yamakaze_box2d_from_source(yamakaze_box2d_built)
  if(NOT yamakaze_box2d_built)
    message(STATUS "Box2D: using the system library instead")
  endif()
endif()
if(NOT yamakaze_box2d_built)
  find_package(box2d REQUIRED CONFIG)
endif()
