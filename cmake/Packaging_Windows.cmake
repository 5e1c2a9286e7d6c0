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

# The guide for Windows users, made from the pages of docs/ with the pictures they show
# (cmake/Installed_Guide.cmake); docs\windows.md is where to begin.
include(${CMAKE_SOURCE_DIR}/cmake/Installed_Guide.cmake)
struttor_installed_guide(TARGET struttor_guide DESTINATION .
                         PAGES docs/windows.md docs/configurator.md docs/update-tool.md docs/deviations.md)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME copyright.txt)

# The licences of what the folder bundles: Qt (its libraries, plugins and translations), GCC's
# runtime and MinGW-w64's threads, as Debian states them for the sources they were built from.
install(FILES /usr/share/doc/libqt6core6/copyright DESTINATION licenses RENAME Qt.txt)
install(FILES /usr/share/doc/gcc-mingw-w64-base/copyright DESTINATION licenses RENAME GCC-runtime.txt)
install(FILES /usr/share/doc/mingw-w64-common/copyright DESTINATION licenses RENAME MinGW-w64.txt)
