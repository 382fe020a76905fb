# The road check: from the new game through the hub's table and every
# program's branches (content/road/) to the finale, against the compiled
# game folder; it writes nothing to the game folder, only its stamp.
file(GLOB MIREL_ROAD_SITE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sites/*.txt)
set(MIREL_ROAD_STAMP ${CMAKE_CURRENT_BINARY_DIR}/road.checked)
add_custom_command(
  OUTPUT ${MIREL_ROAD_STAMP}
  COMMAND contentc road ${CMAKE_CURRENT_SOURCE_DIR}/road ${GAME_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${MIREL_ROAD_STAMP}
  DEPENDS contentc ${CMAKE_CURRENT_SOURCE_DIR}/road/hub.txt ${CMAKE_CURRENT_SOURCE_DIR}/road/branches.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/state/mirel-stg.txt ${MIREL_ROAD_SITE_SOURCES}
          ${GAME_DIR}/MIREL.DLG ${GAME_DIR}/MIREL.DAM ${GAME_DIR}/MIREL.MUS ${GAME_DIR}/ZOV.PIC ${GAME_DIR}/SITE.PIC
          ${GAME_DIR}/MIREL.KBD
  COMMENT "The road from the new game to the finale"
  VERBATIM)
add_custom_target(content_road DEPENDS ${MIREL_ROAD_STAMP})
add_dependencies(content content_road)
