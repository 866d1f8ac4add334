# The desktop entry, the icon and the AppStream metainfo of lenssim, under
# the reverse-DNS id de.lenssim.Lenssim.
set(lenssim_desktop_id de.lenssim.Lenssim)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${lenssim_desktop_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${lenssim_desktop_id}.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${lenssim_desktop_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
