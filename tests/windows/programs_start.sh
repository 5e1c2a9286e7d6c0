#!/usr/bin/env bash
# Both programs start under wine on the virtual display with Windows' own platform plugin and
# style, and end cleanly when their main window is closed the way Windows closes a window
# (taskkill sends it WM_CLOSE, as the close box does): Struttor keeps its settings then.
source "$(dirname "$0")/wine_common.sh"
: "${DISPLAY:?the programs need a display (scripts/test-windows starts Xvfb)}"
unset WINEQT_QPA_PLATFORM

workspace=$scratch/workspace
wine "$BIN/Struttor.exe" --workspace "$(win_path "$workspace")" >"$scratch/struttor.out" 2>&1 &
status=0
close_window Struttor.exe $! || status=$?
check "exit code of Struttor.exe after its window was closed" 0 "$status"
for f in MASTER PROJECTS LANGUAGE Struttor.xml; do
  [ -e "$workspace/$f" ] && echo "ok: the workspace holds $f" || fail "the workspace lacks $f: $(ls "$workspace")"
done
grep -q '<language>' "$workspace/Struttor.xml" 2>/dev/null \
  && echo "ok: the settings were written on close" || fail "settings: $(cat "$workspace/Struttor.xml" 2>&1)"

wine "$BIN/CAN_20958_Update.exe" --workspace "$(win_path "$workspace")" >"$scratch/tool.out" 2>&1 &
status=0
close_window CAN_20958_Update.exe $! || status=$?
check "exit code of CAN_20958_Update.exe after its window was closed" 0 "$status"
finish
