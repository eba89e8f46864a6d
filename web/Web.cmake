# The browser build (SEABRISK_PLATFORM=web, with emscripten's toolchain): the engine, the game and
# host/web, linked against the static libraries web/deps.sh builds from Debian's sources. No
# desktop host, server, tools or tests here: the page's tests drive it in a browser (scripts/test-web).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "SEABRISK_PLATFORM=web needs emscripten's toolchain (scripts/web-build)")
endif()
set(SEABRISK_WEB_DEPS "" CACHE PATH "Prefix of the WebAssembly libraries (web/deps.sh)")
set(SEABRISK_WEB_RESOURCES "" CACHE PATH "A generated Resources folder (a desktop build's)")
if(NOT EXISTS "${SEABRISK_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "SEABRISK_WEB_DEPS (${SEABRISK_WEB_DEPS}) holds no libSDL2.a: run web/deps.sh")
endif()
set(SEABRISK_RESOURCES_DIR ${SEABRISK_WEB_RESOURCES})

# The libraries as targets of the names the engine links. Their headers must win over the old SDL
# headers emscripten puts on its system path, so they are not marked as system headers.
set(CMAKE_NO_SYSTEM_FROM_IMPORTED ON)
set(_d ${SEABRISK_WEB_DEPS})
function(web_library name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${ARGN})
    list(APPEND libs ${_d}/lib/${l})
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
                        INTERFACE_INCLUDE_DIRECTORIES "${_d}/include/SDL2;${_d}/include")
endfunction()
web_library(SDL2::SDL2 libSDL2.a)
web_library(ZLIB::ZLIB libz.a)
web_library(SDL2_image::SDL2_image libSDL2_image.a libpng16.a libjpeg.a libz.a)
web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a libfreetype.a)
web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a)
web_library(PkgConfig::PUGIXML libpugixml.a)
web_library(PkgConfig::JSONCPP libjsoncpp.a)
# What the browser replaces: fetch for libcurl, no threads. No fontconfig target: the engine then
# reads the resources' font (fonts/wqy-microhei.ttc, from tools/gamefont).
web_library(CURL::libcurl)
web_library(Threads::Threads)

# C++ exceptions are caught in a few places (a completion that throws, number parsing).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_subdirectory(libs/apisign)
add_subdirectory(libs/conf)
add_subdirectory(engine)
add_subdirectory(Classes)
add_subdirectory(host/web)
