#!/usr/bin/env bash
# Builds what a packager builds, by the README's recipe (Release, no tests, so no GoogleTest), and
# checks what a user gets:
#   1. `cmake --install` into a DESTDIR: every program answers --version and has a manual page,
#      the desktop entry and the AppStream metainfo validate (every program provided, the window
#      class named), the icons, the MQTT and unit manual pages and docs are in place (README, its
#      pages and changelog compressed, copyright machine-readable);
#      the publisher's unit verifies and is rated 2.5 or better by systemd-analyze security;
#   2. every installed binary: hardened (hardening-check finds no "no"), no run path, no .comment;
#   3. `cpack -G DEB`: the package's fields, its dependencies worked out from the binaries,
#      lintian --pedantic without errors or warnings;
#   4. the package extracted: its panel starts with Qt's own options, connects to its own laser
#      simulator, and its window carries the class the desktop entry names.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --packaging
build=build/package
app_id=org.trelmo.Trelmo
fail() { echo "check-package: $*" >&2; exit 1; }
step() { echo "check-package: $*"; }

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# The README's recipe, without flags from the environment: the hardening is the build's own.
env -u CXXFLAGS -u CPPFLAGS -u LDFLAGS \
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_INSTALL_PREFIX=/usr "${launcher[@]}" >/dev/null
cmake --build "$build"
# Without the tests the build needs no GoogleTest (hidden above), no Xvfb and no libutil.
if grep -qE 'gtest|xvfb|-lutil' "$build/build.ninja"; then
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
desktop="$dest/usr/share/applications/$app_id.desktop"
metainfo="$dest/usr/share/metainfo/$app_id.metainfo.xml"
desktop-file-validate "$desktop"
appstreamcli validate --no-net --explain "$metainfo"
for program in "${programs[@]}"; do
  grep -q "<binary>$program</binary>" "$metainfo" || fail "the metainfo does not provide $program"
done
window_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[[ -n "$window_class" ]] || fail "the desktop entry names no StartupWMClass"
expected=(
  "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
  "usr/share/doc/trelmo/copyright"
  "usr/share/doc/trelmo/README.md.gz"
  "usr/share/doc/trelmo/changelog.gz"
  "usr/share/man/man7/trelmo-mqtt.7.gz"
  "usr/share/man/man8/trelmo-publish@.service.8.gz"
)
for page in user-guide fleet simulator performance design-notes; do
  expected+=("usr/share/doc/trelmo/docs/$page.md.gz")
done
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
[[ ! -e "$dest/usr/share/doc/trelmo/README.md" ]] || fail "README.md is installed uncompressed"
doc="$dest/usr/share/doc/trelmo"
head -n 1 "$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
# The changelog names what each version added; the package's version is its newest entry.
changes=$(zcat "$doc/changelog.gz")
for added in trelmo-cli --record --trend --fleet --publish trelmo-publish@.service; do
  grep -qe "$added" <<<"$changes" || fail "the changelog does not mention $added"
done
# dpkg-parsechangelog opens its file more than once: a pipe would be empty the second time.
changes_file=$(mktemp)
printf '%s\n' "$changes" >"$changes_file"
package_version=$(dpkg-parsechangelog -l "$changes_file" -S Version)
rm -f "$changes_file"
man_page() { MANWIDTH=200 man -l "$dest/usr/share/man/man1/$1.1.gz" 2>/dev/null; }
man_page trelmo | sed -n '/^SEE ALSO/,$p' | grep -q 'trelmo-cli(1)' || fail "man trelmo: SEE ALSO lacks trelmo-cli(1)"
for program in "${programs[@]}"; do
  man_page "$program" | grep -q '^EXIT STATUS' || fail "man $program has no EXIT STATUS"
done
for page in man7/trelmo-mqtt.7.gz man8/trelmo-publish@.service.8.gz; do
  man -l "$dest/usr/share/man/$page" >/dev/null 2>&1 || fail "the manual page $page does not format"
done
step "install tree: ${programs[*]} answer --version; desktop entry, metainfo, icons, manual pages, docs in place"

