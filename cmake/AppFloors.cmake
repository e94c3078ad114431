# The application's floors: each first-level folder of app/ is a library of its own with an explicit
# source list and the floors it uses. Every source's includes of app/ folders are checked before
# the floor compiles: an include of a floor that is neither the floor itself nor one it uses,
# directly or through the floors below, fails the build. (The include path is app/ for every
# floor, so the compiler alone would find such a header; the check is what keeps the floors.)

set(ZUVAVIR_FLOOR_CHECK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_app_floor_includes.cmake)

# The floors `floor` may include: itself and every floor it uses, directly or through others.
function(zuvavir_floor_reach floor out)
  set(reach ${floor})
  set(pending ${floor})
  while(pending)
    list(POP_FRONT pending next)
    get_property(uses GLOBAL PROPERTY ZUVAVIR_FLOOR_USES_${next})
    foreach(used IN LISTS uses)
      if(NOT used IN_LIST reach)
        list(APPEND reach ${used})
        list(APPEND pending ${used})
      endif()
    endforeach()
  endwhile()
  set(${out} ${reach} PARENT_SCOPE)
endfunction()

# Declares which floors the sources of `name` (a floor or a program of app/) may use; the check
# runs once every floor is declared (zuvavir_check_floor_includes).
function(zuvavir_floor_includes name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TARGET" "USES;SOURCES")
  foreach(used IN LISTS arg_USES)
    get_property(known GLOBAL PROPERTY ZUVAVIR_FLOORS)
    if(NOT used IN_LIST known)
      message(FATAL_ERROR "app/${name}/ uses ${used}, which is not a floor declared below it")
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY ZUVAVIR_FLOOR_USES_${name} ${arg_USES})
  set_property(GLOBAL PROPERTY ZUVAVIR_FLOOR_SOURCES_${name} ${arg_SOURCES})
  set_property(GLOBAL PROPERTY ZUVAVIR_FLOOR_TARGET_${name} ${arg_TARGET})
  set_property(GLOBAL APPEND PROPERTY ZUVAVIR_CHECKED ${name})
endfunction()

# A floor: the static library zuvavir_floor_<floor> of the listed sources (relative to the floor's
# folder), using the floors named after USES, which must be declared before it. PROGRAM sources
# (a program's entry) are checked with the floor but built by the program.
function(zuvavir_floor floor)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES;SOURCES;PROGRAM")
  list(TRANSFORM arg_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  list(TRANSFORM arg_PROGRAM PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  add_library(zuvavir_floor_${floor} STATIC ${arg_SOURCES})
  target_include_directories(zuvavir_floor_${floor} PUBLIC ${ZUVAVIR_SOURCE_ROOT})
  target_compile_options(zuvavir_floor_${floor} PRIVATE ${QUORLIN_WARNINGS})
  list(TRANSFORM arg_USES PREPEND zuvavir_floor_ OUTPUT_VARIABLE used_targets)
  target_link_libraries(zuvavir_floor_${floor} PUBLIC zuvavir_dependencies ${used_targets})
  zuvavir_floor_includes(${floor} TARGET zuvavir_floor_${floor} USES ${arg_USES} SOURCES ${arg_SOURCES} ${arg_PROGRAM})
  set_property(GLOBAL APPEND PROPERTY ZUVAVIR_FLOORS ${floor})
endfunction()

# Adds the include check of every declared floor and program; each target waits for its check.
function(zuvavir_check_floor_includes)
  get_property(floors GLOBAL PROPERTY ZUVAVIR_FLOORS)
  get_property(checked GLOBAL PROPERTY ZUVAVIR_CHECKED)
  foreach(name IN LISTS checked)
    zuvavir_floor_reach(${name} reach)
    get_property(sources GLOBAL PROPERTY ZUVAVIR_FLOOR_SOURCES_${name})
    get_property(target GLOBAL PROPERTY ZUVAVIR_FLOOR_TARGET_${name})
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/floor_includes/${name}.checked)
    set(listing ${CMAKE_CURRENT_BINARY_DIR}/floor_includes/${name}.cmake)
    file(CONFIGURE OUTPUT ${listing} CONTENT
      "set(FLOOR [[${name}]])\nset(FLOORS [[${floors}]])\nset(REACH [[${reach}]])\nset(SOURCES [[${sources}]])\n")
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DLISTING=${listing} -DSTAMP=${stamp} -DROOT=${ZUVAVIR_SOURCE_ROOT}
              -P ${ZUVAVIR_FLOOR_CHECK_SCRIPT}
      DEPENDS ${sources} ${listing} ${ZUVAVIR_FLOOR_CHECK_SCRIPT}
      COMMENT "Checking that app/${name}/ includes only the floors it uses"
      VERBATIM)
    add_custom_target(zuvavir_includes_${name} DEPENDS ${stamp})
    add_dependencies(${target} zuvavir_includes_${name})
  endforeach()
endfunction()
