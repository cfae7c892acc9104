#!/usr/bin/env bash
# Inside the host, folders include one way: a core folder includes none of
# the parts built on it. Each rule names a folder of src/ and the includes
# none of its files may have; a failure prints the offending lines.
# folder_includes_test.sh <source folder>
set -uo pipefail
src="$1/src"
status=0
# folder | include paths it must not name (extended regular expression)
while IFS='|' read -r folder forbidden; do
  [[ -z "$folder" ]] && continue
  if [[ ! -d "$src/$folder" ]]; then
    echo "no folder $src/$folder" >&2
    status=1
    continue
  fi
  if found="$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($forbidden)" "$src/$folder")"; then
    echo "$folder includes what is built on it:" >&2
    echo "$found" >&2
    status=1
  fi
done <<'RULES'
host/scene|host/(render|ui|physics|animation|input|assets)/|host/host\.h|host/host_types\.h|host/frame_lists\.h
RULES
exit "$status"
