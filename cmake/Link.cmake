# How the game's programs are linked.
#
# The programs of the chain start one after another, one at every hand-over,
# so each is linked whole (-static-pie): the kernel maps one file and the
# program relocates itself, with no dynamic loader, no shared library to
# look for, map and bind. libpng, zlib and the FM chip's emulator (adplug)
# come from Debian's archives for them. The sanitizer and fuzzer builds
# cannot link their run-time whole: their programs stay dynamic, as every
# test program and the window front end (which loads SDL) do.
#
# platform links mirel_png and mirel_fm, which give each program the
# archives and everything else the shared libraries.
option(MIREL_STATIC_PROGRAMS "Link the game's programs whole (without shared libraries)" ON)

set(_mirel_static ${MIREL_STATIC_PROGRAMS})
if(MIREL_SANITIZE OR MIREL_FUZZ)
  set(_mirel_static OFF)
endif()
if(_mirel_static)
  find_library(MIREL_PNG_ARCHIVE NAMES libpng16.a libpng.a)
  find_library(MIREL_Z_ARCHIVE NAMES libz.a)
  find_library(MIREL_ADPLUG_ARCHIVE NAMES libadplug.a)
  if(NOT MIREL_PNG_ARCHIVE OR NOT MIREL_Z_ARCHIVE OR NOT MIREL_ADPLUG_ARCHIVE)
    message(STATUS "libpng, zlib or adplug has no archive (.a): the programs are linked with shared libraries")
    set(_mirel_static OFF)
  endif()
endif()

# True in the link of a program that game_program_link made whole.
set(_mirel_whole "$<BOOL:$<TARGET_PROPERTY:MIREL_WHOLE>>")

add_library(mirel_png INTERFACE)
add_library(mirel_fm INTERFACE)
target_include_directories(mirel_fm INTERFACE ${ADPLUG_INCLUDE_DIRS})
if(_mirel_static)
  target_link_libraries(mirel_png INTERFACE
    "$<${_mirel_whole}:${MIREL_PNG_ARCHIVE}>" "$<${_mirel_whole}:${MIREL_Z_ARCHIVE}>"
    "$<$<NOT:${_mirel_whole}>:PNG::PNG>")
  target_link_libraries(mirel_fm INTERFACE
    "$<${_mirel_whole}:${MIREL_ADPLUG_ARCHIVE}>" "$<$<NOT:${_mirel_whole}>:PkgConfig::ADPLUG>")
  # The headers whatever the link.
  target_include_directories(mirel_png INTERFACE $<TARGET_PROPERTY:PNG::PNG,INTERFACE_INCLUDE_DIRECTORIES>)
else()
  target_link_libraries(mirel_png INTERFACE PNG::PNG)
  target_link_libraries(mirel_fm INTERFACE PkgConfig::ADPLUG)
endif()

# game_program_link(<target>): the link of one of the game's programs.
function(game_program_link target)
  if(_mirel_static)
    set_target_properties(${target} PROPERTIES MIREL_WHOLE ON)
    target_link_options(${target} PRIVATE -static-pie)
  elseif(NOT MIREL_SANITIZE AND NOT MIREL_FUZZ)
    # At least the C++ run-time in the program itself.
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()
