# The object library's start-up: finding, checking and indexing a library of the largest
# objects, the shown flags and cloud buffers, the extended-memory copy, the first object.
tesserium_benchmark(library_startup_bench library_startup_bench.cpp DEPS tesserium_driver tesserium_library
  tesserium_runtime tesserium_pc tesserium_pc_testing)
