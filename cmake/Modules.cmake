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

# winsim_add_test(<target> LABELS <labels...> SOURCES <files...> LIBS <libs...>
#                  [TIMEOUT <seconds>])
# A GoogleTest program whose cases are registered with ctest one by one. Each
# case runs in a fresh simulated machine (tests/support). Every case has a
# time limit, so a loop that never ends fails the case instead of stalling
# the run; a program whose cases start servers or processes may ask for more.
set(WINSIM_TEST_TIMEOUT 60 CACHE STRING "Seconds each discovered test case may take")
function(winsim_add_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "LABELS;SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${WINSIM_TEST_TIMEOUT})
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} winsim_test_main GTest::gtest GTest::gmock)
  # The discovery script flattens list-valued properties (a second label would
  # swallow the properties after it), so it is given the first label only and
  # every discovered case gets all of them from a file ctest reads afterwards.
  list(GET ARG_LABELS 0 first_label)
  gtest_discover_tests(${target}
    TEST_LIST ${target}_CASES
    PROPERTIES LABELS ${first_label}
    ENVIRONMENT "WINSIM_ARTIFACTS=${WINSIM_ARTIFACTS_DIR}"
    TIMEOUT ${ARG_TIMEOUT}
    DISCOVERY_TIMEOUT 60)
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  # A program whose cases ask for more time starts them first: ctest begins
  # with the costliest, so a long end-to-end case no longer ends the run alone.
  set(cost 0)
  if(ARG_TIMEOUT GREATER WINSIM_TEST_TIMEOUT)
    set(cost ${ARG_TIMEOUT})
  endif()
  file(WRITE ${labels_file}
    "if(${target}_CASES)\n"
    "  set_tests_properties(\${${target}_CASES} PROPERTIES LABELS \"${ARG_LABELS}\" COST ${cost})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()

# winsim_add_benchmark(<target> SOURCES <files...> LIBS <libs...>)
function(winsim_add_benchmark target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# winsim_export_map(FILE <map> OWNER <function> ENTRIES <entries...> [OMIT <entries...>])
# Writes the version script of a module that exports every entry but the
# omitted ones: stand-ins built without an entry test callers that must cope
# with an older or broken library.
function(winsim_export_map)
  cmake_parse_arguments(ARG "" "FILE;OWNER" "ENTRIES;OMIT" ${ARGN})
  set(entries ${ARG_ENTRIES})
  foreach(omitted IN LISTS ARG_OMIT)
    if(NOT omitted IN_LIST entries)
      message(FATAL_ERROR "${ARG_OWNER}: ${omitted} is not one of the library's entries")
    endif()
  endforeach()
  list(REMOVE_ITEM entries ${ARG_OMIT})
  list(JOIN entries ";\n    " exported)
  file(CONFIGURE OUTPUT ${ARG_FILE} CONTENT "{\n  global:\n    ${exported};\n  local: *;\n};\n")
endfunction()
