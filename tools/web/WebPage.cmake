# The page of the browser build: build-web/glassrange.html with its .js, .wasm and .data (the
# assets folder and the two fonts the game draws with), and a gzip copy of each for the server.
set(WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
foreach(f IN LISTS WEB_FONTS)
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "The web build packs ${f} (fonts-dejavu-core), which is missing")
  endif()
endforeach()
set(WEB_SHELL "${CMAKE_SOURCE_DIR}/tools/web/shell.html")
set_target_properties(glassrange PROPERTIES SUFFIX ".html")
target_link_options(glassrange PRIVATE
  -fexceptions
  -sUSE_SDL=0                      # SDL comes from our own build, never from a download
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFETCH=1
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString  # the page's probes (app/WebProbe.cpp)
  -sMINIFY_HTML=0                  # Debian's HTML minifier crashes on the shell page
  # SDL's audio resumes the page's audio context on the first touch, click or key. (The names
  # start with $, which the build's shell would read: they are in a file.)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/library_funcs.json"
  "SHELL:--shell-file ${WEB_SHELL}")
# (SHELL: keeps CMake from folding the repeated --preload-file into one)
target_link_options(glassrange PRIVATE "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets")
foreach(f IN LISTS WEB_FONTS)
  target_link_options(glassrange PRIVATE "SHELL:--preload-file ${f}@${f}")
endforeach()
# The lasting copies of the preference store (localStorage and IndexedDB), read before main runs.
set(WEB_STORE_JS "${CMAKE_SOURCE_DIR}/engine/web/BrowserStorage.js")
target_link_options(glassrange PRIVATE "SHELL:--pre-js ${WEB_STORE_JS}")
set_property(TARGET glassrange APPEND PROPERTY LINK_DEPENDS "${WEB_SHELL}" "${WEB_STORE_JS}")
# The assets are packed at link time: a changed scene file relinks the page.
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_property(TARGET glassrange APPEND PROPERTY LINK_DEPENDS ${WEB_ASSETS})
add_custom_command(TARGET glassrange POST_BUILD
  COMMAND gzip -9 -k -f -n glassrange.html glassrange.js glassrange.wasm glassrange.data
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}" COMMENT "Compressing the page's files" VERBATIM)

# The browser tests: the page in headless Chromium, as a phone (tools/web/tests/browser_test.js).
enable_testing()
set(WEB_TEST_SCRIPT "${CMAKE_SOURCE_DIR}/tools/web/tests/browser_test.js")
foreach(case_and_name
    "splash|Web: the splash leads to the main menu"
    "portrait|Web: a phone held upright shows the level with its HUD"
    "landscape|Web: a phone held sideways shows the level with its HUD"
    "touch|Web: touches start a level, one finger aims and a second fires"
    "reload|Web: progress survives a reload of the page"
    "damaged|Web: a damaged stored copy of the progress is moved aside and logged"
    "link|Web: the store link opens only the allowed page"
    "feed|Web: the promotion comes through the browser's fetch and opens only an allowed link"
    "dragarea|Web: a drag from anywhere outside a button aims, upright and sideways"
    "killed|Web: the coins of a win survive the browser killed outright moments after it"
    "linkscene|Web: a link opens a level only when the save has it unlocked, after the privacy notice"
    "badscene|Web: an address's bad scene or seed is told as a page tells it and the game starts"
    "twotabs|Web: a second tab waits with Play here, which takes the save over and stops the first"
    "watch|Web: WATCH plays the kept best run under its REPLAY tag and SKIP ends it the same, upright and sideways")
  string(REPLACE "|" ";" parts "${case_and_name}")
  list(GET parts 0 case)
  list(GET parts 1 name)
  add_test(NAME "${name}" COMMAND node "${WEB_TEST_SCRIPT}" ${case})
  set_tests_properties("${name}" PROPERTIES TIMEOUT 300 LABELS web
    ENVIRONMENT "GLASSRANGE_WEB_DIR=${CMAKE_BINARY_DIR}")
endforeach()
