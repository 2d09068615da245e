#!/usr/bin/env bash
# deps.sh CACHE : the third-party libraries the web build links, from Debian's source packages,
# built once with emcc into CACHE/prefix (a library is rebuilt only when its pinned version or
# this script's flags for it change). No emscripten port and no other download.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=$(realpath -m "$1")
prefix=$cache/prefix
jobs=${JOBS:-6}

# Pinned: the versions of the machine's release. A bump here rebuilds that library.
SOURCES=(
  zlib=1:1.2.13.dfsg-1
  libdeflate=1.14-1
  libisal=2.30.0-5
  libspng=0.7.3-3
  tinyxml2=9.0.0+dfsg-3.1
  sqlite3=3.40.1-2+deb12u2
  nlohmann-json3=3.11.2-2
  libogg=1.3.5-3
  libvorbis=1.3.7-1
  mpg123=1.31.2-1+deb12u1
  freetype=2.12.1+dfsg-5+deb12u4
  harfbuzz=6.0.0+dfsg-3
  libsdl2=2.26.5+dfsg-1
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-mixer=2.6.2+dfsg-2
)
"$here/apt-src.sh" "$cache" "${SOURCES[@]}"

# The code generation every library shares with the game: optimised for size (a phone
# downloads it before the first frame) and single-threaded (a page is
# cross-origin isolated, and so may have threads, only when served so).
export CFLAGS="-Os"
export CXXFLAGS="-Os"
# emcc's JavaScript optimiser loads Debian's node-acorn, which a node not from Debian misses.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The configure scripts run their test programs under node, whose built-in fetch emscripten
# 3.1.6's loader would take for the way to read the .wasm.
export NODE_OPTIONS="--no-experimental-fetch${NODE_OPTIONS:+ $NODE_OPTIONS}"
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$cache/logs"

