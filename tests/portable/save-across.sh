#!/bin/sh
# A save written by this (cross) build loads on the build machine with every value:
#   save-across.sh "EMULATOR" TARGET_TEST_PROGRESS HOST_TEST_PROGRESS
# The target's test_progress writes the fixture's record into a fresh folder (DISABLED_Write),
# then the native build's test_progress loads it (CommittedSaveLoadsWithItsValues).
set -eu
emulator=$1 target=$2 host=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
SEABRISK_WRITE_SAVE_FIXTURE="$dir" $emulator "$target" --gtest_filter='SaveFixture.*Write' \
  --gtest_also_run_disabled_tests
test -s "$dir/cundang.plist" || { echo "the target build wrote no save"; exit 1; }
SEABRISK_SAVE_FIXTURE="$dir" "$host" --gtest_filter='SaveFixture.CommittedSaveLoadsWithItsValues'
