# OpenGL function loading (libepoxy, which serves GLX and EGL contexts alike) and the compiled
# stb library (libstb-dev: stb_truetype for the glyph atlas, stb_image_write for screenshots).
# libstb already holds the implementations, so no source may define STB_*_IMPLEMENTATION.
# Included after Sdl.cmake: the renderer and the window share the SDL back-end target.
include_guard(GLOBAL)

find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

target_link_libraries(barbershop_sdl INTERFACE PkgConfig::EPOXY PkgConfig::STB)
