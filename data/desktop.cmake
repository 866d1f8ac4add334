# The desktop entry, the icon and the AppStream metainfo of lenssim, under
# the reverse-DNS id de.lenssim.Lenssim.
set(lenssim_desktop_id de.lenssim.Lenssim)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${lenssim_desktop_id}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${lenssim_desktop_id}.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${lenssim_desktop_id}.metainfo.xml DESTINATION share/metainfo)
