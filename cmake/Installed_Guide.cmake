# The guide the packages install is made from README.md and the pages of docs/, not kept as a
# copy of its own. A page leaves out every block between the lines
#   <!-- not in the installed guide -->
#   <!-- end: not in the installed guide -->
# (what only a source tree has: build/, scripts/, links to pages that are not installed).
#
# In a CMake list:  struttor_installed_guide(TARGET name DESTINATION dir [HTML] PAGES README.md docs/x.md ...)
# installs each page at its path under DESTINATION, and every picture it shows beside it. With
# HTML, each page becomes page.html (GitHub's Markdown by cmark-gfm, links between the pages
# leading to their .html, headings with the anchors the links name) for a browser to show.
# As a script:      cmake -DINPUT=page.md -DOUTPUT=out.md [-DCMARK=cmark-gfm -DNAV=...] -P Installed_Guide.cmake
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

# The anchor of a heading, by the rule the usual Markdown renderers follow (and the docs test).
function(struttor_guide_anchor heading out_var)
  string(REGEX REPLACE "<[^>]*>" "" slug "${heading}")
  string(REGEX REPLACE "&[#a-zA-Z0-9]+;" "" slug "${slug}")
  string(TOLOWER "${slug}" slug)
  string(REGEX REPLACE "[^a-z0-9 _-]" "" slug "${slug}")
  string(REPLACE " " "-" slug "${slug}")
  set(${out_var} "${slug}" PARENT_SCOPE)
endfunction()

# The page `input` as a whole HTML document in `output`, rendered by `cmark`. `nav` lists the
# guide's pages as file.html=title, for the line of links at the top of every page.
function(struttor_guide_html input output cmark nav)
  struttor_guide_text("${input}" text)
  file(WRITE "${output}.md" "${text}")
  execute_process(COMMAND "${cmark}" -e table -e autolink "${output}.md"
                  OUTPUT_VARIABLE body RESULT_VARIABLE failed)
  file(REMOVE "${output}.md")
  if(failed)
    message(FATAL_ERROR "${cmark} could not render ${input}")
  endif()
  # Links to the other pages lead to their HTML; links to the web stay as they are.
  string(REGEX REPLACE "href=\"([^\":]*)\\.md([#\"])" "href=\"\\1.html\\2" body "${body}")
  string(REGEX MATCHALL "<h[1-6]>[^\n]*</h[1-6]>" headings "${body}")
  set(title "")
  foreach(heading ${headings})
    string(SUBSTRING "${heading}" 2 1 level)
    string(REGEX REPLACE "^<h[1-6]>(.*)</h[1-6]>$" "\\1" inner "${heading}")
    struttor_guide_anchor("${inner}" anchor)
    string(REPLACE "${heading}" "<h${level} id=\"${anchor}\">${inner}</h${level}>" body "${body}")
    if(NOT title)
      string(REGEX REPLACE "<[^>]*>" "" title "${inner}")
    endif()
  endforeach()
  get_filename_component(self "${output}" NAME)
  set(links "")
  foreach(entry ${nav})
    string(REGEX REPLACE "=.*" "" file "${entry}")
    string(REGEX REPLACE "^[^=]*=" "" name "${entry}")
    if(file STREQUAL self)
      list(APPEND links "<strong>${name}</strong>")
    else()
      list(APPEND links "<a href=\"${file}\">${name}</a>")
    endif()
  endforeach()
  list(JOIN links " | " links)
  file(READ "${CMAKE_CURRENT_LIST_DIR}/Installed_Guide.css" style)
  file(WRITE "${output}" "<!DOCTYPE html>
<html lang=\"en\">
<head>
<meta charset=\"utf-8\">
<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">
<title>${title}</title>
<style>
${style}</style>
</head>
<body>
<nav>${links}</nav>
${body}</body>
</html>
")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED INPUT)
  if(DEFINED CMARK)
    string(REPLACE "|" ";" nav "${NAV}")
    struttor_guide_html("${INPUT}" "${OUTPUT}" "${CMARK}" "${nav}")
  else()
    struttor_guide_text("${INPUT}" text)
    file(WRITE "${OUTPUT}" "${text}")
  endif()
  return()
endif()

function(struttor_installed_guide)
  cmake_parse_arguments(PARSE_ARGV 0 arg "HTML" "TARGET;DESTINATION" "PAGES")
  set(render)
  set(nav)
  if(arg_HTML)
    find_program(CMARK_GFM cmark-gfm REQUIRED)
    # The line of links at the top of each page: every page by its first heading.
    foreach(page ${arg_PAGES})
      file(STRINGS ${CMAKE_SOURCE_DIR}/${page} title REGEX "^# " LIMIT_COUNT 1)
      string(REGEX REPLACE "^# " "" title "${title}")
      string(REPLACE "`" "" title "${title}")
      get_filename_component(name "${page}" NAME_WE)
      list(APPEND nav "${name}.html=${title}")
    endforeach()
    list(JOIN nav "|" nav)
    set(render -DCMARK=${CMARK_GFM} "-DNAV=${nav}")
  endif()
  set(outputs)
  set(pictures)
  foreach(page ${arg_PAGES})
    set(source ${CMAKE_SOURCE_DIR}/${page})
    set(output ${CMAKE_BINARY_DIR}/guide/${page})
    if(arg_HTML)
      string(REGEX REPLACE "\\.md$" ".html" output "${output}")
    endif()
    get_filename_component(page_dir "${page}" DIRECTORY)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${output} ${render} -P ${CMAKE_SOURCE_DIR}/cmake/Installed_Guide.cmake
      DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/Installed_Guide.cmake ${CMAKE_SOURCE_DIR}/cmake/Installed_Guide.css
      VERBATIM)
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
