# winsim_add_module(<target> FILE <file name> [EXPORTS <version script>])
# A shared object that keeps the Windows file name the product ships under
# ("PAVO18.ocx", "Tellwire.dll"), exports exactly what its map lists and binds
# calls to its own definitions, so two modules carrying the same code (the
# logging module of the add-in and of Tellwire) never mix.
function(winsim_add_module target)
  cmake_parse_arguments(ARG "" "FILE;EXPORTS" "" ${ARGN})
  get_filename_component(stem ${ARG_FILE} NAME_WLE)
  get_filename_component(ext ${ARG_FILE} LAST_EXT)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${stem}
    SUFFIX ${ext}
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
  if(ARG_EXPORTS)
    target_link_options(${target} PRIVATE -Wl,--version-script=${ARG_EXPORTS})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ARG_EXPORTS})
  endif()
endfunction()

# winsim_add_test(<target> LABELS <labels...> SOURCES <files...> LIBS <libs...>)
# A GoogleTest program whose cases are registered with ctest one by one. Each
# case runs in a fresh simulated machine (tests/support).
function(winsim_add_test target)
  cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} winsim_test_main GTest::gtest GTest::gmock)
  gtest_discover_tests(${target}
    PROPERTIES LABELS "${ARG_LABELS}"
    ENVIRONMENT "WINSIM_ARTIFACTS=${WINSIM_ARTIFACTS_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# winsim_add_benchmark(<target> SOURCES <files...> LIBS <libs...>)
function(winsim_add_benchmark target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
