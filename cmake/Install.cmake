include(GNUInstallDirs)
# The program looks for its media folder and playlist beside itself, so it is
# installed into a folder of its own with a link on the path.
set(POMREL_APPDIR ${CMAKE_INSTALL_LIBDIR}/pomrel-player-xp)
install(TARGETS pomrel RUNTIME DESTINATION ${POMREL_APPDIR})
install(FILES ${POMREL_SAMPLE} DESTINATION ${POMREL_APPDIR} OPTIONAL)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/media/ DESTINATION ${POMREL_APPDIR}/media OPTIONAL)
install(FILES ${POMREL_DEFAULT_MESHES} DESTINATION ${POMREL_APPDIR}/media/geometry)
install(FILES ${POMREL_EFFECT_IMAGES} DESTINATION ${POMREL_APPDIR}/media/image)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${POMREL_APPDIR})
install(FILES ${POMREL_DESKTOP_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${POMREL_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(_png IN LISTS POMREL_ICON_PNGS)
  file(RELATIVE_PATH _rel ${POMREL_ICON_DIR} ${_png})
  get_filename_component(_rel_dir ${_rel} DIRECTORY)
  install(FILES ${_png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_rel_dir})
endforeach()
# Outside a staging folder, the desktop learns the new types at once (a
# package's own triggers do this when it is installed).
find_program(POMREL_UPDATE_DESKTOP_DATABASE update-desktop-database)
if(POMREL_UPDATE_DESKTOP_DATABASE)
  install(CODE "
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      execute_process(COMMAND ${POMREL_UPDATE_DESKTOP_DATABASE} -q \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications)
    endif()")
endif()
install(CODE "
  file(MAKE_DIRECTORY \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
  execute_process(COMMAND ${CMAKE_COMMAND} -E create_symlink
    ../${POMREL_APPDIR}/pomrel \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/pomrel-player-xp)")
