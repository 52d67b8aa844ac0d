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

# One GoogleTest executable per source folder: tests/<folder>/*.cpp -> test_<folder>.
function(tarvex_tests)
  foreach(dir ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
    if(NOT srcs)
      continue()
    endif()
    string(REPLACE "/" "_" stem ${dir})
    set(exe test_${stem})
    add_executable(${exe} ${srcs} ${CMAKE_SOURCE_DIR}/tests/SanitizerDefaults.cpp)
    target_compile_definitions(${exe} PRIVATE TARVEX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
    # A platform folder's tests link only that layer and the ones below it.
    if(dir MATCHES "^platform/(.*)$")
      set(libs tarvex_${CMAKE_MATCH_1})
    else()
      set(libs ${TARVEX_ALL_LIBRARIES})
    endif()
    target_link_libraries(${exe} PRIVATE ${libs} GTest::gtest GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
      PROPERTIES ENVIRONMENT
        "TARVEX_BACKEND=headless;TARVEX_SOURCE_DIR=${CMAKE_SOURCE_DIR};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endforeach()
endfunction()
