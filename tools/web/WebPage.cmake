# The page of the browser build: build-web/glassrange.html with its .js, .wasm and .data (the
# assets folder and the two fonts the game draws with), and a gzip copy of each for the server.
set(WEB_FONTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
foreach(f IN LISTS WEB_FONTS)
  if(NOT EXISTS "${f}")
    message(FATAL_ERROR "The web build packs ${f} (fonts-dejavu-core), which is missing")
  endif()
endforeach()
set(WEB_SHELL "${CMAKE_SOURCE_DIR}/tools/web/shell.html")
file(GLOB_RECURSE WEB_ASSETS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
# The fonts go in cut down to the characters the game shows (tools/web/subset_font.py), under
# the paths the game opens them by.
set(WEB_FONT_COPIES "")
set(WEB_TEXT_FOLDERS assets core gameplay ui hud menus audio ads dressing content engine app)
foreach(f IN LISTS WEB_FONTS)
  get_filename_component(fname "${f}" NAME)
  set(copy "${CMAKE_BINARY_DIR}/fonts/${fname}")
  add_custom_command(OUTPUT "${copy}"
    COMMAND /usr/bin/python3 "${CMAKE_SOURCE_DIR}/tools/web/subset_font.py" "${f}" "${copy}" ${WEB_TEXT_FOLDERS}
    DEPENDS "${f}" "${CMAKE_SOURCE_DIR}/tools/web/subset_font.py" ${WEB_ASSETS} ${GAME_SOURCES} ${ENGINE_SOURCES}
    WORKING_DIRECTORY "${CMAKE_SOURCE_DIR}" COMMENT "Cutting ${fname} down to the game's characters" VERBATIM)
  list(APPEND WEB_FONT_COPIES "${copy}")
endforeach()
add_custom_target(web_fonts DEPENDS ${WEB_FONT_COPIES})
# The lasting copies of the preference store (localStorage and IndexedDB), read before main runs.
set(WEB_STORE_JS "${CMAKE_SOURCE_DIR}/engine/web/BrowserStorage.js")

# A page of the game: `target` linked as NAME.html with its .js, .wasm and .data, in `shell`.
function(web_page target shell)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  target_link_options(${target} PRIVATE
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
    "SHELL:--shell-file ${shell}"
    # (SHELL: keeps CMake from folding the repeated --preload-file into one)
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--pre-js ${WEB_STORE_JS}")
  foreach(f IN LISTS WEB_FONTS)
    get_filename_component(fname "${f}" NAME)
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts/${fname}@${f}")
  endforeach()
  add_dependencies(${target} web_fonts)
  # The assets are packed at link time: a changed scene file relinks the page.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${shell}" "${WEB_STORE_JS}" ${WEB_FONT_COPIES} ${WEB_ASSETS})
endfunction()

web_page(glassrange "${WEB_SHELL}")
# The bare loop's page, for the measuring script only (tools/web/measure.sh builds it): the
# game's page that, when asked, draws the scene on screen by raw WebGL calls (bench/BareLoop).
add_executable(glassrange_bare EXCLUDE_FROM_ALL app/main.cpp bench/web_bare_loop.cpp bench/BareLoop.cpp)
target_link_libraries(glassrange_bare PRIVATE gr_app gr_game gr_engine)
web_page(glassrange_bare "${CMAKE_SOURCE_DIR}/tools/web/bare_shell.html")

# The installed game's icons, drawn by the game's own picture code (TextureGen), run under node.
add_executable(gr_icons tools/web/make_icons.cpp)
target_link_libraries(gr_icons PRIVATE gr_engine)
target_link_options(gr_icons PRIVATE -fexceptions -sUSE_SDL=0 -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
add_dependencies(glassrange gr_icons)
# (the icons are drawn after the page's link: a change to their drawing links the page again)
set_property(TARGET glassrange APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/make_icons.cpp")
set(WEB_SW "${CMAKE_SOURCE_DIR}/tools/web/sw.js")
set_property(TARGET glassrange APPEND PROPERTY LINK_DEPENDS "${WEB_SW}" "${CMAKE_SOURCE_DIR}/tools/web/make_offline.py")
# Then the build is named by its files, the page and the service worker learn the name, and
# the files get their gzip copies.
add_custom_command(TARGET glassrange POST_BUILD
  COMMAND node "$<TARGET_FILE:gr_icons>" "${CMAKE_BINARY_DIR}"
  COMMAND python3 "${CMAKE_SOURCE_DIR}/tools/web/make_offline.py" "${CMAKE_BINARY_DIR}" "${WEB_SW}"
  COMMAND gzip -9 -k -f -n glassrange.html glassrange.js glassrange.wasm glassrange.data
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}" COMMENT "Drawing the icons, naming the offline set and compressing the page's files" VERBATIM)

# The browser tests: the page in headless Chromium, as a phone (tools/web/tests/browser_test.js).
enable_testing()
set(WEB_TEST_SCRIPT "${CMAKE_SOURCE_DIR}/tools/web/tests/browser_test.js")
foreach(case_and_name
    "splash|Web: the splash leads to the main menu"
    "sharp|Web: the 3D view starts at the device's pixels and the measured frames steer its resolution, from the first screen on"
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
    "sound|Web: no sound runs before the first touch, click or key and it runs after it, whatever the browser allows"
    "offline|Web: the game installs, starts and plays with no network, and a new build replaces it whole"
    "tilt|Web: tilting the phone by ten degrees turns the gun by ten, upright and sideways, beside the drag"
    "haptics|Web: a shot and a broken bottle buzz the phone, and nothing buzzes with vibration off"
    "watch|Web: WATCH plays the kept best run under its REPLAY tag and SKIP ends it the same, upright and sideways")
  string(REPLACE "|" ";" parts "${case_and_name}")
  list(GET parts 0 case)
  list(GET parts 1 name)
  add_test(NAME "${name}" COMMAND node "${WEB_TEST_SCRIPT}" ${case})
  set_tests_properties("${name}" PROPERTIES TIMEOUT 300 LABELS web
    ENVIRONMENT "GLASSRANGE_WEB_DIR=${CMAKE_BINARY_DIR}")
endforeach()
