# The web build (emcmake, see scripts/web): the core, the web back-ends, the web view and the program,
# single-threaded (no pthreads, so the site needs no cross-origin isolation). simdjson and cmark are
# found through pkg-config in the prefix scripts/web builds them into (CMAKE_PREFIX_PATH).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "ORVANE_WEB needs emscripten's toolchain: configure with emcmake (scripts/web)")
endif()

# The core reports failures with exceptions in a few places (a thread that cannot be made, a
# handler that throws): they must be caught, not abort the page.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# simdjson's headers say they are made for 64-bit processors; the fallback kernel is what wasm gets.
add_compile_options(-Wno-\#pragma-messages)
# libc++ 13 has the coroutines only under their experimental name (platform/core/coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The libraries scripts/web built lie outside emscripten's sysroot, where pkg-config names them.
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)

# No threads: the targets that name Threads::Threads link nothing for it.
add_library(Threads::Threads INTERFACE IMPORTED)

# The folders the web build has, in dependency order.
macro(orvane_web_modules out)
  set(${out} platform content analytics screens video app scene view-web web/program)
  # The core's tests that need no desktop back-end, run under node.
  if(ORVANE_BUILD_TESTS)
    list(APPEND ${out} tests/platform/core tests/platform/core/json tests/platform/backends/files tests/content tests/app tests/screens tests/video
      tests/web/program)
  endif()
endmacro()

# GoogleTest from Debian's sources, built here for wasm.
if(ORVANE_BUILD_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(target gtest gtest_main gmock)
    if(NOT TARGET GTest::${target})
      add_library(GTest::${target} ALIAS ${target})
    endif()
  endforeach()
endif()

# orvane_test(NAME SOURCES... [DEPS ...]): one GoogleTest binary run under node, with the machine's
# files (NODERAWFS) so that the tests' own folders and the checkout's fixtures are real files.
function(orvane_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ORVANE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE ORVANE_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_options(${name} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # emscripten 3.1's loader fetches the module whenever fetch exists, and node's fetch takes no
  # file paths: node reads it from the file without it.
  add_test(NAME web_${name} COMMAND node --no-experimental-fetch $<TARGET_FILE:${name}> WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(web_${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "web;${ARG_LABELS}")
endfunction()
