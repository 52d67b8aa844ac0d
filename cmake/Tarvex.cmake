# Helpers that turn the folder layout into targets. A folder becomes a library once it
# holds a .cpp file, so a folder may wait for its first file.
include(GNUInstallDirs)

set(TARVEX_ALL_LIBRARIES "" CACHE INTERNAL "")
# The source folders whose headers a program includes, installed under include/tarvex/.
set(TARVEX_HEADER_DIRS "" CACHE INTERNAL "")

# A program includes <tarvex/grid/RyxGrid.h>, and the headers find each other relative to
# themselves ("../cells/ValueTypes.h"): the folder above tarvex/ is the one root on its include
# path, installed or in the build tree, so no header of the program's own shadows one of ours.
# In the build tree, include/tarvex/ holds links to the source folders and the generated
# headers, so that a program built with add_subdirectory sees the installed layout.
set(TARVEX_BUILD_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)

function(_tarvex_link_folder dir)
  string(REGEX REPLACE "/.*" "" top ${dir})
  set(link ${TARVEX_BUILD_INCLUDE_DIR}/tarvex/${top})
  if(NOT IS_SYMLINK ${link})
    file(MAKE_DIRECTORY ${TARVEX_BUILD_INCLUDE_DIR}/tarvex)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${top} ${link} SYMBOLIC)
  endif()
endfunction()

