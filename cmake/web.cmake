# The web build's settings. Single-threaded: a page may have threads only when it is served
# cross-origin isolated, so the render bands, the pictures and the skeletons are done on the
# main thread (the shell asks for no worker, see the thread policy in docs/web.md).
# Threads::Threads would add -pthread to everything that links it: here it stands for nothing.
# The precompiled headers want -pthread on every file too: the web build goes without them.
add_library(Threads::Threads INTERFACE IMPORTED)
set(PELLMORE_PCH OFF CACHE BOOL "" FORCE)
set(PELLMORE_JVM OFF CACHE BOOL "" FORCE)
set(PELLMORE_BENCH OFF CACHE BOOL "" FORCE)
# Static libraries: pkg-config must name what each one needs in turn (vorbisfile needs ogg).
set(PKG_CONFIG_ARGN --static)
set(PELLMORE_WEB_OUT ${CMAKE_BINARY_DIR} CACHE PATH "Where node/ and site/ go")
set(PELLMORE_WEB_PACK "" CACHE PATH "The native build's pack, which the page preloads")

# Optimised for size: what a phone downloads before the first frame (the frame's own work is
# within its budget either way; see docs/web.md).
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
add_link_options($<$<CONFIG:Release>:-Os>)

# Memory: the pictures of a screen and the frame's buffers, as natively (about 100 MiB at the
# busiest), with room to grow.
set(PELLMORE_WEB_MEMORY -sINITIAL_MEMORY=256MB -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB)

function(pellmore_web_targets)
  # The renderer's four-pixel loops are written with SSE2's intrinsics, which emscripten turns
  # into WebAssembly's 128-bit SIMD (every browser of the last few years has it): the same
  # pixels as the scalar loops, several times sooner.
  target_compile_options(eng_render PRIVATE -msimd128 -msse2)
  # And the screenshot deflate's byte compares (the same bytes out either way).
  target_compile_options(eng_image PRIVATE -msimd128 -msse2)
  # The game for node (build-web/node/pellmore.js), taking the native command line. NODERAWFS:
  # the host's files as they are, so paths on the command line mean what they mean natively.
  # Synchronous compilation: node 20's fetch would otherwise be asked for the .wasm by path,
  # which emscripten 3.1.6's loader does not handle.
  target_link_options(pellmore PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node
                      -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1 ${PELLMORE_WEB_MEMORY})
  set_target_properties(pellmore PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY
                                                         ${PELLMORE_WEB_OUT}/node)

  # The game in a page (build-web/site/): index.html, page.js, pellmore.js and .wasm, and the
  # pack as pack.data with its loader pack.js. The same main; the browser's frames drive it.
  set(site ${PELLMORE_WEB_OUT}/site)
  file(WRITE ${CMAKE_BINARY_DIR}/sdl_library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  add_executable(pellmore_page ${CMAKE_SOURCE_DIR}/app/main.cpp)
  target_link_libraries(pellmore_page PRIVATE game eng_platform)
  target_compile_definitions(pellmore_page PRIVATE PELLMORE_VERSION="0.1.0")
  target_link_options(
    pellmore_page PRIVATE -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1
    "-sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency,ccall,getValue]"
    "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_web_pointer,_web_key,_web_visible,_web_sprite,_web_layer_point,_web_time,_web_frames,_web_input_frame]"
    # What SDL's Web Audio code calls: emscripten's ports would add these themselves. Through
    # a file: the build tools would take the names' "$" for their own.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_library_funcs.json"
    ${PELLMORE_WEB_MEMORY})
  set_target_properties(pellmore_page PROPERTIES OUTPUT_NAME pellmore SUFFIX ".js"
                                                 RUNTIME_OUTPUT_DIRECTORY ${site})
  foreach(f index.html page.js)
    configure_file(${CMAKE_SOURCE_DIR}/web/${f} ${site}/${f} COPYONLY)
  endforeach()
  if(PELLMORE_WEB_PACK)
    find_program(PELLMORE_PYTHON3 python3 REQUIRED)
    # Made again whenever the native pack is (its manifest is written last).
    add_custom_command(
      OUTPUT ${site}/pack.data ${site}/pack.js
      COMMAND ${PELLMORE_PYTHON3} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${site}/pack.data
              --preload ${PELLMORE_WEB_PACK}@/pack --js-output=${site}/pack.js --no-node
      DEPENDS ${PELLMORE_WEB_PACK}/manifest.json
      COMMENT "Packing the pack for the page"
      VERBATIM)
    add_custom_target(pellmore_page_pack DEPENDS ${site}/pack.data ${site}/pack.js)
    add_dependencies(pellmore_page pellmore_page_pack)
  endif()
endfunction()
