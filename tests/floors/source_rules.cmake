# Rules of the sources below ROOT that include paths cannot enforce:
# - no #include climbs out of its folder with "..": a header is reached by its folder's
#   path, through the views that the build gives each target;
# - below the hosts (the host interface, the emulated PC, the run-time support and the
#   program) no operating-system header is included: the operating system is reached only
#   by the hosts.
file(GLOB_RECURSE sources RELATIVE ${ROOT} ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tests/*.h
     ${ROOT}/tests/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp ${ROOT}/bench/*.cpp)
list(FILTER sources EXCLUDE REGEX "node_modules")
set(below_hosts "^src/(host|pc|runtime|devices|config|screen|engine|library|driver)/")
set(os_headers "signal\\.h|csignal|unistd\\.h|fcntl\\.h|dirent\\.h|poll\\.h|pthread\\.h|dlfcn\\.h|termios\\.h|sys/[a-z_/]+\\.h|windows\\.h")
set(faults "")
foreach(file ${sources})
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line ${lines})
    if(line MATCHES "#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
      string(APPEND faults "${file}: climbs by a relative path: ${line}\n")
    endif()
    if(file MATCHES "${below_hosts}" AND line MATCHES "#[ \t]*include[ \t]*<(${os_headers})>")
      string(APPEND faults "${file}: an operating-system header below the hosts: ${line}\n")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
