# The web build's settings. Threads as natively: the render bands, the texture and skeleton
# workers run on the engine's own threads (Web Workers here).
add_compile_options(-pthread)
add_link_options(-pthread)
set(PELLMORE_JVM OFF CACHE BOOL "" FORCE)
set(PELLMORE_BENCH OFF CACHE BOOL "" FORCE)
# Static libraries: pkg-config must name what each one needs in turn (vorbisfile needs ogg).
set(PKG_CONFIG_ARGN --static)
set(PELLMORE_WEB_OUT ${CMAKE_BINARY_DIR} CACHE PATH "Where node/pellmore.js goes")

# The game for node (build-web/node/pellmore.js), taking the native command line. NODERAWFS: the
# host's files as they are, so paths on the command line mean what they mean natively.
# Synchronous compilation: node 20's fetch would otherwise be asked for the .wasm by path, which
# emscripten 3.1.6's loader does not handle. The worker pool is made before main runs: a thread
# asked for while main blocks could not start later (the band pool, two texture workers, the
# skeleton worker and a few spare).
function(pellmore_web_targets)
  target_link_options(
    pellmore PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node,worker -sWASM_ASYNC_COMPILATION=0
    -sEXIT_RUNTIME=1 -sPTHREAD_POOL_SIZE=12 -sINITIAL_MEMORY=512MB -sALLOW_MEMORY_GROWTH=1
    -sMAXIMUM_MEMORY=2GB -Wno-pthreads-mem-growth)
  set_target_properties(pellmore PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY
                                                         ${PELLMORE_WEB_OUT}/node)
endfunction()
