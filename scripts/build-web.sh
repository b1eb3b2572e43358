#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly and WebGL 2) into build-web/.
#
#   bash scripts/build-web.sh            # the game's page: build-web/index.html, .js, .wasm, .data
#   bash scripts/build-web.sh --tests    # also the test programs as pages (for the browser pass)
#   bash scripts/build-web.sh --deps     # only the libraries
#   bash scripts/build-web.sh --profiling  # the game's page with its functions' names, into
#                                          # build-web-profiling/ (for a browser's profiler)
#
# The libraries the game links are built once from Debian's source packages with
# emcmake into a cache outside the clone, one folder per set of versions:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/battlefall/web/<versions>/
# Header-only libraries come from the -dev packages. Emscripten's ports download
# at build time and are not used.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD

WANT_TESTS=0
DEPS_ONLY=0
PROFILING=0
for arg in "$@"; do
  case "$arg" in
    --tests) WANT_TESTS=1 ;;
    --deps) DEPS_ONLY=1 ;;
    --profiling) PROFILING=1 ;;
    *) echo "build-web.sh: unknown option '$arg' (--tests, --deps, --profiling)" >&2; exit 2 ;;
  esac
done

JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
(( JOBS > 4 )) && JOBS=4
SUDO=""
[[ $(id -u) -eq 0 ]] || SUDO="sudo"
apt_install() {
  $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "$@"
}

# The tools: the compiler, the browser (for the tests and run-web.sh's users),
# what unpacks and generates the sources, the header-only libraries, the font subsetter.
NEED=()
for pair in emcc:emscripten chromium:chromium dpkg-source:dpkg-dev tclsh:tcl \
            pyftsubset:fonttools gzip:gzip; do
  command -v "${pair%%:*}" > /dev/null || NEED+=("${pair#*:}")
done
for pair in /usr/include/glm/glm.hpp:libglm-dev \
            /usr/include/nlohmann/json.hpp:nlohmann-json3-dev \
            /usr/include/fmt/format-inl.h:libfmt-dev \
            /usr/include/stb/stb_image.h:libstb-dev \
            /usr/include/tiny_gltf.h:libtinygltf-dev \
            /usr/lib/python3/dist-packages/PIL/Image.py:python3-pil \
            /usr/src/googletest/CMakeLists.txt:libgtest-dev; do
  [[ -e ${pair%%:*} ]] || NEED+=("${pair#*:}")
