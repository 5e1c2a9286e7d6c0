; The uninstaller of Struttor. makensis builds this into a program whose only work is to write
; Uninstall.exe beside itself; scripts/package-windows runs it once under wine and the installer
; carries the file it wrote. An uninstaller written by the installer itself is made from the
; installer's own program and so says "Setup" in its version resource; this one says "Uninstall".
; Defines, besides those of Common.nsh:
;   REMOVE    an include file that removes exactly the installed files and folders
; The uninstaller removes the installed files only: the workspace of each user
; (%LOCALAPPDATA%\Struttor, %APPDATA%\Struttor) and anything else in the program folder stay.
!include "Common.nsh"

VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Uninstall"
SilentInstall silent

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Italian"

Section
  WriteUninstaller "$EXEDIR\Uninstall.exe"
SectionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "${MENU}\Struttor.lnk"
  Delete "${MENU}\CAN_20958_Update.lnk"
  Delete "${MENU}\${GUIDE_LINK}"
  Delete "${MENU}\Uninstall Struttor.lnk"
  RMDir "${MENU}"
  !include "${REMOVE}"
  Delete "$INSTDIR\Uninstall.exe"
  ; Only when nothing else is left in it.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
