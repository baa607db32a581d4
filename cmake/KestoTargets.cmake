# Helpers that turn source folders into targets. Sources are globbed so that a new file in a
# subsystem's folder needs no edit here.
#
# The walls between the app's subsystems: every library is one top-level folder, and sees only
# its own folder and those of the libraries it links. It gets an include root of its own in the
# build tree that holds one link to its folder and nothing else (build/include/kesto_storage/storage
# -> storage/), used as its PUBLIC include directory, and it links PUBLIC only the libraries its
# row of docs/ARCHITECTURE.md allows. An include of a folder whose library is not linked names a
# file that is on no include path, so it fails to compile. No library gets the project root.
# Includes that step around the include path (`#include "../ads/X.h"`) are refused by
# scripts/check-includes.sh, which the build runs.

function(kesto_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# The include root of library `name` holding folder `dir`, made anew at every configuration so
# that a moved folder leaves no stale link.
function(kesto_include_root out name dir)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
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
