# Seals placed as a stamp places them, shared by the flow tests and the
# verification benchmark (no test framework inside), so that a build without
# tests still has it for the benchmark.
if(NOT TARGET seal_verifyflow_testing)
  add_library(seal_verifyflow_testing STATIC ${CMAKE_CURRENT_LIST_DIR}/SealPlacement.cpp)
  target_include_directories(seal_verifyflow_testing PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(seal_verifyflow_testing
    PUBLIC seal_record host_adapter
    PRIVATE seal_verifyflow seal_redraw seal_controller seal_store seal_names ui_image foundation_environment
            foundation_codec foundation_crypto foundation_text winsim_office winsim_gdi winsim_com winsim_win32)
endif()
