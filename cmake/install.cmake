# The embedding library and its installation (included by the top-level CMakeLists.txt).
#
#   libzelk.a   every layer's archive and the third-party code (QuickJS-ng, llhttp, simdutf, ada-url) merged
#               into one, so that an application links one library; always built.
#   libzelk.so  the same objects linked whole; exports only what include/zelk marks with ZELK_API. Built
#               with ZELK_SHARED (then installed instead of the archive) and with the tests (the C interface
#               test loads it from Python).
#
# `cmake --install` puts the headers under include/zelk, the library under lib, the CMake package
# (find_package(zelk CONFIG) giving zelk::runtime, which brings libuv and the system libraries with it)
# under lib/cmake/zelk and zelk.pc under lib/pkgconfig.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ZELK_BUNDLED zelk_runtime zelk_host zelk_api zelk_modules zelk_event zelk_engine zelk_platform zelk_core
    zelk_builtin_js zelk_builtin_src quickjs llhttp simdutf ada)
# What the bundled code needs from the system at link time (libcurl, libcrypto and ICU are opened at run time).
set(ZELK_SYSTEM_LIBS resolv ${CMAKE_DL_LIBS} m)

set(ZELK_ARCHIVE ${CMAKE_BINARY_DIR}/libzelk.a)
set(mri "create ${ZELK_ARCHIVE}\n")
foreach(lib ${ZELK_BUNDLED})
  string(APPEND mri "addlib $<TARGET_FILE:${lib}>\n")
endforeach()
string(APPEND mri "save\nend\n")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/libzelk.mri CONTENT "${mri}")
set(archive_deps)
foreach(lib ${ZELK_BUNDLED})
  list(APPEND archive_deps $<TARGET_FILE:${lib}>)
endforeach()
add_custom_command(
  OUTPUT ${ZELK_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${ZELK_ARCHIVE}
  COMMAND ${CMAKE_AR} -M < ${CMAKE_BINARY_DIR}/libzelk.mri
  DEPENDS ${ZELK_BUNDLED} ${archive_deps} ${CMAKE_BINARY_DIR}/libzelk.mri
  COMMENT "Merging the embedding library libzelk.a"
  VERBATIM)
add_custom_target(zelk_archive ALL DEPENDS ${ZELK_ARCHIVE})

set(ZELK_BUILD_SHARED OFF)
if(ZELK_SHARED OR (ZELK_TESTS AND NOT ZELK_SANITIZE AND NOT ZELK_FUZZ))
  set(ZELK_BUILD_SHARED ON)
endif()
if(ZELK_BUILD_SHARED)
  add_library(zelk_shared SHARED ${CMAKE_SOURCE_DIR}/tools/empty.cc)
  set_target_properties(zelk_shared PROPERTIES OUTPUT_NAME zelk VERSION ${PROJECT_VERSION}
                        SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  add_dependencies(zelk_shared zelk_archive)
  set_target_properties(zelk_shared PROPERTIES LINK_DEPENDS ${ZELK_ARCHIVE})
  target_link_libraries(zelk_shared PRIVATE -Wl,--whole-archive ${ZELK_ARCHIVE} -Wl,--no-whole-archive
                        PkgConfig::UV Threads::Threads ${ZELK_SYSTEM_LIBS})
  target_link_options(zelk_shared PRIVATE -Wl,--no-undefined)
endif()

set(ZELK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zelk)
# The package files find the prefix relative to where they are, so an installed tree can be moved.
file(RELATIVE_PATH ZELK_PREFIX_FROM_CMAKE_DIR /prefix/${ZELK_CMAKE_DIR} /prefix)
file(RELATIVE_PATH ZELK_PREFIX_FROM_PC_DIR /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/zelk DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(ZELK_SHARED)
  install(TARGETS zelk_shared LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set(ZELK_LIBRARY_KIND SHARED)
  set(ZELK_LIBRARY_FILE libzelk.so.${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  set(ZELK_PC_PRIVATE "")
else()
  install(FILES ${ZELK_ARCHIVE} DESTINATION ${CMAKE_INSTALL_LIBDIR})
  set(ZELK_LIBRARY_KIND STATIC)
  set(ZELK_LIBRARY_FILE libzelk.a)
endif()
configure_file(${CMAKE_SOURCE_DIR}/cmake/zelkConfig.cmake.in ${CMAKE_BINARY_DIR}/package/zelkConfig.cmake @ONLY)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/zelkConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
configure_file(${CMAKE_SOURCE_DIR}/cmake/zelk.pc.in ${CMAKE_BINARY_DIR}/package/zelk.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/zelkConfig.cmake ${CMAKE_BINARY_DIR}/package/zelkConfigVersion.cmake
        DESTINATION ${ZELK_CMAKE_DIR})
install(FILES ${CMAKE_BINARY_DIR}/package/zelk.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
