# Shared build rules: one static library per source folder, one test
# program per test folder, warnings and sanitizers set in one place.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_library(zv_options INTERFACE)
# lld links the fuzzers (clang) in a third of the time the default linker
# takes. Everything GCC builds is linked by the default linker: lld puts the
# zero-length unwind entries GCC gives the empty cold parts of functions into
# the unwinder's search table, where such an entry can hide the entry of the
# function at the same address; an exception through that function then
# aborts the process (a scripted run ending inside a wizard did so in `zv`,
# an error handed on by the guarded sections in a test program).
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ZV_HAVE_LLD)
target_compile_options(zv_options INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
if(ZV_WERROR)
  target_compile_options(zv_options INTERFACE -Werror)
endif()
if(ZV_SANITIZE)
  # Line tables only, as in the RelWithDebInfo build: the sanitizers' reports
  # keep their files and lines, and the tree builds in far less time.
  target_compile_options(zv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined -g1)
  # At -O1 and under the instrumentation GCC's flow and range analysis sees
  # too little: it calls the standard library's own regex code "maybe
  # uninitialised" and a month from a loop of 1 to 12 too wide for two digits.
  # The normal tree gives these two warnings where they are exact.
  target_compile_options(zv_options INTERFACE -Wno-maybe-uninitialized -Wno-format-truncation)
  target_link_options(zv_options INTERFACE -fsanitize=address,undefined)
endif()
if(ZV_FUZZ)
  target_compile_options(zv_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(zv_options INTERFACE -fsanitize=address,undefined)
endif()
target_include_directories(zv_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

# zv_library(<name> [DEPS <targets>...] [SOURCES <extra>...])
# Builds every .cpp of the calling folder into the static library <name>.
function(zv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs AND NOT ARG_SOURCES)
    # A folder of headers only (so far) still links its dependencies.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE zv_options ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs} ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC zv_options ${ARG_DEPS})
  if(ZV_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  if(ZV_SANITIZE)
    # The tests spend their time in the libraries: optimised a little, the
    # sanitizer tree's tests run three to four times faster, and the
    # sanitizers still see every access.
    target_compile_options(${name} PRIVATE -O1)
  endif()
endfunction()

# zv_test(<name> [QT] [LABELS <labels>...] [DEPS <targets>...] [FIXTURES <fixtures>...])
# Builds every .cpp of the calling test folder into one GoogleTest program;
# with ZV_UNIT_TESTS off, only those labelled e2e.
# Folders that name the same program (the small libraries' tests: test_libs)
# add their files and DEPS to it: each such program is linked and listed once
# per tree; its LABELS and FIXTURES are those of the folder that comes first.
# FIXTURES names ctest fixtures every test of the program needs (postgres:
# the tests' PostgreSQL server, tests/support/postgres). QT marks a program of
# the Qt front-end's tests (see zv_test_precompile_framework).
function(zv_test name)
  cmake_parse_arguments(ARG "QT" "" "DEPS;LABELS;FIXTURES" ${ARGN})
  if(ZV_FUZZ OR (NOT ZV_UNIT_TESTS AND NOT "e2e" IN_LIST ARG_LABELS))
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(TARGET ${name})
    target_sources(${name} PRIVATE ${srcs})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(ZV_UNITY)
    # As the libraries: the test files of a program built in batches of 8,
    # the framework's and the program's common headers parsed once a batch.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  zv_test_build_options(${name})
  zv_test_precompile_framework(${name} ${ARG_QT})
  set(properties LABELS "${ARG_LABELS}")
  if(ARG_FIXTURES)
    list(APPEND properties FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
  if(ZV_SANITIZE)
    list(APPEND properties ENVIRONMENT "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  endif()
  gtest_discover_tests(${name} PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
endfunction()

# What every test file is built with.
function(zv_test_build_options name)
  target_link_libraries(${name} PRIVATE zv_options GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    ZV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # A test's own code runs once and is small; optimising the test framework's
  # expanded macros took most of a test file's build, which unoptimised takes
  # about half. The code under test is built as in the rest of the tree.
  target_compile_options(${name} PRIVATE -O0)
  # Most tests link a library built with threads, which defines _REENTRANT;
  # the shared precompiled header must see the same definitions.
  target_compile_options(${name} PRIVATE -pthread)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 forgets, through a precompiled header, that the standard
    # library's inlined string copies come from a system header, and its
    # bounds warnings on them are false alarms; the sanitizer build checks
    # the tests' real bounds as they run.
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread
                                           -Wno-restrict)
  endif()
endfunction()

# The test framework's header is the largest part of a test file's parse
# (about 2 CPU seconds a file). Every test program but the Qt ones is built
# with the same options, so they share one precompiled copy of it, made once
# per tree. The Qt programs are built as position-independent code with Qt's
# definitions, which a precompiled header must match: each precompiles its
# own (if it has more than one file), with the Qt headers their files all
# need.
function(zv_test_precompile_framework name qt)
  if(qt)
    get_target_property(srcs ${name} SOURCES)
    list(LENGTH srcs count)
    if(count GREATER 1)
      target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <QApplication> <QTest> <QWidget>)
    endif()
    return()
  endif()
  if(NOT TARGET zv_test_framework)
    set(source ${PROJECT_BINARY_DIR}/zv_test_framework.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled test framework's own translation unit.\n")
    add_library(zv_test_framework OBJECT ${source})
    zv_test_build_options(zv_test_framework)
    target_precompile_headers(zv_test_framework PRIVATE <gtest/gtest.h>)
  endif()
  target_precompile_headers(${name} REUSE_FROM zv_test_framework)
endfunction()

# zv_fuzzer(<name> SOURCE <file> [DEPS <targets>...] [SECONDS n] [CORPUS dir] [STACK_KIB n])
# A libFuzzer program, built only in the fuzz configuration and run by ctest
# for a bounded time under the label "fuzz"; with STACK_KIB on a stack of
# that size, as small as some systems give.
function(zv_fuzzer name)
  cmake_parse_arguments(ARG "" "SOURCE;SECONDS;CORPUS;STACK_KIB" "DEPS" ${ARGN})
  if(NOT ZV_FUZZ)
    return()
  endif()
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 60)
  endif()
  add_executable(${name} ${ARG_SOURCE})
  target_link_libraries(${name} PRIVATE zv_options ${ARG_DEPS})
  add_dependencies(zv_fuzzers ${name})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  if(ZV_HAVE_LLD)
    target_link_options(${name} PRIVATE -fuse-ld=lld)
  endif()
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${corpus})
  set(seeds "")
  if(ARG_CORPUS)
    set(seeds ${ARG_CORPUS})
  endif()
  set(run ${name})
  if(ARG_STACK_KIB)
    set(run sh -c "ulimit -s ${ARG_STACK_KIB} && exec \"$0\" \"$@\"" $<TARGET_FILE:${name}>)
  endif()
  add_test(NAME ${name} COMMAND ${run} -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048 ${corpus} ${seeds})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

if(ZV_FUZZ)
  # The fuzz tree builds only the fuzzers and what they link.
  add_custom_target(zv_fuzzers)
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
