; The per-user installer of the Windows build, made on Linux by scripts/package-windows:
;   makensis -DVERSION=1.2.3 -DSTAGE=folder -DICON=tokivo.ico -DOUTFILE=setup.exe res/tokivo.nsi
; STAGE holds tokivo.exe, tokivo-cli.exe and README.txt as the portable zip has them.
; No administrator rights: the programs go to %LOCALAPPDATA%\Programs\Tokivo, where the "work"
; folder that they make beside themselves stays writable. A Start menu shortcut, a "Send to"
; shortcut (which starts tokivo.exe with the sent paths) and an entry in "Apps & features".
; The uninstaller removes what was installed and leaves "work" (settings, log, journal) unless
; asked: /REMOVEWORK, or "yes" to its question. /S installs and uninstalls silently.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tokivo"

Name "Tokivo"
Caption "Tokivo ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tokivo"
BrandingText "Tokivo ${VERSION}"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tokivo.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_JAPANESE} "ProductName" "Tokivo"
VIAddVersionKey /LANG=${LANG_JAPANESE} "CompanyName" "velmora"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileDescription" "Tokivo ${VERSION} Setup"
VIAddVersionKey /LANG=${LANG_JAPANESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_JAPANESE} "LegalCopyright" "© 2018-2026 velmora"

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\tokivo.exe"
  File "${STAGE}\tokivo-cli.exe"
  File "${STAGE}\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\Tokivo.lnk" "$INSTDIR\tokivo.exe" "" "$INSTDIR\tokivo.exe" 0
  CreateShortcut "$SENDTO\Tokivo.lnk" "$INSTDIR\tokivo.exe" "" "$INSTDIR\tokivo.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tokivo"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "velmora"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tokivo.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section Uninstall
  SetShellVarContext current
  Delete "$INSTDIR\tokivo.exe"
  Delete "$INSTDIR\tokivo-cli.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$SMPROGRAMS\Tokivo.lnk"
  Delete "$SENDTO\Tokivo.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; The settings and the rename log are the user's: kept unless asked for.
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/REMOVEWORK" $1
  ${If} ${Errors}
  ${AndIf} ${FileExists} "$INSTDIR\work\*.*"
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 \
      "作業フォルダ（設定 Tokivo.pref、リネームログ renamelog.txt、取り消しの記録 renamejournal.txt）も削除しますか？$\r$\n$INSTDIR\work" \
      /SD IDNO IDNO keepWork
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\work\*.*"
    Delete "$INSTDIR\work\Tokivo.pref"
    Delete "$INSTDIR\work\renamelog.txt"
    Delete "$INSTDIR\work\renamejournal.txt"
    RMDir "$INSTDIR\work"
  ${EndIf}
  keepWork:
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
