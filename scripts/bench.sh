#!/usr/bin/env bash
# Benchmarks against peers measured side by side in one run. Every figure is
# a ratio to its peer, never an absolute time, because the machine may be
# shared and noisy.
#   scripts/bench.sh          Release build in build-release/, all figures,
#                             a table of ratios with their goals
#   scripts/bench.sh --smoke  the same build, each benchmark run once with a
#                             very short minimum time; judges nothing (CI)
# The raw results stay in build-release/bench-results/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

mode=full
case "${1:-}" in
  "") ;;
  --smoke) mode=smoke ;;
  *) echo "usage: $0 [--smoke]" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh"

build="$root/build-release"
flags=(-DCMAKE_BUILD_TYPE=Release -DVELMO_BUILD_BENCH=ON)
[[ -n "${CI:-}" ]] && flags+=(-DVELMO_WERROR=ON)
cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" >/dev/null

# Figures 3 and 4 need the demo program; without it they are left out.
have_target() { cmake --build "$build" --target help | grep -q "^$1:"; }
targets=(bench_valuetext bench_paint bare_dialog plain_form)
demo=no
if have_target velmo-demo && have_target bench_drag; then
  demo=yes
  targets+=(velmo-demo bench_drag)
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
bin="$build/bench"
out="$build/bench-results"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Runs a command with its output kept aside; shows it only when it fails.
quiet() {
  "$@" >"$tmp/log" 2>&1 || {
    echo "bench: $* failed:" >&2
    cat "$tmp/log" >&2
    return 1
  }
}

# Start-up to first frame and exit of one program: "wall_ns peak_rss_kb".
run_once() {
  local t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -f %M -o "$tmp/rss" "$1" --screenshot "$tmp/shot.png" >/dev/null 2>"$tmp/err" || {
    echo "bench: $1 --screenshot failed:" >&2
    cat "$tmp/err" >&2
    return 1
  }
  t1=$(date +%s%N)
  echo "$((t1 - t0)) $(tail -n 1 "$tmp/rss")"
}

if [[ $mode == smoke ]]; then
  brief=(--benchmark_min_time=0.01)
  quiet "$bin/bench_valuetext" "${brief[@]}"
  quiet "$bin/bench_paint" "${brief[@]}"
  if [[ $demo == yes ]]; then
    quiet "$bin/bench_drag" "${brief[@]}"
    run_once "$build/demo/velmo-demo" >/dev/null
  fi
  run_once "$bin/bare_dialog" >/dev/null
  run_once "$bin/plain_form" >/dev/null
  echo "bench smoke: every benchmark ran (demo figures: $demo)"
  exit 0
fi

# Medians of several repetitions, run in random order so that slow phases of
# the machine fall on subject and peer alike.
repeat=(--benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
        --benchmark_report_aggregates_only=true --benchmark_out_format=csv)
echo "bench: figure 1 (value text) ..." >&2
quiet "$bin/bench_valuetext" "${repeat[@]}" --benchmark_min_time=0.3 \
  --benchmark_out="$out/valuetext.csv"
echo "bench: figure 2 (paint) ..." >&2
quiet "$bin/bench_paint" "${repeat[@]}" --benchmark_min_time=0.5 \
  --benchmark_out="$out/paint.csv"
if [[ $demo == yes ]]; then
  echo "bench: figure 3 (drag sweep) ..." >&2
  quiet "$bin/bench_drag" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out_format=csv --benchmark_min_time=0.5 --benchmark_out="$out/drag.csv"

  echo "bench: figure 4 (start-up and exit) ..." >&2
  runs=15
  run_once "$build/demo/velmo-demo" >/dev/null  # warms the file cache
  run_once "$bin/bare_dialog" >/dev/null
  run_once "$bin/plain_form" >/dev/null
  : >"$out/startup.txt"
  for ((i = 0; i < runs; ++i)); do
    echo "demo $(run_once "$build/demo/velmo-demo")" >>"$out/startup.txt"
    echo "bare $(run_once "$bin/bare_dialog")" >>"$out/startup.txt"
    echo "plain $(run_once "$bin/plain_form")" >>"$out/startup.txt"
  done
