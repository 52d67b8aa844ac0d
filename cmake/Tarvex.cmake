# Helpers that turn the folder layout into targets. A folder becomes a library once it
# holds a .cpp file, so a folder may wait for its first file.

set(TARVEX_ALL_LIBRARIES "" CACHE INTERNAL "")

function(tarvex_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  set(srcs "")
  foreach(d ${A_DIRS})
    file(GLOB s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.c)
    list(APPEND srcs ${s})
  endforeach()
  # Keep only dependencies that exist (a folder without sources has no target).
  set(deps "")
  foreach(dep ${A_DEPS})
    if(TARGET ${dep})
      list(APPEND deps ${dep})
    endif()
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${deps})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
  set(TARVEX_ALL_LIBRARIES ${TARVEX_ALL_LIBRARIES} ${name} CACHE INTERNAL "")
endfunction()

# A test program is one ctest test, run whole: each start of a sanitizer-built program costs
# seconds, which a test per GoogleTest case paid two thousand times. Only failures are printed.
function(tarvex_add_test exe)
  add_test(NAME ${exe} COMMAND ${exe} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endfunction()

# One GoogleTest executable per source folder: tests/<folder>/*.cpp -> test_<folder>.
function(tarvex_tests)
  foreach(dir ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
    if(NOT srcs)
      continue()
    endif()
    string(REPLACE "/" "_" stem ${dir})
    set(exe test_${stem})
    add_executable(${exe} ${srcs} ${CMAKE_SOURCE_DIR}/tests/TestDefaults.cpp)
    target_compile_definitions(${exe} PRIVATE TARVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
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
  set(src ${CMAKE_SOURCE_DIR}/fuzz/${name}.cpp)
  if(NOT EXISTS ${src})
    message(FATAL_ERROR "fuzz target ${name}: ${src} is missing")
  endif()
  set(TARVEX_FUZZ_NAMES ${TARVEX_FUZZ_NAMES} ${name} CACHE INTERNAL "")
  if(TARVEX_FUZZ)
    add_executable(fuzz_${name} ${src} ${CMAKE_SOURCE_DIR}/fuzz/FuzzSupport.cpp
                   ${CMAKE_SOURCE_DIR}/tests/TestDefaults.cpp)
    target_compile_definitions(fuzz_${name} PRIVATE TARVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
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
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${list}")
    add_custom_target(fuzz_all DEPENDS ${targets})
  endif()
  if(TARVEX_TESTS)
    set(srcs "")
    foreach(name ${TARVEX_FUZZ_NAMES})
      list(APPEND srcs ${CMAKE_SOURCE_DIR}/fuzz/${name}.cpp)
    endforeach()
    add_executable(test_fuzz ${srcs} ${CMAKE_SOURCE_DIR}/fuzz/FuzzSupport.cpp ${CMAKE_SOURCE_DIR}/tests/fuzz/ReplayTest.cpp
                   ${CMAKE_SOURCE_DIR}/tests/TestDefaults.cpp)
    target_compile_definitions(test_fuzz PRIVATE TARVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TARVEX_FUZZ_REPLAY)
    target_include_directories(test_fuzz PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(test_fuzz PRIVATE ${TARVEX_ALL_LIBRARIES} GTest::gtest)
    tarvex_add_test(test_fuzz)
  endif()
endfunction()
