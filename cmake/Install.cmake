include(GNUInstallDirs)
# The program looks for its media folder and playlist beside itself, so it is
# installed into a folder of its own with a link on the path.
set(POMREL_APPDIR ${CMAKE_INSTALL_LIBDIR}/pomrel-player-xp)
install(TARGETS pomrel RUNTIME DESTINATION ${POMREL_APPDIR})
install(FILES ${POMREL_SAMPLE} DESTINATION ${POMREL_APPDIR} OPTIONAL)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/media/ DESTINATION ${POMREL_APPDIR}/media OPTIONAL)
install(FILES ${POMREL_DEFAULT_MESHES} DESTINATION ${POMREL_APPDIR}/media/geometry)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${POMREL_APPDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/pomrel-player-xp.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(CODE "
  file(MAKE_DIRECTORY \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
  execute_process(COMMAND ${CMAKE_COMMAND} -E create_symlink
    ../${POMREL_APPDIR}/pomrel \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/pomrel-player-xp)")