# What every target of the project's own gets: the source root as its include root (ahead of
# the program's view of the headers, so that messages name the source files), and the
# project's warnings and sanitizers, which reach no program that uses Tarvex.
function(tarvex_own_target name)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE $<BUILD_INTERFACE:tarvex_build_options>)
  # The project's own choice (tarvex_build_options), not that of a program that adds Tarvex
  # with add_subdirectory and CMAKE_COMPILE_WARNING_AS_ERROR.
  set_target_properties(${name} PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
endfunction()

# One library of DIRS; its usage requirements are what a program needs: the include roots,
# C++20 and DEPS. Sources matching the regular expression EXCLUDE are left out. Static unless
# BUILD_SHARED_LIBS is on. Tarvex::<name without "tarvex_">
# names it, here and in the installed package.
function(tarvex_library name)
  cmake_parse_arguments(A "" "EXCLUDE" "DIRS;DEPS" ${ARGN})
  set(srcs "")
  foreach(d ${A_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${d}/*.cpp ${PROJECT_SOURCE_DIR}/${d}/*.c)
    if(A_EXCLUDE)
      list(FILTER s EXCLUDE REGEX "${A_EXCLUDE}")
    endif()
    list(APPEND srcs ${s})
    _tarvex_link_folder(${d})
  endforeach()
  # Keep only dependencies that exist (a folder without sources has no target).
  set(deps "")
  foreach(dep ${A_DEPS})
    if(TARGET ${dep})
      list(APPEND deps ${dep})
    endif()
  endforeach()
  if(srcs)
    add_library(${name} ${srcs})
    tarvex_own_target(${name})
    # The grid's header names the symbol that installs its parts in programs only (RyxGrid.h).
    target_compile_definitions(${name} PRIVATE TARVEX_BUILDING_LIBRARY)
    set(scope PUBLIC)
    # Installed shared libraries find the ones they use beside themselves, wherever the
    # prefix is.
    set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${TARVEX_SOVERSION}
                                             INSTALL_RPATH "$ORIGIN")
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope}
    $<BUILD_INTERFACE:${TARVEX_BUILD_INCLUDE_DIR}> $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${name} ${scope} cxx_std_20)
  target_link_libraries(${name} ${scope} ${deps})
  string(REGEX REPLACE "^tarvex_" "" export_name ${name})
  set_target_properties(${name} PROPERTIES EXPORT_NAME ${export_name})
  add_library(Tarvex::${export_name} ALIAS ${name})
  set(TARVEX_ALL_LIBRARIES ${TARVEX_ALL_LIBRARIES} ${name} CACHE INTERNAL "")
  set(TARVEX_HEADER_DIRS ${TARVEX_HEADER_DIRS} ${A_DIRS} CACHE INTERNAL "")
endfunction()

# A test program is one ctest test, run whole: each start of a sanitizer-built program costs
# seconds, which a test per GoogleTest case paid two thousand times. Only failures are printed.
# The grid's program runs longest by far: it runs as two halves side by side. The longest
# programs start first (a higher cost), so that the whole run does not wait on one of them alone
# at the end; on a fresh machine ctest has no timings of its own to go by.
set(TARVEX_TEST_SHARDS_test_grid 2)
set(TARVEX_TEST_COST_test_grid 60)
set(TARVEX_TEST_COST_test_exchange 70)
set(TARVEX_TEST_COST_test_apps 65)
set(TARVEX_TEST_COST_test_cells 50)
set(TARVEX_TEST_COST_test_designer 40)
set(TARVEX_TEST_COST_test_print 40)
function(tarvex_add_test exe)
  set(cost ${TARVEX_TEST_COST_${exe}})
  if(NOT cost)
    set(cost 1)
  endif()
  set(shards ${TARVEX_TEST_SHARDS_${exe}})
  if(NOT shards)
    add_test(NAME ${exe} COMMAND ${exe} --gtest_brief=1 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${exe} PROPERTIES COST ${cost})
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${exe}_${i} COMMAND ${exe} --gtest_brief=1 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${exe}_${i} PROPERTIES COST ${cost}
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
  endforeach()
endfunction()

# One GoogleTest executable per source folder: tests/<folder>/*.cpp -> test_<folder>.
function(tarvex_tests)
  foreach(dir ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
    if(NOT srcs)
      continue()
    endif()
    string(REPLACE "/" "_" stem ${dir})
    set(exe test_${stem})
    add_executable(${exe} ${srcs} ${PROJECT_SOURCE_DIR}/tests/TestDefaults.cpp)
    target_compile_definitions(${exe} PRIVATE TARVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    tarvex_own_target(${exe})
    target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # A platform folder's tests link only that layer and the ones below it.
    if(dir MATCHES "^platform/(.*)$")
      set(libs tarvex_${CMAKE_MATCH_1})
    else()
      set(libs ${TARVEX_ALL_LIBRARIES})
    endif()
    target_link_libraries(${exe} PRIVATE ${libs} GTest::gtest GTest::gmock GTest::gtest_main)
    tarvex_add_test(${exe})
  endforeach()
endfunction()

# Fuzz targets: fuzz/<name>.cpp holds one target (TARVEX_FUZZ_TARGET), fuzz/seeds/<name>/ its
# seeds, fuzz/<name>.dict its dictionary where tokens help, and tests/<folder>/fuzz-regressions/
# <name>/ the inputs that once broke something. A TARVEX_FUZZ build makes fuzz_<name> with
# libFuzzer and lists it in fuzz-targets.txt for tools/fuzz.sh; a test build compiles every
# target into test_fuzz, which replays the seeds and regression inputs.
set(TARVEX_FUZZ_NAMES "" CACHE INTERNAL "")

function(tarvex_fuzz_target name)
  set(src ${PROJECT_SOURCE_DIR}/fuzz/${name}.cpp)
  if(NOT EXISTS ${src})
    message(FATAL_ERROR "fuzz target ${name}: ${src} is missing")
  endif()
  set(TARVEX_FUZZ_NAMES ${TARVEX_FUZZ_NAMES} ${name} CACHE INTERNAL "")
  if(TARVEX_FUZZ)
    add_executable(fuzz_${name} ${src} ${PROJECT_SOURCE_DIR}/fuzz/FuzzSupport.cpp
                   ${PROJECT_SOURCE_DIR}/tests/TestDefaults.cpp)
    target_compile_definitions(fuzz_${name} PRIVATE TARVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    tarvex_own_target(fuzz_${name})
    target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(fuzz_${name} PRIVATE ${TARVEX_ALL_LIBRARIES})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

function(tarvex_fuzz_finish)
  if(TARVEX_FUZZ)
    set(list "")
    set(targets "")
    foreach(name ${TARVEX_FUZZ_NAMES})
      string(APPEND list "${name}\n")
      list(APPEND targets fuzz_${name})
    endforeach()
    file(WRITE ${PROJECT_BINARY_DIR}/fuzz-targets.txt "${list}")
    add_custom_target(fuzz_all DEPENDS ${targets})
  endif()
  if(TARVEX_TESTS)
    set(srcs "")
    foreach(name ${TARVEX_FUZZ_NAMES})
      list(APPEND srcs ${PROJECT_SOURCE_DIR}/fuzz/${name}.cpp)
    endforeach()
    add_executable(test_fuzz ${srcs} ${PROJECT_SOURCE_DIR}/fuzz/FuzzSupport.cpp ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayTest.cpp
                   ${PROJECT_SOURCE_DIR}/tests/TestDefaults.cpp)
    target_compile_definitions(test_fuzz PRIVATE TARVEX_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TARVEX_FUZZ_REPLAY)
    tarvex_own_target(test_fuzz)
    target_include_directories(test_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(test_fuzz PRIVATE ${TARVEX_ALL_LIBRARIES} GTest::gtest)
    tarvex_add_test(test_fuzz)
  endif()
endfunction()
