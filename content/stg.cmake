# MIREL.STG, the game state file, from content/state/mirel-stg.txt. The
# game folder's copy is the one a game played from the build folder writes
# to; a second copy, kept as compiled, is the one `cmake --install` ships.
add_custom_command(
  OUTPUT ${GAME_DIR}/MIREL.STG ${STG_AS_COMPILED_DIR}/MIREL.STG
  COMMAND contentc stg ${CMAKE_CURRENT_SOURCE_DIR}/state/mirel-stg.txt ${GAME_DIR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${STG_AS_COMPILED_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${GAME_DIR}/MIREL.STG ${STG_AS_COMPILED_DIR}/MIREL.STG
  DEPENDS contentc ${CMAKE_CURRENT_SOURCE_DIR}/state/mirel-stg.txt
  COMMENT "Game state file"
  VERBATIM)
add_custom_target(content_stg DEPENDS ${GAME_DIR}/MIREL.STG ${STG_AS_COMPILED_DIR}/MIREL.STG)
add_dependencies(content content_stg)
