# Installs every size of the application icon that the art generator drew, tokivo-SIZE.png in
# TOKIVO_ART_DIR, as TOKIVO_ICON_THEME_DIR/SIZExSIZE/apps/tokivo.png. Run by cmake --install.
file(GLOB icons "${TOKIVO_ART_DIR}/tokivo-*.png")
if(NOT icons)
  message(FATAL_ERROR "no icon in ${TOKIVO_ART_DIR}: build before installing")
endif()
foreach(icon IN LISTS icons)
  get_filename_component(name "${icon}" NAME)
  if(NOT name MATCHES "^tokivo-([0-9]+)\\.png$")
    continue()
  endif()
  set(size "${CMAKE_MATCH_1}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${TOKIVO_ICON_THEME_DIR}/${size}x${size}/apps"
       TYPE FILE RENAME tokivo.png FILES "${icon}")
endforeach()
