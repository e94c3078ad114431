# Fails when a source of one application floor includes a header of a floor it does not use.
# LISTING names the floor, every floor, the floors it reaches and its sources; STAMP is touched
# when every include is allowed.
cmake_minimum_required(VERSION 3.25)
include(${LISTING})
set(refused "")
foreach(source IN LISTS SOURCES)
  file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" folder "${line}")
    if(folder IN_LIST FLOORS AND NOT folder IN_LIST REACH)
      file(RELATIVE_PATH shown ${ROOT} ${source})
      string(STRIP "${line}" line)
      list(APPEND refused "  app/${shown}: ${line}")
    endif()
  endforeach()
endforeach()
if(refused)
  list(JOIN REACH ", " reach_text)
  list(JOIN refused "\n" refused_text)
  message(FATAL_ERROR "app/${FLOOR}/ may include only ${reach_text}; these include other floors:\n"
                      "${refused_text}")
endif()
file(TOUCH ${STAMP})
