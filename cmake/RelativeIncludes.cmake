# Run as a script (cmake -P) at build time, before the target it guards compiles:
# refuses every quoted include that climbs with ".." and does not land on a file of
# the folder itself. Such an include is found beside the including file, not through
# the target's include folder, so it would reach any header of the repository.
#   FOLDER  the target's source folder (absolute)
#   LIST    a file holding the sources and headers to read, one per line
#   STAMP   written when every include passes
cmake_policy(VERSION 3.25)
file(STRINGS "${LIST}" files)
set(refused)
foreach(file ${files})
  if(NOT EXISTS "${file}")
    continue()
  endif()
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\.[^\"]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" written "${line}")
    cmake_path(ABSOLUTE_PATH written BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE landed)
    cmake_path(IS_PREFIX FOLDER "${landed}" NORMALIZE inside)
    if(NOT inside OR NOT EXISTS "${landed}")
      list(APPEND refused "${file}: #include \"${written}\" leaves its folder ${FOLDER}/: write it from the repository root")
    endif()
  endforeach()
endforeach()
# One line each, unwrapped, so that an editor can go to the file.
foreach(line ${refused})
  message("${line}")
endforeach()
if(refused)
  message(FATAL_ERROR "includes that leave their folder")
endif()
file(TOUCH "${STAMP}")
