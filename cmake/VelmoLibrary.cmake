# SPDX-License-Identifier: MIT
# Before 1.0 each minor version is a new binary interface, and the shared
# libraries' SONAME says so (libvelmo-classlib.so.0.1); from 1.0 on, each
# major version.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(VELMO_SOVERSION 0.${PROJECT_VERSION_MINOR})
else()
  set(VELMO_SOVERSION ${PROJECT_VERSION_MAJOR})
endif()

# velmo_install_rpath(<target> <install folder>): in a shared build the
# installed target finds the libraries from its own folder, wherever the
# prefix is.
function(velmo_install_rpath target folder)
  if(BUILD_SHARED_LIBS)
    file(RELATIVE_PATH to_libdir /${folder} /${CMAKE_INSTALL_LIBDIR})
    string(REGEX REPLACE "/$" "" rpath "$ORIGIN/${to_libdir}")
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "${rpath}")
  endif()
endfunction()

# velmo_library(<target> <output name> HEADERS <public header names> SOURCES <files>)
# One library of the package: static or shared after BUILD_SHARED_LIBS, its
# public headers under include/velmo, everything but the exported API hidden
# (the VELMO_EXPORT marks, within what cmake/velmo-exports.map lets out).
function(velmo_library target output)
  cmake_parse_arguments(ARG "" "" "HEADERS;SOURCES" ${ARGN})
  list(TRANSFORM ARG_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/include/velmo/)
  list(TRANSFORM ARG_HEADERS APPEND .h)
  add_library(${target} ${ARG_SOURCES} ${ARG_HEADERS})
  add_library(Velmo::${target} ALIAS ${target})
  target_include_directories(${target}
    PUBLIC
      $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${VELMO_WARNING_FLAGS})
  if(VELMO_HAVE_RELR AND BUILD_SHARED_LIBS)
    target_link_options(${target} PRIVATE "LINKER:-z,pack-relative-relocs")
  endif()
  if(BUILD_SHARED_LIBS)
    set(exports ${PROJECT_SOURCE_DIR}/cmake/velmo-exports.map)
    target_link_options(${target} PRIVATE "LINKER:--version-script=${exports}")
    set_target_properties(${target} PROPERTIES LINK_DEPENDS ${exports})
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${output}
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    VERSION ${PROJECT_VERSION}
    SOVERSION ${VELMO_SOVERSION})
  install(TARGETS ${target} EXPORT VelmoTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${ARG_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmo)
endfunction()
