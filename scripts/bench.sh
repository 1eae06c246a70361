#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Benchmarks against peers measured side by side in one run. Every figure is
# a ratio to its peer, because the machine may be shared and noisy; the
# absolute times stand beside it.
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
flags=(-DCMAKE_BUILD_TYPE=Release -DVELMO_BUILD_BENCH=ON -DVELMO_BUILD_DEMO=ON)
[[ -n "${CI:-}" ]] && flags+=(-DVELMO_WERROR=ON)
cmake -S "$root" -B "$build" -G Ninja "${flags[@]}" >/dev/null

# Figures 3 and 4 need the demo program; without it they are left out.
have_target() { cmake --build "$build" --target help | grep -q "^$1:"; }
targets=(bench_valuetext bench_paint bench_scale bare_dialog plain_form)
# Figure 7 needs the QML module; without it it is left out.
quick=no
if have_target bench_qml_dashboard; then
  quick=yes
  targets+=(bench_qml_dashboard velmoquickplugin)
fi
# Figure 8 reads the X server's picture through xcb; without it it is left out.
dashboards=no
if have_target bench_dashboard; then
  dashboards=yes
  targets+=(bench_dashboard)
fi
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
xvfb_pid=
weston_pid=
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  [[ -n "$weston_pid" ]] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# Runs a command with its output kept aside; shows it only when it fails.
quiet() {
  "$@" >"$tmp/log" 2>&1 || {
    echo "bench: $* failed:" >&2
    cat "$tmp/log" >&2
    return 1
  }
}

# Waits up to 5 s for a server just started to put down PATH (test -FLAG
# PATH); otherwise shows its LOG and fails:  started FLAG PATH NAME LOG
started() {
  local i
  for ((i = 0; i < 100; ++i)); do
    test "$1" "$2" && return 0
    sleep 0.05
  done
  echo "bench: $3 did not start:" >&2
  cat "$4" >&2
  return 1
}

# The start-up figure runs in a real X server of its own, without a window
# manager, so that a window is mapped and painted as on a desktop.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb_pid=$!
  started -s "$tmp/display" Xvfb "$tmp/xvfb.log" || return 1
  x_display=":$(head -n 1 "$tmp/display")"
}

# The Wayland start-up figure runs in a headless weston of its own (no seat,
# as in CI); without weston it is left out.
wayland=no
start_weston() {
  command -v weston >/dev/null || return 0
  wayland_runtime="$tmp/wayland"
  mkdir -m 0700 "$wayland_runtime"
  XDG_RUNTIME_DIR=$wayland_runtime weston --backend=headless-backend.so --use-pixman \
    --socket=velmo-bench --no-config --idle-time=0 --log="$tmp/weston.log" &
  weston_pid=$!
  started -S "$wayland_runtime/velmo-bench" weston "$tmp/weston.log" || return 1
  wayland=yes
}

# The QML dashboard in the X server: "cpu_us_per_frame N frames M".
dashboard() {
  DISPLAY=$x_display QT_QPA_PLATFORM=xcb QML_IMPORT_PATH="$build/qml" "$bin/bench_qml_dashboard" "$@"
}

# Start-up of one program to its first frame on the X server, or with a
# second argument "wayland" on the compositor: "wall_ns peak_rss_kb". The
# program prints the wall clock at that frame.
run_once() {
  local t0 frame
  local display=(env DISPLAY="$x_display" QT_QPA_PLATFORM=xcb)
  [[ "${2:-}" == wayland ]] && display=(env -u DISPLAY XDG_RUNTIME_DIR="$wayland_runtime"
                                        WAYLAND_DISPLAY=velmo-bench QT_QPA_PLATFORM=wayland)
  t0=${EPOCHREALTIME/./}000
  "${display[@]}" \
    /usr/bin/time -f %M -o "$tmp/rss" "$1" --first-frame >"$tmp/frame" 2>"$tmp/err" || {
    echo "bench: $1 --first-frame failed:" >&2
    cat "$tmp/err" >&2
    return 1
  }
  frame=$(awk '$1 == "first_frame_ns" { print $2 }' "$tmp/frame")
  [[ -n "$frame" ]] || {
    echo "bench: $1 did not report its first frame" >&2
    return 1
  }
  echo "$((frame - t0)) $(tail -n 1 "$tmp/rss")"
}

