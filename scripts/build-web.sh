#!/usr/bin/env bash
# Builds the game for the browser (WebAssembly and WebGL 2) into build-web/.
#
#   bash scripts/build-web.sh            # the game's page: build-web/index.html, .js, .wasm, .data
#   bash scripts/build-web.sh --tests    # also the test programs as pages (for the browser pass)
#   bash scripts/build-web.sh --deps     # only the libraries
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
for arg in "$@"; do
  case "$arg" in
    --tests) WANT_TESTS=1 ;;
    --deps) DEPS_ONLY=1 ;;
    *) echo "build-web.sh: unknown option '$arg' (--tests, --deps)" >&2; exit 2 ;;
  esac
done

JOBS=${JOBS:-4}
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

# The source packages and their versions; the cache folder is named by them and
# by the compiler's version, so a new version builds afresh beside the old one.
SOURCES=(bullet box2d recastnavigation sqlite3 libsdl2 freetype libsdl2-ttf)
declare -A VERSION
versions=""
for pkg in "${SOURCES[@]}"; do
  v=$(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -V | tail -1)
  [[ -n $v ]] || { echo "build-web.sh: no source package '$pkg' in the lists" >&2; exit 1; }
  VERSION[$pkg]=$v
  versions+="$pkg-$v "
done
EMVER=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\) .*/\1/p')
KEY="emcc$EMVER-$(printf '%s' "$versions" | sha1sum | cut -c1-12)"
CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/battlefall/web/$KEY
PREFIX=$CACHE/prefix
mkdir -p "$CACHE/src" "$CACHE/build" "$PREFIX"
echo "emcc $EMVER; $versions" > "$CACHE/versions.txt"

# Fetches and unpacks one source package; prints its folder.
unpack() {
  local pkg=$1 dir=$CACHE/src/$1
  if [[ ! -f $dir/.unpacked ]]; then
    rm -rf "$dir" "$CACHE/src/dl-$pkg"
    mkdir -p "$CACHE/src/dl-$pkg"
    (cd "$CACHE/src/dl-$pkg" && apt-get source -q "$pkg=${VERSION[$pkg]}" > apt-source.log 2>&1) ||
      { cat "$CACHE/src/dl-$pkg/apt-source.log" >&2; exit 1; }
    local top
    top=$(find "$CACHE/src/dl-$pkg" -mindepth 1 -maxdepth 1 -type d | head -1)
    mv "$top" "$dir"
    rm -rf "$CACHE/src/dl-$pkg"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# Builds one CMake project with emcmake into the prefix, once.
cmake_dep() {
  local pkg=$1; shift
  [[ -f $CACHE/$pkg.done ]] && return
  local src start=$SECONDS
  src=$(unpack "$pkg")
  echo "== $pkg ${VERSION[$pkg]}"
  rm -rf "$CACHE/build/$pkg"
  emcmake cmake -S "$src" -B "$CACHE/build/$pkg" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" > "$CACHE/build/$pkg.log" 2>&1 ||
    { tail -40 "$CACHE/build/$pkg.log" >&2; exit 1; }
  cmake --build "$CACHE/build/$pkg" -j"$JOBS" >> "$CACHE/build/$pkg.log" 2>&1 &&
    cmake --install "$CACHE/build/$pkg" >> "$CACHE/build/$pkg.log" 2>&1 ||
    { tail -40 "$CACHE/build/$pkg.log" >&2; exit 1; }
  touch "$CACHE/$pkg.done"
  echo "   $((SECONDS - start)) s"
}

# SQLite: the amalgamation is generated by the source tree's own tools (tclsh and
# the host compiler), then compiled alone with emcc.
sqlite_dep() {
  [[ -f $CACHE/sqlite3.done ]] && return
  local src start=$SECONDS b=$CACHE/build/sqlite3
  src=$(unpack sqlite3)
  echo "== sqlite3 ${VERSION[sqlite3]}"
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$src/configure" --disable-tcl > config.log 2>&1 && make sqlite3.c > make.log 2>&1) ||
    { tail -40 "$b/make.log" "$b/config.log" >&2; exit 1; }
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED -DSQLITE_DQS=0
  mkdir -p "$PREFIX/lib" "$PREFIX/include"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$PREFIX/include/"
  touch "$CACHE/sqlite3.done"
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
cmake_dep freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_dep libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_INSTALL=ON -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" \
  -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2"
(( DEPS_ONLY )) && { echo "libraries in $PREFIX"; exit 0; }

# The header-only libraries, seen through the prefix's include folder only (the
# system's include folder as a whole would bring the host's C library).
for h in glm nlohmann fmt stb; do
  ln -sfn "/usr/include/$h" "$PREFIX/include/$h"
done

OUT=$ROOT/build-web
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
TREE=$OUT/tree
TESTS=OFF
(( WANT_TESTS )) && TESTS=ON
emcmake cmake -S . -B "$TREE" -DCMAKE_BUILD_TYPE=Release -DBATTLEFALL_WEB_PREFIX="$PREFIX" \
  -DBATTLEFALL_WEB_OUT="$OUT" -DBUILD_TESTING=$TESTS \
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
echo "build-web/index.html: $(du -ch "$OUT"/index.{html,js,wasm,data} | tail -1 | cut -f1) to download, $((total / 1024)) KiB compressed"
