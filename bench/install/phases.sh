#!/bin/sh
# Where the wall time of headless installations goes, phase by phase: perf
# sets probes at the entries and returns of the installer's phases, records
# them with the kernel's process events and on-CPU samples, and each phase's
# figure is the median over the runs. Only the installer's own process is
# recorded: following its children would make perf's own work part of each
# fork (about 2 ms each); the started program is timed from the installer,
# from the start of the host command to its end. A process that the installer
# leaves behind is waited for by whole_run.cpp, whose clock perf shares: the
# run ends when the last process ends. Needs root (the probes); they are
# removed at the end. Called by run.sh; by hand:
#
#   bench/install/phases.sh BUILD_DIR OS RUNS SAMPLE_SET KEYS [WHOLE_RUN]
#   WHOLE_RUN  whole_run.cpp built (default: built here)
set -eu
build=$(cd "$1" && pwd) os=$2 runs=$3 sample=$(cd "$4" && pwd) keys=$5 whole_run=${6:-}
bin="$build/tl5ins"
group="tl5phases$$"
# perf refuses an event name that another group holds: this run's names
# carry its number, so that runs at the same time (other builds) do not clash.
tag=$$
work=$(mktemp -d)
cleanup() {
    perf probe -q -d "$group:*" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM
if [ -z "$whole_run" ]; then
    whole_run="$work/whole_run"
    ${CXX:-c++} -O2 -o "$whole_run" "$(dirname "$0")/whole_run.cpp"
fi

for f in main installer_main start_up read_phase write_phase hand_off; do
    perf probe -q -x "$bin" --add "$group:${f}_$tag=$f"
done
host_command=$(nm "$bin" | awk '$2 == "T" && $3 ~ /machine16run_host_command/ { print $3; exit }')
perf probe -q -x "$bin" --no-demangle --add "$group:host_command_$tag=$host_command"
perf probe -q -x "$bin" --no-demangle --add "$group:host_command_end_$tag=$host_command%return"
# Returns only of functions that return normally: an exception unwinding
# through a return probe ends the process.
for f in start_up read_phase write_phase; do
    perf probe -q -x "$bin" --add "$group:${f}_end_$tag=$f%return"
done

for i in $(seq 1 "$runs"); do
    rm -rf "$work/dist" "$work/run"
    cp -r "$sample" "$work/dist"
    mkdir "$work/run"
    rm -f "$work/ends"
    (cd "$work/run" && "$whole_run" "$work/ends" \
        perf record -q --no-inherit -k CLOCK_MONOTONIC -o "$work/perf.data" -e "$group:*" \
        -e sched:sched_process_exec -e sched:sched_process_exit -e cpu-clock/freq=10000/ \
        "$bin" --headless --os "$os" --keys "$keys" \
        --disk "A:=$work/dist/disk1,format=1.2M" --disk "A:=$work/dist/disk2,format=1.2M" \
        >/dev/null 2>&1)
    # One line per run: the phases in milliseconds.
    others=$(awk '{ print $3 }' "$work/ends")
    perf script -i "$work/perf.data" -F pid,time,event,ip,sym 2>/dev/null | awk -v others="$others" '
        {
            t = $2 + 0; ev = $3; sub(":$", "", ev); sub(".*:", "", ev)
            returns = sub("__return$", "", ev); sub("_[0-9]+$", "", ev)
            if (returns) ev = ev "__return"
        }
        ev == "sched_process_exec" && !pid { pid = $1; exec_at = t; next }
        $1 != pid { next }
        ev == "host_command" { hc_at = t }
        ev == "host_command_end__return" { child += t - hc_at }
        ev == "main" { main_at = t }
        ev == "installer_main" { inst_at = t }
        ev == "start_up" { su_at = t }
        ev == "start_up_end__return" { su_end = t }
        ev == "read_phase" { r_at = t }
        ev == "read_phase_end__return" { reading += t - r_at; if (!first_read) first_read = r_at }
        ev == "write_phase" { w_at = t }
        ev == "write_phase_end__return" { writing += t - w_at }
        ev == "hand_off" { ho_at = t }
        ev == "sched_process_exit" { end_at = t }
        /cpu-clock/ && / lzw_/ { decoding += 1 / 10000 }
        END {
            if (others > end_at) end_at = others
            dialogs = (ho_at - inst_at) - (su_end - su_at) - reading - writing
            ms = 1000
            printf "%.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f\n",
                ms * (main_at - exec_at), ms * (inst_at - main_at), ms * (su_end - su_at),
                ms * dialogs, ms * reading, ms * writing, ms * decoding,
                ms * (end_at - ho_at), ms * child, ms * (end_at - exec_at)
        }' >>"$work/phases"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column() { awk -v c="$1" '{ print $c }' "$work/phases" | median; }
echo "wall time of one install ($os), ms, median of $runs runs with perf's probes:"
i=1
for name in "process start (to main)" "host set-up" "start-up" "dialogs" "reading" \
    "writing (with decoding)" "  of which decoding (on-CPU samples)" "hand-off to the end" \
    "  of which the started program" "whole run"; do
    printf '  %-38s %6s\n' "$name" "$(column $i)"
    i=$((i + 1))
done
