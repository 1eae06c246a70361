# SPDX-License-Identifier: MIT
# What the install gives other projects: the CMake package (targets, config
# with components, version), the pkg-config file, the licence, and an
# uninstall target for the files the last install put down.
include(CMakePackageConfigHelpers)
set(VELMO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Velmo)
install(EXPORT VelmoTargets NAMESPACE Velmo:: DESTINATION ${VELMO_CMAKE_DIR})
# The components a find_package() may name: the library targets.
set(VELMO_COMPONENTS classlib components)
configure_package_config_file(cmake/VelmoConfig.cmake.in
  ${PROJECT_BINARY_DIR}/VelmoConfig.cmake
  INSTALL_DESTINATION ${VELMO_CMAKE_DIR})
configure_file(cmake/VelmoConfigVersion.cmake.in ${PROJECT_BINARY_DIR}/VelmoConfigVersion.cmake @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/VelmoConfig.cmake ${PROJECT_BINARY_DIR}/VelmoConfigVersion.cmake
  DESTINATION ${VELMO_CMAKE_DIR})

# The pkg-config file finds the prefix from its own place, like the CMake package.
file(RELATIVE_PATH VELMO_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" VELMO_PC_TO_PREFIX "${VELMO_PC_TO_PREFIX}")
configure_file(cmake/velmo.pc.in ${PROJECT_BINARY_DIR}/velmo.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/velmo.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

if(PROJECT_IS_TOP_LEVEL AND NOT TARGET uninstall)
  configure_file(cmake/VelmoUninstall.cmake.in ${PROJECT_BINARY_DIR}/VelmoUninstall.cmake @ONLY)
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -P ${PROJECT_BINARY_DIR}/VelmoUninstall.cmake
    COMMENT "Removing what the last install of this build put down"
    VERBATIM)
endif()
