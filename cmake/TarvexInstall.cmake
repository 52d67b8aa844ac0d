# cmake --install: every library of TARVEX_ALL_LIBRARIES, the headers of their folders under
# include/tarvex/, the package configuration for find_package(Tarvex) (Tarvex::tarvex and one
# Tarvex::<name> per library) and tarvex.pc.
include(CMakePackageConfigHelpers)

set(TARVEX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tarvex)

install(TARGETS ${TARVEX_ALL_LIBRARIES} EXPORT TarvexTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
list(REMOVE_DUPLICATES TARVEX_HEADER_DIRS)
foreach(dir ${TARVEX_HEADER_DIRS})
  file(GLOB headers ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  if(NOT TARVEX_SCREEN)
    list(FILTER headers EXCLUDE REGEX "${TARVEX_SCREEN_FILES}")
  endif()
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tarvex/${dir})
endforeach()
install(FILES ${TARVEX_BUILD_INCLUDE_DIR}/tarvex/TarvexVersion.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tarvex)

install(EXPORT TarvexTargets NAMESPACE Tarvex:: DESTINATION ${TARVEX_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TarvexConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/TarvexConfig.cmake INSTALL_DESTINATION ${TARVEX_CMAKE_DIR})
# Before 1.0 a minor version may change the interface: only the same minor version matches.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TarvexConfigVersion.cmake COMPATIBILITY SameMinorVersion)

# The dependencies as this build found them, so that a program's find_package(Tarvex) makes
# their targets without asking pkg-config again (one lookup a module took most of a small
# project's configure). Used only while every file it names is still there; otherwise the
# package looks the dependencies up as the build did (TarvexDependencies.cmake).
set(files "")
set(targets "")
foreach(target ${TARVEX_DEPENDENCY_TARGETS})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    string(APPEND targets "  if(NOT TARGET ${target})\n    add_library(${target} INTERFACE IMPORTED)\n  endif()\n")
  else()
    string(APPEND targets "  if(NOT TARGET ${target})\n    add_library(${target} UNKNOWN IMPORTED)\n  endif()\n")
  endif()
  foreach(property IMPORTED_LOCATION INTERFACE_INCLUDE_DIRECTORIES INTERFACE_LINK_LIBRARIES
                   INTERFACE_LINK_DIRECTORIES INTERFACE_LINK_OPTIONS INTERFACE_COMPILE_OPTIONS)
    if(property STREQUAL "IMPORTED_LOCATION" AND type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(value ${target} ${property})
    if(NOT value)
      continue()
    endif()
    string(APPEND targets "  set_property(TARGET ${target} PROPERTY ${property} [==[${value}]==])\n")
    if(property MATCHES "LOCATION|INCLUDE_DIRECTORIES|LINK_LIBRARIES")
      foreach(item ${value})
        if(IS_ABSOLUTE "${item}")
          list(APPEND files "${item}")
        endif()
      endforeach()
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES files)
file(WRITE ${PROJECT_BINARY_DIR}/TarvexFoundDependencies.cmake
     "# The libraries Tarvex was built on, as its build found them.\nset(_tarvex_found ON)\n"
     "set(_tarvex_files [==[${files}]==])\nforeach(_tarvex_file IN LISTS _tarvex_files)\n"
     "  if(NOT EXISTS \"\${_tarvex_file}\")\n    set(_tarvex_found OFF)\n  endif()\nendforeach()\n"
     "unset(_tarvex_file)\nunset(_tarvex_files)\nif(_tarvex_found)\n${targets}endif()\n")

install(FILES ${PROJECT_BINARY_DIR}/TarvexConfig.cmake ${PROJECT_BINARY_DIR}/TarvexConfigVersion.cmake
              ${PROJECT_BINARY_DIR}/TarvexFoundDependencies.cmake
              ${PROJECT_SOURCE_DIR}/cmake/TarvexDependencies.cmake
        DESTINATION ${TARVEX_CMAKE_DIR})

# tarvex.pc: the libraries in link order (each before the ones it uses) and the modules they
# need. Its prefix is found from where the file lies, so the installed tree can move.
set(TARVEX_PC_LIBS "")
set(libs ${TARVEX_ALL_LIBRARIES})
list(REVERSE libs)
foreach(lib ${libs})
  get_target_property(type ${lib} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(out ${lib} OUTPUT_NAME)
    if(NOT out)
      set(out ${lib})
    endif()
    string(APPEND TARVEX_PC_LIBS " -l${out}")
  endif()
endforeach()
# The grid's parts install their makers as the program starts (see tarvex_core).
string(PREPEND TARVEX_PC_LIBS " -Wl,--undefined=tarvex_grid_parts_installed")
# Shared libraries are found where they were installed, without LD_LIBRARY_PATH.
if(BUILD_SHARED_LIBS)
  string(PREPEND TARVEX_PC_LIBS " -Wl,-rpath,\${libdir}")
endif()
set(TARVEX_PC_LIBS_PRIVATE "")
if(TARVEX_HAVE_CUPS)
  if(BUILD_SHARED_LIBS)
    set(TARVEX_PC_LIBS_PRIVATE "-lcups")
  else()
    string(APPEND TARVEX_PC_LIBS " -lcups")
  endif()
endif()
list(JOIN TARVEX_PKG_MODULES " " TARVEX_PC_REQUIRES)
file(RELATIVE_PATH TARVEX_PC_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
string(REGEX REPLACE "/$" "" TARVEX_PC_PREFIX "${TARVEX_PC_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/tarvex.pc.in ${PROJECT_BINARY_DIR}/tarvex.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tarvex.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
