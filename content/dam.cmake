# MIREL.DAM: the hero's animations, the battles, the hero's actions and the
# menus, each section filled by the content compiler from its own sources
# under content/ (see tools/content/dam.h).
file(GLOB_RECURSE MIREL_DAM_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/menus/*.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/battles/*.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/actions/*.txt
  ${CMAKE_CURRENT_SOURCE_DIR}/sites/*.txt)
add_custom_command(
  OUTPUT ${GAME_DIR}/MIREL.DAM
  COMMAND contentc dam ${CMAKE_CURRENT_SOURCE_DIR} ${GAME_DIR}
  DEPENDS contentc ${MIREL_DAM_SOURCES}
  COMMENT "Animations, battles, actions and menus"
  VERBATIM)
add_custom_target(content_dam DEPENDS ${GAME_DIR}/MIREL.DAM)
add_dependencies(content content_dam)
