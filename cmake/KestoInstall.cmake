# Installation with the usual GNU layout: the program, the content server and the packer in
# bin/, the built-in resources under share/kesto-rhymes/assets and the demo content under
# share/kesto-rhymes/content, where the installed program looks for them, and the desktop
# integration (entry, icon, man pages, AppStream metainfo). `cmake --install BUILD --strip`
# installs the programs stripped, as a package wants them.
include(GNUInstallDirs)

option(KESTO_DEMO_CONTENT "Make and pack the demo content that an installation carries" ON)

set(KESTO_ASSETS_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/kesto-rhymes/assets)
set(KESTO_CONTENT_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/kesto-rhymes/content)
# The program finds its installed resources and content relative to its own location, so a
# staged or relocated installation works as well as one under /usr.
file(RELATIVE_PATH KESTO_ASSETS_FROM_BIN
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${KESTO_ASSETS_INSTALL_DIR})
file(RELATIVE_PATH KESTO_CONTENT_FROM_BIN
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${KESTO_CONTENT_INSTALL_DIR})
foreach(program kesto-rhymes kesto-pack)
  if(TARGET ${program})
    target_compile_definitions(${program} PRIVATE KESTO_ASSETS_FROM_BIN="${KESTO_ASSETS_FROM_BIN}")
  endif()
endforeach()
if(TARGET kesto-rhymes)
  target_compile_definitions(kesto-rhymes PRIVATE KESTO_CONTENT_FROM_BIN="${KESTO_CONTENT_FROM_BIN}")
endif()

# Without videos the installed app's every tap would end in "No Internet Connection !!": the
# installation carries the packed demo content (its catalogue as the built-in resources' one).
if(KESTO_DEMO_CONTENT AND TARGET kesto-pack)
  set(KESTO_INSTALL_PACK ${CMAKE_BINARY_DIR}/install-pack)
  add_custom_command(OUTPUT ${KESTO_INSTALL_PACK}/assets/thumbnaildata.json
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/pack-install-content.sh ${CMAKE_BINARY_DIR} $<TARGET_FILE:kesto-pack>
    DEPENDS kesto-pack ${CMAKE_SOURCE_DIR}/scripts/pack-install-content.sh ${CMAKE_SOURCE_DIR}/scripts/make-content.sh
            ${CMAKE_SOURCE_DIR}/scripts/rhymes.txt ${CMAKE_SOURCE_DIR}/scripts/lib/tune.sh
            ${CMAKE_SOURCE_DIR}/assets/thumbnaildata.json
    COMMENT "Making and packing the demo content an installation carries"
    VERBATIM)
  add_custom_target(install_content ALL DEPENDS ${KESTO_INSTALL_PACK}/assets/thumbnaildata.json)
  install(DIRECTORY ${KESTO_INSTALL_PACK}/assets/ DESTINATION ${KESTO_ASSETS_INSTALL_DIR})
  install(DIRECTORY ${KESTO_INSTALL_PACK}/content/ DESTINATION ${KESTO_CONTENT_INSTALL_DIR})
else()
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${KESTO_ASSETS_INSTALL_DIR})
endif()

foreach(program kesto-rhymes kesto-cdn kesto-pack)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/desktop/kesto-rhymes.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The window shows the same picture, from the built-in resources.
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/AppIcon.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME kesto-rhymes.png)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/org.kesto.rhymes.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/kesto-rhymes.1 ${CMAKE_SOURCE_DIR}/desktop/kesto-cdn.1
  ${CMAKE_SOURCE_DIR}/desktop/kesto-pack.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The installation is tested as a user gets it: staged into a folder, validated, and started.
add_test(NAME InstallTest.StagedInstallValidatesAndRunsHeadless
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/test-install.sh ${CMAKE_BINARY_DIR})
