# ASC8X14.FON and CHIN16.FON, drawn from GNU Unifont (MIREL_UNIFONT_HEX)
# through the checked Big5 table.
add_custom_command(
  OUTPUT ${GAME_DIR}/ASC8X14.FON ${GAME_DIR}/CHIN16.FON
  COMMAND contentc fonts ${MIREL_UNIFONT_HEX} ${GAME_DIR}
  DEPENDS contentc ${MIREL_UNIFONT_HEX}
  COMMENT "Fonts from Unifont"
  VERBATIM)
add_custom_target(content_fonts DEPENDS ${GAME_DIR}/ASC8X14.FON ${GAME_DIR}/CHIN16.FON)
add_dependencies(content content_fonts)
