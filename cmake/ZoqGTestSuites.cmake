# Run after a GoogleTest executable is linked (see zoq_gtest): lists its test
# suites and writes a CTest file that registers one test per suite, named
# <executable>:<suite>, which runs every case of the suite in one process.
# A process per case would spend most of its time starting and stopping the
# sanitizer runtime. The suites named as waiting on the clock must be among
# them.
# Variables: EXE (the executable), WORKDIR, TIMEOUT (seconds), OUT (the file;
# none: only the check), WAITS (suite names separated by commas).
execute_process(COMMAND "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}" TIMEOUT ${TIMEOUT}
  OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${EXE} failed (${result}):\n${listing}")
endif()

# A suite line is its name and a dot, for a typed suite followed by
# "# TypeParam = ..."; case lines are indented. Only suite names are kept, so
# list separators and brackets in type names are folded away first.
string(REGEX REPLACE "[][;]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
get_filename_component(exe_name "${EXE}" NAME)
set(script "")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    string(APPEND script "add_test([==[${exe_name}:${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "list(APPEND zoq_suite_tests [==[${exe_name}:${suite}]==])\n")
  endif()
endforeach()
string(REPLACE "," ";" waits "${WAITS}")
foreach(w IN LISTS waits)
  list(FIND suites "${w}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${exe_name} has no test suite ${w} (named among its waiting suites)")
  endif()
endforeach()
if(OUT)
  file(WRITE "${OUT}" "${script}")
endif()
