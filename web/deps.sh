#!/usr/bin/env bash
# Builds the libraries the game links, for WebAssembly, from Debian's source packages with Debian's
# emscripten, into $1 (the cache folder of a web build). Each library is built once and kept while its
# source package's version is the same (a stamp per library holds the version it was built from).
set -euo pipefail
CACHE=$(mkdir -p "$1" && cd "$1" && pwd)
JOBS=${SEABRISK_JOBS:-6}
PREFIX=$CACHE/prefix
SRC=$CACHE/src
LOGS=$CACHE/logs
mkdir -p "$PREFIX" "$SRC" "$LOGS"
here=$(cd "$(dirname "$0")" && pwd)
export NODE_OPTIONS=--no-experimental-fetch NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# Each lane builds with a share of the jobs (lanes run side by side: emscripten's configure steps are
# single-threaded and slow, so running them together is most of the saving).
LANE_JOBS=$(( JOBS / 3 > 0 ? JOBS / 3 : 1 ))

version_of() {  # the version apt would fetch for a source package
  apt-get source --print-uris -qq "$1" | awk '$2 ~ /\.dsc$/ {print $2; exit}' | sed 's/^[^_]*_//; s/\.dsc$//'
}

fetch() {  # fetch PKG -> prints the unpacked source folder
  local pkg=$1 ver dir
  ver=$(version_of "$pkg")
  [ -n "$ver" ] || { echo "no source package $pkg (is there a deb-src entry? web/deb-src.sh makes one)" >&2; return 1; }
  dir=$SRC/$pkg-$ver
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$dir.tmp"; mkdir -p "$dir.tmp"
    (cd "$dir.tmp" && apt-get source -qq "$pkg" > "$LOGS/$pkg.fetch.log" 2>&1) ||
      { echo "apt-get source $pkg failed, see $LOGS/$pkg.fetch.log" >&2; return 1; }
    local top; top=$(find "$dir.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)
    [ -n "$top" ] || { echo "apt-get source $pkg unpacked nothing" >&2; return 1; }
    mv "$top" "$dir"; rm -rf "$dir.tmp"; touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# cmake_lib PKG SUBDIR [configure] -- ARGS...: configure, build and install one library unless its stamp matches.
# A lock per library lets two builds share one cache.
cmake_lib() {
  local pkg=$1
  mkdir -p "$CACHE/build"
  ( flock 9; build_lib "$@" ) 9> "$CACHE/build/$pkg.lock"
}
build_lib() {
  local pkg=$1 sub=$2 kind=cmake; shift 2
  [ "$1" = -- ] || { kind=$1; shift; }
  shift
  local dir ver stamp
  dir=$(fetch "$pkg") || return 1; ver=${dir##*/}
  stamp=$PREFIX/.stamp-$pkg
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$ver $*" ]; then return 0; fi
  echo "web deps: building $ver" >&2
  local b=$CACHE/build/$pkg
  rm -rf "$b"; mkdir -p "$b"
  local t0=$SECONDS
  local ok=0
  if [ "$kind" = configure ]; then
    # A plain configure script, run in a copy of the source (it builds in place).
    { cp -a "$dir/$sub/." "$b/" && (cd "$b" && emconfigure ./configure --prefix="$PREFIX" "$@" &&
        emmake make -j"$LANE_JOBS" && emmake make install); } > "$LOGS/$pkg.log" 2>&1 || ok=1
  else
    { emcmake cmake -S "$dir/$sub" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
           -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF \
           -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" &&
         cmake --build "$b" -j"$LANE_JOBS" && cmake --install "$b"; } > "$LOGS/$pkg.log" 2>&1 || ok=1
  fi
  if [ $ok != 0 ]; then
    echo "web deps: $pkg failed, see $LOGS/$pkg.log" >&2; tail -30 "$LOGS/$pkg.log" >&2; return 1
  fi
  echo "$ver $*" > "$stamp"
  echo "web deps: $ver built in $((SECONDS - t0)) s" >&2
}

lane_sdl() {
  cmake_lib libsdl2 . -- -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
lane_codecs() {
  # Debian's zlib source lacks the files its CMake list names for Windows: its own configure then.
  cmake_lib zlib . configure -- --static
  cmake_lib libpng1.6 . -- -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
    -DZLIB_ROOT="$PREFIX"
  cmake_lib freetype . -- -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$PREFIX" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
lane_small() {
  cmake_lib libjpeg-turbo . -- -DWITH_SIMD=0 -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
    -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4
  cmake_lib pugixml . -- -DPUGIXML_BUILD_TESTS=OFF
  cmake_lib libjsoncpp . -- -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
    -DJSONCPP_WITH_PKGCONFIG_SUPPORT=ON -DJSONCPP_WITH_CMAKE_PACKAGE=ON -DBUILD_STATIC_LIBS=ON \
    -DBUILD_OBJECT_LIBS=OFF
}

lane_sdl & a=$!
lane_codecs & b=$!
lane_small & c=$!
fail=0
wait $a || fail=1; wait $b || fail=1; wait $c || fail=1
[ $fail = 0 ] || exit 1

# The satellites: PNG and JPEG through libpng and libjpeg (the game's art), TrueType through FreeType
# without HarfBuzz (no shaping is asked of it), MP3 and Ogg Vorbis through the decoders SDL_mixer carries.
sat_common=(-DSDL2_DIR="$PREFIX/lib/cmake/SDL2")
cmake_lib libsdl2-image . -- "${sat_common[@]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF \
  -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF \
  -DZLIB_ROOT="$PREFIX" -DPNG_ROOT="$PREFIX" -DJPEG_ROOT="$PREFIX" &
i=$!
cmake_lib libsdl2-ttf . -- "${sat_common[@]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF -DFreetype_ROOT="$PREFIX" -DFREETYPE_DIR="$PREFIX" &
t=$!
cmake_lib libsdl2-mixer . -- "${sat_common[@]}" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF &
m=$!
wait $i || fail=1; wait $t || fail=1; wait $m || fail=1
exit $fail
