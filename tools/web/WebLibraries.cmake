# The libraries of the browser build, under the names the desktop build finds with pkg-config
# and find_package, so the targets link them the same way. The compiled ones come from
# tools/web/build_deps.sh (GLASSRANGE_WEB_DEPS: its prefix folder); the header-only ones (glm,
# nlohmann-json, stb) are the system's own headers, seen through a folder that holds nothing else.
if(NOT GLASSRANGE_WEB_DEPS OR NOT EXISTS "${GLASSRANGE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "The web build needs its libraries: run tools/web/build_deps.sh DIR and pass "
                      "-DGLASSRANGE_WEB_DEPS=DIR/prefix (./play.sh --web does both)")
endif()
set(W "${GLASSRANGE_WEB_DEPS}")
set(HOSTINC "${CMAKE_BINARY_DIR}/hostinc")
file(MAKE_DIRECTORY "${HOSTINC}")
foreach(dir nlohmann glm)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "The web build uses the system's ${dir} headers: /usr/include/${dir} is missing")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${HOSTINC}/${dir}" SYMBOLIC)
endforeach()

function(web_library name)
  cmake_parse_arguments(A "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set(libs "")
  foreach(l IN LISTS A_LIBS)
    list(APPEND libs "${W}/lib/lib${l}.a")  # by full path: a -l name would pull an emscripten port
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}" INTERFACE_COMPILE_OPTIONS "${A_OPTIONS}")
endfunction()

web_library(PkgConfig::SDL2 LIBS SDL2 INCLUDES "${W}/include;${W}/include/SDL2")
web_library(PkgConfig::SDL2_TTF LIBS SDL2_ttf freetype INCLUDES "${W}/include/SDL2")
web_library(PkgConfig::SDL2_MIXER LIBS SDL2_mixer INCLUDES "${W}/include/SDL2")
web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES "${W}/include/bullet")
web_library(PkgConfig::SQLITE3 LIBS sqlite3 INCLUDES "${W}/include")
web_library(PkgConfig::PUGIXML LIBS pugixml INCLUDES "${W}/include")
web_library(nlohmann_json::nlohmann_json INCLUDES "${HOSTINC}")
web_library(glm::glm INCLUDES "${HOSTINC}")
# WebGL 2 comes with emscripten, downloads go through the browser, and there are no threads.
web_library(PkgConfig::EPOXY)
web_library(PkgConfig::CURL)
web_library(Threads::Threads)
