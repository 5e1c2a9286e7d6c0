# What a Windows installation holds: one folder with the programs, the Qt and MinGW runtime
# they load, Qt's plugins and translations, and the shipped languages, laid out as in bin/.
# scripts/package-windows makes the installer and the zip of it.
install(TARGETS Struttor Struttor_Console CAN_20958_Update CAN_20958_Update_Console struttorc
        RUNTIME DESTINATION .)
install(FILES ${STRUTTOR_MINGW_RUNTIME} ${windows_src}/qt.conf DESTINATION .)
foreach(library ${STRUTTOR_QT_LIBRARIES})
  install(FILES $<TARGET_FILE:${library}> DESTINATION .)
endforeach()
foreach(entry ${STRUTTOR_QT_PLUGINS})
  string(REPLACE "=" ";" entry ${entry})
  list(GET entry 0 folder)
  list(GET entry 1 plugin)
  install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${folder})
endforeach()
install(FILES ${STRUTTOR_QT_TRANSLATIONS} DESTINATION translations)

# Shipped languages: the translations and flags of the source tree and English.lng, which the
# build writes from the built-in texts (never a developer's own files in bin/LANGUAGE).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/configurator/ui/LANGUAGE/ DESTINATION LANGUAGE)
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/LANGUAGE/English.lng DESTINATION LANGUAGE)

# The guide for Windows users, made from the pages of docs/ as HTML with the pictures they show
# (cmake/Installed_Guide.cmake); docs\windows.html is where to begin, the Start menu opens it.
include(${CMAKE_SOURCE_DIR}/cmake/Installed_Guide.cmake)
struttor_installed_guide(TARGET struttor_guide DESTINATION . HTML
                         PAGES docs/windows.md docs/configurator.md docs/update-tool.md docs/deviations.md)

# License.txt, which the installer shows before it installs: the programs' own licence, as
# packaging/copyright states it, and what the folder bundles under which licence.
file(READ ${CMAKE_SOURCE_DIR}/packaging/copyright copyright)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/copyright)
if(NOT copyright MATCHES "\nCopyright: ([^\n]+)")
  message(FATAL_ERROR "packaging/copyright names no Copyright")
endif()
set(product_copyright "${CMAKE_MATCH_1}")
if(NOT copyright MATCHES "\nLicense: [^\n]*\n(( [^\n]*\n?)+)")
  message(FATAL_ERROR "packaging/copyright holds no licence text")
endif()
# A licence text's lines begin with a blank, an empty line is " ."
string(REGEX REPLACE "\n \\.\n" "\n\n" product_license "\n${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n " "\n" product_license "${product_license}")
string(STRIP "${product_license}" product_license)
# Windows' own line ends, also inside the licence text.
file(READ ${windows_src}/License.txt.in license)
string(CONFIGURE "${license}" license @ONLY)
file(CONFIGURE OUTPUT ${windows_out}/License.txt CONTENT "${license}" NEWLINE_STYLE CRLF)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${windows_src}/License.txt.in)
install(FILES ${windows_out}/License.txt DESTINATION .)

# The licences of what the folder bundles: Qt (its libraries, plugins and translations), GCC's
# runtime and MinGW-w64's threads, as Debian states them for the sources they were built from.
install(FILES /usr/share/doc/libqt6core6/copyright DESTINATION licenses RENAME Qt.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licenses RENAME GCC-runtime.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licenses RENAME MinGW-w64.txt)

# The installer's pictures, drawn from the programs' icon: the side of its first and last page
# (164x314, in the icon's blue) and the corner of the pages between (150x57, on white).
foreach(tool ppmmake pngtopnm pnmpaste ppmtobmp)
  find_program(tool_${tool} ${tool} REQUIRED)
endforeach()
set(picture_script ${windows_src}/installer-picture.sh)
set(installer_pictures)
foreach(picture "wizard 128 18 40 164 314 #1f6fb5" "header 48 98 4 150 57 #ffffff")
  separate_arguments(picture UNIX_COMMAND "${picture}")
  list(POP_FRONT picture name)
  add_custom_command(OUTPUT ${windows_out}/installer-${name}.bmp
    COMMAND bash ${picture_script} ${CMAKE_SOURCE_DIR}/packaging/icons/struttor.svg ${picture}
            ${windows_out}/installer-${name}.bmp
    DEPENDS ${picture_script} ${CMAKE_SOURCE_DIR}/packaging/icons/struttor.svg VERBATIM)
  list(APPEND installer_pictures ${windows_out}/installer-${name}.bmp)
endforeach()
add_custom_target(windows_installer_pictures ALL DEPENDS ${installer_pictures})

# `cmake --install --strip` strips the programs built here; the runtime DLLs and Qt's plugins are
# installed as files and are stripped here as the programs are (libstdc++ alone carries 20 MB
# of debug information). Windows loads a DLL by its export table, which stripping keeps.
install(CODE "set(struttor_strip \"${CMAKE_STRIP}\")")
install(CODE [[
  if(CMAKE_INSTALL_DO_STRIP)
    file(GLOB_RECURSE dlls "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/*.dll")
    foreach(dll IN LISTS dlls)
      execute_process(COMMAND "${struttor_strip}" "${dll}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
]])
