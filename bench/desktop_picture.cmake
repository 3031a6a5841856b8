# The desktop host's picture: finding what changed in a frame of points and scaling it.
tesserium_benchmark(desktop_picture_bench desktop_picture_bench.cpp DEPS tesserium_desktop)
