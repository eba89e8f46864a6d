#!/bin/sh
# Ten minutes of seeded random play (--soak: taps, holds and skill taps on simulated time) end
# with the same gold, pearls, experience and level on the cross build's processor as on the
# build machine:
#   soak-across.sh "EMULATOR" TARGET_SEABRISK HOST_SEABRISK HOST_TEST_PORTABLE
# The figures are read from each run's save by the native test_portable (DISABLED_WriteFigures).
set -eu
emulator=$1 target=$2 host=$3 reader=$4
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# A configuration whose server port nothing listens on, as every test has.
mkdir -p "$dir/config/seabrisk"
printf '[Server]\nSERVER_URL = http://127.0.0.1:1/\nRESOURCE_URL = http://127.0.0.1:1/img/\n' \
  > "$dir/config/seabrisk/settings.conf"
export XDG_CONFIG_HOME="$dir/config"
for side in target host; do
  if [ "$side" = target ]; then program="$emulator $target"; else program=$host; fi
  XDG_DATA_HOME="$dir/$side-xdg" $program --soak 600 --scene 1 --seed 7 --data-dir "$dir/$side" \
    > "$dir/$side.log" 2>&1 || { cat "$dir/$side.log"; exit 1; }
  SEABRISK_RECORDED_DATA="$dir/$side" SEABRISK_RECORDED_SEED=7 SEABRISK_FIGURES_OUT="$dir/$side.txt" \
    "$reader" --gtest_filter=CrossMachine.DISABLED_WriteFigures --gtest_also_run_disabled_tests > /dev/null
  test -s "$dir/$side.txt" || { echo "no figures from the $side's save"; exit 1; }
done
echo "build machine:"; cat "$dir/host.txt"
if ! cmp -s "$dir/host.txt" "$dir/target.txt"; then
  echo "this build's processor:"; cat "$dir/target.txt"
  echo "the same seeded soak ended with other figures"
  exit 1
fi
