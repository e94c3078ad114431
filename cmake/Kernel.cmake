# The kernel is compiled once into a static archive of position-independent objects: the shared
# library tolvane wraps it (exporting only the flat interface), and the tests link the archive
# directly so they can reach the classes behind that interface.
file(GLOB_RECURSE TOLVANE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/kernel/*.cpp)

add_library(tolvane_core STATIC ${TOLVANE_SOURCES})
target_include_directories(tolvane_core PUBLIC ${CMAKE_SOURCE_DIR}/kernel)
target_link_libraries(tolvane_core PUBLIC Eigen3::Eigen)
target_compile_options(tolvane_core PRIVATE ${QUORLIN_WARNINGS})
target_compile_definitions(tolvane_core PUBLIC TOLVANE_BUILDING_LIBRARY)
set_target_properties(tolvane_core PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
if(QUORLIN_SANITIZE)
  target_compile_options(tolvane_core PUBLIC ${QUORLIN_SANITIZER_FLAGS})
  target_link_options(tolvane_core PUBLIC ${QUORLIN_SANITIZER_FLAGS})
endif()

add_library(tolvane SHARED ${CMAKE_SOURCE_DIR}/cmake/tolvane_library.cpp)
target_link_libraries(tolvane PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,tolvane_core>")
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
