; The installer of Struttor and CAN_20958_Update for 64-bit Windows, built by
; scripts/package-windows with makensis. Defines, besides those of Common.nsh:
;   FILES        an include file of the folders and files to install (made from the stage)
;   UNINSTALLER  the Uninstall.exe that Uninstaller.nsi wrote
;   SIZE_KB      what the installed folder holds, in KB, for the list of installed programs
;   WIZARD       the picture beside the first and the last page (164x314 BMP)
;   LICENSE      the text of the licence page
!include "Common.nsh"
!include "x64.nsh"

VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"

!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD}"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "$(Start_Struttor)"
!define MUI_FINISHPAGE_RUN_FUNCTION Start_Struttor
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Italian"

LangString Start_Struttor ${LANG_ENGLISH} "Start Struttor"
LangString Start_Struttor ${LANG_ITALIAN} "Avvia Struttor"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${PRODUCT} needs a 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

; The installer runs as administrator, and a program it started would too. Explorer, asked to
; open the program, starts it as the user who is logged on, with the rights of a normal start.
Function Start_Struttor
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\Struttor.exe"'
FunctionEnd

Section "Install"
  SetShellVarContext all
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  File "${UNINSTALLER}"

  ; A shortcut starts in the output folder of the moment it is made: the program folder.
  CreateDirectory "${MENU}"
  CreateShortcut "${MENU}\Struttor.lnk" "$INSTDIR\Struttor.exe"
  CreateShortcut "${MENU}\CAN_20958_Update.lnk" "$INSTDIR\CAN_20958_Update.exe"
  CreateShortcut "${MENU}\${GUIDE_LINK}" "$INSTDIR\docs\windows.html"
  CreateShortcut "${MENU}\Uninstall Struttor.lnk" "$INSTDIR\Uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${MAKER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Struttor.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd
