# Shared build rules: warnings as errors on our own code, optional sanitizers.
set(ORVANE_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)
# GCC 12 reports standard containers' copies inlined at -O3 as overlapping or overflowing memcpy
# (known false positives of that release).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ORVANE_WARNINGS -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds)
endif()

# A built binary names no folder of the machine it was built on (OpenSSL's allocation macros, for
# one, pass __FILE__): an installed copy carries no source path.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
endif()

if(ORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The libFuzzer build (clang only): our code gets coverage and the sanitizers; the targets in fuzz/
# link libFuzzer's main with -fsanitize=fuzzer.
option(ORVANE_FUZZ "Build the libFuzzer targets of fuzz/ (needs clang)" OFF)
if(ORVANE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ORVANE_FUZZ needs clang: -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# orvane_library(NAME SOURCES... [DEPS ...]): a static library of our own code.
function(orvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# orvane_program_library(NAME FILE SOURCES... [DEPS ...]): a library the orvane program opens at
# run time (platform/core/program_library.h), FILE.so beside the program in the build tree and in
# <libdir>/orvane once installed. The core it uses is the program's, which exports its symbols.
function(orvane_program_library name file)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${file} LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/driver)
  install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/orvane)
endfunction()

# orvane_test(NAME SOURCES... [DEPS ...]): one GoogleTest binary, its cases registered with CTest.
include(GoogleTest)
function(orvane_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Tests find the checkout's files (assets, fixtures, fuzz seeds) from here, not from __FILE__.
  target_compile_definitions(${name} PRIVATE ORVANE_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}"
    DISCOVERY_TIMEOUT 60)
endfunction()
