# Installs libwksnames: the shared library (component "library"), and its
# headers, the static library, the CMake package and wksnames.pc
# (component "development").
include(CMakePackageConfigHelpers)
set(wksnames_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/wksnames)

install(TARGETS wksnames_shared wksnames_static EXPORT wksnamesTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(FILES include/wksnames/export.h include/wksnames/wksnames.h include/wksnames/wksnames.hpp
              ${PROJECT_BINARY_DIR}/include/wksnames/version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/wksnames COMPONENT development)
install(EXPORT wksnamesTargets NAMESPACE wksnames:: DESTINATION ${wksnames_cmake_dir} COMPONENT development)
configure_package_config_file(cmake/wksnamesConfig.cmake.in ${PROJECT_BINARY_DIR}/wksnamesConfig.cmake
  INSTALL_DESTINATION ${wksnames_cmake_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/wksnamesConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/wksnamesConfig.cmake ${PROJECT_BINARY_DIR}/wksnamesConfigVersion.cmake
        DESTINATION ${wksnames_cmake_dir} COMPONENT development)

# wksnames.pc names the prefix the files are installed under (cmake --install
# --prefix may choose another than the build's), so it is made when installing.
set(WKSNAMES_PC_PREFIX "@prefix@")
configure_file(cmake/wksnames.pc.in ${PROJECT_BINARY_DIR}/wksnames.pc.in @ONLY)
install(CODE "set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
configure_file(\"${PROJECT_BINARY_DIR}/wksnames.pc.in\" \"${PROJECT_BINARY_DIR}/wksnames.pc\" @ONLY)"
        COMPONENT development)
install(FILES ${PROJECT_BINARY_DIR}/wksnames.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
