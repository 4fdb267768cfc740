#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, run and test, if any are missing.
# Uses sudo when not run as root.
#   tools/setup.sh          the desktop build and its tests
#   tools/setup.sh --web    also the web build: emscripten, Chromium, the source packages of the
#                           web libraries (a deb-src entry for bookworm), and the browser tests'
#                           npm packages (tools/web/tests)
set -euo pipefail
WEB=0
[ "${1:-}" = "--web" ] && WEB=1
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libepoxy-dev libglm-dev libbullet-dev
  libsqlite3-dev libcurl4-openssl-dev libpugixml-dev nlohmann-json3-dev libstb-dev
  fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
  openssl xdg-utils xvfb xauth xdotool libgl1-mesa-dri libegl-mesa0 libegl1 mesa-utils
  python3 clang libclang-rt-14-dev
)
# The web build: the compiler, the browser its tests run in, tclsh (SQLite's amalgamation is
# made by a Tcl script), dpkg-source (unpacks the source packages) and fontTools (cuts the
# page's fonts down to the characters the game shows).
if [ "$WEB" = 1 ]; then
  PACKAGES+=(emscripten chromium tcl dpkg-dev xz-utils gzip python3-fonttools)
  command -v npm >/dev/null || PACKAGES+=(nodejs npm)
fi
UPDATED=0
# The web libraries are built from Debian's source packages: apt needs a deb-src entry.
SRC_LIST=/etc/apt/sources.list.d/glassrange-deb-src.sources
if [ "$WEB" = 1 ] && ! apt-cache showsrc --only-source libsdl2 2>/dev/null | grep -q '^Package:'; then
  echo "Adding the deb-src entry for bookworm ($SRC_LIST)"
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: bookworm bookworm-updates" \
    "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" | $SUDO tee "$SRC_LIST" >/dev/null
  $SUDO apt-get update -qq
  UPDATED=1
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  [ "$UPDATED" = 1 ] || $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The browser tests' driver (puppeteer-core, pinned by its lock file), into tools/web/tests.
if [ "$WEB" = 1 ]; then
  TESTS="$(cd "$(dirname "$0")" && pwd)/web/tests"
  if [ ! -f "$TESTS/node_modules/.package-lock.json" ] || ! cmp -s "$TESTS/package-lock.json" "$TESTS/node_modules/.glassrange-lock"; then
    (cd "$TESTS" && npm ci --no-audit --no-fund --loglevel=error >/dev/null && cp package-lock.json node_modules/.glassrange-lock)
  fi
fi
