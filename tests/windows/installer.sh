#!/usr/bin/env bash
# The installer under wine, in a prefix of its own made fresh. Read from the installer: its pages
# (welcome, licence, folder, progress, finish with "Start Struttor") and its own pictures. A
# silent install puts the programs under Program Files, stripped, with the user guide as HTML,
# Start-menu entries that start in the program folder and an entry among the installed programs
# with their size; the installed programs answer --version, Struttor opens its window, and they
# keep the workspace in the user's folders; the uninstaller says what it is, and the silent
# uninstall removes what it installed and leaves the user's workspace.
#   installer.sh INSTALLER PICTURES (the folder of the installer's pictures and License.txt)
source "$(dirname "$0")/wine_common.sh"
: "${DISPLAY:?Struttor needs a display (scripts/test-windows starts Xvfb)}"
here=$(dirname "$0")
installer=$1
pictures=$2
need "$installer" "scripts/package-windows makes it"

# A Windows user meets these pages in this order; the two custom ones are the welcome and the
# finish page, whose texts the installer carries, as it carries the licence and its pictures
# (the installer tool's stock picture would be a file of /usr/share/nsis).
pages=$(perl "$here/nsis_installer.pl" "$installer" "file:$pictures/installer-wizard.bmp" \
  "file:$pictures/installer-header.bmp" "textfile:$pictures/License.txt" \
  "text:Welcome to " "text:Completing " "text:Start Struttor" "text:Avvia Struttor")
check "the installer's pages" "custom license directory instfiles completed custom" \
  "$(sed -n 's/^page //p' <<<"$pages" | paste -sd ' ')"
missing=$(grep ': no$' <<<"$pages") || true
[ -z "$missing" ] && echo "ok: the installer carries its pictures, licence and page texts" \
  || fail "the installer lacks: $missing"

export WINEPREFIX="$WINEPREFIX-install"
wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
wineserver -w

