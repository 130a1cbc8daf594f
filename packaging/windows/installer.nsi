; SPDX-License-Identifier: MIT
; The Windows installer: the editor, the console programs and the board library in one folder
; under Program Files, a Start-menu entry, .VPE and .json files offered to the editor, and an
; uninstaller that takes away exactly that. makensis is given VERSION, STAGE (the folder holding
; the files to install), ICON and OUTFILE with -D.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "MUI2.nsh"
!include "LogicLib.nsh"

!define PRODUCT "VELMOR-PE"
!define PROGID "VELMORPE.Configuration"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define APP_KEY "Software\${PRODUCT}"
!define APPLICATION_KEY "Software\Classes\Applications\VELMORPE.exe"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
InstallDirRegKey HKLM "${APP_KEY}" "InstallDir"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} configuration tools setup"
VIAddVersionKey "LegalCopyright" "MIT License"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\VELMORPE.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start the VELMORPE editor"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; What the installer puts into the installation folder; the uninstaller removes these by name
; and the folder only when nothing else is left in it.
!macro InstalledFiles action
  !insertmacro ${action} "VELMORPE.exe"
  !insertmacro ${action} "velmorpe.dll"
  !insertmacro ${action} "LoadVPE.exe"
  !insertmacro ${action} "velmorpe-tool.exe"
  !insertmacro ${action} "velmorpe-sim.exe"
  !insertmacro ${action} "README.txt"
  !insertmacro ${action} "TEXT_FORMAT.md"
  !insertmacro ${action} "arcade-2player.VPE"
!macroend
!macro InstallFile name
  File "${STAGE}\${name}"
!macroend
!macro RemoveFile name
  Delete "$INSTDIR\${name}"
!macroend

Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  !insertmacro InstalledFiles InstallFile
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\VELMORPE.exe" "" "$INSTDIR\VELMORPE.exe" 0 \
    SW_SHOWNORMAL "" "Assign keys to the inputs of a VELMOR-PE board"

  ; A document type of our own, opened by the editor.
  WriteRegStr HKLM "Software\Classes\${PROGID}" "" "VELMOR-PE configuration"
  WriteRegStr HKLM "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\VELMORPE.exe,0"
  WriteRegStr HKLM "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\VELMORPE.exe" "%1"'
  ; .VPE files open in the editor unless another program already took them; both kinds of file
  ; list the editor under "Open with", and .json keeps whatever opens it today.
  ReadRegStr $0 HKLM "Software\Classes\.VPE" ""
  ${If} $0 == ""
  ${OrIf} $0 == "${PROGID}"
    WriteRegStr HKLM "Software\Classes\.VPE" "" "${PROGID}"
  ${EndIf}
  WriteRegStr HKLM "Software\Classes\.VPE\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKLM "Software\Classes\.json\OpenWithProgids" "${PROGID}" ""
  WriteRegStr HKLM "${APPLICATION_KEY}" "FriendlyAppName" "VELMORPE editor"
  WriteRegStr HKLM "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\VELMORPE.exe" "%1"'
  WriteRegStr HKLM "${APPLICATION_KEY}\SupportedTypes" ".VPE" ""
  WriteRegStr HKLM "${APPLICATION_KEY}\SupportedTypes" ".json" ""

  WriteRegStr HKLM "${APP_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} configuration tools"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\VELMORPE.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'  ; SHCNE_ASSOCCHANGED
SectionEnd

Section "Uninstall"
  !insertmacro InstalledFiles RemoveFile
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ReadRegStr $0 HKLM "Software\Classes\.VPE" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKLM "Software\Classes\.VPE" ""
  ${EndIf}
  DeleteRegValue HKLM "Software\Classes\.VPE\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKLM "Software\Classes\.VPE\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\.VPE"
  DeleteRegValue HKLM "Software\Classes\.json\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKLM "Software\Classes\.json\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\.json"
  DeleteRegKey HKLM "Software\Classes\${PROGID}"
  DeleteRegKey HKLM "${APPLICATION_KEY}"
  DeleteRegKey HKLM "${APP_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
