# The build's shape: one target per folder, each seeing only the headers it may use.
# docs/architecture.md says which folder may use which.
#
# A target's include path is a folder of its own under build/include/, holding a
# link to the one source folder it exposes (build/include/engine_ui/engine/ui ->
# engine/ui), so that `#include "app/UIBase.h"` fails to build in a target that does
# not link `app` (or app's meeting points): no target has the repository root on its
# include path.

set(BATTLEFALL_INCLUDE_ROOT "${CMAKE_BINARY_DIR}/include")
set(BATTLEFALL_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")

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

# Records that `target` is made from `folder` (relative to the repository root, a
# folder ending in "/" or one file), for the check of docs/architecture.md's folder
# table (battlefall_write_target_map).
function(battlefall_map folder target)
  set_property(GLOBAL APPEND PROPERTY BATTLEFALL_MAP "${folder}|${target}")
endfunction()

# Writes `file` for the folder table's check: a line "map <folder>|<target>" for
# each target recorded with battlefall_map, then "target <name>" for every target
# the build defines. Called once, at the end of the top CMakeLists.txt.
function(battlefall_write_target_map file)
  get_property(map GLOBAL PROPERTY BATTLEFALL_MAP)
  set(lines)
  foreach(entry ${map})
    list(APPEND lines "map ${entry}")
  endforeach()
  set(dirs "${CMAKE_SOURCE_DIR}")
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      list(APPEND lines "target ${target}")
    endforeach()
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
  endwhile()
  list(JOIN lines "\n" text)
  file(CONFIGURE OUTPUT "${file}" CONTENT "${text}\n" @ONLY)
endfunction()

# Refuses, when `target` builds, a quoted include of one of its files that climbs out
# of `folder` with ".." (cmake/RelativeIncludes.cmake): such an include is found next
# to the file, past every include folder. The folder's files are read again whenever
# one of them changes.
function(battlefall_check_relative_includes target folder)
  cmake_path(ABSOLUTE_PATH folder BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" NORMALIZE OUTPUT_VARIABLE root)
  string(REGEX REPLACE "/$" "" root "${root}")
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${root}/*.cpp" "${root}/*.h")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}.includes")
  list(JOIN files "\n" text)
  file(CONFIGURE OUTPUT "${list_file}" CONTENT "${text}\n")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.includes.checked")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${root} -DLIST=${list_file} -DSTAMP=${stamp}
            -P "${BATTLEFALL_CMAKE_DIR}/RelativeIncludes.cmake"
    DEPENDS ${files} "${list_file}" "${BATTLEFALL_CMAKE_DIR}/RelativeIncludes.cmake"
    COMMENT "Checking the includes of ${folder}/" VERBATIM)
  add_custom_target(${target}_includes DEPENDS "${stamp}")
  add_dependencies(${target} ${target}_includes)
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
  battlefall_check_relative_includes(${target} ${folder})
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
  battlefall_map(engine/${name}/ ${target})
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

# Stops the configure step when the folder `name` would link what it may not use: a
# stand-in uses engine targets only; a game folder also the stand-ins and other
# folders' meeting points, never another folder whole. LIBS are outside libraries,
# so none of the project's own targets may hide there.
function(_battlefall_refuse_links name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;LIBS" ${ARGN})
  set(game_folder TRUE)
  if(name IN_LIST BATTLEFALL_STANDINS)
    set(game_folder FALSE)
  endif()
  foreach(dep ${ARG_DEPENDS})
    if(dep MATCHES "^engine")
      continue()
    endif()
    if(game_folder AND (dep IN_LIST BATTLEFALL_STANDINS OR dep MATCHES "_meeting$"))
      continue()
    endif()
    message(FATAL_ERROR "${name}/ may not use ${dep}: see docs/architecture.md")
  endforeach()
  foreach(lib ${ARG_LIBS})
    if(lib MATCHES "^engine" OR lib MATCHES "_meeting$" OR lib IN_LIST BATTLEFALL_FOLDERS)
      message(FATAL_ERROR "${name}/ links ${lib} as an outside library; the project's targets go in DEPENDS")
    endif()
  endforeach()
endfunction()

# battlefall_folder(NAME [DEPENDS target...] [MEETING_POINTS header...] [LIBS library...])
#   The top-level folder NAME/ becomes the target NAME, exposing every header of
#   the folder to what links NAME (only `game` and the tests do).
#   DEPENDS: engine targets (engine, engine_http, ...), for a game folder also the
#   stand-ins and other game folders' meeting points (`app_meeting`).
#   MEETING_POINTS: the folder's headers that other game folders may include; they
#   get them by linking NAME_meeting, which links NAME's code but exposes only these.
function(battlefall_folder name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;MEETING_POINTS;LIBS" ${ARGN})
  _battlefall_refuse_links(${name} DEPENDS ${ARG_DEPENDS} LIBS ${ARG_LIBS})
  if(name IN_LIST BATTLEFALL_STANDINS AND ARG_MEETING_POINTS)
    message(FATAL_ERROR "${name}/ stands in for outside code and offers no meeting points")
  endif()

  _battlefall_add_target(${name} ${name})
  battlefall_map(${name}/ ${name})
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
