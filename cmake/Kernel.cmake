# The kernel is built in floors, each an object library over its own folder of kernel/:
#
#   foundation → curves → surfaces → engines → io (the object records) → interface
#
# where the engines are fitting → reconstruction → construction → {blend, analysis}, and
# trimming and multipatch, each depending on only what it uses. A floor declares the floors it
# uses (tolvane_floor's DEPENDS, in its folder's CMakeLists.txt) and sees only them and what they
# see: it compiles against an include root of its own, in the build folder, that links in exactly
# those folders of kernel/. An include of a floor not declared below fails to compile, and a
# check run before each floor compiles refuses the same in headers and relative include paths.
#
# The floors' objects make one static archive, always linked whole: the shared library tolvane
# wraps it (exporting only the flat interface), and the tests link it through tolvane_core so
# they can reach the classes behind that interface. Linked whole, the archive keeps the
# installations that a floor makes into one below it (the general B-spline conversion of
# surfaces) wherever the kernel is linked.

set(TOLVANE_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/kernel_floors)

# tolvane_floor(<folder> [DEPENDS <floors it includes>...] SOURCES <its .cpp files>...)
function(tolvane_floor folder)
  cmake_parse_arguments(PARSE_ARGV 1 FLOOR "" "" "DEPENDS;SOURCES")
  set(target tolvane_${folder})
  list(TRANSFORM FLOOR_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/kernel/${folder}/)
  add_library(${target} OBJECT ${FLOOR_SOURCES})

  set(visible ${folder})
  foreach(below IN LISTS FLOOR_DEPENDS)
    if(NOT TARGET tolvane_${below})
      message(FATAL_ERROR "The kernel floor ${folder} uses ${below}, which is no floor below it")
    endif()
    get_target_property(seen tolvane_${below} TOLVANE_VISIBLE_FLOORS)
    list(APPEND visible ${seen})
    target_link_libraries(${target} PUBLIC tolvane_${below})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_target_properties(${target} PROPERTIES TOLVANE_VISIBLE_FLOORS "${visible}")

  # The floor's include root: one link per visible folder, nothing else.
  set(root ${TOLVANE_INCLUDE_ROOTS}/${folder})
  file(MAKE_DIRECTORY ${root})
  file(GLOB stale LIST_DIRECTORIES true ${root}/*)
  foreach(link IN LISTS stale)
    file(REMOVE ${link})
  endforeach()
  foreach(floor IN LISTS visible)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/kernel/${floor} ${root}/${floor} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PRIVATE ${root})

  # Headers are checked apart: the compiler sees only those the floor's own sources include.
  file(GLOB_RECURSE floor_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/kernel/${folder}/*.h
       ${CMAKE_SOURCE_DIR}/kernel/${folder}/*.inl ${CMAKE_SOURCE_DIR}/kernel/${folder}/*.cpp)
  string(REPLACE ";" "," visible_list "${visible}")
  set(stamp ${TOLVANE_INCLUDE_ROOTS}/${folder}.includes-checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DKERNEL_DIR=${CMAKE_SOURCE_DIR}/kernel -DFLOOR=${folder} -DVISIBLE=${visible_list}
            -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/check_kernel_floor_includes.cmake
    DEPENDS ${floor_files} ${CMAKE_SOURCE_DIR}/cmake/check_kernel_floor_includes.cmake
    COMMENT "Checking the includes of the kernel floor ${folder}" VERBATIM)
  add_custom_target(${target}_includes DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)

  target_link_libraries(${target} PUBLIC Eigen3::Eigen)
  target_compile_options(${target} PRIVATE ${QUORLIN_WARNINGS})
  target_compile_definitions(${target} PUBLIC TOLVANE_BUILDING_LIBRARY)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(QUORLIN_SANITIZE)
    target_compile_options(${target} PUBLIC ${QUORLIN_SANITIZER_FLAGS})
  endif()
  set_property(GLOBAL APPEND PROPERTY TOLVANE_FLOORS ${target})
endfunction()

# Each floor after the floors it uses.
foreach(floor IN ITEMS foundation curves surfaces fitting reconstruction construction trimming multipatch blend
                       analysis io interface)
  add_subdirectory(${CMAKE_SOURCE_DIR}/kernel/${floor} ${CMAKE_BINARY_DIR}/kernel/${floor})
endforeach()

get_property(TOLVANE_FLOOR_TARGETS GLOBAL PROPERTY TOLVANE_FLOORS)
set(TOLVANE_FLOOR_OBJECTS "")
foreach(floor_target IN LISTS TOLVANE_FLOOR_TARGETS)
  list(APPEND TOLVANE_FLOOR_OBJECTS $<TARGET_OBJECTS:${floor_target}>)
endforeach()
add_library(tolvane_archive STATIC ${TOLVANE_FLOOR_OBJECTS})
set_target_properties(tolvane_archive PROPERTIES LINKER_LANGUAGE CXX)

# The kernel as its tests, benchmarks and fuzzers use it: every class, from kernel/ as include root.
add_library(tolvane_core INTERFACE)
target_link_libraries(tolvane_core INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tolvane_archive>" Eigen3::Eigen)
target_include_directories(tolvane_core INTERFACE ${CMAKE_SOURCE_DIR}/kernel)
target_compile_definitions(tolvane_core INTERFACE TOLVANE_BUILDING_LIBRARY)
if(QUORLIN_SANITIZE)
  target_compile_options(tolvane_core INTERFACE ${QUORLIN_SANITIZER_FLAGS})
  target_link_options(tolvane_core INTERFACE ${QUORLIN_SANITIZER_FLAGS})
endif()

add_library(tolvane SHARED ${CMAKE_SOURCE_DIR}/cmake/tolvane_library.cpp)
target_link_libraries(tolvane PRIVATE tolvane_core)
set_target_properties(tolvane PROPERTIES
  VERSION 1.0.0 SOVERSION 1
  CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The installed kernel: the library and its public headers. The headers keep the layout of the
# source tree, so the boundary constraint record that the interface re-exports from the foundation
# is found by the same relative path as in the tree, and the flat header compiles from the
# installed include folder alone.
install(TARGETS tolvane LIBRARY DESTINATION lib)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/kernel/interface/ DESTINATION include/tolvane/interface
  FILES_MATCHING PATTERN "tolvane*.h")
install(FILES ${CMAKE_SOURCE_DIR}/kernel/foundation/boundary_constraint_record.h
  DESTINATION include/tolvane/foundation)
