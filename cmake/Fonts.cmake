# yamakaze_fonts: the faces texts are drawn with, cut by tools/fonts/subset (pyftsubset, Debian
# package fonttools) to the characters the game can show, into ${YAMAKAZE_SUBSET_FONTS_DIR} with
# the manifest fonts.json that engine/render/FontLibrary reads in its shipped-faces mode. A build
# without fontconfig draws with them; the tests read them too.
#
# The step reads every data file under assets/ and the string literals of game/ and engine/: it
# reruns when any of them or the script changes, and when its characters and source fonts are as
# they were it keeps the subsets and only touches the manifest (well under a second).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(YAMAKAZE_PYFTSUBSET pyftsubset)
if(NOT YAMAKAZE_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset not found: install the Debian package fonttools (tools/ensure-deps "
    "installs the packages of tools/packages.txt)")
endif()

set(YAMAKAZE_SUBSET_FONTS_DIR "${CMAKE_BINARY_DIR}/fonts"
    CACHE INTERNAL "Folder of the subset faces and their manifest fonts.json")
set(fonts_script "${CMAKE_SOURCE_DIR}/tools/fonts/subset")
file(GLOB_RECURSE fonts_inputs CONFIGURE_DEPENDS
  "${YAMAKAZE_ASSETS_DIR}/*.json"
  "${CMAKE_SOURCE_DIR}/game/*.cpp" "${CMAKE_SOURCE_DIR}/game/*.h"
  "${CMAKE_SOURCE_DIR}/engine/*.cpp" "${CMAKE_SOURCE_DIR}/engine/*.h")
add_custom_command(
  OUTPUT "${YAMAKAZE_SUBSET_FONTS_DIR}/fonts.json"
  COMMAND Python3::Interpreter "${fonts_script}" --out "${YAMAKAZE_SUBSET_FONTS_DIR}"
    --source-dir "${CMAKE_SOURCE_DIR}" --pyftsubset "${YAMAKAZE_PYFTSUBSET}"
  DEPENDS "${fonts_script}" ${fonts_inputs}
  COMMENT "Cutting the game's faces to its characters in ${YAMAKAZE_SUBSET_FONTS_DIR}"
  VERBATIM)
add_custom_target(yamakaze_fonts ALL DEPENDS "${YAMAKAZE_SUBSET_FONTS_DIR}/fonts.json")
yamakaze_check_needs(yamakaze_fonts)  # the font tests draw with the subsets
