# The display driver files VGA.DRV, VGA328.DRV, VGA648.DRV, VGA178.DRV and
# the music driver ADLIB.DRV, from content/drivers/drivers.txt.
set(MIREL_DRIVER_FILES VGA.DRV VGA328.DRV VGA648.DRV VGA178.DRV ADLIB.DRV)
list(TRANSFORM MIREL_DRIVER_FILES PREPEND ${GAME_DIR}/ OUTPUT_VARIABLE MIREL_DRIVER_OUTPUTS)
add_custom_command(
  OUTPUT ${MIREL_DRIVER_OUTPUTS}
  COMMAND contentc drivers ${CMAKE_CURRENT_SOURCE_DIR}/drivers/drivers.txt ${GAME_DIR}
  DEPENDS contentc ${CMAKE_CURRENT_SOURCE_DIR}/drivers/drivers.txt
  COMMENT "Driver files"
  VERBATIM)
add_custom_target(content_drivers DEPENDS ${MIREL_DRIVER_OUTPUTS})
add_dependencies(content content_drivers)
