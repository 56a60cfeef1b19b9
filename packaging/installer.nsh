; What harmcalc's installer adds to CMake's own NSIS template, through CPack's hooks
; (packaging/CMakeLists.txt includes this file in CPACK_NSIS_DEFINES and inserts the macros in
; the extra-command hooks). The template reads in the languages NSIS ships, so the installer
; speaks the user's language, and English where NSIS has no translation.
;
; The including script defines HARMCALC_VENDOR_KEY (the vendor's key under Software),
; HARMCALC_UNINSTALL_KEY (the program's entry in the list of installed programs) and
; HARMCALC_UNINSTALLER (the uninstaller's file name).

!include "FileFunc.nsh"

; How many folders above the installation folder this installer made, so that the uninstaller
; removes those and never one the user had.
Var HarmcalcCreatedParents

; Runs before the template's first section, whose SetOutPath makes the whole path at once.
Section "-Note the folders to be made"
  StrCpy $HarmcalcCreatedParents 0
  IfFileExists "$INSTDIR\*.*" 0 harmcalc_count_parents
    ; Installing over an installation here: what that one made is still ours.
    ReadRegStr $0 SHCTX "${HARMCALC_UNINSTALL_KEY}" "InstallLocation"
    StrCmp $0 $INSTDIR 0 harmcalc_counted
    ReadRegDWORD $HarmcalcCreatedParents SHCTX "${HARMCALC_UNINSTALL_KEY}" "CreatedParentFolders"
    IntOp $HarmcalcCreatedParents $HarmcalcCreatedParents + 0
    Goto harmcalc_counted
  harmcalc_count_parents:
  StrCpy $0 $INSTDIR
  harmcalc_next_parent:
    ; By the text alone: GetFullPathName wants the folder to exist.
    ${GetParent} $0 $1
    StrCmp $1 "" harmcalc_counted
    IfFileExists "$1\*.*" harmcalc_counted
    IntOp $HarmcalcCreatedParents $HarmcalcCreatedParents + 1
    StrCpy $0 $1
    Goto harmcalc_next_parent
  harmcalc_counted:
SectionEnd

; The rest of the entry Windows' list of programs shows: the folder, its size, a silent removal
; and what the uninstaller needs to tidy up. Runs once the files and the uninstaller are in place.
!macro HarmcalcRegisterInstallation
  WriteRegStr SHCTX "${HARMCALC_UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${HARMCALC_UNINSTALL_KEY}" "QuietUninstallString" \
    "$\"$INSTDIR\${HARMCALC_UNINSTALLER}$\" /S"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${HARMCALC_UNINSTALL_KEY}" "EstimatedSize" $0
  WriteRegDWORD SHCTX "${HARMCALC_UNINSTALL_KEY}" "CreatedParentFolders" \
    $HarmcalcCreatedParents

  ; The template names the uninstaller's Start-menu link in English; a Russian user gets a
  ; Russian name. No link exists when the user chose not to make any.
  StrCmp $LANGUAGE 1049 0 harmcalc_link_named
  IfFileExists "$SMPROGRAMS\$STARTMENU_FOLDER\Uninstall.lnk" 0 harmcalc_link_named
    Delete "$SMPROGRAMS\$STARTMENU_FOLDER\Удалить.lnk"
    Rename "$SMPROGRAMS\$STARTMENU_FOLDER\Uninstall.lnk" "$SMPROGRAMS\$STARTMENU_FOLDER\Удалить.lnk"
  harmcalc_link_named:
!macroend

; Read while the program's entry is still there; the template removes it.
!macro HarmcalcReadInstallation
  ReadRegDWORD $HarmcalcCreatedParents SHCTX "${HARMCALC_UNINSTALL_KEY}" "CreatedParentFolders"
  IntOp $HarmcalcCreatedParents $HarmcalcCreatedParents + 0
!macroend

; The link under either name; the template's loop then removes the emptied folder. The template
; inserts this twice (for the folder recorded in the entry too), so it uses no labels.
!macro HarmcalcDeleteLinks
  Delete "$SMPROGRAMS\$MUI_TEMP\Удалить.lnk"
!macroend

; Once everything else is gone: the vendor's key if no other program of ours keeps anything in
; it, and the folders the installer made above the installation folder, each only while empty.
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX "${HARMCALC_VENDOR_KEY}"
  StrCpy $0 $INSTDIR
  harmcalc_next_parent:
    IntCmp $HarmcalcCreatedParents 0 harmcalc_done harmcalc_done
    ${GetParent} $0 $0
    StrCmp $0 "" harmcalc_done
    ClearErrors
    RMDir $0
    IfErrors harmcalc_done
    IntOp $HarmcalcCreatedParents $HarmcalcCreatedParents - 1
    Goto harmcalc_next_parent
  harmcalc_done:
FunctionEnd
