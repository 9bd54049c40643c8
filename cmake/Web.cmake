# The web build: the game compiled with emcc into a page, a .wasm and a
# packed asset file, linked against the libraries scripts/web-deps builds
# (SW_WEB_DEPS: the prefix it prints). Tests, tools and benchmarks are the
# Linux build's; the assets come from a Linux build (SW_WEB_ASSETS).
#
#   emcmake cmake -S . -B build-web -G Ninja -DSW_WEB_DEPS=PREFIX -DSW_WEB_ASSETS=build/assets
#   (or: cmake --preset web, with SW_WEB_DEPS in the environment)
if(NOT SW_WEB_DEPS)
  set(SW_WEB_DEPS "$ENV{SW_WEB_DEPS}")
endif()
if(NOT SW_WEB_DEPS OR NOT EXISTS "${SW_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "the web build needs SW_WEB_DEPS, the library prefix scripts/web-deps prints")
endif()
set(SW_WEB_ASSETS "${PROJECT_SOURCE_DIR}/build/assets" CACHE PATH "the generated assets the page packs")
set(SW_WEB_FONTS "/usr/share/fonts" CACHE PATH "the Debian fonts folder the page's fonts come from")

# Exceptions are off in emcc by default: a `catch` would never catch.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The Debian libraries, by the names the Linux build's find modules give.
function(sw_web_import target)
  cmake_parse_arguments(I "" "" "LIBS;INCLUDES;DEPS" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(_libs "")
  foreach(l ${I_LIBS})
    list(APPEND _libs "${SW_WEB_DEPS}/lib/${l}")
  endforeach()
  set(_inc "${SW_WEB_DEPS}/include")
  foreach(i ${I_INCLUDES})
    list(APPEND _inc "${SW_WEB_DEPS}/include/${i}")
  endforeach()
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${_libs};${I_DEPS}"
                                             INTERFACE_INCLUDE_DIRECTORIES "${_inc}")
endfunction()

sw_web_import(ZLIB::ZLIB LIBS libz.a)
sw_web_import(PNG::PNG LIBS libpng16.a DEPS ZLIB::ZLIB)
sw_web_import(PkgConfig::LIBDEFLATE LIBS libdeflate.a)
sw_web_import(EXPAT::EXPAT LIBS libexpat.a)
sw_web_import(SQLite::SQLite3 LIBS libsqlite3.a)
sw_web_import(Freetype::Freetype LIBS libfreetype.a INCLUDES freetype2 DEPS ZLIB::ZLIB)
# emcc puts SDL1's headers on the path: SDL2's own folder comes first. The
# libraries by path: -lSDL2_mixer would silently become a port.
sw_web_import(PkgConfig::SDL2 LIBS libSDL2_ttf.a libSDL2_mixer.a libSDL2.a INCLUDES SDL2 DEPS Freetype::Freetype)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)  # no threads in the page

# nlohmann/json is header-only: the Debian package's headers, copied so
# that no other host header reaches emcc.
find_path(SW_NLOHMANN_DIR nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT SW_NLOHMANN_DIR)
  message(FATAL_ERROR "nlohmann/json.hpp not found (Debian package nlohmann-json3-dev)")
endif()
file(COPY "${SW_NLOHMANN_DIR}/nlohmann" DESTINATION "${PROJECT_BINARY_DIR}/host-headers")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${PROJECT_BINARY_DIR}/host-headers")

add_subdirectory(src)
add_subdirectory(web)

# Files that may not share a translation unit (cmake/Unity.cmake).
sw_unity_alone()
