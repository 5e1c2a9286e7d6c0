# The Windows build, cross compiled with cmake/MinGW_Toolchain.cmake: the programs' icons,
# versions and manifests, the runtime that lies beside them in bin/ (Qt, its plugins and
# translations, the MinGW runtime), and tests that run under wine in a prefix of the build tree.
enable_language(RC)

set(windows_src ${CMAKE_SOURCE_DIR}/packaging/windows)
set(windows_out ${CMAKE_BINARY_DIR}/packaging/windows)

# --- Icons: the menu icons' drawings rendered into .ico files (the 256 pixel one kept as PNG).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(ICOTOOL icotool REQUIRED)
set(windows_icons)
foreach(icon struttor struttor-update)
  set(pngs)
  foreach(size 16 24 32 48 64 256)
    set(png ${windows_out}/icons/${icon}-${size}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_out}/icons
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${CMAKE_SOURCE_DIR}/packaging/icons/${icon}.svg
      DEPENDS ${CMAKE_SOURCE_DIR}/packaging/icons/${icon}.svg VERBATIM)
    list(APPEND pngs ${png})
  endforeach()
  list(POP_BACK pngs large)
  add_custom_command(OUTPUT ${windows_out}/${icon}.ico
    COMMAND ${ICOTOOL} -c -o ${windows_out}/${icon}.ico ${pngs} --raw=${large}
    DEPENDS ${pngs} ${large} VERBATIM)
  list(APPEND windows_icons ${windows_out}/${icon}.ico)
endforeach()
add_custom_target(windows_icons DEPENDS ${windows_icons})

# --- Resources: every program carries the manifest (UTF-8 as its code page, so that file
# names, the command line and the environment carry any character) and its version.
math(EXPR version_minor "${PROJECT_VERSION_MINOR}")
set(rc_version_numbers "${PROJECT_VERSION_MAJOR},${version_minor},0,0")

# struttor_windows_resources(TARGET FILE name.exe DESCRIPTION text [ICON struttor])
function(struttor_windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "FILE;DESCRIPTION;ICON" "")
  set(rc_file_name ${arg_FILE})
  set(rc_description ${arg_DESCRIPTION})
  set(rc_manifest ${windows_src}/Struttor.manifest)
  set(depends ${rc_manifest})
  set(rc_icon_line "")
  if(arg_ICON)
    set(rc_icon_line "1 ICON \"${windows_out}/${arg_ICON}.ico\"")
    list(APPEND depends ${windows_out}/${arg_ICON}.ico)
    add_dependencies(${target} windows_icons)
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  configure_file(${windows_src}/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()

# A program as users start it: resources, and files, standard output and error that pass
# their bytes unchanged, as on Linux; a console program shows its UTF-8 texts in the console.
function(struttor_windows_program target)
  struttor_windows_resources(${target} ${ARGN})
  target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/common/Binary_Files_Windows.cpp)
  get_target_property(window_program ${target} WIN32_EXECUTABLE)
  if(NOT window_program)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/common/Console_Text_Windows.cpp)
  endif()
  add_dependencies(${target} windows_runtime)
endfunction()

# --- The runtime beside the programs, so that bin/ runs as an installed folder does.
set(STRUTTOR_QT_LIBRARIES Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
# folder=plugin; offscreen serves a program started hidden and the tests.
set(STRUTTOR_QT_PLUGINS
  platforms=Qt6::QWindowsIntegrationPlugin
  platforms=Qt6::QOffscreenIntegrationPlugin
  styles=Qt6::QWindowsVistaStylePlugin
  tls=Qt6::QSchannelBackendPlugin)
set(STRUTTOR_MINGW_RUNTIME)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REAL_PATH "${found}" found)
  if(NOT EXISTS "${found}")
    message(FATAL_ERROR "The MinGW runtime ${dll} was not found (scripts/setup-windows installs it)")
  endif()
  list(APPEND STRUTTOR_MINGW_RUNTIME ${found})
endforeach()
# Qt's own texts in the user's language: the same files as on Linux, from the host's Qt.
file(GLOB STRUTTOR_QT_TRANSLATIONS /usr/share/qt6/translations/qtbase_*.qm)
if(NOT STRUTTOR_QT_TRANSLATIONS)
  message(FATAL_ERROR "Qt's translations were not found in /usr/share/qt6/translations (scripts/setup installs qt6-translations-l10n)")
endif()

set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
set(runtime_commands
  COMMAND ${CMAKE_COMMAND} -E make_directory ${bin}/platforms ${bin}/styles ${bin}/tls ${bin}/translations
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${STRUTTOR_MINGW_RUNTIME} ${windows_src}/qt.conf ${bin}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${STRUTTOR_QT_TRANSLATIONS} ${bin}/translations)
foreach(library ${STRUTTOR_QT_LIBRARIES} Qt6::Test)
  list(APPEND runtime_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${library}> ${bin})
endforeach()
foreach(entry ${STRUTTOR_QT_PLUGINS})
  string(REPLACE "=" ";" entry ${entry})
  list(GET entry 0 folder)
  list(GET entry 1 plugin)
  if(NOT TARGET ${plugin})
    message(FATAL_ERROR "The Qt for Windows in use has no ${plugin} (scripts/setup-windows builds one that has)")
  endif()
  list(APPEND runtime_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}> ${bin}/${folder})
endforeach()
add_custom_target(windows_runtime ALL ${runtime_commands}
  COMMENT "The Qt and MinGW runtime beside the programs" VERBATIM)

# --- Tests under wine, in a prefix of the build tree (never the user's ~/.wine). wine hands
# QT_* variables of Linux only to a Windows program as WINEQT_*.
set(STRUTTOR_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(STRUTTOR_WINE_ENVIRONMENT
  WINEPREFIX=${STRUTTOR_WINE_PREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
  WINEQT_QPA_PLATFORM=offscreen)

# Runs TARGET (with ARGS) under wine as the test NAME.
function(struttor_wine_test name target)
  add_test(NAME ${name} COMMAND ${target} ${ARGN})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${STRUTTOR_WINE_ENVIRONMENT}"
                       FIXTURES_REQUIRED wine_prefix TIMEOUT 600)
  if(TARGET ${target})
    struttor_windows_program(${target} FILE ${target}.exe DESCRIPTION "Struttor test ${target}")
  endif()
endfunction()
