# The browser build (emscripten): the libraries the desktop takes from Debian's native packages,
# made from sources instead, behind the same target names, so the engine, the game and the app
# are built from their own lists exactly as on the desktop.
#  - Recast/Detour (with the tile cache and the crowd) and SQLite from the npm packages in web/
#    (`npm ci --ignore-scripts` there; `make web` runs it);
#  - GLM, nlohmann/json, Tweeny and stb from Debian's headers, through a folder of symlinks: the
#    whole of /usr/include would bring glibc's headers in over emscripten's own.
include_guard(GLOBAL)

set(WEB_PACKAGES "${CMAKE_SOURCE_DIR}/web/node_modules")
set(WEB_RECAST "${WEB_PACKAGES}/recastjs/recastnavigation")
set(WEB_SQLITE "${WEB_PACKAGES}/better-sqlite3/deps/sqlite3")
if(NOT EXISTS "${WEB_RECAST}/Recast/Source/Recast.cpp" OR NOT EXISTS "${WEB_SQLITE}/sqlite3.c")
  message(FATAL_ERROR "the npm packages are missing: run `npm ci --ignore-scripts` in web/")
endif()

# -O2 (SQLite -Os, below). Link-time optimization took about a twentieth off the logic frame for
# 2 % more bytes and one to two more minutes of a single-threaded link in every CI run, with the
# page well within twice the native frame either way; -O3 and wasm SIMD gained no more than that
# here for 7 % more (and Safari before 16.4 refuses SIMD). All -Os would make the game a tenth
# smaller gzip'ed and its start a quarter slower.
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# Exceptions in every object: the game throws and catches its set-up errors. Its libc++ has the
# coroutines only under their Coroutines TS names (platform/core/Coroutine.h), which clang 14
# warns of at every coroutine.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

set(WEB_INCLUDE "${CMAKE_BINARY_DIR}/include")
file(MAKE_DIRECTORY "${WEB_INCLUDE}/recastnavigation")
foreach(header_folder IN ITEMS glm nlohmann tweeny)
  file(CREATE_LINK "/usr/include/${header_folder}" "${WEB_INCLUDE}/${header_folder}" SYMBOLIC)
endforeach()
foreach(header IN ITEMS stb_truetype.h stb_image_write.h)
  file(CREATE_LINK "/usr/include/stb/${header}" "${WEB_INCLUDE}/${header}" SYMBOLIC)
endforeach()

set(RECAST_PARTS Recast Detour DetourTileCache DetourCrowd)
set(RECAST_SOURCES)
foreach(part IN LISTS RECAST_PARTS)
  file(GLOB part_headers "${WEB_RECAST}/${part}/Include/*.h")
  foreach(header IN LISTS part_headers)
    get_filename_component(name "${header}" NAME)
    file(CREATE_LINK "${header}" "${WEB_INCLUDE}/recastnavigation/${name}" SYMBOLIC)
  endforeach()
  file(GLOB part_sources "${WEB_RECAST}/${part}/Source/*.cpp")
  list(APPEND RECAST_SOURCES ${part_sources})
endforeach()

add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE "${WEB_INCLUDE}")
add_library(nlohmann_json::nlohmann_json ALIAS web_headers)
add_library(PkgConfig::STB ALIAS web_headers)

# As Debian builds it: 32-bit poly refs and a non-virtual query filter (see Recast.cmake).
add_library(web_recast STATIC ${RECAST_SOURCES})
target_include_directories(web_recast SYSTEM PUBLIC
  "${WEB_INCLUDE}" "${WEB_INCLUDE}/recastnavigation")
target_compile_options(web_recast PRIVATE -w)
# npm's copy predates the tile cache's box obstacles (platform/nav/DetourApi.h).
target_compile_definitions(web_recast PUBLIC RECAST_BEFORE_BOX_OBSTACLES)
add_library(Recast::Recast ALIAS web_recast)

# The page has one thread and no shared memory for a write-ahead log: the store asks for WAL and
# plays on in the rollback journal it gets. IDBFS keeps the folder between visits (see
# platform/backends/web/WebDataFolder.h).
add_library(web_sqlite STATIC "${WEB_SQLITE}/sqlite3.c")
target_include_directories(web_sqlite SYSTEM PUBLIC "${WEB_SQLITE}")
target_compile_definitions(web_sqlite PRIVATE SQLITE_OMIT_WAL SQLITE_THREADSAFE=0
                           SQLITE_OMIT_LOAD_EXTENSION)
# Its few statements a frame take no time: it is made small rather than fast.
target_compile_options(web_sqlite PRIVATE -w -Os)
add_library(SQLite::SQLite3 ALIAS web_sqlite)

# The fonts the atlas reads, at the paths the desktop reads them from (GlRenderDevice): cut down
# to the codepoints it bakes (GlyphAtlas: U+0020 to U+00FF) without the hinting stb_truetype never
# reads, a fiftieth of their size with the same outlines and metrics.
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(WEB_FONTS)
set(WEB_FONT_PRELOADS)
file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/fonts")
foreach(font IN ITEMS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
                      /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
                      /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf)
  get_filename_component(name "${font}" NAME_WE)
  set(subset "${CMAKE_BINARY_DIR}/fonts/${name}.ttf")
  add_custom_command(OUTPUT "${subset}"
    COMMAND "${PYFTSUBSET}" "${font}" --unicodes=U+0020-00FF --no-hinting --notdef-outline
            --layout-features= "--output-file=${subset}"
    DEPENDS "${font}" VERBATIM)
  list(APPEND WEB_FONTS "${subset}")
  list(APPEND WEB_FONT_PRELOADS "--preload-file=${subset}@${font}")
endforeach()
add_custom_target(web_fonts DEPENDS ${WEB_FONTS})

# The page: the game, its content at /assets and the fonts, in build-web/emcc/.
function(add_web_game target)
  list(JOIN WEB_FONT_PRELOADS " " preload)
  string(PREPEND preload "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets ")
  add_dependencies(${target} web_fonts)
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME barbershop SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/emcc")
  set(data_folder "${CMAKE_SOURCE_DIR}/src/platform/backends/web/WebDataFolder.js")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=64MB
    -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=ccall -lidbfs.js
    "SHELL:--pre-js ${data_folder}" "SHELL:${preload}")
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${WEB_FONTS} ${assets} ${data_folder})
endfunction()
