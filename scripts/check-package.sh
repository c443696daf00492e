#!/usr/bin/env bash
# Builds what a packager builds (Release, no tests, so no GoogleTest) and checks what a user gets:
#   1. `cmake --install` into a DESTDIR: every program answers --version and has a manual page,
#      the desktop entry and the AppStream metainfo validate, the icons and docs are in place;
#   2. `cpack -G DEB`: the package's fields, its dependencies worked out from the binaries,
#      lintian without errors;
#   3. the package extracted: its panel starts and connects to its own laser simulator.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --packaging
build=build/package
app_id=org.trelmo.Trelmo
fail() { echo "check-package: $*" >&2; exit 1; }
step() { echo "check-package: $*"; }

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Debian's hardening flags, as a Debian package build passes them.
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_INSTALL_PREFIX=/usr "${launcher[@]}" >/dev/null
cmake --build "$build"
# Without the tests the build needs no GoogleTest (hidden above), no Xvfb and no libutil.
if grep -qE 'gtest|xvfb-run|-lutil' "$build/build.ninja"; then
  fail "a build without tests still uses GoogleTest, Xvfb or libutil"
fi

# 1. The install tree.
dest="$PWD/$build/destdir"
rm -rf "$dest"
DESTDIR="$dest" cmake --install "$build" >/dev/null
programs=()
for program in "$dest"/usr/bin/*; do programs+=("$(basename "$program")"); done
[[ " ${programs[*]} " == *" trelmo "* && " ${programs[*]} " == *" trelmo-laser-sim "* ]] ||
  fail "programs installed: ${programs[*]}"
version=$(sed -n 's/^project(Trelmo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
for program in "${programs[@]}"; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$dest/usr/bin/$program" --version) ||
    fail "$program --version failed"
  [[ "$out" == *"$version"* ]] || fail "$program --version printed '$out', not $version"
  [[ -f "$dest/usr/share/man/man1/$program.1.gz" ]] || fail "$program has no manual page"
  man -l "$dest/usr/share/man/man1/$program.1.gz" >/dev/null 2>&1 || fail "$program's manual page does not format"
done
desktop-file-validate "$dest/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net --explain "$dest/usr/share/metainfo/$app_id.metainfo.xml"
expected=(
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  "usr/share/doc/trelmo/copyright"
  "usr/share/doc/trelmo/README.md"
  "usr/share/doc/trelmo/changelog.gz"
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for file in "${expected[@]}"; do
  [[ -s "$dest/$file" ]] || fail "not installed: /$file"
done
identify_size() { python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]), sep="x")' "$1"; }
for size in 16 256; do
  got=$(identify_size "$dest/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  [[ "$got" == "${size}x${size}" ]] || fail "the ${size}x${size} icon is $got"
done
step "install tree: ${programs[*]} answer --version; desktop entry, metainfo, icons, manual pages, docs in place"

# 2. The package.
rm -f "$build"/trelmo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/trelmo_*.deb)
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == trelmo && "$(field Version)" == "$version" && "$(field Section)" == electronics ]] ||
  fail "package fields: $(field Package) $(field Version) $(field Section)"
depends=$(field Depends)
for library in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6svg6 libc6 libstdc++6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
lintian --fail-on error "$deb"
step "package $(basename "$deb"): Depends $depends; lintian finds no errors"

# 3. The panel from the package, against the package's simulator: it starts, connects and polls.
extracted="$PWD/$build/extracted"
rm -rf "$extracted"
dpkg-deb -x "$deb" "$extracted"
"$extracted/usr/bin/trelmo" --version >/dev/null
pids=()
stop() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap stop EXIT
"$extracted/usr/bin/trelmo-laser-sim" --trace >"$build/sim.out" 2>"$build/sim.trace" &
pids+=($!)
for _ in $(seq 50); do [[ -s "$build/sim.out" ]] && break; sleep 0.1; done
pty=$(head -n 1 "$build/sim.out")
[[ -e "$pty" ]] || fail "the packaged simulator gave no pseudo-terminal"
settings=$(mktemp -d)
XDG_CONFIG_HOME="$settings" QT_QPA_PLATFORM=offscreen TRELMO_COM1="$pty" TRELMO_CONNECT_AT_START=1 \
  "$extracted/usr/bin/trelmo" >"$build/panel.log" 2>&1 &
pids+=($!)
polled=""
for _ in $(seq 100); do
  if grep -q '\$12;' "$build/sim.trace"; then polled=yes; break; fi
  kill -0 "${pids[1]}" 2>/dev/null || break
  sleep 0.1
done
rm -rf "$settings"
[[ -n "$polled" ]] || { cat "$build/panel.log" >&2; fail "the packaged panel did not poll the simulator"; }
step "the packaged panel started, connected to the packaged simulator and polled it"
