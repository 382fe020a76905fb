# MIREL.MUS: the songs, from content/music/ (instruments.txt, songs.txt and
# one .song file a song in a readable note notation).
file(GLOB MIREL_MUSIC_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/music/*)
add_custom_command(
  OUTPUT ${GAME_DIR}/MIREL.MUS
  COMMAND contentc music ${CMAKE_CURRENT_SOURCE_DIR}/music ${GAME_DIR}
  DEPENDS contentc ${MIREL_MUSIC_SOURCES}
  COMMENT "Music"
  VERBATIM)
add_custom_target(content_music DEPENDS ${GAME_DIR}/MIREL.MUS)
add_dependencies(content content_music)
