# The Debian packages the project calls (scripts/install-deps.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
# Formatting is instantiated once, not again in every file that formats or
# logs (cmake/fmt/vformat_extern.h says why): every target that links fmt gets
# the header forced into its C++ files and the library holding the one
# instantiation. It pays only with fmt 9 built as a shared library; with
# fmt 10 (which declares the instantiation itself) or a static or header-only
# fmt there is nothing to arrange.
get_target_property(winsim_fmt_type fmt::fmt TYPE)
if(fmt_VERSION VERSION_LESS 10 AND winsim_fmt_type STREQUAL "SHARED_LIBRARY")
  add_library(winsim_fmt_vformat STATIC ${CMAKE_SOURCE_DIR}/cmake/fmt/vformat_instance.cpp)
  # The instantiation calls into fmt, so fmt follows it on every link line;
  # with --as-needed a fmt seen only before it would be dropped.
  target_link_libraries(winsim_fmt_vformat PUBLIC fmt::fmt)
  target_compile_options(winsim_fmt_vformat INTERFACE
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include \"${CMAKE_SOURCE_DIR}/cmake/fmt/vformat_extern.h\">")
  set_property(TARGET fmt::fmt APPEND PROPERTY INTERFACE_LINK_LIBRARIES winsim_fmt_vformat)
endif()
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
