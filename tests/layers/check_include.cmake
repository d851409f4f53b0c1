# Compiles a file that includes HEADER with the include directories of a
# layer, from the folder WORKDIR, and checks the outcome: EXPECT=found (it
# compiles) or EXPECT=missing (the header is not found).
# cmake -DCOMPILER=... -DINCLUDES="a|b" -DHEADER=x/y.hpp -DEXPECT=... -DWORKDIR=... -P
cmake_minimum_required(VERSION 3.20)
string(REPLACE "|" ";" INCLUDES "${INCLUDES}")
set(flags -std=c++20 -fsyntax-only -x c++ -include ${HEADER})
foreach(dir ${INCLUDES})
  list(APPEND flags -I${dir})
endforeach()
execute_process(
  COMMAND ${COMPILER} ${flags} /dev/null
  WORKING_DIRECTORY ${WORKDIR}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
string(REGEX MATCH "${HEADER}'?:? (No such file|file not found)" not_found "${out}")
if(EXPECT STREQUAL "found" AND NOT result EQUAL 0)
  message(FATAL_ERROR "${HEADER} should compile from ${WORKDIR}:\n${out}")
elseif(EXPECT STREQUAL "missing" AND (result EQUAL 0 OR NOT not_found))
  message(FATAL_ERROR "${HEADER} should not be found from ${WORKDIR}:\n${out}")
endif()
