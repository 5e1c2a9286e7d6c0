# The guide the packages install is made from README.md and the pages of docs/, not kept as a
# copy of its own. A page leaves out every block between the lines
#   <!-- not in the installed guide -->
#   <!-- end: not in the installed guide -->
# (what only a source tree has: build/, scripts/, links to pages that are not installed).
#
# In a CMake list:  struttor_installed_guide(TARGET name DESTINATION dir PAGES README.md docs/x.md ...)
# installs each page at its path under DESTINATION, and every picture it shows beside it.
# As a script:      cmake -DINPUT=page.md -DOUTPUT=out.md -P Installed_Guide.cmake
# writes one page as it is installed.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()

set(Struttor_Guide_Leave_Out "<!-- not in the installed guide -->")
set(Struttor_Guide_End "<!-- end: not in the installed guide -->")

# The text of the page `input` without its left-out blocks, in `out_var`.
function(struttor_guide_text input out_var)
  file(READ "${input}" text)
  set(kept "")
  string(FIND "${text}" "${Struttor_Guide_Leave_Out}" start)
  while(NOT start EQUAL -1)
    string(SUBSTRING "${text}" 0 ${start} before)
    string(SUBSTRING "${text}" ${start} -1 text)
    string(FIND "${text}" "${Struttor_Guide_End}" end)
    if(end EQUAL -1)
      message(FATAL_ERROR "${input}: \"${Struttor_Guide_Leave_Out}\" without \"${Struttor_Guide_End}\"")
    endif()
    string(LENGTH "${Struttor_Guide_End}" end_length)
    math(EXPR after "${end} + ${end_length}")
    string(SUBSTRING "${text}" ${after} -1 text)
    string(APPEND kept "${before}")
    string(FIND "${text}" "${Struttor_Guide_Leave_Out}" start)
  endwhile()
  string(APPEND kept "${text}")
  # A block between two paragraphs leaves their blank lines behind it.
  string(REGEX REPLACE "\n\n\n+" "\n\n" kept "${kept}")
  set(${out_var} "${kept}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED INPUT)
  struttor_guide_text("${INPUT}" text)
  file(WRITE "${OUTPUT}" "${text}")
  return()
endif()

function(struttor_installed_guide)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;DESTINATION" "PAGES")
  set(outputs)
  set(pictures)
  foreach(page ${arg_PAGES})
    set(source ${CMAKE_SOURCE_DIR}/${page})
    set(output ${CMAKE_BINARY_DIR}/guide/${page})
    get_filename_component(page_dir "${page}" DIRECTORY)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${output} -P ${CMAKE_SOURCE_DIR}/cmake/Installed_Guide.cmake
      DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/Installed_Guide.cmake VERBATIM)
    list(APPEND outputs ${output})
    install(FILES ${output} DESTINATION ${arg_DESTINATION}/${page_dir})
    # The pictures the installed page shows, found when CMake runs (again when a page changed).
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    struttor_guide_text(${source} text)
    string(REGEX MATCHALL "!\\[[^]]*\\]\\([^)]+\\)" shown "${text}")
    foreach(picture ${shown})
      string(REGEX REPLACE ".*\\(([^)]+)\\)$" "\\1" picture "${picture}")
      if(page_dir)
        set(picture ${page_dir}/${picture})
      endif()
      list(APPEND pictures ${picture})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES pictures)
  foreach(picture ${pictures})
    get_filename_component(picture_dir "${picture}" DIRECTORY)
    install(FILES ${CMAKE_SOURCE_DIR}/${picture} DESTINATION ${arg_DESTINATION}/${picture_dir})
  endforeach()
  add_custom_target(${arg_TARGET} ALL DEPENDS ${outputs})
endfunction()