program_files="$WINEPREFIX/drive_c/Program Files/Struttor"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Struttor"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Struttor'
version=$(sed -n 's/^project(Struttor VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")

status=0
wine "$installer" /S || status=$?
wineserver -w
check "exit code of the silent install" 0 "$status"
# An installer can end well and install nothing (a 32-bit one under wine64 does): the files decide.
for f in Struttor.exe Struttor.com CAN_20958_Update.exe CAN_20958_Update.com struttorc.exe Uninstall.exe \
         Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll libstdc++-6.dll libgcc_s_seh-1.dll \
         libwinpthread-1.dll qt.conf platforms/qwindows.dll platforms/qoffscreen.dll \
         styles/qwindowsvistastyle.dll tls/qschannelbackend.dll translations/qtbase_it.qm \
         LANGUAGE/English.lng LANGUAGE/Italiano.lng LANGUAGE/Italiano.bmp License.txt licenses/Qt.txt \
         licenses/GCC-runtime.txt licenses/MinGW-w64.txt docs/windows.html docs/configurator.html \
         docs/update-tool.html docs/deviations.html docs/can_update_manual.png; do
  [ -f "$program_files/$f" ] && echo "ok: installed $f" || fail "not installed: $f"
done
# The developer's Markdown stays in the source tree.
markdown=$(cd "$program_files" && find . -name '*.md')
[ -z "$markdown" ] && echo "ok: no Markdown installed" || fail "Markdown installed: $markdown"

# Each Start-menu entry opens its file and starts in the program folder, as the file it opens
# expects (never in a folder the installer wrote last).
installed='C:\Program Files\Struttor'
for entry in "Struttor.lnk=Struttor.exe" "CAN_20958_Update.lnk=CAN_20958_Update.exe" \
             "Struttor User Guide.lnk=docs\windows.html" "Uninstall Struttor.lnk=Uninstall.exe"; do
  link=${entry%%=*}
  if [ ! -f "$menu/$link" ]; then
    fail "no Start-menu entry $link"
    continue
  fi
  fields=$(perl "$here/shell_link.pl" "$menu/$link")
  check "$link opens" "$installed\\${entry#*=}" "$(sed -n 's/^target=//p' <<<"$fields")"
  check "$link starts in" "$installed" "$(sed -n 's/^workdir=//p' <<<"$fields")"
done
entries=$(LC_ALL=C ls "$menu" | paste -sd ',')
check "the Start-menu entries" "CAN_20958_Update.lnk,Struttor User Guide.lnk,Struttor.lnk,Uninstall Struttor.lnk" "$entries"

# The guide: every page, picture and anchor a page links to is installed with it.
links=0
for page in "$program_files"/docs/*.html; do
  while read -r ref; do
    case $ref in http://*|https://*|mailto:*) continue ;; esac
    file=${ref%%#*}
    anchor=${ref#"$file"}
    anchor=${anchor#\#}
    target=$page
    [ -z "$file" ] || target=$(dirname "$page")/$file
    links=$((links + 1))
    if [ ! -f "$target" ]; then
      fail "$(basename "$page") links to $file, which is not installed"
    elif [ -n "$anchor" ] && ! grep -qF "id=\"$anchor\"" "$target"; then
      fail "$(basename "$page") links to $ref, which has no such heading"
    fi
  done < <(grep -oE '(href|src)="[^"]*"' "$page" | sed -E 's/^(href|src)="(.*)"$/\2/')
done
[ "$links" -gt 50 ] && echo "ok: the guide's $links links and pictures lead to installed pages" \
  || fail "the guide holds only $links links and pictures"
grep -qF 'href="update-tool.html#batch-mode"' "$program_files/docs/windows.html" \
  && echo "ok: the guide's pages link to each other's HTML" || fail "windows.html does not link to update-tool.html#batch-mode"

# Every program and DLL is stripped as the programs are: no debug information, no symbols.
while read -r binary; do
  headers=$(x86_64-w64-mingw32-objdump -h "$binary" 2>&1)
  symbols=$(x86_64-w64-mingw32-objdump -t "$binary" 2>&1 | grep -c '^\[') || true
  name=${binary#"$program_files/"}
  if ! grep -q 'file format pei-x86-64' <<<"$headers"; then
    fail "$name is no 64-bit Windows program: $headers"
  elif grep -q '\.debug' <<<"$headers" || [ "$symbols" -ne 0 ]; then
    fail "$name is not stripped: $symbols symbols, $(grep -c '\.debug' <<<"$headers") debug sections"
  else
    echo "ok: $name is stripped"
  fi
done < <(find "$program_files" -type f \( -name '*.dll' -o -name '*.exe' -o -name '*.com' \))

entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
for value in "DisplayName" "DisplayVersion    REG_SZ    $version" "UninstallString" "QuietUninstallString"; do
  grep -qF "$value" <<<"$entry" && echo "ok: uninstall entry has $value" || fail "uninstall entry lacks '$value': $entry"
done
# The size the installed programs' list shows: the installed files', in KB (within 1 %).
estimated=$(sed -n 's/^ *EstimatedSize *REG_DWORD *0x\([0-9a-fA-F]*\)$/\1/p' <<<"$entry")
if [ -z "$estimated" ]; then
  fail "the uninstall entry has no EstimatedSize: $entry"
else
  estimated=$((16#$estimated))
  actual=$(find "$program_files" -type f -printf '%s\n' | awk '{ sum += $1 } END { printf "%d", sum / 1024 }')
  if [ $((estimated * 100)) -ge $((actual * 99)) ] && [ $((estimated * 100)) -le $((actual * 101)) ]; then
    echo "ok: EstimatedSize $estimated KB for $actual KB installed"
  else
    fail "EstimatedSize $estimated KB, but $actual KB are installed"
  fi
fi

# The uninstaller says what it is, in the list of processes and in its properties.
description() { wrestool -x --raw -t16 "$1" | strings -el | sed -n '/^FileDescription$/{n;p;q}'; }
check "the uninstaller's description" "Struttor $version Uninstall" "$(description "$program_files/Uninstall.exe")"
check "the installer's description" "Struttor $version Setup" "$(description "$installer")"

check "Struttor --version" "Struttor $version" "$(wine "$installed\\Struttor.com" --version | tr -d '\r')"
check "CAN_20958_Update --version" "CAN_20958_Update $version" \
  "$(wine "$installed\\CAN_20958_Update.com" --version | tr -d '\r')"
check "struttorc --version" "struttorc $version" "$(wine "$installed\\struttorc.exe" --version | tr -d '\r')"
# The help speaks of Windows' ports and folders, not of Linux's.
tool_help=$(wine "$installed\\CAN_20958_Update.com" --help | tr -d '\r')
grep -qF 'COM3 (opened as \\.\COM3)' <<<"$tool_help" && ! grep -qF '/dev/' <<<"$tool_help" \
  && echo "ok: the update tool's help names COM ports" || fail "update tool's help: $tool_help"
struttor_help=$(wine "$installed\\Struttor.com" --help | tr -d '\r')
grep -qF '%LOCALAPPDATA%\Struttor' <<<"$struttor_help" && ! grep -qF 'XDG' <<<"$struttor_help" \
  && echo "ok: Struttor's help names the Windows folders" || fail "Struttor's help: $struttor_help"
# Installed under Program Files: the workspace is the user's, the languages stay beside the program.
places=$(wine "$installed\\struttorc.exe" workspace | tr -d '\r')
for part in "installed" 'AppData\Local\Struttor' 'AppData\Roaming\Struttor' 'Program Files\Struttor\LANGUAGE'; do
  grep -qF "$part" <<<"$places" && echo "ok: workspace names $part" || fail "workspace lacks '$part': $places"
done

# The installed Struttor, stripped as it is, opens its window with Windows' own platform plugin
# and closes cleanly.
workspace=$scratch/workspace
env -u WINEQT_QPA_PLATFORM wine "$installed\\Struttor.exe" --workspace "$(win_path "$workspace")" \
  >"$scratch/struttor.out" 2>&1 &
status=0
close_window Struttor.exe $! || status=$?
check "exit code of the installed Struttor.exe after its window was closed" 0 "$status"
grep -q '<language>' "$workspace/Struttor.xml" 2>/dev/null \
  && echo "ok: the installed Struttor wrote its settings" || fail "settings: $(cat "$workspace/Struttor.xml" 2>&1)"

# The user's work, which the uninstaller must leave alone.
work="$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')")/Struttor/PROJECTS/Mine"
mkdir -p "$work"
echo '<COB_Request/>' > "$work/var.xml"

status=0
wine "$installed\\Uninstall.exe" /S || status=$?
# The uninstaller runs on from a copy of itself: the server waits for it.
wineserver -w
check "exit code of the silent uninstall" 0 "$status"
[ ! -e "$program_files" ] && echo "ok: the program folder is gone" || fail "left behind: $(find "$program_files" | head)"
[ ! -e "$menu" ] && echo "ok: the Start-menu entries are gone" || fail "Start menu left: $(ls "$menu")"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstall entry is still there" || echo "ok: the uninstall entry is gone"
[ -f "$work/var.xml" ] && echo "ok: the user's workspace stays" || fail "the user's workspace was removed"

wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX"
finish
