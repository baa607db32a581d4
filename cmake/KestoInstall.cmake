# Installation with the usual GNU layout: the program and the content server in bin/, the
# built-in resources under share/kesto-rhymes/assets, where the installed program looks for them,
# and the desktop integration (entry, icon, man page, AppStream metainfo).
include(GNUInstallDirs)

set(KESTO_ASSETS_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/kesto-rhymes/assets)
# The program finds its installed resources relative to its own location, so a staged or
# relocated installation works as well as one under /usr.
file(RELATIVE_PATH KESTO_ASSETS_FROM_BIN
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${KESTO_ASSETS_INSTALL_DIR})
foreach(program kesto-rhymes kesto-pack)
  if(TARGET ${program})
    target_compile_definitions(${program} PRIVATE KESTO_ASSETS_FROM_BIN="${KESTO_ASSETS_FROM_BIN}")
  endif()
endforeach()

foreach(program kesto-rhymes kesto-cdn kesto-pack)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${KESTO_ASSETS_INSTALL_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/desktop/kesto-rhymes.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The window shows the same picture, from the built-in resources.
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/AppIcon.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME kesto-rhymes.png)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/org.kesto.rhymes.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/kesto-rhymes.1 ${CMAKE_SOURCE_DIR}/desktop/kesto-cdn.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The installation is tested as a user gets it: staged into a folder, validated, and started.
add_test(NAME InstallTest.StagedInstallValidatesAndRunsHeadless
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/test-install.sh ${CMAKE_BINARY_DIR})
