# The picture files SITE.PIC, ZOV.PIC and TESK.PIC and the tile banks
# FRG0.PIC and MOV0.PIC, drawn by the content compiler from the lists in
# content/pictures/.
set(MIREL_PICTURE_FILES SITE.PIC ZOV.PIC TESK.PIC FRG0.PIC MOV0.PIC)
list(TRANSFORM MIREL_PICTURE_FILES PREPEND ${GAME_DIR}/ OUTPUT_VARIABLE MIREL_PICTURE_OUTPUTS)
file(GLOB MIREL_PICTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/pictures/*.txt)
add_custom_command(
  OUTPUT ${MIREL_PICTURE_OUTPUTS}
  COMMAND contentc pictures ${CMAKE_CURRENT_SOURCE_DIR}/pictures ${GAME_DIR}
  DEPENDS contentc ${MIREL_PICTURE_SOURCES}
  COMMENT "Picture files and tile banks"
  VERBATIM)
add_custom_target(content_pictures DEPENDS ${MIREL_PICTURE_OUTPUTS})
add_dependencies(content content_pictures)
