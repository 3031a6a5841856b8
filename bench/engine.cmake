# The point-cloud engine's frame: emulated adapter against plain memory and a frame copy.
tesserium_benchmark(engine_bench engine_bench.cpp DEPS tesserium_engine tesserium_screen tesserium_pc
  tesserium_pc_testing)