src() { local pin=$1 pkg ver; pkg=${pin%%=*}; ver=${pin#*=}; echo "$cache/src/$pkg-${ver#*:}"; }
pinned() { local p; for p in "${SOURCES[@]}"; do [ "${p%%=*}" = "$1" ] && { echo "$p"; return; }; done; }

# build NAME STEPS... : runs the steps in NAME's source tree once per (version, steps).
build() {
  local name=$1 pin dir stamp
  shift
  pin=$(pinned "$name")
  dir=$(src "$pin")
  stamp="$cache/stamps/$name"
  mkdir -p "$cache/stamps"
  local want
  want="$pin $CFLAGS $({ declare -f "$@" cm ac pc apply; cat "$here/patches/$name"-*.patch 2>/dev/null || true; } | sha256sum | cut -c1-16)"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ]; then return 0; fi
  echo "web deps: building $pin"
  # From a fresh source tree: what an earlier build left there (objects, a CMake cache made
  # with other flags) would be taken as up to date.
  if [ -e "$dir/.built" ]; then
    rm -rf "$dir"
    "$here/apt-src.sh" "$cache" "$pin"
  fi
  touch "$dir/.built"
  (cd "$dir" && for step in "$@"; do "$step" || exit 1; done) >"$cache/logs/$name.log" 2>&1 ||
    { tail -40 "$cache/logs/$name.log"; echo "web deps: $name failed (log: $cache/logs/$name.log)" >&2; exit 1; }
  echo "$want" >"$stamp"
}

cm() {  # cmake configure + build + install in _web
  emcmake cmake -S . -B _web -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH \
    -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH \
    -DCMAKE_IGNORE_PREFIX_PATH="/usr;/usr/local" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "${CMARGS[@]}" &&
    cmake --build _web -j"$jobs" && cmake --install _web
}

zlib_() { emconfigure ./configure --static --prefix="$prefix" && emmake make -j"$jobs" install; }
# pc NAME VERSION LIB [REQUIRES]: a pkg-config file for a static library built here (those
# whose own build writes none); what it requires is linked with it.
pc() {
  printf 'prefix=%s\nName: %s\nDescription: %s\nVersion: %s\nRequires: %s\nLibs: -L${prefix}/lib -l%s\nCflags: -I${prefix}/include\n' \
    "$prefix" "$1" "$1" "$2" "${4:-}" "$3" >"$prefix/lib/pkgconfig/$1.pc"
}
libdeflate_() {
  emmake make -j"$jobs" CC=emcc AR=emar CFLAGS="$CFLAGS" libdeflate.a &&
    cp libdeflate.a "$prefix/lib/" && cp libdeflate.h "$prefix/include/" && pc libdeflate 1.14 deflate
}
# apply PATCH: one of ours (tools/web/patches), once.
apply() {
  patch -p1 -R --dry-run -s <"$here/patches/$1" >/dev/null 2>&1 || patch -p1 -s <"$here/patches/$1"
}
# Its C forms only (its x86 assembly is not for wasm). The patch gives the C aliases the
# prototypes of the functions they stand for: wasm calls must match exactly, x86 did not mind.
libisal_() {
  apply libisal-base-aliases.patch &&
    emmake make -f Makefile.unx -j"$jobs" arch=noarch CC=emcc AR=emar CFLAGS_noarch="$CFLAGS" \
    lib_name=libisal.a libisal.a &&
    cp libisal.a "$prefix/lib/" && mkdir -p "$prefix/include/isa-l" &&
    cp include/*.h "$prefix/include/isa-l/" && cp include/isa-l.h "$prefix/include/" 2>/dev/null;
  [ -f "$prefix/lib/libisal.a" ] && pc libisal 2.30.0 isal
}
# Its CMake project cannot build the static library alone; it is one C file.
libspng_() {
  mkdir -p _web && emcc $CFLAGS -I"$prefix/include" -c spng/spng.c -o _web/spng.o &&
    emar rcs "$prefix/lib/libspng.a" _web/spng.o && cp spng/spng.h "$prefix/include/" &&
    pc spng 0.7.3 spng zlib
}
tinyxml2_() { CMARGS=(-Dtinyxml2_BUILD_TESTING=OFF); cm; }
nlohmann_() { CMARGS=(-DJSON_BuildTests=OFF); cm; }
sqlite3_() {
  # The amalgamation is generated by the native toolchain (tclsh), then compiled with emcc.
  mkdir -p _web && cd _web &&
    { [ -f sqlite3.c ] || { ../configure >/dev/null && make sqlite3.c; }; } &&
    emcc $CFLAGS -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o &&
    emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$prefix/include/"
}
# Autotools here: their CMake size checks fail under emcc.
ac() {
  emconfigure ./configure --disable-shared --enable-static \
    --prefix="$prefix" "$@" && emmake make -j"$jobs" install
}
libogg_() { ac; }
libvorbis_() { ac --disable-docs --disable-examples --disable-oggtest; }
mpg123_() {
  ac --with-cpu=generic_fpu --disable-components --enable-libmpg123 --disable-modules
}
freetype_() {
  CMARGS=(-DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON
    -DFT_REQUIRE_ZLIB=ON)
  cm
}
# SDL2_ttf shapes text with it, as Debian's own build does: without it, kerning and advances
# differ and so do the pictures of text. Its one-file form, on freetype, nothing else.
harfbuzz_() {
  mkdir -p _web "$prefix/include/harfbuzz" &&
    em++ $CXXFLAGS -std=c++11 -DHAVE_FREETYPE -I"$prefix/include/freetype2" -c src/harfbuzz.cc \
      -o _web/harfbuzz.o &&
    emar rcs "$prefix/lib/libharfbuzz.a" _web/harfbuzz.o &&
    cp src/hb.h src/hb-*.h "$prefix/include/harfbuzz/" &&
    pc harfbuzz 6.0.0 harfbuzz freetype2 &&
    sed -i 's|^Cflags: .*|&/harfbuzz|' "$prefix/lib/pkgconfig/harfbuzz.pc"
}
libsdl2_() {
  CMARGS=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF)
  cm
}
libsdl2_ttf_() {
  CMARGS=(-DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON)
  cm && pc SDL2_ttf 2.20.1 SDL2_ttf "sdl2 harfbuzz freetype2"
}
libsdl2_mixer_() {
  # Only what the game plays: MP3 through mpg123, Ogg Vorbis through vorbisfile, WAV.
  CMARGS=(-DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=OFF -DSDL2MIXER_MP3_MPG123=ON
    -DSDL2MIXER_MP3_MPG123_SHARED=OFF -DSDL2MIXER_VORBIS=VORBISFILE
    -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_WAVE=ON)
  cm && pc SDL2_mixer 2.6.2 SDL2_mixer "sdl2 vorbisfile libmpg123"
}

build zlib zlib_
build libdeflate libdeflate_
build libisal libisal_
build libspng libspng_
build tinyxml2 tinyxml2_
build nlohmann-json3 nlohmann_
build sqlite3 sqlite3_
build libogg libogg_
build libvorbis libvorbis_
build mpg123 mpg123_
build freetype freetype_
build harfbuzz harfbuzz_
build libsdl2 libsdl2_
build libsdl2-ttf libsdl2_ttf_
build libsdl2-mixer libsdl2_mixer_
echo "web deps: ready in $prefix"
