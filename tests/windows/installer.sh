#!/usr/bin/env bash
# The installer under wine, in a prefix of its own made fresh: a silent install puts the
# programs under Program Files with Start-menu entries and an entry among the installed
# programs; the installed programs answer --version and keep the workspace in the user's
# folders; the silent uninstall removes what it installed and leaves the user's workspace.
#   installer.sh INSTALLER
source "$(dirname "$0")/wine_common.sh"
installer=$1
need "$installer" "scripts/package-windows makes it"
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
         LANGUAGE/English.lng LANGUAGE/Italiano.lng LANGUAGE/Italiano.bmp; do
  [ -f "$program_files/$f" ] && echo "ok: installed $f" || fail "not installed: $f"
done
for f in Struttor.lnk CAN_20958_Update.lnk "Uninstall Struttor.lnk"; do
  [ -f "$menu/$f" ] && echo "ok: Start-menu entry $f" || fail "no Start-menu entry $f"
done
entry=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
for value in "DisplayName" "DisplayVersion    REG_SZ    $version" "UninstallString" "QuietUninstallString"; do
  grep -qF "$value" <<<"$entry" && echo "ok: uninstall entry has $value" || fail "uninstall entry lacks '$value': $entry"
done

installed='C:\Program Files\Struttor'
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
