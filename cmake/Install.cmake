# What `cmake --install` puts in place: the programs; on Linux and the other freedesktop systems
# also the desktop entry, the AppStream metainfo, the icon (SVG and PNGs at the icon theme's
# sizes), a manual page for each program and the pages of the MQTT topics and of the publishing
# unit; the licence, the README and the pages under docs/ as documentation.
include(GNUInstallDirs)
# Debian wants the documentation under the package's name (trelmo), not the project's (Trelmo),
# unless the builder chose a folder.
if(CMAKE_INSTALL_DOCDIR STREQUAL "${CMAKE_INSTALL_DATAROOTDIR}/doc/${PROJECT_NAME}")
  set(CMAKE_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/trelmo")
endif()

set(TRELMO_APP_ID "org.trelmo.Trelmo")
set(trelmo_programs trelmo)
foreach(program IN ITEMS trelmo-laser-sim trelmo-cli)
  if(TARGET ${program})
    list(APPEND trelmo_programs ${program})
  endif()
endforeach()

install(TARGETS ${trelmo_programs}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  BUNDLE DESTINATION .)
# The trend window's module, in the package's own library folder (the panel loads it from there
# when the window first opens; see trend/CMakeLists.txt).
install(TARGETS trelmo-trend-window LIBRARY DESTINATION ${TRELMO_MODULE_DIR})

# The compiler's version notes (.comment) are left out of the installed binaries, as a Debian
# build strips them: they say nothing about the program and differ between build machines.
if(CMAKE_OBJCOPY AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(installed_binaries "")
  foreach(program IN LISTS trelmo_programs)
    list(APPEND installed_binaries "${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>")
  endforeach()
  list(APPEND installed_binaries "${TRELMO_MODULE_DIR}/$<TARGET_FILE_NAME:trelmo-trend-window>")
  install(CODE "set(trelmo_objcopy \"${CMAKE_OBJCOPY}\")\nset(trelmo_binaries \"${installed_binaries}\")")
  install(CODE [[
    foreach(binary IN LISTS trelmo_binaries)
      set(file "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${binary}")
      execute_process(COMMAND "${trelmo_objcopy}" --remove-section=.comment "${file}" RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "objcopy could not remove .comment from ${file}")
      endif()
    endforeach()
  ]])
endif()

if(UNIX AND NOT APPLE)
  set(dist ${PROJECT_SOURCE_DIR}/dist)
  set(generated ${CMAKE_BINARY_DIR}/dist)

  install(FILES ${dist}/${TRELMO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # Every installed program is named in the metainfo, so that a software centre finds the
  # package by any of them.
  include(${PROJECT_SOURCE_DIR}/cmake/Changelog.cmake)
  list(TRANSFORM trelmo_programs PREPEND "    <binary>" OUTPUT_VARIABLE provided)
  list(TRANSFORM provided APPEND "</binary>")
  list(JOIN provided "\n" TRELMO_PROVIDED_BINARIES)

  # The service that publishes one laser to an MQTT broker (trelmo-cli watch --publish),
  # instanced by the device: trelmo-publish@ttyUSB0.
  set(TRELMO_SYSTEMD_UNITDIR "lib/systemd/system" CACHE STRING "Where systemd units are installed")
  configure_file(${dist}/trelmo-publish@.service.in ${generated}/trelmo-publish@.service @ONLY)
  install(FILES ${generated}/trelmo-publish@.service DESTINATION ${TRELMO_SYSTEMD_UNITDIR})
  # The unit is wanted by its device (dev-%i.device), which lintian does not expect of a unit.
  install(FILES ${dist}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME trelmo)
  configure_file(${dist}/${TRELMO_APP_ID}.metainfo.xml.in ${generated}/${TRELMO_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${generated}/${TRELMO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # The application icon (picture 128): scalable, and drawn at the theme's fixed sizes.
  set(icon_svg ${PROJECT_SOURCE_DIR}/res/icons/128.svg)
  install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          RENAME ${TRELMO_APP_ID}.svg)
  qt_add_executable(trelmo-render-icon ${PROJECT_SOURCE_DIR}/res/tools/RenderIcon.cpp)
  target_link_libraries(trelmo-render-icon PRIVATE Qt6::Gui Qt6::Svg)
  set(icon_pngs "")
  foreach(size IN ITEMS 16 22 24 32 48 64 128 256)
    set(png ${generated}/icons/${size}/${TRELMO_APP_ID}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons/${size}
      COMMAND trelmo-render-icon ${icon_svg} ${png} ${size}
      DEPENDS trelmo-render-icon ${icon_svg}
      COMMENT "Drawing the ${size}x${size} icon" VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()

  # Manual pages (docs/man/<program>.1), compressed as Debian wants them; the same for the
  # package's changelog. gzip -n keeps no time stamp, so the build is reproducible.
  find_program(GZIP gzip REQUIRED)
  set(compressed "")
  foreach(program IN LISTS trelmo_programs)
    set(page ${PROJECT_SOURCE_DIR}/docs/man/${program}.1)
    if(NOT EXISTS ${page})
      message(WARNING "${program} has no manual page: add docs/man/${program}.1")
      continue()
    endif()
    set(gz ${generated}/man/${program}.1.gz)
    add_custom_command(OUTPUT ${gz}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/man
      COMMAND ${GZIP} -9nc ${page} > ${gz}
      DEPENDS ${page} VERBATIM)
    list(APPEND compressed ${gz})
    install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
  # The pages that belong to no program: the MQTT topics and payloads (section 7) and the unit that
  # publishes a laser (section 8).
  foreach(page IN ITEMS trelmo-mqtt.7 trelmo-publish@.service.8)
    string(REGEX MATCH "[0-9]$" section ${page})
    set(gz ${generated}/man/${page}.gz)
    add_custom_command(OUTPUT ${gz}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/man
      COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/man/${page} > ${gz}
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/${page} VERBATIM)
    list(APPEND compressed ${gz})
    install(FILES ${gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
  set(changelog ${generated}/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND ${GZIP} -9nc ${dist}/changelog > ${changelog}
    DEPENDS ${dist}/changelog VERBATIM)
  set(readme ${generated}/README.md.gz)
  add_custom_command(OUTPUT ${readme}
    COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/README.md > ${readme}
    DEPENDS ${PROJECT_SOURCE_DIR}/README.md VERBATIM)
  list(APPEND compressed ${changelog} ${readme})
  # The README's pages, in a docs/ folder beside it as in the sources, so that its links keep
  # their folder.
  set(doc_pages "")
  foreach(page IN ITEMS user-guide fleet simulator performance design-notes)
    set(gz ${generated}/docs/${page}.md.gz)
    add_custom_command(OUTPUT ${gz}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/docs
      COMMAND ${GZIP} -9nc ${PROJECT_SOURCE_DIR}/docs/${page}.md > ${gz}
      DEPENDS ${PROJECT_SOURCE_DIR}/docs/${page}.md VERBATIM)
    list(APPEND compressed ${gz})
    list(APPEND doc_pages ${gz})
  endforeach()
  add_custom_target(trelmo_install_files ALL DEPENDS ${icon_pngs} ${compressed})

  # Debian's place for the licence is the package's copyright file, in the machine-readable form.
  install(FILES ${dist}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${changelog} ${readme} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${doc_pages} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs FILES_MATCHING PATTERN "*.md")
endif()
