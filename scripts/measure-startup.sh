#!/usr/bin/env bash
# Measures Veltrane's start-up against the floor of a JUCE application that shows one empty
# window of the same size (veltrane_minimal_app), both started on one Xvfb display.
#
#   scripts/measure-startup.sh [build folder] [runs]      (defaults: build/release, 15)
#
# It builds nothing: the build folder must hold Veltrane and the tests' tools
# (tests/veltrane_card_generator, tests/veltrane_minimal_app). Veltrane starts on a small
# generated card named by a fresh settings file. After one warm-up run each, the two programs
# run alternately; each run is timed from its launch to the first paint of its main window's
# content, which the program reports (VELTRANE_STARTUP_PROBE, see Source/app/StartupProbe.h)
# together with its peak resident memory, and then quits. Prints the medians, their ratio and
# the median peak memory of both, and which fonts the runs had: the font files installed (in the
# folders the framework scans, and as fontconfig lists them), how many the framework's typeface
# list was made from, and the files of the plain and bold typefaces Veltrane drew with (its
# report's "fonts" line). Exits non-zero when a run does not report.
set -euo pipefail
export LC_ALL=C   # a '.' in EPOCHREALTIME

build=${1:-build/release}
runs=${2:-15}

fail() { echo "measure-startup: $*" >&2; exit 1; }

[[ $runs =~ ^[1-9][0-9]*$ ]] || fail "runs must be a positive number, not '$runs'"
[ -d "$build" ] || fail "no build folder '$build'"
veltrane=$(find "$build" -type f -name Veltrane -perm -u+x -path '*_artefacts*' | head -n 1)
minimal=$build/tests/veltrane_minimal_app
generator=$build/tests/veltrane_card_generator
for program in "$veltrane" "$minimal" "$generator"; do
    [ -n "$program" ] && [ -x "$program" ] || fail "'$build' lacks Veltrane or the tests' tools; build it first (cmake --build $build)"
done
command -v Xvfb > /dev/null || fail "Xvfb is not installed (scripts/setup.sh installs it)"

work=$(mktemp -d "${TMPDIR:-/tmp}/veltrane-startup.XXXXXX")
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2> /dev/null || true
        wait "$xvfb_pid" 2> /dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A small card, and a settings file naming it as the most recently used folder.
"$generator" "$work/card" > /dev/null || fail "the card generator failed"
export XDG_CONFIG_HOME=$work/config
preferences=$XDG_CONFIG_HOME/Brantlow/Veltrane
mkdir -p "$preferences"
write_settings() {
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '<PersistentRoot>' \
        "  <App><Files mostRecentFolder=\"$work/card\" importExportMruFolder=\"\"><MRUList maxMruEntries=\"1\"/></Files></App>" \
        '  <GUI position="-1,-1" size="1117,800" paneSizes="140,170,480"/>' '</PersistentRoot>' \
        > "$preferences/app.properties"
}

# One display for every run; Xvfb picks a free display number and writes it once it is ready.
# -noreset: by default an X server resets itself (fonts, keyboard map) when its last client
# leaves, and the next program to connect waits some 40 ms for that; a desktop always has other
# clients, so each run here starts on a server that is ready.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 200); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2> /dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.05
done
[ -s "$work/display" ] || fail "Xvfb did not report its display"
export DISPLAY=:$(head -n 1 "$work/display")

# Runs one program once; sets elapsed_us and peak_kib (and fonts_line, for Veltrane).
run_once() {
    local name=$1 program=$2 report=$work/report line
    rm -f "$report"
    [ "$name" = Veltrane ] && write_settings
    local started=$EPOCHREALTIME rc=0
    VELTRANE_STARTUP_PROBE=$report timeout 60 "$program" >> "$work/$name.out" 2>&1 || rc=$?
    line=$(head -n 1 "$report" 2> /dev/null || true)
    [ "$name" = Veltrane ] && fonts_line=$(grep '^fonts ' "$report" 2> /dev/null || true)
    if [[ ! $line =~ ^first-paint\ realtime_ns=([0-9]+)\ monotonic_ns=[0-9]+\ peak_rss_kib=(-?[0-9]+)$ ]]; then
        tail -n 20 "$work/$name.out" >&2 || true
        fail "$name did not report its first paint (exit code $rc)"
    fi
    [ "$rc" -eq 0 ] || fail "$name reported but exited with code $rc"
    local painted_ns=${BASH_REMATCH[1]} started_us=${started/./}
    elapsed_us=$(( painted_ns / 1000 - started_us ))
    peak_kib=${BASH_REMATCH[2]}
}

median() { # of integers
    local sorted count
    mapfile -t sorted < <(printf '%s\n' "$@" | sort -n)
    count=${#sorted[@]}
    if (( count % 2 )); then
        echo "${sorted[count / 2]}"
    else
        echo $(( (sorted[count / 2 - 1] + sorted[count / 2]) / 2 ))
    fi
}

# x / 10^digits with one decimal, rounded
decimal() { local value=$1 divisor=$2; echo "$(( (value * 10 + divisor / 2) / divisor / 10 )).$(( (value * 10 + divisor / 2) / divisor % 10 ))"; }

run_once Veltrane "$veltrane"
run_once minimal "$minimal"

fonts_line=
veltrane_times=() veltrane_peaks=() minimal_times=() minimal_peaks=()
for _ in $(seq "$runs"); do
    run_once Veltrane "$veltrane"; veltrane_times+=("$elapsed_us"); veltrane_peaks+=("$peak_kib")
    run_once minimal "$minimal"; minimal_times+=("$elapsed_us"); minimal_peaks+=("$peak_kib")
done

ms_list() { local v out=(); for v in "$@"; do out+=("$(decimal "$v" 1000)"); done; echo "${out[*]}"; }
veltrane_median=$(median "${veltrane_times[@]}")
minimal_median=$(median "${minimal_times[@]}")
veltrane_peak=$(median "${veltrane_peaks[@]}")
minimal_peak=$(median "${minimal_peaks[@]}")
ratio_hundredths=$(( (veltrane_median * 100 + minimal_median / 2) / minimal_median ))

field() { local key=$1 text=$2; [[ " $text " =~ \ $key=([^ ]*)\  ]] && echo "${BASH_REMATCH[1]}" || echo "?"; }
fc_count=$(fc-list 2> /dev/null | wc -l || echo "?")
echo "fonts: $(field font_files "$fonts_line") font files in the framework's font folders, $fc_count fonts listed by fontconfig;" \
     "Veltrane's typeface list made from $(field scanned "$fonts_line") files"
echo "typefaces: plain $(field plain "$fonts_line"), bold $(field bold "$fonts_line")"
echo "launch to first painted main window, $runs alternating runs each (ms):"
echo "  Veltrane:     $(ms_list "${veltrane_times[@]}")"
echo "  minimal app:  $(ms_list "${minimal_times[@]}")"
echo "median: Veltrane $(decimal "$veltrane_median" 1000) ms, minimal app $(decimal "$minimal_median" 1000) ms, ratio $(( ratio_hundredths / 100 )).$(printf '%02d' $(( ratio_hundredths % 100 )))"
echo "peak memory (median): Veltrane $(decimal "$veltrane_peak" 1024) MiB, minimal app $(decimal "$minimal_peak" 1024) MiB"
