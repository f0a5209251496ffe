# The layer rule of the libraries under lib/: a library's sources include
# headers of its own library and of those it stands on, never of a library
# above it or beside it, and never of a program.  Tests beside a library's
# sources (*_test.cc) may include anything.
#
# Run by the build and as a test:
#   cmake -DSOURCE_DIR=<top of the tree> -P cmake/check_layers.cmake
# A wrong include ends it with a fatal error that names the file, the line
# and the header.

cmake_minimum_required(VERSION 3.20)

set(allowed_base base)
set(allowed_files base files)
set(allowed_formats base files formats)
set(allowed_dialogue base files dialogue)
set(allowed_cli base files formats cli)
set(allowed_store base files formats cli store)
set(libraries base files formats dialogue cli store)

set(faults "")
foreach(library ${libraries})
  file(GLOB sources ${SOURCE_DIR}/lib/${library}/*.h
                    ${SOURCE_DIR}/lib/${library}/*.cc)
  list(FILTER sources EXCLUDE REGEX "_test\\.cc$")
  foreach(source ${sources})
    file(STRINGS ${source} includes REGEX "^#include \"[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
      string(REGEX MATCH "^[^/]+" folder "${header}")
      if(NOT header MATCHES "/" OR NOT folder IN_LIST allowed_${library})
        file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
        string(APPEND faults "\n  ${name}: ${header} (${library} may "
               "include only ${allowed_${library}})")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "an include crosses the layers:${faults}")
endif()