start_xvfb
start_weston

if [[ $mode == smoke ]]; then
  brief=(--benchmark_min_time=0.01)
  quiet "$bin/bench_valuetext" "${brief[@]}"
  quiet "$bin/bench_paint" "${brief[@]}"
  quiet "$bin/bench_scale" "${brief[@]}"
  if [[ $demo == yes ]]; then
    quiet "$bin/bench_drag" "${brief[@]}"
    run_once "$build/demo/velmo-demo" >/dev/null
    [[ $wayland == no ]] || run_once "$build/demo/velmo-demo" wayland >/dev/null
  fi
  run_once "$bin/bare_dialog" >/dev/null
  run_once "$bin/plain_form" >/dev/null
  [[ $wayland == no ]] || run_once "$bin/plain_form" wayland >/dev/null
  if [[ $quick == yes ]]; then
    for who in readouts texts; do quiet dashboard "$who" 0.2; done
  fi
  [[ $dashboards == yes ]] && quiet "$bin/bench_dashboard" --smoke
  echo "bench smoke: every benchmark ran (demo figures: $demo, Wayland: $wayland, widget dashboards: $dashboards)"
  exit 0
fi

# Medians of several repetitions, run in random order so that slow phases of
# the machine fall on subject and peer alike.
repeat=(--benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
        --benchmark_report_aggregates_only=true --benchmark_out_format=csv)
echo "bench: figure 1 (paint) ..." >&2
quiet "$bin/bench_paint" "${repeat[@]}" --benchmark_min_time=0.5 \
  --benchmark_out="$out/paint.csv"
