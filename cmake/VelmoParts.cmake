# SPDX-License-Identifier: MIT
# The build's optional parts: each a cache entry VELMO_BUILD_<PART> of ON,
# OFF or AUTO (the top-level default; OFF under add_subdirectory()).
#   velmo_part(<PART> <what> [DEFAULT <choice>])
#                                  declares it, with its own top-level default
#                                  if given; VELMO_TRY_<PART>: not OFF
#   velmo_decide(<PART> [TARGET <t>]... [VARIABLE <v>]...
#                [NEEDS <what> PACKAGES <Debian packages>])
#                                  VELMO_WITH_<PART>: to be built; ON with a
#                                  need missing stops the configure
#   velmo_static_only(<PART>)      a part that needs static libraries: left
#                                  out of (or, asked for, an error in) a
#                                  shared build
#   velmo_left_out(<text>...)      notes a part left out for the message (the
#                                  texts joined; no semicolons in them)
#   velmo_report_parts()           the one message of what was left out

if(PROJECT_IS_TOP_LEVEL)
  set(velmo_part_default AUTO)
else()
  set(velmo_part_default OFF)
endif()

function(velmo_part part what)
  cmake_parse_arguments(ARG "" "DEFAULT" "" ${ARGN})
  set(default ${velmo_part_default})
  if(DEFINED ARG_DEFAULT AND PROJECT_IS_TOP_LEVEL)
    set(default ${ARG_DEFAULT})
  endif()
  set(VELMO_BUILD_${part} ${default} CACHE STRING
    "Build ${what}: ON, OFF or AUTO (where what it needs is found)")
  set_property(CACHE VELMO_BUILD_${part} PROPERTY STRINGS AUTO ON OFF)
  set_property(GLOBAL PROPERTY VELMO_PART_${part} "${what}")
  string(TOUPPER "${VELMO_BUILD_${part}}" choice)
  if(choice STREQUAL "AUTO")
    set(try TRUE)
  elseif(VELMO_BUILD_${part})
    set(try TRUE)
  else()
    set(try FALSE)
  endif()
  set(VELMO_TRY_${part} ${try} PARENT_SCOPE)
endfunction()

function(velmo_decide part)
  cmake_parse_arguments(ARG "" "NEEDS;PACKAGES" "TARGET;VARIABLE" ${ARGN})
  get_property(what GLOBAL PROPERTY VELMO_PART_${part})
  set(found TRUE)
  foreach(t IN LISTS ARG_TARGET)
    if(NOT TARGET ${t})
      set(found FALSE)
    endif()
  endforeach()
  foreach(v IN LISTS ARG_VARIABLE)
    if(NOT ${v})
      set(found FALSE)
    endif()
  endforeach()
  string(TOUPPER "${VELMO_BUILD_${part}}" choice)
  if(NOT VELMO_TRY_${part})
    set(with FALSE)
  elseif(found)
    set(with TRUE)
  elseif(choice STREQUAL "AUTO")
    set(with FALSE)
    velmo_left_out("${what} (needs ${ARG_NEEDS}: Debian's ${ARG_PACKAGES})")
  else()
    message(FATAL_ERROR "VELMO_BUILD_${part} is ON, but CMake does not find what ${what} "
      "need: ${ARG_NEEDS} (Debian: ${ARG_PACKAGES}). Install it (scripts/setup.sh does), "
      "or configure with -DVELMO_BUILD_${part}=OFF.")
  endif()
  set(VELMO_WITH_${part} ${with} PARENT_SCOPE)
endfunction()

function(velmo_static_only part)
  if(NOT VELMO_WITH_${part} OR NOT BUILD_SHARED_LIBS)
    return()
  endif()
  get_property(what GLOBAL PROPERTY VELMO_PART_${part})
  string(TOUPPER "${VELMO_BUILD_${part}}" choice)
  if(choice STREQUAL "AUTO")
    velmo_left_out("${what} (need static libraries: they reach the libraries' private layer, "
      "which the shared ones do not export)")
    set(VELMO_WITH_${part} FALSE PARENT_SCOPE)
  else()
    message(FATAL_ERROR "VELMO_BUILD_${part} is ON, but ${what} reach the libraries' private "
      "layer, which shared libraries do not export. Build them without -DBUILD_SHARED_LIBS=ON, "
      "or configure with -DVELMO_BUILD_${part}=OFF.")
  endif()
endfunction()

function(velmo_left_out)
  string(CONCAT text ${ARGV})
  set_property(GLOBAL APPEND PROPERTY VELMO_LEFT_OUT "${text}")
endfunction()

function(velmo_report_parts)
  get_property(left GLOBAL PROPERTY VELMO_LEFT_OUT)
  if(left)
    list(JOIN left "; " left)
    message(STATUS "Velmo leaves out, for want of what they need: ${left}. "
      "Configure again once it is installed; -DVELMO_BUILD_<PART>=ON makes a missing need an error.")
  endif()
endfunction()
