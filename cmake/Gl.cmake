# OpenGL function loading (libepoxy, which serves GLX and EGL contexts alike) and the compiled
# stb library (libstb-dev: stb_truetype for the glyph atlas, stb_image_write for screenshots).
# libstb already holds the implementations, so no source may define STB_*_IMPLEMENTATION.
include_guard(GLOBAL)

find_package(PkgConfig REQUIRED)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

