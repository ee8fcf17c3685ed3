#!/usr/bin/env bash
# installed_copy_test.sh BUILD_DIR: installs the build into a fresh prefix and starts the installed
# binary from / on its demo content: it finds its files beside itself and reaches Home.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null
test -x "$prefix/usr/bin/orvane"
test -f "$prefix/usr/share/orvane/assets/star_field_fly_v03.mp4"
test -f "$prefix/usr/share/orvane/demo/space.json"
test -f "$prefix/usr/share/applications/com.orvane_film.Orvane.desktop"
test -f "$prefix/usr/share/icons/hicolor/scalable/apps/com.orvane_film.Orvane.svg"
test -f "$prefix/usr/share/icons/hicolor/256x256/apps/com.orvane_film.Orvane.png"
printf 'wait 3\ndump app\n' >"$prefix/home.txt"
cd /
out=$(env -u ORVANE_ASSETS_DIR -u ORVANE_DEMO_DIR "$prefix/usr/bin/orvane" --headless --script "$prefix/home.txt" --data-dir "$prefix/data" 2>&1)
grep -q '^dump: {"currentState":"HomeState"' <<<"$out" || { echo "$out"; exit 1; }
