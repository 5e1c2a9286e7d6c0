#!/usr/bin/env bash
# Makes the wine prefix the Windows tests run in, once, and maps COM3 to COM6 to links in a
# folder of the build tree, which each test points at a can_sim of its own. wine reads the
# mapping from its registry when its server starts: the server is restarted after a change.
#   wine_prefix.sh PREFIX LINK_FOLDER
set -euo pipefail
prefix=$1 links=$2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$links"
# A wine server started here outlives the script: it must not hold CTest's output open, or
# CTest waits for it as long as it runs.
quiet() { "$@" </dev/null >/dev/null 2>&1; }
if [ ! -f "$prefix/system.reg" ]; then
  echo "Making the wine prefix $prefix"
  quiet wineboot --init
  quiet wineserver -w
fi
if ! grep -qF "\"COM6\"=\"$links/COM6\"" "$prefix/system.reg" 2>/dev/null; then
  for n in 3 4 5 6; do
    quiet wine reg add 'HKLM\Software\Wine\Ports' /v "COM$n" /d "$links/COM$n" /f
  done
  quiet wineserver -k || true
  quiet wineserver -w
fi
# A server kept running makes each test's start quick (one that already runs serves as well).
quiet wineserver -p60 || true
echo "wine prefix $prefix ready; COM3 to COM6 lead to $links"
