# Every third-party dependency is found here, once; targets below only link the imported names.
find_package(PkgConfig REQUIRED)
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Svg Network)
find_package(fmt REQUIRED)

pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(MUPARSER REQUIRED IMPORTED_TARGET muparser)
pkg_check_modules(NETTLE REQUIRED IMPORTED_TARGET nettle)

# UCL ships neither a pkg-config file nor a CMake config.
find_path(UCL_INCLUDE_DIR ucl/ucl.h REQUIRED)
find_library(UCL_LIBRARY ucl REQUIRED)
add_library(spiro::ucl INTERFACE IMPORTED)
target_include_directories(spiro::ucl INTERFACE ${UCL_INCLUDE_DIR})
target_link_libraries(spiro::ucl INTERFACE ${UCL_LIBRARY})

# ALGLIB gives variables but no target. Its headers have plain names (ap.h, linalg.h) that can
# clash with ours, so the include directory is given only to the calibration fit's matrix module.
find_package(ALGLIB CONFIG REQUIRED)
add_library(spiro::alglib INTERFACE IMPORTED)
target_link_libraries(spiro::alglib INTERFACE ${ALGLIB_LIB})

if(SPIRO_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(SPIRO_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
