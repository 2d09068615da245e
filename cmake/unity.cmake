# Unity (jumbo) builds: most of a file's compile time goes to the headers it shares with its
# neighbours (the standard library, GoogleTest, JSON, the engine), so each library and
# executable compiles as a few large files, each holding up to PELLMORE_UNITY_BATCH sources.
# Two files that cannot share one (a clash of file-local names) get their names renamed; a file
# that must stay alone sets SKIP_UNITY_BUILD_INCLUSION on itself, a target UNITY_BUILD OFF.
option(PELLMORE_UNITY "Compile libraries and executables as a few large files" ON)
set(PELLMORE_UNITY_BATCH 16 CACHE STRING "Source files per unity file")
set(CMAKE_UNITY_BUILD ${PELLMORE_UNITY})
set(CMAKE_UNITY_BUILD_BATCH_SIZE ${PELLMORE_UNITY_BATCH})
if(PELLMORE_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # A test fixture in an anonymous namespace is private to its file's part of the unity file,
  # as it was to the file; GCC only stays quiet about it in a main file.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# GCC collects its garbage from a 64 MiB heap on by default; a unity file grows past that many
# times over, so each compile starts collecting at 256 MiB and only when the heap has doubled.
# It costs a compiler 15 to 25% more memory and changes nothing in what it writes.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options("SHELL:--param ggc-min-expand=100" "SHELL:--param ggc-min-heapsize=262144")
endif()
