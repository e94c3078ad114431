# Installs the kernel into a folder of its own and compiles a C and a C++ translation unit that
# include the flat header from there alone: a header that reaches back into the source tree fails.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "installing the kernel failed")
endif()
file(WRITE ${PREFIX}/use.c "#include <tolvane/interface/tolvane.h>\nint main(void) { return initialize(); }\n")
file(WRITE ${PREFIX}/use.cpp "#include <tolvane/interface/tolvane.h>\n#include <vector>\n"
  "int main() { std::vector<torvex::BoundaryConstraint> records(4);\n"
  "  return extract_surface_boundary_constraints(0, 0, 4, records.data(), 4, 0); }\n")
foreach(pair "${CC};use.c" "${CXX};use.cpp")
  list(GET pair 0 compiler)
  list(GET pair 1 source)
  execute_process(COMMAND ${compiler} -fsyntax-only -I${PREFIX}/include ${PREFIX}/${source}
    RESULT_VARIABLE compiled ERROR_VARIABLE errors)
  if(NOT compiled EQUAL 0)
    message(FATAL_ERROR "${source} does not compile against the installed header:\n${errors}")
  endif()
endforeach()
