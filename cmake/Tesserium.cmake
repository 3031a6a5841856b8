# How the tree is built: each folder is one CMake target that sees its own headers and
# those of the targets it declares, and nothing else, so an include of a folder it has not
# declared (a higher floor above all) fails to compile.
#
# A target's headers are included by their folder's path, "pc/machine.h",
# "hosts/common/common_options.h", "support/pc_fixture.h": the path below src/, below tests/,
# or below the project's root (tools/). The compiler finds them through the target's include
# view, a folder in the build tree that holds one link to the target's own folder under that
# path; a target gets the views of the targets it declares, and no other.

# The path by which the headers of the current folder are included.
function(tesserium_include_prefix out)
  file(RELATIVE_PATH prefix ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  if(prefix MATCHES "^\\.\\.")
    file(RELATIVE_PATH prefix ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  if(prefix MATCHES "^\\.\\.")
    file(RELATIVE_PATH prefix ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(${out} ${prefix} PARENT_SCOPE)
endfunction()

# Gives target the include view of the current folder: PUBLIC, or INTERFACE for a target
# without sources of its own. A folder that holds the folders of other targets (the desktop
# host's optional parts) is seen header by header, so that its target does not see theirs.
function(tesserium_include_view target scope)
  tesserium_include_prefix(prefix)
  set(view ${PROJECT_BINARY_DIR}/include/${target})
  set(seen ${view}/${prefix})
  get_filename_component(parent ${seen} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(IS_SYMLINK ${seen})
    file(REMOVE ${seen})
  else()
    file(REMOVE_RECURSE ${seen})
  endif()
  file(GLOB inner_targets ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  if(inner_targets)
    file(MAKE_DIRECTORY ${seen})
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(header ${headers})
      get_filename_component(name ${header} NAME)
      file(CREATE_LINK ${header} ${seen}/${name} SYMBOLIC)
    endforeach()
  else()
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${seen} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${view})
endfunction()

# tesserium_component(NAME [DEPS lib...] [USES lib...] [TEST_DEPS lib...] [EXCLUDE regex])
#
# A static library from the folder's .cpp files (an interface library when there are none)
# that sees the folder's headers; EXCLUDE leaves out the sources it matches (a platform's
# file where another platform's stands in). DEPS are what its headers include, passed on to whoever
# links it; USES are what only its sources include. When the folder has *_test.cpp files,
# a test executable NAME_tests, run by CTest, sees NAME, its USES and the TEST_DEPS (in a
# build with GoogleTest).
# New source and test files are picked up without editing any CMakeLists.
function(tesserium_component name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS;USES;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(_test|_fuzz|_bench|/main)\\.cpp$")
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    tesserium_include_view(${name} PUBLIC)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_USES})
    # What the target's sources see beyond its own view, for the floors' tests.
    set_property(TARGET ${name} PROPERTY TESSERIUM_USES ${ARG_USES})
  else()
    add_library(${name} INTERFACE)
    tesserium_include_view(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(tests AND TESSERIUM_TESTS AND NOT TESSERIUM_COMPONENT_TESTS STREQUAL "OFF")
    add_executable(${name}_tests ${tests})
    target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_USES} ${ARG_TEST_DEPS} GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name}_tests PRIVATE
      TESSERIUM_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TESSERIUM_BINARY_DIR="${PROJECT_BINARY_DIR}")
    if(NOT CMAKE_CROSSCOMPILING)  # a cross build's tests run where the native build runs them
      gtest_discover_tests(${name}_tests DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 600)
    endif()
  endif()
endfunction()

# tesserium_fuzz_target(NAME COMPONENT SMOKE_DIR [NOT_IN_SANITIZED_BUILD])
#
# The libFuzzer target NAME, from NAME.cpp in the current folder, against COMPONENT: built
# only in a clang build with TESSERIUM_FUZZ=ON, which bench/NAME.sh configures and runs, and
# where COMPONENT is instrumented for coverage. In every other build a short run of it,
# NAME_smoke, is one of the tests where clang is installed (skipped otherwise); it builds
# in BUILD/SMOKE_DIR, which targets may share: their runs then take turns.
function(tesserium_fuzz_target name component smoke_dir)
  cmake_parse_arguments(ARG "NOT_IN_SANITIZED_BUILD" "" "" ${ARGN})
  if(TESSERIUM_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "TESSERIUM_FUZZ needs clang (libFuzzer)")
    endif()
    target_compile_options(${component} PRIVATE -fsanitize=fuzzer-no-link)
    target_link_options(${component} INTERFACE -fsanitize=fuzzer-no-link)
    add_executable(${name} ${name}.cpp)
    target_link_libraries(${name} PRIVATE ${component} tesserium_pc_testing)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    return()
  endif()
  if((ARG_NOT_IN_SANITIZED_BUILD AND TESSERIUM_SANITIZE) OR NOT TESSERIUM_TESTS)
    return()
  endif()
  find_program(TESSERIUM_CLANGXX NAMES clang++-14 clang++)
  if(TESSERIUM_CLANGXX)
    add_test(NAME ${name}_smoke COMMAND ${PROJECT_SOURCE_DIR}/bench/${name}.sh 20 ${PROJECT_BINARY_DIR}/${smoke_dir})
    set_tests_properties(${name}_smoke PROPERTIES TIMEOUT 900 SKIP_RETURN_CODE 77 LABELS fuzz
      RESOURCE_LOCK ${smoke_dir})
  endif()
endfunction()
