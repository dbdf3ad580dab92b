# What `make install` and the Debian package put on a system: the two programs in bin, their
# helpers in libexec/chronomate (the programs look there, relative to themselves), the desktop
# entry, icons, AppStream metadata, the manual, KEYCODES.TXT and a man page per program.
# DESTDIR and the prefix are cmake --install's own.

set(CHRONOMATE_HELPER_DIR ${CMAKE_INSTALL_LIBEXECDIR}/chronomate)
set(CHRONOMATE_DATA_DIR ${CMAKE_INSTALL_DATADIR}/chronomate)
set(desktop_src ${PROJECT_SOURCE_DIR}/resources/desktop)
set(generated ${PROJECT_BINARY_DIR}/desktop)

install(TARGETS chronomate chronomate-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS CMMsg KillProc chronomate-monitor RUNTIME DESTINATION ${CHRONOMATE_HELPER_DIR})

install(FILES ${desktop_src}/chronomate.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_src}/org.chronomate.Chronomate.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/clock.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME chronomate.svg)
install(FILES ${PROJECT_SOURCE_DIR}/resources/KEYCODES.TXT DESTINATION ${CHRONOMATE_DATA_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/help/ DESTINATION ${CHRONOMATE_DATA_DIR}/manual
        FILES_MATCHING PATTERN "*.html")

# The PNG sizes of the program's icon, drawn from its SVG when the build has rsvg-convert.
set(generated_files)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${generated}/icons/${size}x${size}/chronomate.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PROJECT_SOURCE_DIR}/resources/icons/clock.svg
      DEPENDS ${PROJECT_SOURCE_DIR}/resources/icons/clock.svg VERBATIM)
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    list(APPEND generated_files ${png})
  endforeach()
else()
  message(WARNING "rsvg-convert not found (librsvg2-bin): only the scalable icon is installed")
endif()

# Man pages from the programs' own --help and --version, so the two never disagree.
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(chronomate_description "tray-resident desktop scheduler")
  set(chronomate-cli_description "terminal program over chronomate's data")
  foreach(program chronomate chronomate-cli)
    set(page ${generated}/man/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/man
      # The version alone: the program's --version line also carries the product title.
      COMMAND sh -c "\"$1\" --no-info --section=1 --name=\"$2\" --output=\"$3\" --version-string=\"$(\"$4\" --version | cut -d' ' -f2)\" \"$4\""
              help2man ${HELP2MAN} ${${program}_description} ${page} $<TARGET_FILE:${program}>
      COMMAND gzip -9nf ${page}
      DEPENDS ${program} VERBATIM)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    list(APPEND generated_files ${page}.gz)
  endforeach()
else()
  message(WARNING "help2man not found: no man pages are installed")
endif()

# The package's changelog and copyright, which Debian wants in share/doc; make install puts
# them there too. The changelog's date follows SOURCE_DATE_EPOCH when it is set.
set(CHRONOMATE_MAINTAINER "Chronomate developers <chronomate@localhost>" CACHE STRING
    "Maintainer of the Debian package, \"Name <address>\"")
string(TIMESTAMP CHRONOMATE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${desktop_src}/changelog.in ${generated}/doc/changelog @ONLY)
add_custom_command(OUTPUT ${generated}/doc/changelog.gz
  COMMAND gzip -9nkf ${generated}/doc/changelog
  DEPENDS ${generated}/doc/changelog VERBATIM)
list(APPEND generated_files ${generated}/doc/changelog.gz)
install(FILES ${generated}/doc/changelog.gz ${desktop_src}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/chronomate)

add_custom_target(desktop_data ALL DEPENDS ${generated_files})

# `make package`: a Debian package of the same files, its dependencies read from the shared
# libraries the programs link (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME chronomate)
set(CPACK_PACKAGE_VENDOR "Chronomate developers")
set(CPACK_PACKAGE_CONTACT "${CHRONOMATE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray-resident desktop scheduler and personal organizer")
set(CPACK_PACKAGE_DESCRIPTION "Chronomate fires scheduled tasks on time - a message, a program, or both -
and drives other applications with scripts of window-title and keystroke steps.
A terminal program works on the same data without a desktop.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
