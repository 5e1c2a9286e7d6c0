; What the installer (Struttor.nsi) and the uninstaller (Uninstaller.nsi) share: the product's
; names, version resource, icon and pictures, and the Start-menu entries. Defines given on
; makensis's command line:
;   VERSION   the programs' version ("2.000")
;   COPYRIGHT the holder and year, as packaging/copyright names them
;   ICON      the icon of both
;   HEADER    the picture in the corner of the inner pages (150x57 BMP)
;   OUTFILE   the program to write
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"

!define PRODUCT "Struttor"
!define MAKER "Vardelo"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Struttor"
!define MENU "$SMPROGRAMS\${PRODUCT}"
!define GUIDE_LINK "Struttor User Guide.lnk"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${MAKER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright ${COPYRIGHT}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${HEADER}"
!define MUI_HEADERIMAGE_UNBITMAP "${HEADER}"
