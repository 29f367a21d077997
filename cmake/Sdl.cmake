# SDL2 and SDL2_mixer for the platform library's back-ends: window and input, the audio device,
# game-controller rumble. The top-level CMakeLists.txt includes this file and links `platform`
# to `barbershop_sdl`; given as CMAKE_PROJECT_INCLUDE it links `platform` itself once that
# target exists, which lets a build folder try it before the top-level file does.
include_guard(GLOBAL)

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)

add_library(barbershop_sdl INTERFACE)
# SDL2_mixer is loaded when the sound device opens (platform/sdl/SdlMixer.h), so only its header
# is needed here: a headless run never loads it or the sound libraries it brings.
target_link_libraries(barbershop_sdl INTERFACE SDL2::SDL2 ${CMAKE_DL_LIBS})
target_include_directories(barbershop_sdl INTERFACE
  $<TARGET_PROPERTY:SDL2_mixer::SDL2_mixer,INTERFACE_INCLUDE_DIRECTORIES>)

function(barbershop_sdl_link_platform)
  get_target_property(linked platform LINK_LIBRARIES)
  if(NOT "barbershop_sdl" IN_LIST linked)
    target_link_libraries(platform PUBLIC barbershop_sdl)
  endif()
endfunction()

if(CMAKE_PROJECT_INCLUDE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL barbershop_sdl_link_platform)
endif()
