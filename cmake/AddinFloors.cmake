# The add-in's floors as libraries, and the rule that keeps them floors.
#
# addin_define_floors(<floor>...) takes the floors lowest first; each
# <floor>_PARTS lists its part targets. It makes each floor an interface
# library linking its static parts, and stops the configuration when a part
# links a part of a floor above its own: what a lower floor needs of a higher
# one is handed down (a parameter, a callback), never linked upward.
function(addin_define_floors)
  set(level 0)
  foreach(floor IN LISTS ARGN)
    foreach(part IN LISTS ${floor}_PARTS)
      if(NOT TARGET ${part})
        message(FATAL_ERROR "${floor}: no target ${part}")
      endif()
      set(floor_of_${part} ${floor})
      set(level_of_${part} ${level})
    endforeach()
    math(EXPR level "${level} + 1")
  endforeach()

  foreach(floor IN LISTS ARGN)
    add_library(${floor} INTERFACE)
    foreach(part IN LISTS ${floor}_PARTS)
      get_target_property(type ${part} TYPE)
      if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "INTERFACE_LIBRARY")
        target_link_libraries(${floor} INTERFACE ${part})
      endif()
      set(linked "")
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${part} LINK_LIBRARIES)
        if(direct)
          list(APPEND linked ${direct})
        endif()
      endif()
      get_target_property(usage ${part} INTERFACE_LINK_LIBRARIES)
      if(usage)
        list(APPEND linked ${usage})
      endif()
      foreach(item IN LISTS linked)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
        if(DEFINED level_of_${item} AND level_of_${item} GREATER level_of_${part})
          message(FATAL_ERROR "${part} (${floor}) links ${item} of the floor above, ${floor_of_${item}}: "
                              "hand down what it needs instead")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
