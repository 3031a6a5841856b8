# The Debian packages that each make target asks for, read from what make would do (make
# -n prints the package check of every target it would run): make build, run and install
# ask for what building needs and for no test package; make test asks for the test
# packages and the web page's.
cmake_minimum_required(VERSION 3.25)
set(build_packages cmake g++ pkg-config libsdl2-dev libpng-dev)
set(test_packages libgtest-dev libgmock-dev libbenchmark-dev clang-14 xvfb openbox xdotool imagemagick xscreensaver
                  emscripten chromium)

function(packages_of goal out)
  execute_process(COMMAND ${MAKE} -n -C ${SOURCE} ${goal} BUILD=${BINARY}/build SAN_BUILD=${BINARY}/sanitize
                          WEB_BUILD=${BINARY}/web
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "make -n ${goal} failed:\n${output}")
  endif()
  # The words after "for p in" up to "; do": the packages a check looks for.
  string(REGEX MATCHALL "for p in [^;]*;" checks "${output}")
  set(packages "")
  foreach(check ${checks})
    string(REGEX REPLACE "^for p in (.*);$" "\\1" words "${check}")
    separate_arguments(words UNIX_COMMAND "${words}")
    list(APPEND packages ${words})
  endforeach()
  set(${out} ${packages} PARENT_SCOPE)
endfunction()

set(failed "")
foreach(goal build run install)
  packages_of(${goal} packages)
  foreach(package ${build_packages})
    if(NOT package IN_LIST packages)
      string(APPEND failed "make ${goal} does not ask for ${package}\n")
    endif()
  endforeach()
  foreach(package ${test_packages})
    if(package IN_LIST packages)
      string(APPEND failed "make ${goal} asks for the test package ${package}\n")
    endif()
  endforeach()
endforeach()
packages_of(test packages)
foreach(package ${build_packages} ${test_packages})
  if(NOT package IN_LIST packages)
    string(APPEND failed "make test does not ask for ${package}\n")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${failed}")
endif()