if [[ $demo == yes ]]; then
  echo "bench: figure 2 (drag sweep) ..." >&2
  quiet "$bin/bench_drag" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out_format=csv --benchmark_min_time=0.5 --benchmark_out="$out/drag.csv"

  echo "bench: figure 3 (start-up to the first frame) ..." >&2
  # The median of many: one start-up varies by 10 % or more on a shared
  # machine, and the medians of 31 runs still moved by 3 % from run to run.
  runs=61
  # The _wl runs are the same programs on the Wayland compositor.
  declare -A program=([demo]="$build/demo/velmo-demo" [bare]="$bin/bare_dialog"
                      [plain]="$bin/plain_form" [demo_wl]="$build/demo/velmo-demo"
                      [plain_wl]="$bin/plain_form")
  order=(demo bare plain)
  [[ $wayland == no ]] || order+=(demo_wl plain_wl)
  platform_of() { [[ $1 == *_wl ]] && echo wayland || echo xcb; }
  for who in "${order[@]}"; do  # warms the file cache
    run_once "${program[$who]}" "$(platform_of "$who")" >/dev/null
  done
  : >"$out/startup.txt"
  # Each round starts one later in the order, so that none always follows
  # the same program. A pause after each run: a program that starts while the
  # X server and the kernel still tear down the one before is slowed by it.
  for ((i = 0; i < runs; ++i)); do
    for ((k = 0; k < ${#order[@]}; ++k)); do
      who=${order[(i + k) % ${#order[@]}]}
      echo "$who $(run_once "${program[$who]}" "$(platform_of "$who")")" >>"$out/startup.txt"
      sleep 0.3
    done
  done
fi
if [[ $quick == yes ]]; then
  echo "bench: figure 7 (QML dashboard) ..." >&2
  # Alternating runs of 3 s, with Qt Quick's OpenGL renderer (Mesa's software
  # driver here, so that what a graphics card would draw counts as CPU time)
  # and with its software renderer.
  : >"$out/dashboard.txt"
  for ((i = 0; i < 5; ++i)); do
    for backend in opengl software; do
      for who in readouts texts; do
        line=$(QT_QUICK_BACKEND=$([[ $backend == software ]] && echo software) dashboard "$who" 3)
        echo "$backend/$who $line" >>"$out/dashboard.txt"
      done
    done
  done
fi
echo "bench: figure 4 (forms of many controls) ..." >&2
# Each kind in a process of its own: the heap that forms of 10000 windowed
# controls leave behind slowed destroying the graphic kind at N = 10000 by
# about 40 %. The plain Qt tree runs beside the windowed kind, its peer.
quiet "$bin/bench_scale" "${repeat[@]}" --benchmark_min_time=0.2 \
  --benchmark_filter='^scale/graphic/' --benchmark_out="$out/scale-graphic.csv"
quiet "$bin/bench_scale" "${repeat[@]}" --benchmark_min_time=0.2 \
  --benchmark_filter='^scale/(windowed|qt)/' --benchmark_out="$out/scale-windowed.csv"
echo "bench: figure 5 (value text) ..." >&2
quiet "$bin/bench_valuetext" "${repeat[@]}" --benchmark_min_time=0.3 \
  --benchmark_out="$out/valuetext.csv"

if [[ $dashboards == yes ]]; then
  echo "bench: figure 8 (widget dashboards at 60 Hz, about 8 minutes) ..." >&2
  # Its own Xvfb, with a screen that holds 1000 readouts.
  "$bin/bench_dashboard" >"$out/widget-dashboards.txt" 2>"$tmp/widget-dashboards.log" || {
    echo "bench: bench_dashboard failed:" >&2
    cat "$tmp/widget-dashboards.log" >&2
    exit 1
  }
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
medians "$out/scale-graphic.csv" cpu_time >>"$tmp/figures"
medians "$out/scale-windowed.csv" cpu_time >>"$tmp/figures"
if [[ $demo == yes ]]; then
  for c in median_ratio p99_ratio step_median_us step_p99_us plain_median_us plain_p99_us; do
    medians "$out/drag.csv" "$c" | sed "s|^drag/sweep|drag/$c|"
  done >>"$tmp/figures"
  for who in opengl/readouts opengl/texts software/readouts software/texts; do
    [[ -s "$out/dashboard.txt" ]] || break
    echo "dash/$who $(awk -v w=$who '$1 == w { print $3 }' "$out/dashboard.txt" | median_of)"
  done >>"$tmp/figures"
  for who in demo bare plain demo_wl plain_wl; do
    grep -q "^$who " "$out/startup.txt" || continue
    echo "$who/wall $(awk -v w=$who '$1 == w { print $2 }' "$out/startup.txt" | median_of)"
    echo "$who/rss $(awk -v w=$who '$1 == w { print $3 }' "$out/startup.txt" | median_of)"
  done >>"$tmp/figures"
fi
[[ $dashboards == yes ]] && cat "$out/widget-dashboards.txt" >>"$tmp/figures"

awk -v demo="$demo" -v wayland="$wayland" -v quick="$quick" -v dashboards="$dashboards" '
  { v[$1] = $2 }
  function row(label, ratio, goal, peer) {
    ok = ratio <= goal ? "yes" : "NO"
    printf "  %-44s %7.2f   <= %-5.2f %-4s %s\n", label, ratio, goal, ok, peer
    ++total; if (ok == "yes") ++met
  }
  function info(label, ratio, peer) { printf "  %-44s %7.2f   %-13s %s\n", label, ratio, "", peer }
  # CPU of program and X server per frame of one kind of dashboard against
  # another, at N readouts: the same as per second while both keep 60 frames
  # a second, and fair to one that cannot.
  function cpu(a, b, n) { return v["dashboard/frame_us/" a "/" n] / v["dashboard/frame_us/" b "/" n] }
  # One start-up against another (demo, plain, bare, demo_wl, plain_wl): wall
  # time and peak resident memory.
  function wall_ms(a, b) { return sprintf("%.1f ms / %.1f ms", v[a "/wall"] / 1e6, v[b "/wall"] / 1e6) }
  function rss_mb(a, b) { return sprintf("%.1f MB / %.1f MB", v[a "/rss"] / 1024, v[b "/rss"] / 1024) }
  function startup(a, b) {
    row("wall time", v[a "/wall"] / v[b "/wall"], 1.0, wall_ms(a, b))
    row("peak resident memory", v[a "/rss"] / v[b "/rss"], 1.0, rss_mb(a, b))
  }
  function cpus(a, b, n) {
    return sprintf("%.0f / %.0f us per frame, %.3f / %.3f CPU-s/s", v["dashboard/frame_us/" a "/" n],
                   v["dashboard/frame_us/" b "/" n], v["dashboard/total/" a "/" n],
                   v["dashboard/total/" b "/" n])
  }
  END {
    printf "  %-44s %7s   %-8s %-4s %s\n", "figure", "ratio", "goal", "met", "absolute (subject / peer)"
    print "1 one Paint of the demo label, a new value each time (cpu time)"
    row("TVelmo vs plain QPainter drawing", v["paint/velmo"] / v["paint/plain"], 1.0,
        sprintf("%.1f us / %.1f us", v["paint/velmo"], v["paint/plain"]))
    info("TVelmo vs QLCDNumber", v["paint/velmo"] / v["paint/qlcdnumber"],
         sprintf("%.1f us / %.1f us", v["paint/velmo"], v["paint/qlcdnumber"]))
    if (demo == "yes") {
      print "2 drag step until its redraws are on the surface, vs the plain Qt form"
      row("median step", v["drag/median_ratio"], 1.0,
          sprintf("%.0f us / %.0f us", v["drag/step_median_us"], v["drag/plain_median_us"]))
      row("99th percentile step", v["drag/p99_ratio"], 1.0,
          sprintf("%.0f us / %.0f us", v["drag/step_p99_us"], v["drag/plain_p99_us"]))
      print "3 start-up to the first frame in Xvfb, vs the plain Qt form (same 39 controls)"
      startup("demo", "plain")
      info("demo vs bare dialog, wall", v["demo/wall"] / v["bare/wall"], wall_ms("demo", "bare"))
      info("demo vs bare dialog, memory", v["demo/rss"] / v["bare/rss"], rss_mb("demo", "bare"))
      if (wayland == "yes") {
        print "3w the same on a headless Wayland compositor (weston), vs the plain Qt form there"
        startup("demo_wl", "plain_wl")
        info("demo on Wayland vs on X, wall", v["demo_wl/wall"] / v["demo/wall"],
             wall_ms("demo_wl", "demo"))
      } else {
        print "3w start-up on Wayland: not measured, weston is not installed"
      }
    } else {
      print "2 drag sweep: not measured, the demo program is not built"
      print "3 start-up: not measured, the demo program is not built"
    }
    if (quick == "yes" && ("dash/opengl/readouts" in v)) {
      print "6 QML dashboard, 400 Readouts vs 400 rows of three Text items, CPU per frame"
      row("OpenGL renderer (Mesa software driver)", v["dash/opengl/readouts"] / v["dash/opengl/texts"], 1.0,
          sprintf("%.1f ms / %.1f ms", v["dash/opengl/readouts"] / 1e3, v["dash/opengl/texts"] / 1e3))
      row("Qt Quick software renderer", v["dash/software/readouts"] / v["dash/software/texts"], 1.0,
          sprintf("%.1f ms / %.1f ms", v["dash/software/readouts"] / 1e3, v["dash/software/texts"] / 1e3))
    }
    print "4 per control at N = 10000 vs N = 100 (cpu time per control at 100 / 1000 / 10000)"
    split("read write destroy", ops, " ")
    split("graphic windowed", kinds, " ")
    for (g = 1; g <= 2; ++g) for (o = 1; o <= 3; ++o) {
      k = "scale/" kinds[g] "/" ops[o]
      a = v[k "/100"] / 100; b = v[k "/1000"] / 1000; c = v[k "/10000"] / 10000
      row(kinds[g] " " ops[o], c / a, 1.5, sprintf("%.2f / %.2f / %.2f us", a, b, c))
    }
    split("build destroy", peerops, " ")
    for (o = 1; o <= 2; ++o) {
      k = "scale/qt/" peerops[o]
      a = v[k "/100"] / 100; b = v[k "/1000"] / 1000; c = v[k "/10000"] / 10000
      info("plain Qt tree of scroll bars, " peerops[o], c / a, sprintf("%.2f / %.2f / %.2f us", a, b, c))
    }
    print "5 FormatValueText per 10000 values vs std::to_chars (in range <= 0.8, wide <= 1.0) and snprintf"
    split("float fixp exp hex zeroint int", types, " ")
    for (s = 1; s <= 2; ++s) {
      set = s == 1 ? "in" : "wide"
      for (t = 1; t <= 6; ++t) for (p = 4; p <= 15; p += 11) {
        k = set "/" types[t] "/p" p
        if (!(("valuetext/" k) in v)) continue
        row(k " vs to_chars", v["valuetext/" k] / v["to_chars/" k], s == 1 ? 0.8 : 1.0,
            sprintf("%.0f us / %.0f us", v["valuetext/" k], v["to_chars/" k]))
        info(k " vs snprintf", v["valuetext/" k] / v["snprintf/" k],
             sprintf("%.0f us / %.0f us", v["valuetext/" k], v["snprintf/" k]))
      }
    }
    if (dashboards == "yes") {
      print "8 dashboard of N readouts, all new at 60 Hz, in Xvfb: CPU of program and X server per frame (medians)"
      row("VelmoWidget vs three QLabels, N = 400", cpu("widget", "labels", 400), 1.0,
          cpus("widget", "labels", 400))
      row("VelmoWidget vs hand-written widget, N = 400", cpu("widget", "hand", 400), 1.5,
          cpus("widget", "hand", 400))
      row("TVelmos on a host vs hand-written, N = 400", cpu("host", "hand", 400), 1.3,
          cpus("host", "hand", 400))
      info("QLCDNumber between labels vs VelmoWidget, N = 400", cpu("lcd", "widget", 400),
           cpus("lcd", "widget", 400))
      split("16 100 1000", others, " ")
      for (k = 1; k <= 3; ++k) {
        n = others[k]
        info("VelmoWidget vs labels, hand; N = " n, cpu("widget", "labels", n),
             sprintf("%.2f vs hand; %s", cpu("widget", "hand", n), cpus("widget", "labels", n)))
        info("TVelmos on a host vs hand-written, N = " n, cpu("host", "hand", n),
             cpus("host", "hand", n))
      }
      split("lcd labels hand widget host", kinds, " ")
      fps = ""
      for (k = 1; k <= 5; ++k) fps = fps sprintf("%s %.1f ", kinds[k], v["dashboard/fps/" kinds[k] "/400"])
      printf "  %-44s %s\n", "frames per second at N = 400", fps
      late = v["dashboard/latency_p90_us/widget"]
      early = v["dashboard/latency_p90_us/labels"]
      row("update latency, 90th percentile, vs labels", late / early, 1.0,
          sprintf("%.0f us / %.0f us", late, early))
      mem = ""
      for (k = 1; k <= 5; ++k) mem = mem sprintf("%s %.1f ", kinds[k], v["dashboard/mem_kib/" kinds[k]])
      kib = v["dashboard/mem_kib/widget"]
      row("memory per VelmoWidget vs 12 KiB (N = 1000 less 0)", kib / 12, 1.0, mem "KiB")
    } else {
      print "8 widget dashboards: not measured, bench_dashboard is not built (no xcb)"
    }
    printf "%d of %d goals met\n", met, total
  }
' "$tmp/figures"
echo "machine: $(nproc) CPUs, $(lscpu | sed -n 's/^Model name: *//p')"
