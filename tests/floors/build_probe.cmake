# Builds the probe target PROBE in the build tree BUILD. EXPECT "sees": the build succeeds.
# EXPECT "misses": the build fails, and fails because HEADER is not found.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${PROBE}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(EXPECT STREQUAL "sees")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROBE}: a file that includes ${HEADER} does not compile:\n${output}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "${PROBE}: ${HEADER} is in sight: the floors' rule has lapsed for this target")
endif()
string(FIND "${output}" "${HEADER}: No such file or directory" missing)
if(missing EQUAL -1)
  message(FATAL_ERROR "${PROBE}: the build failed, but not because ${HEADER} is out of sight:\n${output}")
endif()
