# The libraries of the browser build (emcmake, scripts/build-web.sh): the same target
# names as the native build's find_package calls give, made from the libraries built
# into BATTLEFALL_WEB_PREFIX and the header-only ones linked into its include folder.
if(NOT BATTLEFALL_WEB_PREFIX OR NOT EXISTS "${BATTLEFALL_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "the browser build needs -DBATTLEFALL_WEB_PREFIX=<libraries>: run scripts/build-web.sh")
endif()
set(_web_inc "${BATTLEFALL_WEB_PREFIX}/include")
set(_web_lib "${BATTLEFALL_WEB_PREFIX}/lib")

# C++ exceptions are thrown and caught (JSON reading, filesystem errors); the page
# has no threads.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The gaps of emscripten's libc++ 13 (<coroutine>, float from_chars, bit_cast) and
# the GL header, filled in one folder, searched before the system's headers.
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/web/shims")
# Like the system's include folder natively: the libraries' headers for every target.
include_directories(SYSTEM "${_web_inc}")

function(_web_library name)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${ARG_LIBS})
    list(APPEND libs "${_web_lib}/lib${l}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}" INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

_web_library(PkgConfig::BULLET LIBS BulletDynamics BulletCollision LinearMath INCLUDES "${_web_inc}/bullet")
_web_library(box2d::box2d LIBS box2d INCLUDES "${_web_inc}")
_web_library(SQLite::SQLite3 LIBS sqlite3 INCLUDES "${_web_inc}")
_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES "${_web_inc}")
_web_library(PkgConfig::PNG LIBS png16 z INCLUDES "${_web_inc}")
_web_library(PkgConfig::JPEG LIBS jpeg INCLUDES "${_web_inc}")
_web_library(PkgConfig::VORBISFILE LIBS vorbisfile vorbis ogg INCLUDES "${_web_inc}")
_web_library(SDL2_ttf::SDL2_ttf LIBS SDL2_ttf freetype z INCLUDES "${_web_inc}")
_web_library(nlohmann_json::nlohmann_json INCLUDES "${_web_inc}")
_web_library(glm::glm INCLUDES "${_web_inc}")
_web_library(fmt::fmt INCLUDES "${_web_inc}")
add_compile_definitions(FMT_HEADER_ONLY)  # every file that includes it, linked or not
_web_library(PkgConfig::STB INCLUDES "${_web_inc}")
add_library(web_stb STATIC "${CMAKE_SOURCE_DIR}/web/shims/stb_impl.cpp")
target_include_directories(web_stb SYSTEM PRIVATE "${_web_inc}")
target_compile_options(web_stb PRIVATE -w)
set_property(TARGET PkgConfig::STB APPEND PROPERTY INTERFACE_LINK_LIBRARIES web_stb)
# HTTP runs on the page's fetch, GL on WebGL 2: nothing to link for them.
_web_library(CURL::libcurl)
_web_library(Threads::Threads)
_web_library(PkgConfig::EPOXY)
_web_library(PkgConfig::EGL)
add_library(recast_detour INTERFACE)
target_include_directories(recast_detour SYSTEM INTERFACE "${_web_inc}/recastnavigation")
target_link_libraries(recast_detour INTERFACE "${_web_lib}/libDetour.a" "${_web_lib}/libRecast.a")

# GoogleTest from Debian's sources (libgtest-dev ships them), for the test pages.
if(BUILD_TESTING AND EXISTS /usr/src/googletest/CMakeLists.txt)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()

# Where the page's file system holds the repository's files: assets/ and
# tests/scenarios/ at their paths under it (the page's working folder).
set(BATTLEFALL_WEB_ROOT /battlefall)

# Where the pages go (build-web/ itself; test pages in its tests/ folder).
if(NOT BATTLEFALL_WEB_OUT)
  set(BATTLEFALL_WEB_OUT "${CMAKE_BINARY_DIR}/page")
endif()
# The font the renderer opens, subset to the game's texts by scripts/build-web.sh.
set(BATTLEFALL_WEB_FONT "${BATTLEFALL_WEB_OUT}/font/wqy-microhei-subset.ttf")

# battlefall_web_page(TARGET NAME [FOLDER folder] [FILES repo-folder...])
#   Links TARGET as the page FOLDER/NAME.html (.js, .wasm, .data) in the page
#   shell, with the repository folders FILES (and the font) in its file system at
#   their paths under the working folder.
# The functions that can be on the stack when a frame hands control to the browser:
# main, the runner's loops and steps (GameRunner, all direct calls down to
# page::Yield, which is inlined into GameRunner::frame). Only they are made able to
# pause and resume; instrumenting every function that might reach a pause through a
# pointer or a virtual call cost 750 KiB of the compressed download. A new caller of
# page::Yield outside GameRunner joins this list (the page's tour test walks it).
# No other call may pause: the library's fsync would, and web/fsync.js replaces it.
file(WRITE "${CMAKE_BINARY_DIR}/asyncify-only.json" "[\"main\", \"*Run*\", \"page::Yield*\"]\n")
file(WRITE "${CMAKE_BINARY_DIR}/sdl-audio-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
function(battlefall_web_page target name)
  cmake_parse_arguments(ARG "" "FOLDER" "FILES" ${ARGN})
  set(out "${BATTLEFALL_WEB_OUT}")
  if(ARG_FOLDER)
    set(out "${out}/${ARG_FOLDER}")
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${out}")
  set(preload)
  set(depends "${CMAKE_SOURCE_DIR}/web/shell.html" "${CMAKE_SOURCE_DIR}/web/fsync.js")
  foreach(folder ${ARG_FILES})
    list(APPEND preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/${folder}@${BATTLEFALL_WEB_ROOT}/${folder}")
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*")
    list(APPEND depends ${files})
  endforeach()
  if(EXISTS "${BATTLEFALL_WEB_FONT}")
    list(APPEND preload "SHELL:--preload-file ${BATTLEFALL_WEB_FONT}@/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")
    list(APPEND depends "${BATTLEFALL_WEB_FONT}")
  endif()
  target_link_options(${target} PRIVATE
    # Frames hand control to the browser from inside the run's loops (page::Yield).
    -sASYNCIFY "SHELL:-sASYNCIFY_ONLY=@${CMAKE_BINARY_DIR}/asyncify-only.json" -sASYNCIFY_STACK_SIZE=65536
    "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/fsync.js"
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=5242880
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sFETCH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=1
    -sENVIRONMENT=web
    "SHELL:-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall']"
    # SDL's sound (its names start with '$', which the link's response file keeps doubled).
    "SHELL:-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl-audio-funcs.json"
    # Debian's emscripten fails in its HTML minifier.
    -sMINIFY_HTML=0
    "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
    ${preload})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${depends})
endfunction()
