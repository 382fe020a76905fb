# MIREL.GRD, MIREL.EGM and MIREL.KBD from the site sources in content/sites/,
# whose every key list the compiler walks before it writes anything.
set(MIREL_SITE_FILES MIREL.GRD MIREL.EGM MIREL.KBD)
list(TRANSFORM MIREL_SITE_FILES PREPEND ${GAME_DIR}/ OUTPUT_VARIABLE MIREL_SITE_OUTPUTS)
file(GLOB MIREL_SITE_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sites/*.txt)
add_custom_command(
  OUTPUT ${MIREL_SITE_OUTPUTS}
  COMMAND contentc sites ${CMAKE_CURRENT_SOURCE_DIR}/sites ${GAME_DIR}
  DEPENDS contentc ${MIREL_SITE_SOURCES} ${CMAKE_CURRENT_SOURCE_DIR}/pictures/tiles.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/pictures/zov.txt
  COMMENT "Sites, site events and key lists"
  VERBATIM)
add_custom_target(content_sites DEPENDS ${MIREL_SITE_OUTPUTS})
add_dependencies(content content_sites)
