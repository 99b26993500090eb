#!/usr/bin/env bash
# Checks that each Windows program imports only DLLs that every Windows 10/11 has, so the program
# runs from a copied folder with nothing beside it (no libstdc++, libgcc or winpthread DLL).
#   check-imports.sh OBJDUMP PROGRAM.exe...
set -euo pipefail
objdump=$1
shift
# Lower case; the system's own libraries, the C runtime every Windows ships, and API sets.
allowed='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comctl32|comdlg32|uxtheme|windowscodecs|shcore|msvcrt|ntdll|version|api-ms-win-[a-z0-9-]+)\.dll$'
status=0
for program in "$@"; do
  dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
  if [[ -z $dlls ]]; then
    echo "$program: no imports found (not a Windows program?)" >&2
    status=1
  fi
  for dll in $dlls; do
    if [[ ! $dll =~ $allowed ]]; then
      echo "$program imports $dll, which Windows does not ship" >&2
      status=1
    fi
  done
  echo "$program: $(echo $dlls)"
done
exit $status
