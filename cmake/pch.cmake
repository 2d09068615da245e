# Precompiled headers, with clang: the standard library, JSON and (in tests) GoogleTest were a
# third of the build's compile time, parsed again in every unity file. They are compiled once for
# the code at the build type's flags and once for the tests (their own optimisation level), and
# every target reuses the one for its folder; the templates they instantiate are compiled into
# the header too. GCC builds without them: its precompiled headers cost about what they save.
# The sources still include what they use (the GCC build, which has no such header, checks it).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT PELLMORE_FUZZ)
  option(PELLMORE_PCH "Precompile the common system headers" ON)
else()
  set(PELLMORE_PCH OFF)
endif()

set(PELLMORE_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <condition_variable> <cstddef> <cstdint>
    <cstdio> <cstdlib> <cstring> <deque> <filesystem> <fstream> <functional> <map> <memory>
    <mutex> <optional> <random> <set> <span> <sstream> <string> <string_view> <thread>
    <unordered_map> <utility> <variant> <vector> <nlohmann/json.hpp>)

if(PELLMORE_PCH)
  # A precompiled header holds only for compiles with its thread support switch: every file gets
  # -pthread (the engine is threaded throughout; most targets had it from Threads already).
  add_compile_options(-pthread)
endif()

# pellmore_pch_host(NAME [HEADERS ...] [LIBRARIES ...]): the target in the calling folder, at
# that folder's flags, whose precompiled header (the common headers and HEADERS) the folder's
# targets reuse; LIBRARIES bring the headers' include folders and definitions.
function(pellmore_pch_host name)
  if(NOT PELLMORE_PCH)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;LIBRARIES")
  set(src ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// The precompiled header's own file: nothing else.\n")
  add_library(${name} OBJECT ${src})
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
  # SDL's flags name feature macros (_XOPEN_SOURCE...) that the system headers in it define
  # again: the header is made with them, as most of its users are.
  target_link_libraries(${name} PRIVATE nlohmann_json::nlohmann_json PkgConfig::SDL2 ${arg_LIBRARIES})
  target_precompile_headers(${name} PRIVATE ${PELLMORE_PCH_HEADERS} ${arg_HEADERS})
  set_property(GLOBAL APPEND PROPERTY PELLMORE_PCH_HOSTS ${name})
endfunction()

# Every C++ target of the build takes the header of its folder's kind: under tests/ the tests',
# elsewhere the build type's. A target or source with optimisation flags of its own keeps none.
function(pellmore_pch_apply)
  if(NOT PELLMORE_PCH)
    return()
  endif()
  get_property(hosts GLOBAL PROPERTY PELLMORE_PCH_HOSTS)
  set(dirs ${CMAKE_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t IN LISTS targets)
      get_target_property(type ${t} TYPE)
      if(t IN_LIST hosts OR NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      get_target_property(sources ${t} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.cpp$")
      string(FIND "${dir}/" "${CMAKE_SOURCE_DIR}/tests/" at)
      if(at EQUAL 0)
        set(host pch_tests)
      else()
        set(host pch_build)
      endif()
      # Optimisation flags of its own (not those the header was made with) rule the header out.
      get_target_property(options ${t} COMPILE_OPTIONS)
      get_target_property(host_options ${host} COMPILE_OPTIONS)
      list(FILTER options INCLUDE REGEX "^-O")
      list(FILTER host_options INCLUDE REGEX "^-O")
      if(sources AND "${options}" STREQUAL "${host_options}")
        target_precompile_headers(${t} REUSE_FROM ${host})
      endif()
    endforeach()
  endwhile()
endfunction()
