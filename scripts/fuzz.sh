#!/usr/bin/env bash
# scripts/fuzz.sh SECONDS: runs every fuzz target of build/fuzz for SECONDS over its seeds
# (written by its seeds_ program) and its stored corpus fuzz/corpus/NAME, which it also
# replays. New inputs go to a scratch folder; crashes are written to build/fuzz/crashes.
set -u
secs=${1:-20}
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/build/fuzz
mkdir -p "$out/crashes"
targets=$(cd "$out" && ls fuzz_* 2>/dev/null | grep -v '\.' || true)
# No target at all means the build put them elsewhere: a failure, not a pass.
if [ -z "$targets" ]; then echo "fuzz: no targets in $out"; exit 1; fi
par=$(( $(nproc) / 2 )); [ $par -lt 1 ] && par=1
run_one() {
    name=${1#fuzz_}
    work=$out/work/$name
    rm -rf "$work" && mkdir -p "$work/new" "$work/seeds"
    if [ -x "$out/seeds_$name" ]; then
        "$out/seeds_$name" "$work/seeds" >/dev/null 2>&1 || { echo "fuzz $name: seed writer failed"; return 1; }
    fi
    dirs=("$work/new" "$work/seeds")
    [ -d "$top/fuzz/corpus/$name" ] && dirs+=("$top/fuzz/corpus/$name")
    if "$out/$1" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$out/crashes/$name-" "${dirs[@]}" >"$work/log" 2>&1; then
        echo "fuzz $name: ok ($(grep -c . "$work/log") log lines)"
    else
        echo "fuzz $name: FAILED"; tail -n 40 "$work/log"; return 1
    fi
}
export -f run_one; export out top secs
printf '%s\n' $targets | xargs -P "$par" -I{} bash -c 'run_one {}'
