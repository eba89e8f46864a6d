#!/usr/bin/env bash
# Timed harness: makes every sound of the manifest from scratch on two cores, the way the
# build does, and prints the seconds each one took and the wall time of the whole set.
#   tools/soundgen/timing.sh [BUILD_DIR]      (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
gen="$build/tools/soundgen/soundgen"
[[ -x "$gen" ]] || { echo "build soundgen first: cmake --build $build --target soundgen" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
one() {
  local t0 t1
  t0=$(date +%s.%N)
  sh "$here/tools/soundgen/encode.sh" "$gen" "$1" "$out/$1" "$out/tmp"
  t1=$(date +%s.%N)
  printf '%-24s %6.2f s\n' "$1" "$(awk "BEGIN{print $t1 - $t0}")"
}
export -f one
export here gen out
start=$(date +%s.%N)
grep -v '^#' "$here/Resources/manifest/sounds.txt" | sed '/^$/d' |
  taskset -c 0,1 xargs -P 2 -I{} bash -c 'one "$@"' _ {}
end=$(date +%s.%N)
printf 'all %d sounds on 2 cores: %.1f s wall\n' "$(ls "$out" | grep -vc '^tmp$')" "$(awk "BEGIN{print $end - $start}")"
