# Run after a GoogleTest executable is linked (see zoq_gtest): lists its test
# suites and writes a CTest file that registers one test per suite, named
# <executable>:<suite>, which runs every case of the suite in one process.
# A process per case would spend most of its time starting and stopping the
# sanitizer runtime.
# Variables: EXE (the executable), WORKDIR, TIMEOUT (seconds), OUT (the file).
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
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND script "add_test([==[${exe_name}:${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "list(APPEND zoq_suite_tests [==[${exe_name}:${suite}]==])\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
