# Refuses includes that run against the layers of src/, and include cycles between files.
#
# Each folder has a rank; a file may include headers of its own folder and of folders of a lower
# rank, nothing else. Folders of the same rank (the features, the platforms, the front-ends) do not
# see each other. Runs at configure time from the top CMakeLists.txt, or on its own:
#   cmake -DLAYERS_SOURCE_DIR=path/to/src -P cmake/check_layers.cmake

set(_morvane_layer_ranks
  "text=0"
  "platform=1"
  "platform/posix=2" "platform/win32=2" "platform/sim=2"
  "model=3"
  "recording=4"
  "devices=5" "preview=5" "settings=5"
  "app=6"
  "ui/headless=7" "ui/win32=7" "ui/qt=7"
)

# The rank of `folder` (relative to src), or -1 when the table does not name it.
function(_morvane_layer_rank folder out)
  foreach(entry IN LISTS _morvane_layer_ranks)
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 rank)
    if(folder STREQUAL name)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

function(morvane_check_layers src)
  file(GLOB_RECURSE sources RELATIVE "${src}" "${src}/*.h" "${src}/*.cpp")
  list(SORT sources)
  set(problems "")
  set(nodes "")
  foreach(file IN LISTS sources)
    get_filename_component(folder "${file}" DIRECTORY)
    _morvane_layer_rank("${folder}" rank)
    if(rank EQUAL -1)
      string(APPEND problems "  ${file}: its folder has no layer (cmake/check_layers.cmake)\n")
      continue()
    endif()
    # An include may be indented, inside a conditional or with blanks after the "#".
    file(STRINGS "${src}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    set(edges "")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
      if(NOT EXISTS "${src}/${target}")
        continue()  # not a header of src/ (a test helper, a generated file)
      endif()
      get_filename_component(target_folder "${target}" DIRECTORY)
      _morvane_layer_rank("${target_folder}" target_rank)
      if(NOT target_folder STREQUAL folder AND NOT target_rank LESS rank)
        string(APPEND problems "  ${file} includes ${target}: ${folder} may not see ${target_folder}\n")
      endif()
      list(APPEND edges "${target}")
    endforeach()
    list(APPEND nodes "${file}")
    set(_edges_${file} "${edges}")
  endforeach()

  # Include cycles between files: peel off files that include nothing still left, until none can
  # go; whatever stays lies on a cycle or leads into one.
  set(left ${nodes})
  set(progress TRUE)
  while(progress)
    set(progress FALSE)
    set(next "")
    foreach(file IN LISTS left)
      set(blocked FALSE)
      foreach(target IN LISTS _edges_${file})
        list(FIND left "${target}" at)
        if(NOT at EQUAL -1 AND NOT target STREQUAL file)
          set(blocked TRUE)
          break()
        endif()
      endforeach()
      if(blocked)
        list(APPEND next "${file}")
      else()
        set(progress TRUE)
      endif()
    endforeach()
    set(left ${next})
  endwhile()
  foreach(file IN LISTS left)
    string(APPEND problems "  ${file}: on or behind an include cycle\n")
  endforeach()

  if(problems)
    message(FATAL_ERROR "The layers of ${src} are broken:\n${problems}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND LAYERS_SOURCE_DIR)
  morvane_check_layers("${LAYERS_SOURCE_DIR}")
endif()
