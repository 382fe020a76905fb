# MIREL.STG, the game state file, from content/state/mirel-stg.txt.
add_custom_command(
  OUTPUT ${GAME_DIR}/MIREL.STG
  COMMAND contentc stg ${CMAKE_CURRENT_SOURCE_DIR}/state/mirel-stg.txt ${GAME_DIR}
  DEPENDS contentc ${CMAKE_CURRENT_SOURCE_DIR}/state/mirel-stg.txt
  COMMENT "Game state file"
  VERBATIM)
add_custom_target(content_stg DEPENDS ${GAME_DIR}/MIREL.STG)
add_dependencies(content content_stg)
