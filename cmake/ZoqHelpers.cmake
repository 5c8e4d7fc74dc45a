# Helpers shared by every CMakeLists of the project.

set(ZOQ_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

set(ZOQ_INCLUDE_DIRS
  ${PROJECT_SOURCE_DIR}/ZUL/ZUL_Common
  ${PROJECT_SOURCE_DIR}/ZUL/Dravik/src/Dravik
  ${PROJECT_SOURCE_DIR}/platform/include
  ${PROJECT_SOURCE_DIR}/game
)

# zoq_library(<name> DIRS <dir>... [LIBS <lib>...])
# A static library made of every .cpp/.c file directly in the given folders.
function(zoq_library name)
  cmake_parse_arguments(A "" "" "DIRS;LIBS;SOURCES" ${ARGN})
  set(srcs ${A_SOURCES})
  foreach(d ${A_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    # A layer with no code yet still links as an empty library.
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    list(APPEND srcs ${stub})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${ZOQ_INCLUDE_DIRS})
  target_compile_options(${name} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${ZOQ_WARNINGS}>)
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
endfunction()

# zoq_engine_layer(<name> DIRS <dir>... [LIBS ...] [SOURCES ...])
# An engine layer library. Layers call each other in both directions (the
# shell reaches the renderer, the renderer logs through the shell), so they are
# linked as one group through the `dravik` target made by zoq_finish_engine.
function(zoq_engine_layer name)
  zoq_library(${name} ${ARGN})
  target_link_libraries(${name} PUBLIC zul_common)
  set_property(GLOBAL APPEND PROPERTY ZOQ_ENGINE_LAYERS ${name})
endfunction()

function(zoq_finish_engine)
  get_property(layers GLOBAL PROPERTY ZOQ_ENGINE_LAYERS)
  add_library(dravik INTERFACE)
  list(JOIN layers "," joined)
  target_link_libraries(dravik INTERFACE "$<LINK_GROUP:RESCAN,${joined}>" zul_common)
endfunction()

# zoq_gtest(<name> SOURCES ... [LIBS ...] [LONG] [PROCESSORS n] [WAITS suite...] [ENV VAR=value ...])
# A GoogleTest executable registered with CTest. LONG marks suites that run
# for tens of seconds (end-to-end runs in the host, kill loops): they carry
# the label "long" and a high cost, so a parallel ctest starts them first
# and the short suites fill the other cores meanwhile. Programs named
# *_run or *_host (the game module driven in the host) are LONG as well.
# PROCESSORS tells a parallel ctest how many cores each suite keeps busy (a
# suite that runs several hosts at once), so it does not start more beside it
# than the machine has cores; such suites are long and start before the rest.
# WAITS names suites that spend most of their time waiting on the clock
# (sleeps, a window driven by xdotool, a still screen watched for seconds):
# each is a test of its own, <name>:<suite>, labelled "waits", that holds no
# core (below). ENV adds variables to the suites' environment.
#
# Each test that computes holds cores of the resource "cpus" (RESOURCE_GROUPS,
# one core or PROCESSORS), the waiting suites none. A ctest given a resource
# file with as many "cpus" slots as it may run tests at once, and a -j above
# that, runs the waiting suites beside as many computing tests as before
# (scripts/test writes build/test/ctest-resources.json); without the file
# ctest ignores the groups and -j alone counts.
function(zoq_gtest name)
  cmake_parse_arguments(A "LONG" "PROCESSORS" "SOURCES;LIBS;DIRS;ENV;WAITS" ${ARGN})
  set(env "")
  foreach(e ${A_ENV})
    string(APPEND env ";${e}")
  endforeach()
  set(extra_props "")
  set(cpus 1)
  if(A_PROCESSORS)
    set(cpus ${A_PROCESSORS})
  endif()
  if(A_PROCESSORS)
    # A suite that needs several cores at once starts only when that many are
    # free, so behind the single-core suites it would wait for the end of the
    # run and then run alone on part of the machine: it goes first instead,
    # and the single-core suites fill the other cores meanwhile.
    set(extra_props " LABELS long COST 2000 PROCESSORS ${A_PROCESSORS}")
  elseif(A_LONG OR name MATCHES "_(run|host)$")
    set(extra_props " LABELS long COST 1000")
  endif()
  set(srcs ${A_SOURCES})
  foreach(d ${A_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  # The shared file writers come from their libraries (tests/FileWriters.cmake).
  if(ZOQ_WRITER_SOURCES)
    list(REMOVE_ITEM srcs ${ZOQ_WRITER_SOURCES})
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${ZOQ_INCLUDE_DIRS} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${ZOQ_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(TARGET zoq_sanitizer_defaults)
    target_link_libraries(${name} PRIVATE zoq_sanitizer_defaults)
  endif()
  target_precompile_headers(${name} REUSE_FROM zoq_gtest_pch)
  # The test programs' own code checks its memory accesses through the
  # sanitizer's calls rather than inline: the same checks, a few per cent less
  # to compile at -O0, and the code under test keeps its inline checks.
  if(ZOQ_SANITIZE)
    target_compile_options(${name} PRIVATE --param=asan-instrumentation-with-call-threshold=0)
  endif()
  # With line tables on (the test command), the test programs' own sources
  # carry no debug information: a sanitizer report still names the test's
  # functions, and file and line in the code under test, which keeps its line
  # tables; the test sources compile in a twentieth less time.
  if(ZOQ_SANITIZE AND ZOQ_LINE_TABLES)
    target_compile_options(${name} PRIVATE -g0)
  endif()
  # Test sources compile in batches of sixteen (most programs in one): each
  # batch loads the precompiled header and instantiates GoogleTest's templates
  # once, which costs a tenth less than batches of eight. Names local to a test
  # file must therefore be unique within its program (shared helpers go in the
  # folder's support header). GCC takes a batched source for a header and would
  # warn about fixtures in anonymous namespaces.
  if(ZOQ_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZOQ_UNITY_TESTS_BATCH})
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  # The long programs (end-to-end runs, kill loops: LONG, PROCESSORS, *_run,
  # *_host) register one CTest test per suite, <name>:<suite>, found once the
  # executable is linked (cmake/ZoqGTestSuites.cmake); before that a
  # <name>_NOT_BUILT test fails in their place. A parallel ctest spreads their
  # suites over the cores. Every other program is one test, <name>, running all
  # its suites in one process: their suites take milliseconds, and a process
  # per suite spent most of its time starting the sanitizer runtime, the
  # program and Mesa (about a quarter of a second each). Its number of
  # sources stands for its cost, so a first parallel run (no timings
  # recorded yet) starts the larger ones first.
  # Mesa's software rasteriser draws on the calling thread (LP_NUM_THREADS=0):
  # the tests' frames are small, and a pool of rasterising threads per process
  # spends more on handing tiles over than it saves, about 40 % more CPU for
  # the same pictures when many tests run at once.
  set(test_env "ZOQ_SOURCE_DIR=${PROJECT_SOURCE_DIR};LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp;LP_NUM_THREADS=0${env}")
  # Waiting suites named wrongly would run nowhere apart: the program's
  # listing is checked for them once it is linked.
  list(JOIN A_WAITS "," waits)
  if(extra_props STREQUAL "")
    set(skip "")
    if(A_WAITS)
      list(JOIN A_WAITS ".*:" skip)
      set(skip "--gtest_filter=-${skip}.*")
      add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${name}> -D WORKDIR=${CMAKE_CURRENT_SOURCE_DIR} -D TIMEOUT=60
                -D WAITS=${waits} -P ${ZOQ_CMAKE_DIR}/ZoqGTestSuites.cmake
        VERBATIM)
    endif()
    add_test(NAME ${name} COMMAND ${name} ${skip} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(LENGTH srcs cost)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${test_env}" COST ${cost} RESOURCE_GROUPS cpus:${cpus})
    # Started with the long suites, so their waiting lies beside the rest.
    foreach(suite ${A_WAITS})
      add_test(NAME ${name}:${suite} COMMAND ${name} --gtest_filter=${suite}.*
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
      set_tests_properties(${name}:${suite} PROPERTIES ENVIRONMENT "${test_env}" LABELS waits COST 1000)
    endforeach()
    return()
  endif()
  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${name}> -D WORKDIR=${CMAKE_CURRENT_SOURCE_DIR} -D TIMEOUT=60
            -D OUT=${suites_file} -D WAITS=${waits} -P ${ZOQ_CMAKE_DIR}/ZoqGTestSuites.cmake
    BYPRODUCTS ${suites_file}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS [==[${suites_file}]==])\n"
    "  set(zoq_suite_tests \"\")\n"
    "  include([==[${suites_file}]==])\n"
    "  set(zoq_waiting [==[${A_WAITS}]==])\n"
    "  foreach(t IN LISTS zoq_suite_tests)\n"
    "    set_tests_properties(\"\${t}\" PROPERTIES WORKING_DIRECTORY [==[${CMAKE_CURRENT_SOURCE_DIR}]==]\n"
    "      ENVIRONMENT [==[${test_env}]==]${extra_props})\n"
    "    string(REGEX REPLACE \"^[^:]*:\" \"\" suite \"\${t}\")\n"
    "    list(FIND zoq_waiting \"\${suite}\" waiting)\n"
    "    if(waiting EQUAL -1)\n"
    "      set_tests_properties(\"\${t}\" PROPERTIES RESOURCE_GROUPS cpus:${cpus})\n"
    "    else()\n"
    "      set_tests_properties(\"\${t}\" PROPERTIES LABELS \"long;waits\")\n"
    "    endif()\n"
    "  endforeach()\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# zoq_fuzz_target(<name> SOURCES ... [LIBS ...])
# A libFuzzer target; its seed corpus is corpus/<name>/ beside its CMakeLists.
# fuzz/support/ is on its include path (<name>_objects takes more). Every target's
# sources go into the fuzz program of its libraries (fuzz/CMakeLists.txt),
# linked once for all targets that share them; their entry point is renamed
# after the target, and the link <name> in this folder's build folder runs the
# program as that target alone.
function(zoq_fuzz_target name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name}_objects OBJECT ${A_SOURCES})
  target_include_directories(${name}_objects PRIVATE ${ZOQ_INCLUDE_DIRS} ${PROJECT_SOURCE_DIR}/tests
    ${PROJECT_SOURCE_DIR}/fuzz/support)
  target_compile_definitions(${name}_objects PRIVATE LLVMFuzzerTestOneInput=ZoqFuzzEntry_${name})
  target_link_libraries(${name}_objects PRIVATE ${A_LIBS})
  target_precompile_headers(${name}_objects REUSE_FROM zoq_fuzz_pch)
  string(JOIN "_" program zoq_fuzz ${A_LIBS})
  string(MAKE_C_IDENTIFIER "${program}" program)
  set_property(GLOBAL APPEND PROPERTY ZOQ_FUZZ_TARGETS ${name})
  set_property(GLOBAL PROPERTY ZOQ_FUZZ_PROGRAM_${name} ${program})
  set_property(GLOBAL PROPERTY ZOQ_FUZZ_CORPUS_${name} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  set_property(GLOBAL PROPERTY ZOQ_FUZZ_DIR_${name} ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# The compile flags of a benchmark program and of the precompiled header they
# share (bench/CMakeLists.txt).
function(zoq_bench_flags name)
  target_include_directories(${name} PRIVATE ${ZOQ_INCLUDE_DIRS} ${PROJECT_SOURCE_DIR}/tests
    ${PROJECT_SOURCE_DIR}/bench/support)
  target_compile_options(${name} PRIVATE ${ZOQ_WARNINGS})
  # A sanitizer tree only compiles and links the benchmarks (scripts/bench
  # runs them from a Release tree): their own sources skip the
  # instrumentation, which costs a third of their compile.
  if(ZOQ_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=all -g0)
  endif()
endfunction()

# zoq_bench(<name> SOURCES ... [LIBS ...])
# A Google Benchmark program; bench/support/ (the shared main with medians and
# ratios) is on its include path.
function(zoq_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  zoq_bench_flags(${name})
  target_precompile_headers(${name} REUSE_FROM zoq_bench_pch)
  add_dependencies(bench_all ${name})
  set_property(GLOBAL APPEND PROPERTY ZOQ_BENCH_PROGRAMS ${name})
endfunction()

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt.
function(zoq_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(c ${children})
    if(IS_DIRECTORY ${c} AND EXISTS ${c}/CMakeLists.txt)
      add_subdirectory(${c})
    endif()
  endforeach()
endfunction()
