# The browser build of the client: the folders the game needs, their tests left out, and one
# page with its .wasm and the packed data file (fonts) in build-web/.
# Test programs are declared (their folders refer to them) but never built here.
function(hokm_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} EXCLUDE_FROM_ALL ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS})
endfunction()

include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
# A routine hands control to the next one as a tail call (symmetric transfer), which
# WebAssembly has as a feature of its own (Chrome 112, Firefox 121, Safari 18.2).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

set(HOKM_WEB_DIRS
  platform/runtime platform/crypto platform/prefs platform/http platform/ui protocol engine client
  frontend)
foreach(dir ${HOKM_WEB_DIRS})
  add_subdirectory(${dir})
endforeach()

set(HOKM_WEB_LINK
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=0
  # Debian's HTML minifier cannot run here; the page is our own anyway.
  -sMINIFY_HTML=0
  -sEXPORTED_RUNTIME_METHODS=ccall
  # What the page calls: typing for the game's text fields, and the hooks of its tests.
  -sEXPORTED_FUNCTIONS=_main,_hokm_type_text,_hokm_online_state,_hokm_table_state
  # The player's store folder kept in IndexedDB.
  -lidbfs.js -sFORCE_FILESYSTEM=1
  # SDL's audio calls these from its inline JavaScript, where the linker cannot see them.
  # (listed in a file: the names start with '$', which the build tools would expand)
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-library-funcs.json
  --preload-file ${CMAKE_BINARY_DIR}/bin/fonts@/fonts
  --shell-file ${CMAKE_SOURCE_DIR}/apps/hokm/web/shell.html)

add_executable(hokm apps/hokm/main.cpp)
target_link_libraries(hokm PRIVATE hokm_engine hokm_frontend hokm_client)
target_link_options(hokm PRIVATE ${HOKM_WEB_LINK})
set(HOKM_WEB_OUT ${CMAKE_BINARY_DIR} CACHE PATH "Folder of the page, .wasm and .data")
set_target_properties(hokm PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY ${HOKM_WEB_OUT}
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/apps/hokm/web/shell.html)
