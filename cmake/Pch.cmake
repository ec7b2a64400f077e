# Precompiled headers (cmake/pch/): most of what a file of this project costs to compile in the
# sanitizer build is parsing the same standard, JSON and engine headers again. g++ 12 at -O2/-O3
# reports false string-copy overflows in libstdc++ (GCC bugs 105329, 105651) in some files once
# those headers come precompiled, so optimised g++ 12 builds go without.
# yamakaze_gcc12_optimised: such a build (cmake/Unity.cmake goes by it too).
set(yamakaze_gcc12_optimised OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(yamakaze_gcc12_optimised ON)
endif()
if(yamakaze_gcc12_optimised)
  set(yamakaze_pch_default OFF)
else()
  set(yamakaze_pch_default ON)
endif()
option(YAMAKAZE_PCH "Compile with precompiled headers" ${yamakaze_pch_default})

# yamakaze_pch(TARGET HEADER): TARGET's files start from HEADER, precompiled.
function(yamakaze_pch target header)
  if(YAMAKAZE_PCH)
    target_precompile_headers(${target} PRIVATE "${header}")
  endif()
endfunction()

# yamakaze_pch_reuse(TARGET FROM): TARGET uses FROM's precompiled header (same flags), for programs
# of one file, where a header of their own would cost what it saves.
function(yamakaze_pch_reuse target from)
  if(YAMAKAZE_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()
