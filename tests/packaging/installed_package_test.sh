#!/usr/bin/env bash
# Builds the .deb from a build folder, unpacks it into a temporary root and
# runs the installed programs from there as a player would: the game finds
# its assets without --assets and wins a level through --moves.
# installed_package_test.sh <build folder> <project version>
set -euo pipefail
build="$1"
version="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb="$(ls "$work"/out/numbercubes_*.deb)"
[ -f "$deb" ] || fail "no .deb in $work/out"

# The dependencies come from the linked libraries.
depends="$(dpkg-deb --field "$deb" Depends)"
echo "Depends: $depends"
case "$depends" in *libc6*) ;; *) fail "the package does not depend on libc6: $depends" ;; esac
case "$depends" in *fonts-dejavu-core*) ;; *) fail "the package does not depend on the font: $depends" ;; esac
[ "$(dpkg-deb --field "$deb" Version)" = "$version" ] || fail "the package's version is not $version"

root="$work/root"
dpkg -x "$deb" "$root"
for file in usr/games/numbercubes usr/games/numbercubes-levels usr/share/numbercubes/assets/Modules \
            usr/share/applications/numbercubes.desktop usr/share/metainfo/numbercubes.metainfo.xml \
            usr/share/icons/hicolor/scalable/apps/numbercubes.svg usr/share/icons/hicolor/64x64/apps/numbercubes.png \
            usr/share/man/man6/numbercubes.6.gz usr/share/man/man1/numbercubes-levels.1.gz \
            usr/share/doc/numbercubes/copyright usr/share/doc/numbercubes/changelog.gz; do
  [ -e "$root/$file" ] || fail "the package has no /$file"
done
zcat "$root/usr/share/man/man6/numbercubes.6.gz" | grep -qF "Swipe these directions" || fail "the man page does not describe --moves"

[ "$("$root/usr/games/numbercubes" --version)" = "numbercubes $version" ] || fail "numbercubes --version"
[ "$("$root/usr/games/numbercubes-levels" --version)" = "numbercubes-levels $version" ] || fail "numbercubes-levels --version"

# No data folder on the list: the assets must come from beside the program.
export XDG_DATA_DIRS="$work/nothing"
output="$("$root/usr/games/numbercubes" --headless --level 1 --moves RU --prefs "$work/prefs.json")" ||
  { echo "$output" >&2; fail "the installed game did not win level 1"; }
echo "$output" | grep -qF "AssetDatabase: asset folder $root/usr/share/numbercubes/assets" ||
  { echo "$output" >&2; fail "the installed game did not read the installed assets"; }
[ "$(echo "$output" | tail -n 1)" = "won 3 (level 1, 1 level won)" ] ||
  { echo "$output" >&2; fail "the installed game's outcome line is not the win"; }
"$root/usr/games/numbercubes-levels" Levels/Level01 >/dev/null || fail "the installed level checker failed"

# Moved away from its data folder, it finds the assets through XDG_DATA_DIRS.
mkdir -p "$work/moved"
cp "$root/usr/games/numbercubes" "$work/moved/numbercubes"
export XDG_DATA_DIRS="$work/nothing:$root/usr/share"
output="$("$work/moved/numbercubes" --headless --quiet --level 1 --moves RU --prefs "$work/prefs2.json")" ||
  { echo "$output" >&2; fail "the moved game did not win level 1"; }
[ "$(echo "$output" | tail -n 1)" = "won 3 (level 1, 1 level won)" ] || fail "the moved game's outcome line is not the win"
echo "the installed package wins level 1"
