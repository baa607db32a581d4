# Helpers that turn source folders into targets. Sources are globbed so that a new file in a
# subsystem's folder needs no edit here.
#
# The walls between the app's subsystems: each library sees only the folders of the libraries it
# links. It gets an include root of its own in the build tree that mirrors its folder and nothing
# else (build/include/storage/storage -> storage/; build/include/config/app/config ->
# app/config/), used as its PUBLIC include directory, and it links PUBLIC only the libraries its
# row of docs/ARCHITECTURE.md allows. An include of a folder whose library is not linked names a
# file that is on no include path, so it fails to compile. No library gets the project root.

# KESTO_LIBRARY_FOLDERS (set before the libraries are declared) lists every folder that is a
# library of its own. A folder's library leaves out the subfolders named there; they are walled
# off from it like any other folder.

# The subfolders of `dir` (relative to the source root) that are libraries of their own.
function(kesto_walled_subfolders out dir)
  set(found)
  foreach(folder ${KESTO_LIBRARY_FOLDERS})
    string(FIND "${folder}" "${dir}/" at)
    if(at EQUAL 0)
      list(APPEND found ${folder})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(kesto_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    kesto_walled_subfolders(walled ${dir})
    foreach(sub ${walled})
      list(FILTER found EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${sub}/")
    endforeach()
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Mirrors source folder `dir` into `mirror`: a link for every file and every subfolder, except
# the subfolders that are libraries of their own; a folder that holds one of those is mirrored
# entry by entry in turn.
function(kesto_mirror_folder dir mirror)
  kesto_walled_subfolders(walled ${dir})
  if(NOT walled)
    # Nothing walled below: one link for the whole folder, so new files need no new link.
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${mirror} SYMBOLIC)
    return()
  endif()
  file(MAKE_DIRECTORY ${mirror})
  # A new entry in the folder runs the configuration again, which gives it its link.
  file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/${dir}
       ${CMAKE_SOURCE_DIR}/${dir}/*)
  foreach(entry ${entries})
    set(source ${CMAKE_SOURCE_DIR}/${dir}/${entry})
    if(IS_DIRECTORY ${source})
      kesto_walled_subfolders(walledBelow ${dir}/${entry})
      if("${dir}/${entry}" IN_LIST KESTO_LIBRARY_FOLDERS)
        continue()
      elseif(walledBelow)
        kesto_mirror_folder(${dir}/${entry} ${mirror}/${entry})
        continue()
      endif()
    endif()
    file(CREATE_LINK ${source} ${mirror}/${entry} SYMBOLIC)
  endforeach()
endfunction()

# The include root of library `name` holding folder `dir`, made anew at every configuration so
# that moved or deleted files leave no stale link.
function(kesto_include_root out name dir)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  get_filename_component(parent ${root}/${dir} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  kesto_mirror_folder(${dir} ${root}/${dir})
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# A static library of folder DIR that sees only its own folder and those of LIBS; an interface
# library while the folder has no source yet.
function(kesto_library name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  kesto_sources(files ${ARG_DIR})
  kesto_include_root(root ${name} ${ARG_DIR})
  if(files)
    add_library(${name} STATIC ${files})
    target_include_directories(${name} PUBLIC ${root})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# An executable of the given folders; nothing while the folder has no source yet. Executables
# (main/, tools) see the whole project.
function(kesto_executable name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  kesto_sources(files ${ARG_DIRS})
  if(files)
    add_executable(${name} ${files})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
endfunction()
