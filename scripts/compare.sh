#!/usr/bin/env bash
# scripts/compare.sh REV [ROUNDS]: the in-game frame of the work tree against commit REV.
# Builds both optimised (REV in build/compare/), then runs bench_game's frames from the
# two builds in turn, ROUNDS times each (default 5), pinned on one core, and prints each
# row's median time per pixel (ns_px) side by side. Alternating the builds spreads the
# machine's own drift over both.
set -u
rev=${1:?usage: scripts/compare.sh REV [ROUNDS]}
rounds=${2:-5}
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/deps.sh || exit 1
bash scripts/build.sh release || exit 1

sha=$(git rev-parse --verify "$rev^{commit}") || exit 1
old=$top/build/compare
if [ "$(cat "$old/rev" 2>/dev/null)" != "$sha" ]; then
    rm -rf "$old/src" && mkdir -p "$old/src" || exit 1
    git archive "$sha" | tar -x -C "$old/src" || exit 1
    echo "$sha" >"$old/rev"
fi
cmake -S "$old/src" -B "$old/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$old/build" --target bench_game | grep -v '^\[' || true
[ "${PIPESTATUS[0]}" -eq 0 ] || exit 1

core=$(($(nproc) - 1))
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ((i = 0; i < rounds; i++)); do
    for side in old new; do
        if [ $side = old ]; then b=$old/build/benchmarks/game/bench_game; else
            b=$top/build/release/benchmarks/game/bench_game
        fi
        echo "round $((i + 1))/$rounds: $side" >&2
        taskset -c "$core" "$b" --benchmark_filter=BM_Game_Frame --benchmark_format=csv \
            2>/dev/null >"$out/$side.$i.csv" || exit 1
    done
done

# One line per row and build: name, side, ns_px of each round; then the medians.
awk -F, '
FNR == 1 { col = 0 }
/^name,/ { for (i = 1; i <= NF; i++) if ($i == "\"ns_px\"") col = i; next }
col && /^"BM_/ {
    side = FILENAME; sub(/.*\//, "", side); sub(/\..*/, "", side)
    name = $1; gsub(/"|\/min_time:[0-9.]+|BM_Game_Frame\//, "", name)
    if (!(name in seen)) { seen[name] = 1; order[++n] = name }
    v[name, side, ++k[name, side]] = $col
}
function median(name, side,    m, i, j, t, a) {
    m = k[name, side]
    for (i = 1; i <= m; i++) a[i] = v[name, side, i]
    for (i = 2; i <= m; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
        t = a[j]; a[j] = a[j - 1]; a[j - 1] = t
    }
    return m % 2 ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
}
END {
    printf "%-26s %10s %10s %8s\n", "ns_px (median)", "old", "new", "change"
    for (i = 1; i <= n; i++) {
        o = median(order[i], "old"); w = median(order[i], "new")
        printf "%-26s %10.4f %10.4f %+7.2f%%\n", order[i], o, w, (w / o - 1) * 100
        lo += log(o); lw += log(w)
    }
    if (n) printf "%-26s %10s %10s %+7.2f%%\n", "geometric mean", "", "", (exp((lw - lo) / n) - 1) * 100
}' "$out"/old.*.csv "$out"/new.*.csv
