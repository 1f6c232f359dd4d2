# winsim_precompile_headers(<dir>)
# Gives every C++ target below <dir> with at least three C++ sources the
# common precompiled header (cmake/pch/common.h); the others - a precompiled
# header costs more than it saves in one or two files - get the one header
# they cannot do without, fmt's single instantiation (cmake/fmt/vformat_extern.h).
option(WINSIM_PCH "Precompile the common headers of each target" ON)
function(winsim_precompile_headers dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(LENGTH sources count)
    if(WINSIM_PCH AND count GREATER_EQUAL 3)
      target_precompile_headers(${target} PRIVATE
        "$<$<COMPILE_LANGUAGE:CXX>:${CMAKE_SOURCE_DIR}/cmake/pch/common.h>")
    else()
      target_compile_options(${target} PRIVATE
        "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/fmt/vformat_extern.h>")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    winsim_precompile_headers(${sub})
  endforeach()
endfunction()
