# Configures SOURCE in BINARY as if GoogleTest and Google Benchmark were not installed,
# then builds the program and the library tool: the configuration says that the tests and
# benchmarks are skipped, and the build succeeds.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${BINARY})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DCMAKE_BUILD_TYPE=Release
                        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the configuration without GoogleTest and Google Benchmark failed:\n${output}")
endif()
foreach(skipped "GoogleTest not found: the tests are skipped" "Google Benchmark not found: the benchmarks are skipped")
  string(FIND "${output}" "${skipped}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the configuration does not say '${skipped}':\n${output}")
  endif()
endforeach()
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER 8)
  set(cores 8)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} -j ${cores} --target tesserium tesserium-lib
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the build without GoogleTest and Google Benchmark failed:\n${output}")
endif()
foreach(file bin/tesserium bin/tesserium-lib bin/tesserium.lib)
  if(NOT EXISTS ${BINARY}/${file})
    message(FATAL_ERROR "the build made no ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE ${BINARY})
