# Configures SOURCE in BINARY without the desktop host's X11 and Wayland parts (and without
# the test libraries, which a port would not have yet), then builds the program: it builds,
# and links none of the window systems' own libraries, only SDL.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${BINARY})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DCMAKE_BUILD_TYPE=Release
                        -DTESSERIUM_WITH_X11=OFF -DTESSERIUM_WITH_WAYLAND=OFF
                        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the configuration without the X11 and Wayland parts failed:\n${output}")
endif()
cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
if(cores GREATER 8)
  set(cores 8)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} -j ${cores} --target tesserium
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the build without the X11 and Wayland parts failed:\n${output}")
endif()
execute_process(COMMAND ${READELF} -d ${BINARY}/bin/tesserium RESULT_VARIABLE result OUTPUT_VARIABLE needed)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot read ${BINARY}/bin/tesserium's libraries")
endif()
foreach(library libX11 libxcb libwayland)
  string(FIND "${needed}" "[${library}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the program without the X11 and Wayland parts links ${library}:\n${needed}")
  endif()
endforeach()
string(FIND "${needed}" "[libSDL2" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the program without the X11 and Wayland parts does not link SDL:\n${needed}")
endif()
