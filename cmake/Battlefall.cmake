# The build's shape: one target per folder, each seeing only the headers it may use.
# docs/architecture.md says which folder may use which.
#
# A target's include path is a folder of its own under build/include/, holding a
# link to the one source folder it exposes (build/include/engine_ui/engine/ui ->
# engine/ui), so that `#include "app/UIBase.h"` fails to build in a target that does
# not link `app` (or app's meeting points): no target has the repository root on its
# include path.

set(BATTLEFALL_INCLUDE_ROOT "${CMAKE_BINARY_DIR}/include")

# The include folder of `target` exposing the source folder `folder` (relative to
# the repository root) under its own name; returns the folder in `out`.
function(_battlefall_expose_folder target folder out)
  set(root "${BATTLEFALL_INCLUDE_ROOT}/${target}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  set(link "${root}/${folder}")
  if(IS_SYMLINK "${link}")
    file(READ_SYMLINK "${link}" old)
    if(NOT old STREQUAL "${CMAKE_SOURCE_DIR}/${folder}")
      file(REMOVE "${link}")
    endif()
  endif()
  if(NOT IS_SYMLINK "${link}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${link}" SYMBOLIC)
  endif()
  set(${out} "${root}" PARENT_SCOPE)
endfunction()

# The sources of a build: where X.web.cpp exists, the browser build compiles it in
# place of X.cpp (the same header, the page's way); the native build never does.
function(battlefall_platform_sources out)
  set(kept)
  foreach(src ${ARGN})
    if(src MATCHES "\\.web\\.cpp$")
      if(EMSCRIPTEN)
        list(APPEND kept "${src}")
      endif()
      continue()
    endif()
    string(REGEX REPLACE "\\.cpp$" ".web.cpp" web "${src}")
    if(NOT (EMSCRIPTEN AND EXISTS "${web}"))
      list(APPEND kept "${src}")
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# Sources of a folder; a folder without any gets an interface target.
function(_battlefall_add_target target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  battlefall_platform_sources(sources ${sources})
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  set(_battlefall_scope ${scope} PARENT_SCOPE)
endfunction()

# battlefall_engine_module(NAME [DEPENDS module...] [LIBS library...])
#   engine/NAME/ becomes the target engine_NAME, exposing engine/NAME/*.h and
#   linking the engine modules it names (core, ui, ...) and outside libraries.
#   Modules made after the `engine` target (physics, audio, ...) also link it, so
#   that a program linking only engine_NAME links the engine as well.
function(battlefall_engine_module name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  set(target engine_${name})
  _battlefall_add_target(${target} engine/${name})
  _battlefall_expose_folder(${target} engine/${name} include_dir)
  target_include_directories(${target} ${_battlefall_scope} "${include_dir}")
  foreach(dep ${ARG_DEPENDS})
    target_link_libraries(${target} ${_battlefall_scope} engine_${dep})
  endforeach()
  target_link_libraries(${target} ${_battlefall_scope} ${ARG_LIBS})
  if(TARGET engine)
    target_link_libraries(${target} INTERFACE $<LINK_ONLY:engine>)
  endif()
endfunction()

# The folders that stand in for outside code: they use the engine only.
set(BATTLEFALL_STANDINS framework moto native)

# battlefall_folder(NAME [DEPENDS target...] [MEETING_POINTS header...] [LIBS library...])
#   The top-level folder NAME/ becomes the target NAME, exposing every header of
#   the folder to what links NAME (only `game` and the tests do).
#   DEPENDS: engine targets (engine, engine_http, ...), for a game folder also the
#   stand-ins and other game folders' meeting points (`app_meeting`).
#   MEETING_POINTS: the folder's headers that other game folders may include; they
#   get them by linking NAME_meeting, which links NAME's code but exposes only these.
function(battlefall_folder name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;MEETING_POINTS;LIBS" ${ARGN})
  foreach(dep ${ARG_DEPENDS})
    if(dep MATCHES "^engine" OR dep MATCHES "_meeting$"
       OR (NOT name IN_LIST BATTLEFALL_STANDINS AND dep IN_LIST BATTLEFALL_STANDINS))
      continue()
    endif()
    message(FATAL_ERROR "${name}/ may not use ${dep}: see docs/architecture.md")
  endforeach()
  if(name IN_LIST BATTLEFALL_STANDINS AND ARG_MEETING_POINTS)
    message(FATAL_ERROR "${name}/ stands in for outside code and offers no meeting points")
  endif()

  _battlefall_add_target(${name} ${name})
  _battlefall_expose_folder(${name} ${name} include_dir)
  target_include_directories(${name} ${_battlefall_scope} "${include_dir}")
  target_link_libraries(${name} ${_battlefall_scope} engine ${ARG_DEPENDS} ${ARG_LIBS})

  if(ARG_MEETING_POINTS)
    set(meeting ${name}_meeting)
    add_library(${meeting} INTERFACE)
    foreach(header ${ARG_MEETING_POINTS})
      _battlefall_expose_folder(${meeting} ${name}/${header} meeting_dir)
    endforeach()
    target_include_directories(${meeting} INTERFACE "${meeting_dir}")
    target_link_libraries(${meeting} INTERFACE $<LINK_ONLY:${name}> engine ${ARG_DEPENDS})
  endif()
endfunction()

# Every top-level folder of the game's code that has a CMakeLists.txt, in an order
# where the stand-ins come first.
set(BATTLEFALL_FOLDERS ${BATTLEFALL_STANDINS} app match weapons bike platform sandbox)
