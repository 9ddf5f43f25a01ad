#!/usr/bin/env bash
# Installs what is missing, cross-builds the core, the simulation and their tests for 64-bit
# Windows with MinGW-w64 in $BUILD_DIR (default build-windows/) and runs the tests under Wine:
# the core's, the simulation's, the differential tests on every width this processor runs and
# the fuzz corpus; then it makes the installer (.msi) and the portable zip in $BUILD_DIR (signed
# where BALLS_SIGN_CERTIFICATE and BALLS_SIGN_PASSWORD name a certificate: see
# packaging/windows/package.cmake), runs the program the zip holds end to end under Wine and a
# refused start, tests the installer and the program it installs under Wine, and signs with a
# certificate made for the run. The tools' output goes to
# $BUILD_DIR/windows.log, the tests' results to the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-windows}
# shellcheck source=scripts/lib.sh
. scripts/lib.sh
log_open "$build/windows.log"

bash scripts/deps.sh windows
phase "configuring $build (Release, for Windows, with the tests)"
quietly cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DBUILD_TESTING=ON -DBALLS_BENCH=ON
phase "building the core, the simulation, their tests, the one-core tick timer and the program"
quietly cmake --build "$build" -j "$(nproc)"

# Wine in a prefix of the build's own, quiet, and without the .NET and HTML engines it
# would offer to download. Its server, kept up for the whole run, is ended with this script.
export WINEPREFIX
WINEPREFIX=$(cd "$build" && pwd)/wine
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true' EXIT
# Wine's session, its server and the services its first program starts, stays up for the
# whole run: started by a test, the services would hold that test's output open and ctest
# would wait for it until the session ends.
if [ -f "$WINEPREFIX/system.reg" ]; then
  phase "starting Wine"
else
  phase "starting Wine, in a new prefix $WINEPREFIX (some seconds, once)"
fi
mkdir -p "$WINEPREFIX"
quietly wineserver --persistent
quietly wineboot
widths=$(ctest --test-dir "$build" -N | { grep -oE '/Lanes[0-9]+' || true; } | sort -u | tr -d / |
  tr '\n' ' ')
if [ -z "$widths" ]; then
  echo "FAIL: ctest lists no differential test of a width of the tick's loops" >&2
  exit 1
fi
phase "testing under Wine; the widths this processor runs: ${widths% }"
# On a terminal the progress stays on one line; a failed test's output is shown in full.
ctest --test-dir "$build" --output-on-failure --no-tests=error --progress -j "$(nproc)"

# What ships, made before it is tried: the installer, the zip, and the program as the zip holds
# it, unpacked beside them. Written by the configure where it found wixl: the MSI's path, then
# the zip's.
packages=$build/windows-packages.txt
if [ ! -f "$packages" ]; then
  phase "no installer: the configure found no wixl or msibuild (apt install wixl msitools)"
  exit 1
fi
{ read -r msi && read -r zip; } <"$packages"
phase "making the installer and the zip"
quietly cmake --build "$build" --target windows_packages
# The packaging's one line on signing.
phase "$(grep -m1 -E '^-- (Not signing|Signing) ' "$BALLS_LOG" | tail -n1 | sed 's/^-- //')"
unpacked=$build/zip
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip")
shipped=$(find "$unpacked" -name Project1.exe)

# The program itself, end to end under Wine in X servers of its own, judged by screenshots
# that the probe takes: a Linux program, built natively for that alone. Each test waits for
# Wine's server to end after its program, so the run's server goes first.
probe_build=$build/probe
phase "building the screenshot probe for Linux in $probe_build"
quietly cmake -S . -B "$probe_build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
  -DBALLS_BENCH=OFF
quietly cmake --build "$probe_build" -j "$(nproc)" --target e2e_probe
wineserver -k 2>/dev/null || true
quietly wineserver -w
# At 200 % without a window manager the screen is 1920 x 1080, too small for the window: it is
# kept on the screen, its button with it.
for scenario in "bare 96" "wm 96" "bare 144" "wm 144" "bare 192 1920x1080" "wm 192"; do
  read -r mode dpi screen <<<"$scenario"
  phase "the zip's program under Wine, $([ "$mode" = wm ] && echo "with openbox" || echo "without a window manager"), at $dpi pixels per inch${screen:+ on a $screen screen}"
  WINE_SCREEN=$screen quietly bash tests/e2e/wine/window.sh "$shipped" \
    "$probe_build/tests/e2e/e2e_probe" "$mode" "$dpi"
done
phase "a start that Windows refuses: the message box, and without a desktop the exit code alone"
quietly bash tests/e2e/wine/start_failure.sh "$build/tests/windows/start_failure_test.exe"

phase "testing the installer under Wine: for all users, for the user, the upgrade, the program it installs"
bash tests/windows/installer_test.sh "$msi" "$shipped" "$probe_build/tests/e2e/e2e_probe"
phase "signing with a certificate made for the run, and verifying"
bash tests/windows/signing_test.sh "$build"
phase "the installer: $msi"
phase "the portable zip: $zip"