# The publisher's unit as installed: its instances lead to their devices, a re-plugged adapter
# starts it again, and systemd-analyze security rates it 2.5 or better.
scripts/check-publish-unit.sh "$dest/usr/lib/systemd/system/trelmo-publish@.service" "$dest/usr/bin/trelmo-cli"
step "publisher unit: instances by device name and by /dev/serial/by-id/ path verified, wanted by their device, exposure within 2.5"

# 2. Every installed binary, programs and modules: hardened, no run path, no compiler notes.
binaries=()
while IFS= read -r -d '' file; do
  [[ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" == '177ELF' ]] && binaries+=("$file")
done < <(find "$dest/usr" -type f -print0)
((${#binaries[@]} > ${#programs[@]})) || fail "installed binaries: ${binaries[*]}"
for binary in "${binaries[@]}"; do
  name=${binary#"$dest"}
  # Control-flow protection is not asked of this package: Debian 12's C library and start files
  # carry no CET notes, so no binary linked against them can show it, whatever its flags.
  # A module's fortify line counts only the libc calls the compiler could size; the Qt code
  # in it makes none, so that line says nothing about its build flags.
  skip=(--nocfprotection)
  [[ "$binary" == *.so ]] && skip+=(--nofortify)
  report=$(hardening-check "${skip[@]}" "$binary" || true)
  # A module is no executable: its "Position Independent Executable: no, regular shared library
  # (ignored)" is not a failure.
  if grep ': no' <<<"$report" | grep -qv '(ignored)'; then
    echo "$report" >&2
    fail "$name is not hardened"
  fi
  if readelf -d "$binary" | grep -qE '\((RUNPATH|RPATH)\)'; then
    fail "$name has a run path: $(readelf -d "$binary" | grep -E 'RUNPATH|RPATH')"
  fi
  if readelf -S -W "$binary" | grep -q ' \.comment '; then
    fail "$name has a .comment section"
  fi
done
step "binaries ${binaries[*]#"$dest"}: hardened (PIE, stack protector, fortify, RELRO, BIND_NOW), no run path, no .comment"

# 3. The package.
rm -f "$build"/trelmo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/trelmo_*.deb)
field() { dpkg-deb -f "$deb" "$1"; }
[[ "$(field Package)" == trelmo && "$(field Version)" == "$package_version" && "$(field Section)" == electronics ]] ||
  fail "package fields: $(field Package) $(field Version) $(field Section)"
depends=$(field Depends)
for library in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6svg6 libmosquitto1 libc6 libstdc++6; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
lintian_report="$build/lintian.txt"
lintian --pedantic -I -E --fail-on error,warning "$deb" | tee "$lintian_report"
step "package $(basename "$deb"): Depends $depends; lintian --pedantic finds no errors or warnings"

# 4. The panel from the package, against the package's simulator: started with Qt's own options
# on a display of its own, it connects and polls, and its window has the desktop entry's class.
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
display=":$((90 + RANDOM % 200))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >"$build/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
env -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$settings" TRELMO_COM1="$pty" TRELMO_CONNECT_AT_START=1 \
  "$extracted/usr/bin/trelmo" -platform xcb -display "$display" -style Fusion >"$build/panel.log" 2>&1 &
pids+=($!)
polled=""
for _ in $(seq 100); do
  if grep -q '\$12;' "$build/sim.trace"; then polled=yes; break; fi
  kill -0 "${pids[2]}" 2>/dev/null || break
  sleep 0.1
done
rm -rf "$settings"
[[ -n "$polled" ]] || { cat "$build/panel.log" >&2; fail "the packaged panel did not poll the simulator"; }
window=$(DISPLAY="$display" xdotool search --pid "${pids[2]}" --onlyvisible | head -n 1)
class=$(DISPLAY="$display" xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
[[ "$class" == "$window_class" ]] || fail "the window's class is '$class', the desktop entry says '$window_class'"
step "the packaged panel started with -platform, -display and -style, connected to the packaged simulator" \
  "and polled it; its window's class is the desktop entry's $window_class"
