# winsim_add_resources(<target> DESCRIPTION <file> [SEARCH <folders...>] [DEPENDS <files or targets...>])
# Adds the resource table generated from the description (tools/rescompile)
# to the target's sources. The module that carries the table must export the
# symbol winsim_resource_table (extern "C") for FindResourceW to see it.
function(winsim_add_resources target)
  cmake_parse_arguments(ARG "" "DESCRIPTION" "SEARCH;DEPENDS" ${ARGN})
  get_filename_component(stem ${ARG_DESCRIPTION} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${stem}_resources.cpp)
  set(search_args)
  foreach(folder IN LISTS ARG_SEARCH)
    list(APPEND search_args --search ${folder})
  endforeach()
  add_custom_command(OUTPUT ${output}
    COMMAND rescompile ${ARG_DESCRIPTION} ${output} ${search_args} --depfile ${output}.d
    DEPENDS rescompile ${ARG_DESCRIPTION} ${ARG_DEPENDS}
    DEPFILE ${output}.d
    COMMENT "Compiling the resources of ${stem}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_link_libraries(${target} PRIVATE winsim_resource_table_header)
endfunction()
