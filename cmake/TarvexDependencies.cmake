# The libraries Tarvex is built on, found alike by Tarvex's own build and by the package
# configuration that a program's find_package(Tarvex) reads. Each becomes an imported target
# of Tarvex's own name (PkgConfig::TARVEX_CAIRO, TarvexDeps::cups), so that a program's own
# pkg_check_modules of the same modules cannot change what Tarvex links.
#
# In:  TARVEX_DEPENDENCIES_QUIET  set: report what is missing instead of failing (the package)
#      TARVEX_WITH_CUPS           the package: Tarvex was built with the CUPS client library
#      TARVEX_WITH_SCREEN         Tarvex has the screen display (SDL2, X11)
# Out: TARVEX_DEPENDENCIES_MISSING  the modules not found
#      TARVEX_PKG_MODULES          every pkg-config module, for tarvex.pc
#      TARVEX_DEPENDENCY_TARGETS   the imported targets made here (TarvexFoundDependencies.cmake)
#      TARVEX_HAVE_CUPS            the CUPS client library is there (TarvexDeps::cups)

if(TARVEX_DEPENDENCIES_QUIET)
  set(_tarvex_mode QUIET)
else()
  set(_tarvex_mode REQUIRED)
endif()
set(TARVEX_DEPENDENCIES_MISSING "")
set(TARVEX_PKG_MODULES "")
set(TARVEX_DEPENDENCY_TARGETS "")

find_package(PkgConfig ${_tarvex_mode})

macro(_tarvex_pkg prefix)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(${prefix} ${_tarvex_mode} IMPORTED_TARGET ${ARGN})
  endif()
  if(${prefix}_FOUND)
    list(APPEND TARVEX_DEPENDENCY_TARGETS PkgConfig::${prefix})
  else()
    list(APPEND TARVEX_DEPENDENCIES_MISSING ${ARGN})
  endif()
  list(APPEND TARVEX_PKG_MODULES ${ARGN})
endmacro()

_tarvex_pkg(TARVEX_CAIRO cairo cairo-pdf cairo-png cairo-ps pixman-1)
_tarvex_pkg(TARVEX_PANGO pango pangocairo pangoft2 fontconfig freetype2)
if(TARVEX_WITH_SCREEN)
  _tarvex_pkg(TARVEX_SDL2 sdl2)
  # The screen display asks X itself for what SDL does not do (keyboard focus, window names).
  _tarvex_pkg(TARVEX_X11 x11)
endif()
_tarvex_pkg(TARVEX_IMAGES libjpeg libpng)
_tarvex_pkg(TARVEX_ZLIB zlib)
# Whole buffers packed and unpacked as zlib streams, several times faster than zlib.
_tarvex_pkg(TARVEX_DEFLATE libdeflate)
_tarvex_pkg(TARVEX_SQLITE sqlite3)
_tarvex_pkg(TARVEX_ICU icu-uc icu-i18n)
_tarvex_pkg(TARVEX_GIO gio-2.0)
# HTML another program puts on the clipboard, read by libxml2's HTML parser.
_tarvex_pkg(TARVEX_XML libxml-2.0)
# Spreadsheet files: written through libxlsxwriter, read with minizip and pugixml; older
# binary workbooks read through freexl.
_tarvex_pkg(TARVEX_XLSX xlsxwriter minizip pugixml freexl)
# Compound files of OLE objects: read and written through libgsf.
_tarvex_pkg(TARVEX_GSF libgsf-1)

# The system's print queues join the printer list when the CUPS client library is there. It
# comes without a pkg-config file.
find_path(TARVEX_CUPS_INCLUDE_DIR cups/cups.h)
find_library(TARVEX_CUPS_LIBRARY cups)
mark_as_advanced(TARVEX_CUPS_INCLUDE_DIR TARVEX_CUPS_LIBRARY)
if(TARVEX_CUPS_INCLUDE_DIR AND TARVEX_CUPS_LIBRARY)
  set(TARVEX_HAVE_CUPS ON)
  list(APPEND TARVEX_DEPENDENCY_TARGETS TarvexDeps::cups)
  if(NOT TARGET TarvexDeps::cups)
    add_library(TarvexDeps::cups UNKNOWN IMPORTED)
    set_target_properties(TarvexDeps::cups PROPERTIES
      IMPORTED_LOCATION "${TARVEX_CUPS_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${TARVEX_CUPS_INCLUDE_DIR}")
  endif()
else()
  set(TARVEX_HAVE_CUPS OFF)
  if(TARVEX_WITH_CUPS)
    list(APPEND TARVEX_DEPENDENCIES_MISSING cups)
  endif()
endif()

unset(_tarvex_mode)
