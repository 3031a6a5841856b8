# Checks every C and C++ source below ROOT against ROOT/.clang-format with CLANG_FORMAT,
# changing nothing.
file(GLOB_RECURSE sources ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp
     ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp ${ROOT}/bench/*.cpp ${ROOT}/bench/*.c)
list(FILTER sources EXCLUDE REGEX "node_modules")
execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run -Werror ${sources}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "sources that do not keep the layout of .clang-format (clang-format -i puts them right):\n${output}")
endif()
