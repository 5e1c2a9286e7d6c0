# What an installation holds, and the .deb made of it (scripts/package runs CPack).
# Kept apart from the targets: it names them, it does not build them.
include(GNUInstallDirs)

set(packaging_src ${CMAKE_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
set(struttor_share ${CMAKE_INSTALL_DATADIR}/struttor)

# The four programs; tests, benchmarks and the screenshot tools stay in the build tree.
# Linked with every relocation resolved at start and then read-only, as installed programs should be.
foreach(program Struttor CAN_20958_Update struttorc can_sim)
  target_link_options(${program} PRIVATE -Wl,-z,relro,-z,now)
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()

# Shipped languages: the translations and flags of the source tree and English.lng, which
# the build writes from the built-in texts. Never the build tree's LANGUAGE folder as a whole:
# a developer's own files may sit there.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/configurator/ui/LANGUAGE/ DESTINATION ${struttor_share}/LANGUAGE)
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/LANGUAGE/English.lng DESTINATION ${struttor_share}/LANGUAGE)

# Menu entries and their icons: SVG as drawn, PNGs rendered from it at build time.
install(FILES ${packaging_src}/struttor.desktop ${packaging_src}/struttor-update.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
set(icon_names struttor struttor-update)
set(icon_sizes 16 22 24 32 48 64 128 256)
foreach(icon ${icon_names})
  install(FILES ${packaging_src}/icons/${icon}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(icon_outputs)
  foreach(icon ${icon_names})
    foreach(size ${icon_sizes})
      set(png ${packaging_out}/icons/${size}x${size}/${icon}.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${packaging_src}/icons/${icon}.svg
        DEPENDS ${packaging_src}/icons/${icon}.svg VERBATIM)
      list(APPEND icon_outputs ${png})
      install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
  endforeach()
  add_custom_target(struttor_icons ALL DEPENDS ${icon_outputs})
else()
  message(WARNING "rsvg-convert not found (scripts/setup installs librsvg2-bin): the package gets no PNG icons")
endif()

# Manual pages, compressed without a time stamp as Debian wants them.
set(man_outputs)
foreach(page Struttor CAN_20958_Update struttorc can_sim)
  set(VERSION ${PROJECT_VERSION})
  configure_file(${packaging_src}/man/${page}.1 ${packaging_out}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${packaging_out}/man/${page}.1.gz
    COMMAND gzip -9n -c ${packaging_out}/man/${page}.1 > ${packaging_out}/man/${page}.1.gz
    DEPENDS ${packaging_out}/man/${page}.1 VERBATIM)
  list(APPEND man_outputs ${packaging_out}/man/${page}.1.gz)
  install(FILES ${packaging_out}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# Documentation: the guide, made from the front page and the users' pages of docs/ with the
# pictures they show (cmake/Installed_Guide.cmake), README.Debian, the changelog (compressed)
# and the copyright file.
add_custom_command(OUTPUT ${packaging_out}/changelog.gz
  COMMAND gzip -9n -c ${packaging_src}/changelog > ${packaging_out}/changelog.gz
  DEPENDS ${packaging_src}/changelog VERBATIM)
add_custom_target(struttor_package_docs ALL DEPENDS ${man_outputs} ${packaging_out}/changelog.gz)
install(FILES ${packaging_src}/README.Debian ${packaging_out}/changelog.gz ${packaging_src}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/struttor)
include(${CMAKE_SOURCE_DIR}/cmake/Installed_Guide.cmake)
struttor_installed_guide(TARGET struttor_guide DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/struttor
                         PAGES README.md docs/configurator.md docs/update-tool.md docs/deviations.md)

# Access to USB serial adapters for the user at the desk (the uaccess tag of logind).
if(NOT WIN32)
  install(FILES ${packaging_src}/udev/70-struttor-serial.rules DESTINATION lib/udev/rules.d)
endif()

# The package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME struttor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vardelo")
set(CPACK_PACKAGE_CONTACT "Struttor maintainers <maintainers@vardelo.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configurator and CAN update tool for DU20958 converters")
set(CPACK_PACKAGE_DESCRIPTION
    "Struttor edits the configurations of DU20958 CAN-to-Modbus-master
converters and compiles them into the device images bank_PG.bin and
bank_Polls.bin. CAN_20958_Update writes firmware and images to the device
through a USB-to-CAN adapter, with read-back. struttorc compiles and inspects
configurations on the command line, and can_sim simulates an adapter and a
converter for trying an update without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The windowing plugins are loaded at run time, so no library names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own texts (Yes, No, the context menu of a text field) in the chosen language; the
# programs work without them, in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_STRIP_FILES ON)
include(CPack)
