#!/usr/bin/env bash
# The block benchmark of the Windows build under wine, against can_sim of the Linux build on
# COM7 (a quick adapter) and COM8 (a slow one), which the build tree's wine prefix maps to
# their pseudo-terminals. Run by hand after scripts/test-windows (or scripts/build-windows and
# the Linux build):  tests/windows/bench_under_wine.sh [benchmark options]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX=$root/build-windows/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
links=$root/build-windows/wine-com
bash "$root/tests/windows/wine_prefix.sh" "$WINEPREFIX" "$links" >/dev/null
mapped=0
for n in 7 8; do
  if ! grep -qF "\"COM$n\"=\"$links/COM$n\"" "$WINEPREFIX/system.reg"; then
    wine reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /d "$links/COM$n" /f >/dev/null
    mapped=1
  fi
done
if [ "$mapped" = 1 ]; then wineserver -k || true; wineserver -w; fi

scratch=$(mktemp -d)
sims=()
trap 'kill "${sims[@]}" 2>/dev/null; rm -rf "$scratch"' EXIT
# 20 blocks of 64 bytes less one, as the benchmark transfers them.
head -c 1279 /dev/urandom > "$scratch/image.bin"
for n in 7 8; do
  rm -f "$links/COM$n"
  options=(--load "68000:$scratch/image.bin")
  [ "$n" = 8 ] && options+=(--frame-gap 12-20)
  "$root/build/bin/can_sim" --link "$links/COM$n" "${options[@]}" >/dev/null 2>&1 &
  sims+=($!)
done
for _ in $(seq 100); do [ -e "$links/COM7" ] && [ -e "$links/COM8" ] && break; sleep 0.05; done
CAN20958_BENCH_PORT=COM7 CAN20958_BENCH_SLOW_PORT=COM8 CAN20958_BENCH_IMAGE="Z:${scratch//\//\\}\\image.bin" \
  wine "$root/build-windows/bin/bench_can_update.exe" "$@"
