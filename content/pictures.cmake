# The picture files (SITE.PIC, ZOV.PIC, TESK.PIC, ...) and the tile banks
# (FRG0.PIC, MOV0.PIC), drawn by the content compiler from the lists in
# content/pictures/: each list names its file on a `file` line, tiles.txt
# names each bank on a `bank` line.
file(GLOB MIREL_PICTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/pictures/*.txt)
# The site pictures are drawn from the site sources.
file(GLOB MIREL_PICTURE_SITE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sites/site*.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MIREL_PICTURE_SOURCES})
set(MIREL_PICTURE_FILES)
foreach(_list ${MIREL_PICTURE_SOURCES})
  file(STRINGS ${_list} _named REGEX "^(file|bank)[ \t]+[^ \t]+")
  foreach(_line ${_named})
    string(REGEX REPLACE "^(file|bank)[ \t]+([^ \t]+).*" "\\2" _name "${_line}")
    list(APPEND MIREL_PICTURE_FILES ${_name})
  endforeach()
endforeach()
list(TRANSFORM MIREL_PICTURE_FILES PREPEND ${GAME_DIR}/ OUTPUT_VARIABLE MIREL_PICTURE_OUTPUTS)
add_custom_command(
  OUTPUT ${MIREL_PICTURE_OUTPUTS}
  COMMAND contentc pictures ${CMAKE_CURRENT_SOURCE_DIR}/pictures ${GAME_DIR}
  DEPENDS contentc ${MIREL_PICTURE_SOURCES} ${MIREL_PICTURE_SITE_SOURCES}
  COMMENT "Picture files and tile banks"
  VERBATIM)
add_custom_target(content_pictures DEPENDS ${MIREL_PICTURE_OUTPUTS})
add_dependencies(content content_pictures)
