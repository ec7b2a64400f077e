# YAMAKAZE_LINKER: the linker the presets ask for (lld: it links a test program of the sanitizer
# build, debug information and all, in about a third of the default linker's time), used when it is
# installed and the compiler accepts it; otherwise, or when empty, the compiler's own linker.
# Only the unoptimised presets (debug, asan) ask for it: in the release test program linked by lld 14,
# an exception thrown from g++ 12's -O3 code (out of a function's cold part) aborted in the unwinder,
# where the default linker's program passes.
set(YAMAKAZE_LINKER "" CACHE STRING "Linker for -fuse-ld= when installed (lld, mold, gold; empty: the default)")
if(YAMAKAZE_LINKER)
  find_program(YAMAKAZE_LINKER_PROGRAM_${YAMAKAZE_LINKER} NAMES "ld.${YAMAKAZE_LINKER}" "${YAMAKAZE_LINKER}")
  if(YAMAKAZE_LINKER_PROGRAM_${YAMAKAZE_LINKER})
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=${YAMAKAZE_LINKER}" YAMAKAZE_LINKER_WORKS_${YAMAKAZE_LINKER})
  endif()
  if(YAMAKAZE_LINKER_WORKS_${YAMAKAZE_LINKER})
    add_link_options("-fuse-ld=${YAMAKAZE_LINKER}")
    message(STATUS "Linker: ${YAMAKAZE_LINKER} (${YAMAKAZE_LINKER_PROGRAM_${YAMAKAZE_LINKER}})")
  else()
    message(STATUS "Linker: ${YAMAKAZE_LINKER} is not installed or not accepted; the compiler's default")
  endif()
endif()
