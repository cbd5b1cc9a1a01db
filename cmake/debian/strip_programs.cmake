# Run by CPack on its staging folder before it makes the package: strips
# each program as dh_strip does and keeps its debug symbols, when it has
# any, in CPACK_HLX_DEBUG_DIR, the program pointing at them by a debug link.
foreach(path IN LISTS CPACK_HLX_PROGRAMS)
  set(staged "${CPACK_TEMPORARY_DIRECTORY}${path}")
  get_filename_component(program "${path}" NAME)
  if(NOT EXISTS "${staged}")
    message(FATAL_ERROR "strip_programs: ${staged} is not staged")
  endif()
  execute_process(COMMAND "${CPACK_HLX_READELF}" --section-headers --wide "${staged}"
                  OUTPUT_VARIABLE sections COMMAND_ERROR_IS_FATAL ANY)
  string(FIND "${sections}" " .debug_info " found)
  set(has_debug_info OFF)
  if(found GREATER -1)
    set(has_debug_info ON)
  endif()
  set(debug_file "${CPACK_HLX_DEBUG_DIR}/${program}.debug")
  file(REMOVE "${debug_file}")
  if(has_debug_info)
    file(MAKE_DIRECTORY "${CPACK_HLX_DEBUG_DIR}")
    execute_process(COMMAND "${CPACK_HLX_OBJCOPY}" --only-keep-debug --compress-debug-sections
                            "${staged}" "${debug_file}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
  execute_process(COMMAND "${CPACK_HLX_STRIP}" --remove-section=.comment --remove-section=.note
                          --strip-unneeded "${staged}" COMMAND_ERROR_IS_FATAL ANY)
  if(has_debug_info)
    execute_process(COMMAND "${CPACK_HLX_OBJCOPY}" "--add-gnu-debuglink=${debug_file}" "${staged}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
