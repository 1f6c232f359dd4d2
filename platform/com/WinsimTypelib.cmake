# winsim_add_typelib(<target> IDL <file> OUTPUT <file.tlb>)
# Compiles the IDL description into our type-library file at build time
# (tools/tlbcompile); the target depends on the file, which a server keeps
# beside itself as "<module>.tlb".
function(winsim_add_typelib target)
  cmake_parse_arguments(ARG "" "IDL;OUTPUT" "" ${ARGN})
  add_custom_command(OUTPUT ${ARG_OUTPUT}
    COMMAND tlbcompile ${ARG_IDL} ${ARG_OUTPUT}
    DEPENDS tlbcompile ${ARG_IDL}
    COMMENT "Compiling the type library ${ARG_OUTPUT}"
    VERBATIM)
  add_custom_target(${target}_typelib DEPENDS ${ARG_OUTPUT})
  add_dependencies(${target} ${target}_typelib)
endfunction()
