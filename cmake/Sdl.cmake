# SDL2 and SDL2_mixer for the SDL back-end: window and input, the audio device, game-controller
# rumble.
include_guard(GLOBAL)

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)

add_library(barbershop_sdl INTERFACE)
# SDL2_mixer is loaded when the sound device opens (platform/backends/sdl/SdlMixer.h), so only its
# header is needed here: a headless run never loads it or the sound libraries it brings.
target_link_libraries(barbershop_sdl INTERFACE SDL2::SDL2 ${CMAKE_DL_LIBS})
target_include_directories(barbershop_sdl INTERFACE
  $<TARGET_PROPERTY:SDL2_mixer::SDL2_mixer,INTERFACE_INCLUDE_DIRECTORIES>)