fi

# "name value" for each median of a CSV column (cpu_time or a counter).
medians() {
  awk -F, -v col="$2" '
    /^name,/ { for (i = 1; i <= NF; ++i) { h = $i; gsub(/"/, "", h); if (h == col) c = i } next }
    /^"/ { n = $1; gsub(/"/, "", n); if (n ~ /_median$/) { sub(/_median$/, "", n); print n, $c } }
  ' "$1"
}
median_of() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

medians "$out/valuetext.csv" cpu_time >"$tmp/figures"
medians "$out/paint.csv" cpu_time >>"$tmp/figures"
if [[ $demo == yes ]]; then
  for c in median_ratio p99_ratio paint_p99_ratio step_median_us paint_median_us; do
    medians "$out/drag.csv" "$c" | sed "s|^drag/sweep|drag/$c|"
  done >>"$tmp/figures"
  for who in demo bare plain; do
    echo "$who/wall $(awk -v w=$who '$1 == w { print $2 }' "$out/startup.txt" | median_of)"
    echo "$who/rss $(awk -v w=$who '$1 == w { print $3 }' "$out/startup.txt" | median_of)"
  done >>"$tmp/figures"
fi

awk -v demo="$demo" '
  { v[$1] = $2 }
  function row(label, ratio, goal) {
    ok = ratio <= goal ? "yes" : "NO"
    printf "  %-38s %7.2f   <= %-5.2f %s\n", label, ratio, goal, ok
    ++total; if (ok == "yes") ++met
  }
  function info(label, ratio) { printf "  %-38s %7.2f\n", label, ratio }
  END {
    printf "  %-38s %7s   %-8s %s\n", "figure", "ratio", "goal", "met"
    print "1 FormatValueText per call (cpu time)"
    split("float fixp exp hex zeroint int", types, " ")
    for (t = 1; t <= 6; ++t) for (p = 4; p <= 15; p += 11) {
      k = types[t] "/p" p
      row(k " vs snprintf", v["valuetext/" k] / v["snprintf/" k], 0.5)
      row(k " vs to_chars", v["to_chars/" k] ? v["valuetext/" k] / v["to_chars/" k] : 0, 1.5)
    }
    print "2 one Paint of the demo label (cpu time)"
    row("TVelmo vs QLCDNumber", v["paint/velmo"] / v["paint/qlcdnumber"], 1.0)
    if (demo == "yes") {
      printf "3 drag sweep, per step vs one bare Paint (%.0f us vs %.0f us)\n",
             v["drag/step_median_us"], v["drag/paint_median_us"]
      row("median step", v["drag/median_ratio"], 1.5)
      row("99th percentile step", v["drag/p99_ratio"], 3.0)
      printf "  %-38s %7.2f   (the machine: bare paint p99 / median)\n", "", v["drag/paint_p99_ratio"]
      printf "4 start-up to first frame and exit vs bare dialog (%.0f ms vs %.0f ms)\n",
             v["demo/wall"] / 1e6, v["bare/wall"] / 1e6
      row("wall time", v["demo/wall"] / v["bare/wall"], 1.25)
      row("peak resident memory", v["demo/rss"] / v["bare/rss"], 1.15)
      printf "  the same 39 controls as plain Qt widgets (%.0f ms), no goal:\n", v["plain/wall"] / 1e6
      info("plain Qt form vs bare dialog, wall", v["plain/wall"] / v["bare/wall"])
      info("plain Qt form vs bare dialog, memory", v["plain/rss"] / v["bare/rss"])
      info("demo vs plain Qt form, wall", v["demo/wall"] / v["plain/wall"])
      info("demo vs plain Qt form, memory", v["demo/rss"] / v["plain/rss"])
    } else {
      print "3 drag sweep: not measured, the demo program is not built"
      print "4 start-up and exit: not measured, the demo program is not built"
    }
    printf "%d of %d goals met\n", met, total
  }
' "$tmp/figures"
echo "machine: $(nproc) CPUs, $(lscpu | sed -n 's/^Model name: *//p')"
