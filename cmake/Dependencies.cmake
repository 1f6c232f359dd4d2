# The Debian packages the project calls (scripts/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
# Every target that links fmt gets the one instantiation of its formatting
# (cmake/fmt/vformat_extern.h says why).
add_library(winsim_fmt_vformat STATIC ${CMAKE_SOURCE_DIR}/cmake/fmt/vformat_instance.cpp)
target_compile_definitions(winsim_fmt_vformat PRIVATE
  $<TARGET_PROPERTY:fmt::fmt,INTERFACE_COMPILE_DEFINITIONS>)
target_include_directories(winsim_fmt_vformat PRIVATE
  $<TARGET_PROPERTY:fmt::fmt,INTERFACE_INCLUDE_DIRECTORIES>)
set_property(TARGET fmt::fmt APPEND PROPERTY INTERFACE_LINK_LIBRARIES winsim_fmt_vformat)
find_package(CURL REQUIRED)

pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(CJSON REQUIRED IMPORTED_TARGET libcjson)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo)
pkg_check_modules(CPPHTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)

if(WINSIM_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(WINSIM_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
