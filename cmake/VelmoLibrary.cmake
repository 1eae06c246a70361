# velmo_library(<target> <output name> HEADERS <public header names> SOURCES <files>)
# One library of the package: static or shared after BUILD_SHARED_LIBS, its
# public headers under include/velmo, everything but the exported API hidden.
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
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME ${output}
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR})
  install(TARGETS ${target} EXPORT VelmoTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${ARG_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/velmo)
endfunction()
