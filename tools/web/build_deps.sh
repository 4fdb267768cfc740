#!/usr/bin/env bash
# Builds the libraries of the web version (static WebAssembly archives) from Debian's source
# packages: SDL2, Bullet (only its collision, dynamics and math parts), FreeType, SDL2_ttf,
# SDL2_mixer (WAV only), SQLite and pugixml.
#   tools/web/build_deps.sh DIR     builds into DIR (src/, build/, prefix/), once: a stamp names
#                                   the source versions and flags, and a matching stamp skips it
# Jobs: $GLASSRANGE_WEB_JOBS, else $GLASSRANGE_JOBS, else the core count, at most 6.
set -euo pipefail
DIR=$(realpath -m "${1:?usage: build_deps.sh DIR}")
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/emenv.sh"
JOBS=${GLASSRANGE_WEB_JOBS:-${GLASSRANGE_JOBS:-$(nproc 2>/dev/null || echo 2)}}
[ "$JOBS" -gt 6 ] && JOBS=6

PKGS=(libsdl2 bullet freetype libsdl2-ttf libsdl2-mixer sqlite3 pugixml)
OPT="-O2"
# Changing this file, a source version or emscripten's version rebuilds everything.
versions=$(apt-cache showsrc --only-source "${PKGS[@]}" 2>/dev/null | awk '/^Package:/{p=$2} /^Version:/{print p "=" $2}' | sort -u | tr '\n' ' ')
if [ -z "$versions" ]; then
  echo "build_deps.sh: apt knows no source packages (is the deb-src entry there? run tools/setup.sh --web)" >&2
  exit 1
fi
KEY="$(emcc --version | head -1) | $versions | $(sha256sum "$0" | cut -c1-16)"
STAMP="$DIR/prefix/.stamp"
if [ -f "$STAMP" ] && [ "$(cat "$STAMP")" = "$KEY" ]; then
  exit 0
fi
echo "Building the web libraries in $DIR ($JOBS jobs)"
START=$(date +%s)
rm -rf "$DIR/src" "$DIR/build" "$DIR/prefix"
mkdir -p "$DIR/src" "$DIR/build" "$DIR/prefix/lib" "$DIR/prefix/include"
P="$DIR/prefix"

# Sources, with Debian's patches applied.
(
  cd "$DIR/src"
  apt-get source --download-only -qq "${PKGS[@]}" >/dev/null 2>&1 ||
    { echo "build_deps.sh: apt-get source failed" >&2; exit 1; }
  for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done
  rm -f ./*.tar.* ./*.dsc ./*.asc
)
src() { find "$DIR/src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

cmake_lib() {  # name source-dir cmake-args...
  local name=$1 s=$2; shift 2
  emcmake cmake -S "$s" -B "$DIR/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$OPT" -DCMAKE_CXX_FLAGS_RELEASE="$OPT" -DCMAKE_INSTALL_PREFIX="$P" \
    -DCMAKE_PREFIX_PATH="$P" -DCMAKE_FIND_ROOT_PATH="$P" -DBUILD_SHARED_LIBS=OFF "$@" >"$DIR/build/$name.log" 2>&1 ||
    { echo "build_deps.sh: configuring $name failed:"; tail -30 "$DIR/build/$name.log"; exit 1; } >&2
}
ninja_lib() {  # name targets...
  local name=$1; shift
  ninja -C "$DIR/build/$name" -j "$JOBS" "$@" >>"$DIR/build/$name.log" 2>&1 ||
    { echo "build_deps.sh: building $name failed:"; tail -30 "$DIR/build/$name.log"; exit 1; } >&2
}

# SDL2: video, events, audio and timers; no threads (the page's main loop drives everything).
cmake_lib sdl2 "$(src libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF \
  -DSDL2_DISABLE_SDL2MAIN=ON
ninja_lib sdl2 install

# Bullet: collision, dynamics and its math library, single precision as the game expects.
BULLET=$(src bullet)
cmake_lib bullet "$BULLET" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF \
  -DBUILD_BULLET3=OFF -DINSTALL_LIBS=OFF
ninja_lib bullet BulletDynamics BulletCollision LinearMath
for l in BulletDynamics BulletCollision LinearMath; do
  cp "$(find "$DIR/build/bullet" -name "lib$l.a" | head -1)" "$P/lib/"
done
mkdir -p "$P/include/bullet"
(cd "$BULLET/src" && find . -name '*.h' -exec cp --parents {} "$P/include/bullet/" \;)

# FreeType, for SDL2_ttf, with none of its optional codecs.
cmake_lib freetype "$(src freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
ninja_lib freetype install

# SDL2_ttf and SDL2_mixer are one source file (or a few) each: compiled directly, so their
# build systems look for nothing else.
TTF=$(src libsdl2-ttf)
emcc $OPT -c "$TTF/SDL_ttf.c" -I"$P/include/SDL2" -I"$P/include/freetype2" -o "$DIR/build/SDL_ttf.o"
emar rcs "$P/lib/libSDL2_ttf.a" "$DIR/build/SDL_ttf.o"
cp "$TTF/SDL_ttf.h" "$P/include/SDL2/"

MIXER=$(src libsdl2-mixer)
mkdir -p "$DIR/build/mixer"
for f in mixer.c music.c effect_position.c effect_stereoreverse.c effects_internal.c codecs/load_aiff.c \
         codecs/load_voc.c codecs/mp3utils.c utils.c codecs/music_wav.c; do
  emcc $OPT -c "$MIXER/src/$f" -I"$MIXER/include" -I"$MIXER/src" -I"$MIXER/src/codecs" -I"$P/include/SDL2" \
    -DMUSIC_WAV -o "$DIR/build/mixer/$(basename "$f" .c).o"
done
emar rcs "$P/lib/libSDL2_mixer.a" "$DIR/build/mixer/"*.o
cp "$MIXER/include/SDL_mixer.h" "$P/include/SDL2/"

# SQLite: the amalgamation, single-threaded, without WAL (the browser's storage holds the copy
# that lasts; the file itself lives in memory).
SQL=$(src sqlite3)
(cd "$SQL" && ./configure --disable-tcl >"$DIR/build/sqlite.log" 2>&1 && make sqlite3.c >>"$DIR/build/sqlite.log" 2>&1) ||
  { echo "build_deps.sh: making the SQLite amalgamation failed:"; tail -30 "$DIR/build/sqlite.log"; exit 1; } >&2
emcc $OPT -c "$SQL/sqlite3.c" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_WAL -DSQLITE_OMIT_LOAD_EXTENSION \
  -DSQLITE_OMIT_DEPRECATED -DSQLITE_DEFAULT_MEMSTATUS=0 -o "$DIR/build/sqlite3.o"
emar rcs "$P/lib/libsqlite3.a" "$DIR/build/sqlite3.o"
cp "$SQL/sqlite3.h" "$P/include/"

# pugixml: one source file.
PUGI=$(src pugixml)
em++ $OPT -std=c++17 -c "$PUGI/src/pugixml.cpp" -o "$DIR/build/pugixml.o"
emar rcs "$P/lib/libpugixml.a" "$DIR/build/pugixml.o"
cp "$PUGI/src/pugixml.hpp" "$PUGI/src/pugiconfig.hpp" "$P/include/"

rm -rf "$DIR/src" "$DIR/build"
echo "$KEY" >"$STAMP"
echo "The web libraries took $(( $(date +%s) - START )) s"
