# MIREL.DLG (the dialogue text, from content/dialogue/*.dlg through the
# checked Big5 table) and MIREL.DRA.
file(GLOB MIREL_DLG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/dialogue/*.dlg)
add_custom_command(
  OUTPUT ${GAME_DIR}/MIREL.DLG ${GAME_DIR}/MIREL.DRA
  COMMAND contentc dialogue ${CMAKE_CURRENT_SOURCE_DIR}/dialogue ${GAME_DIR}
  DEPENDS contentc ${MIREL_DLG_SOURCES}
  COMMENT "Dialogue text"
  VERBATIM)
add_custom_target(content_dialogue DEPENDS ${GAME_DIR}/MIREL.DLG ${GAME_DIR}/MIREL.DRA)
add_dependencies(content content_dialogue)
