# Helpers that turn a list of source folders into a target. Sources are globbed so that a new
# file in a subsystem's folder needs no edit here.

function(kesto_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A static library of the given folders; an interface library while a folder has no source yet.
function(kesto_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  kesto_sources(files ${ARG_DIRS})
  if(files)
    add_library(${name} STATIC ${files})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# An executable of the given folders; nothing while the folder has no source yet.
function(kesto_executable name)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS" ${ARGN})
  kesto_sources(files ${ARG_DIRS})
  if(files)
    add_executable(${name} ${files})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  endif()
endfunction()
