#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a static Qt for Windows x86-64 (qtbase only, just what the editor and its tests use) with
# MinGW-w64, from Debian's own qt6-base source at the version of the host's Qt tools, into a cache
# folder outside the clone, keyed by that version, the configure options and the compiler; a
# finished build there is reused. Prints the Qt folder (for CMAKE_PREFIX_PATH) as its last line.
# Progress and times go to standard error; the full log stays beside the build. With --cached
# it builds nothing: it prints the folder of a finished build, or exits 1 when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
cached_only=false
[ "${1:-}" = "--cached" ] && cached_only=true

mingw=x86_64-w64-mingw32
host_tools=qt6-base-dev-tools
version="$(dpkg-query -W -f='${source:Version}' "$host_tools" 2>/dev/null || true)"
if [ -z "$version" ]; then
  echo "$host_tools is not installed: run scripts/install-deps.sh first" >&2
  exit 1
fi

# Only the modules the editor and its tests use (Core, Gui, Widgets, Test); everything else off.
# Direct2D stays on: the DirectWrite font engine is linked only with it. Its platform plugin
# (direct2d1_1) is a second copy of the Windows one that nothing here loads.
configure_options=(
  -release -static -static-runtime -opensource -confirm-license
  -nomake examples -nomake tests
  -no-opengl -no-dbus -no-icu -no-zstd -no-pkg-config
  -qt-zlib -qt-libpng -no-libjpeg -no-gif -no-ico -qt-freetype -qt-harfbuzz -qt-pcre
  -qt-doubleconversion
  -no-feature-sql -no-feature-network -no-feature-xml -no-feature-concurrent
  -no-feature-printsupport -no-feature-direct2d1_1
  # Debian's source leaves out the wintab headers that tablet events need.
  -no-feature-tabletevent
  -no-feature-androiddeployqt
)

toolchain="set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $mingw-gcc-posix)
set(CMAKE_CXX_COMPILER $mingw-g++-posix)
set(CMAKE_RC_COMPILER $mingw-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$mingw)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
"
compiler="$($mingw-g++-posix --version | head -n 1)"
key="$(printf '%s\n' "$version" "${configure_options[@]}" "$toolchain" "$compiler" | sha256sum | cut -c1-12)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/velmorpe/qt-windows-${version%%+*}-$key"
qt="$cache/qt"

if [ -f "$qt/.complete" ]; then
  echo "Qt for Windows: reusing $qt" >&2
  echo "$qt"
  exit 0
fi
if $cached_only; then
  echo "Qt for Windows: not built yet in $cache" >&2
  exit 1
fi

mkdir -p "$cache"
exec 9>"$cache/.lock"
if ! flock -n 9; then
  echo "Qt for Windows: another build of $cache is running; waiting for it" >&2
  flock 9
  if [ -f "$qt/.complete" ]; then echo "$qt"; exit 0; fi
fi

log="$cache/build.log"
: >"$log"
started=$SECONDS
step() { echo "Qt for Windows: $1 ($((SECONDS - started)) s so far)" >&2; }
fail() {
  echo "Qt for Windows: $1 failed; the end of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
}

# The source comes through apt with a deb-src list of our own (the same mirrors and suites as the
# system's deb entries) and an index folder of our own, so the system's apt setup is never changed.
step "fetching Debian's qt6-base $version source"
apt_dir="$cache/apt"
rm -rf "$apt_dir" "$cache/src"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$cache/src"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
signed_by=""
[ -f "$keyring" ] && signed_by="[signed-by=$keyring] "
apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
  sort -u | sed "s|^|deb-src $signed_by|" >"$apt_dir/sources.list"
[ -s "$apt_dir/sources.list" ] || { echo "apt lists no Debian archive to take sources from" >&2; exit 1; }
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
)
# As root, apt would hand the download to its own user, who cannot write into a private folder.
[ "$(id -u)" -ne 0 ] || apt_options+=(-o APT::Sandbox::User=root)
apt-get "${apt_options[@]}" -qq update >>"$log" 2>&1 || fail "apt-get update (deb-src)"
(cd "$cache/src" && apt-get "${apt_options[@]}" -qq source --download-only "qt6-base=$version") \
  >>"$log" 2>&1 || fail "apt-get source qt6-base=$version"
(cd "$cache/src" && dpkg-source --no-check -x ./*.dsc qtbase) >>"$log" 2>&1 || fail "unpacking the source"
rm -rf "$apt_dir"

step "configuring"
build="$cache/build"
rm -rf "$build" "$qt"
mkdir -p "$build"
printf '%s' "$toolchain" >"$cache/toolchain.cmake"
(cd "$build" && nice "$cache/src/qtbase/configure" -prefix "$qt" -xplatform win32-g++ \
  -qt-host-path /usr "${configure_options[@]}" -- -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$cache/toolchain.cmake" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) >>"$log" 2>&1 || fail "configure"

step "building with $(nproc) jobs"
# One line for each tenth of the build, the whole output in the log.
set +e
NINJA_STATUS="[%f/%t] " nice cmake --build "$build" -j "$(nproc)" 2>&1 | tee -a "$log" |
  awk 'match($0, /^\[[0-9]+\/[0-9]+\]/) {
         split(substr($0, 2, RLENGTH - 2), n, "/")
         tenth = int(n[1] * 10 / n[2])
         if (tenth > shown) {
           shown = tenth
           printf "Qt for Windows: %d%% built (%d of %d steps)\n", tenth * 10, n[1], n[2] > "/dev/stderr"
         }
       }'
built=${PIPESTATUS[0]}
set -e
[ "$built" = 0 ] || fail "the build"

step "installing"
cmake --install "$build" >>"$log" 2>&1 || fail "install"
printf '%s\n' "qt6-base $version" "${configure_options[@]}" >"$qt/.complete"
rm -rf "$build" "$cache/src"
step "done: $(du -sh "$qt" | cut -f1) in $qt"
echo "$qt"
