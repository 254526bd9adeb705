# What an install puts where (GNU layout): the programs in the binary folder, the web-engine module in a private
# library folder the program finds relative to its own, the database scripts in the data folder, and the
# desktop entry, icons and AppStream metadata where desktops look for them.

install(TARGETS velmora velmora-dataserver velmora-plan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS velmora_webview LIBRARY DESTINATION ${VELMORA_PRIVATE_LIBDIR})
install(FILES data/schema.sql data/seed.sql DESTINATION ${VELMORA_DATADIR})

install(FILES ${VELMORA_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELMORA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${VELMORA_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS VELMORA_ICON_SIZES)
    install(FILES ${PROJECT_BINARY_DIR}/desktop/icons/${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${VELMORA_DESKTOP_ID}.png)
endforeach()
