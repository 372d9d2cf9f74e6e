; The Windows installer of Quarlen, made with NSIS by scripts/build-windows.sh:
;   makensis -DVERSION=1.2.3 -DSTAGE=DIR -DFILES=INSTALL.nsh -DUNFILES=UNINSTALL.nsh
;            -DICON=quarlen.ico -DOUTFILE=quarlen-1.2.3-windows-x64-setup.exe quarlen.nsi
; STAGE is the unpacked zip; FILES and UNFILES list its files (File and
; Delete lines), so the uninstaller removes exactly what was installed.
;
; It installs for the current user only, without administrator rights, into
; %LOCALAPPDATA%\Programs\Quarlen: a Start-menu entry with the game's icon,
; an uninstaller and an entry in Apps & features (under HKCU). The user's
; own files in %APPDATA%\Quarlen (results, screenshots, levels, settings)
; are never touched, by the installer or the uninstaller.

; A 64-bit installer for the 64-bit game (it runs where the game runs).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS Win10

!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quarlen"

Name "Quarlen"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quarlen"
InstallDirRegKey HKCU "Software\Quarlen" "InstallLocation"
BrandingText "Quarlen ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "Quarlen"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "Installer of Quarlen, a tile puzzle"
VIAddVersionKey /LANG=1033 "CompanyName" "The Quarlen developers"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 The Quarlen developers, MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\quarlen.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Quarlen"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext current
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext current
  SetRegView 64
FunctionEnd

Section "Quarlen"
  !include "${FILES}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Quarlen.lnk" "$INSTDIR\quarlen.exe" "" "$INSTDIR\quarlen.exe" 0 \
    SW_SHOWNORMAL "" "Quarlen, a tile puzzle"
  WriteRegStr HKCU "Software\Quarlen" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quarlen"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Quarlen developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quarlen.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Quarlen.lnk"
  !include "${UNFILES}"
  Delete "$INSTDIR\uninstall.exe"
  ; Only an empty folder goes: anything else put there stays.
  RMDir "$INSTDIR"
  ; The folder of per-user programs, when the game's was the only one there.
  RMDir "$LOCALAPPDATA\Programs"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Quarlen"
SectionEnd