done
if (( ${#NEED[@]} )); then
  echo "== installing ${NEED[*]}"
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update > /dev/null
  apt_install "${NEED[@]}"
fi

# Debian's emscripten needs its JavaScript modules from the system's node path, and
# its cache (the prebuilt system libraries) is frozen: EM_CACHE must stay unset.
export NODE_PATH=/usr/share/nodejs
unset EM_CACHE

# The source lists, once: a copy of the binary lists with Types: deb-src.
have_deb_src() {
  grep -rqs '^\s*\(Types:.*deb-src\|deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/
}
if ! have_deb_src; then
  echo "== enabling Debian's source lists"
  src=/etc/apt/sources.list.d/debian.sources
  if [[ -f $src ]]; then
    sed 's/^Types: deb$/Types: deb-src/' "$src" | $SUDO tee /etc/apt/sources.list.d/battlefall-src.sources > /dev/null
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/battlefall-src.list > /dev/null
  fi
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update > /dev/null
fi

# The source packages and their versions. The cache folder is named by the
# compiler's version (a new compiler builds everything afresh beside the old);
# each library is built once per version of its source package.
SOURCES=(bullet box2d recastnavigation sqlite3 libsdl2 freetype libsdl2-ttf zlib libpng1.6 libjpeg-turbo
         libogg libvorbis)
declare -A VERSION ALL_VERSIONS
versions=""
for pkg in "${SOURCES[@]}"; do
  all=$(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -Vr | uniq | tr '\n' ' ')
  [[ -n $all ]] || { echo "build-web.sh: no source package '$pkg' in the lists" >&2; exit 1; }
  ALL_VERSIONS[$pkg]=$all
  VERSION[$pkg]=${all%% *}
  versions+="$pkg-${VERSION[$pkg]} "
done
EMVER=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
KEY="emcc$EMVER"
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/battlefall/web/$KEY
PREFIX=$CACHE/prefix
mkdir -p "$CACHE/src" "$CACHE/build" "$PREFIX"

# Whether `pkg` is built, at any version the lists offer; sets VERSION to it.
built() {
  local v
  for v in ${ALL_VERSIONS[$1]}; do
    [[ -f $CACHE/$1-$v.done ]] && { VERSION[$1]=$v; return 0; }
  done
  return 1
}

# Fetches and unpacks one source package into SRC: the newest version the mirror
# has (a security update's sources are not always on it), which becomes VERSION.
unpack() {
  local pkg=$1 v dl=$CACHE/src/dl-$1
  for v in ${ALL_VERSIONS[$pkg]}; do
    SRC=$CACHE/src/$pkg-${v#*:}
    VERSION[$pkg]=$v
    [[ -f $SRC/.unpacked ]] && return 0
    rm -rf "$SRC" "$dl" && mkdir -p "$dl"
    if (cd "$dl" && apt-get source -q "$pkg=$v" > apt-source.log 2>&1); then
      mv "$(find "$dl" -mindepth 1 -maxdepth 1 -type d | head -1)" "$SRC"
      rm -rf "$dl"
      touch "$SRC/.unpacked"
      return 0
    fi
    echo "   $pkg $v: not on the mirror, trying an older version" >&2
  done
  cat "$dl/apt-source.log" >&2
  echo "build-web.sh: no version of the source package '$pkg' could be fetched" >&2
  exit 1
}

# Builds one CMake project with emcmake into the prefix, once.
cmake_dep() {
  local pkg=$1; shift
  built "$pkg" && return
  local src start=$SECONDS
  unpack "$pkg"
  src=$SRC
  echo "== $pkg ${VERSION[$pkg]}"
  rm -rf "$CACHE/build/$pkg"
  emcmake cmake -S "$src" -B "$CACHE/build/$pkg" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" > "$CACHE/build/$pkg.log" 2>&1 ||
    { tail -40 "$CACHE/build/$pkg.log" >&2; exit 1; }
  cmake --build "$CACHE/build/$pkg" -j"$JOBS" >> "$CACHE/build/$pkg.log" 2>&1 &&
    cmake --install "$CACHE/build/$pkg" >> "$CACHE/build/$pkg.log" 2>&1 ||
    { tail -40 "$CACHE/build/$pkg.log" >&2; exit 1; }
  touch "$CACHE/$pkg-${VERSION[$pkg]}.done"
  echo "   $((SECONDS - start)) s"
}

# SQLite: the amalgamation is generated by the source tree's own tools (tclsh and
# the host compiler), then compiled alone with emcc.
sqlite_dep() {
  built sqlite3 && return
  local src start=$SECONDS b=$CACHE/build/sqlite3
  unpack sqlite3
  src=$SRC
  echo "== sqlite3 ${VERSION[sqlite3]}"
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$src/configure" --disable-tcl > config.log 2>&1 && make sqlite3.c > make.log 2>&1) ||
    { tail -40 "$b/make.log" "$b/config.log" >&2; exit 1; }
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$PREFIX/include/"
  touch "$CACHE/sqlite3-${VERSION[sqlite3]}.done"
  echo "   $((SECONDS - start)) s"
}

# zlib: its few sources compiled alone (Debian's tree lacks what its CMake file lists).
zlib_dep() {
  built zlib && return
  local start=$SECONDS b=$CACHE/build/zlib
  unpack zlib
  echo "== zlib ${VERSION[zlib]}"
  rm -rf "$b" && mkdir -p "$b" "$PREFIX/lib" "$PREFIX/include"
  local f objs=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees \
           trees uncompr zutil; do
    emcc -O2 -c "$SRC/$f.c" -o "$b/$f.o" -DHAVE_UNISTD_H
    objs+=("$b/$f.o")
  done
  emar rcs "$PREFIX/lib/libz.a" "${objs[@]}"
  cp "$SRC/zlib.h" "$SRC/zconf.h" "$PREFIX/include/"
  touch "$CACHE/zlib-${VERSION[zlib]}.done"
  echo "   $((SECONDS - start)) s"
}

# Ogg and Vorbis: their sources compiled alone (their CMake files' type checks fail
# under emscripten), with Ogg's type header written for wasm32.
ogg_vorbis_dep() {
  built libogg && built libvorbis && return
  local start=$SECONDS b=$CACHE/build/oggvorbis f
  unpack libogg
  local ogg=$SRC
  unpack libvorbis
  local vorbis=$SRC
  echo "== libogg ${VERSION[libogg]}, libvorbis ${VERSION[libvorbis]}"
  rm -rf "$b" && mkdir -p "$b" "$PREFIX/lib" "$PREFIX/include/ogg" "$PREFIX/include/vorbis"
  cp "$ogg"/include/ogg/ogg.h "$ogg"/include/ogg/os_types.h "$PREFIX/include/ogg/"
  cat > "$PREFIX/include/ogg/config_types.h" <<'H'
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
H
  for f in bitwise framing; do emcc -O2 -I"$PREFIX/include" -c "$ogg/src/$f.c" -o "$b/ogg-$f.o"; done
  emar rcs "$PREFIX/lib/libogg.a" "$b"/ogg-*.o
  cp "$vorbis"/include/vorbis/*.h "$PREFIX/include/vorbis/"
  for f in mdct smallft block envelope window lsp lpc analysis synthesis psy info floor1 floor0 res0 \
           mapping0 registry codebook sharedbook lookup bitrate; do
    emcc -O2 -I"$PREFIX/include" -I"$vorbis/lib" -c "$vorbis/lib/$f.c" -o "$b/vorbis-$f.o" -w
  done
  emar rcs "$PREFIX/lib/libvorbis.a" "$b"/vorbis-*.o
  emcc -O2 -I"$PREFIX/include" -c "$vorbis/lib/vorbisfile.c" -o "$b/vorbisfile.o" -w
  emar rcs "$PREFIX/lib/libvorbisfile.a" "$b/vorbisfile.o"
  touch "$CACHE/libogg-${VERSION[libogg]}.done" "$CACHE/libvorbis-${VERSION[libvorbis]}.done"
  echo "   $((SECONDS - start)) s"
}

cmake_dep bullet -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF \
  -DBUILD_CLSOCKET=OFF -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF -DUSE_GLUT=OFF \
  -DBUILD_BULLET3=OFF
cmake_dep box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
cmake_dep recastnavigation -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
  -DRECASTNAVIGATION_EXAMPLES=OFF
sqlite_dep
cmake_dep libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
# zlib first: FreeType's own copy of it would clash with libpng's.
zlib_dep
cmake_dep freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_dep libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_INSTALL=ON -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2"
# Pictures (libpng on zlib, libjpeg-turbo) and sound (Ogg Vorbis).
cmake_dep libpng1.6 -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include"
# (CMake's size check reads a wrong size_t under emscripten: it is 4.)
cmake_dep libjpeg-turbo -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DSIZE_T=4 -DHAVE_SIZE_T=TRUE
ogg_vorbis_dep
for pkg in "${SOURCES[@]}"; do echo "$pkg ${VERSION[$pkg]}"; done > "$CACHE/versions.txt"
(( DEPS_ONLY )) && { echo "libraries in $PREFIX"; exit 0; }

# The header-only libraries, seen through the prefix's include folder only (the
# system's include folder as a whole would bring the host's C library).
for h in glm nlohmann fmt stb tiny_gltf.h; do
  ln -sfn "/usr/include/$h" "$PREFIX/include/$h"
done

OUT=$ROOT/build-web
(( PROFILING )) && OUT=$ROOT/build-web-profiling
mkdir -p "$OUT/font"
# The font, cut to the characters the game's texts use: everything its data and code
# can show, and printable ASCII for names and numbers.
FONT=$OUT/font/wqy-microhei-subset.ttf
if [[ ! -s $FONT || -n $(find assets game app match weapons bike moto platform sandbox framework -newer "$FONT" \
      \( -name '*.json' -o -name '*.cpp' -o -name '*.h' \) -print -quit) ]]; then
  echo "== font subset"
  /usr/bin/python3 - "$OUT/font/chars.txt" <<'PY'
import pathlib, sys
chars = {chr(c) for c in range(0x20, 0x7f)} | set("…·—“”‘’×÷°±→←↑↓●○■□★☆")
for folder in ["assets", "game", "app", "match", "weapons", "bike", "moto", "platform", "sandbox", "framework", "engine"]:
    for p in pathlib.Path(folder).rglob("*"):
        if p.suffix in (".json", ".cpp", ".h", ".txt") and p.is_file():
            chars |= set(p.read_text(encoding="utf-8", errors="ignore"))
chars = {c for c in chars if ord(c) >= 0x20}
pathlib.Path(sys.argv[1]).write_text("".join(sorted(chars)), encoding="utf-8")
PY
  pyftsubset /usr/share/fonts/truetype/wqy/wqy-microhei.ttc --font-number=0 \
    --text-file="$OUT/font/chars.txt" --output-file="$FONT" --no-hinting --desubroutinize
fi

echo "== the game's page"
# ccache sees the clone's paths relative to the build folder, so that a fresh clone
# anywhere reuses what an earlier one compiled.
export CCACHE_BASEDIR=$ROOT
TREE=$OUT/tree
TESTS=OFF
(( WANT_TESTS )) && TESTS=ON
emcmake cmake -S . -B "$TREE" -DCMAKE_BUILD_TYPE=Release -DBATTLEFALL_WEB_PREFIX="$PREFIX" \
  -DBATTLEFALL_WEB_OUT="$OUT" -DBUILD_TESTING=$TESTS -DBATTLEFALL_WEB_PROFILING=$PROFILING \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$(command -v ccache || true)" > "$OUT/configure.log" 2>&1 ||
  { tail -40 "$OUT/configure.log" >&2; exit 1; }
targets=(game)
(( WANT_TESTS )) && targets+=(test_engine test_render)
cmake --build "$TREE" -j"$JOBS" --target "${targets[@]}"
cp web/manifest.webmanifest "$OUT/"
(( WANT_TESTS )) && cp web/manifest.webmanifest "$OUT/tests/"
[[ -s $OUT/icon.png && $OUT/icon.png -nt web/make-icon.py ]] || /usr/bin/python3 web/make-icon.py "$OUT/icon.png"
(( WANT_TESTS )) && cp "$OUT/icon.png" "$OUT/tests/"
# What a browser downloads, and what it takes compressed (servers send gzip).
total=0
for f in index.html index.js index.wasm index.data manifest.webmanifest icon.png; do
  total=$((total + $(gzip -9c "$OUT/$f" | wc -c)))
done
echo "${OUT#"$ROOT"/}/index.html: $(du -ch "$OUT"/index.{html,js,wasm,data} | tail -1 | cut -f1) to download, $((total / 1024)) KiB compressed"
