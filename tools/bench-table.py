#!/usr/bin/python3
"""Prints the README's benchmark table from one folder of tools/bench-all.sh.

usage: tools/bench-table.py RESULTS_DIR

One markdown row per program: every benchmark row's wall time (the median where it was
repeated) and its counters, then the anchors of the same run side by side with their
ratios.  The heading line names the date, the processors and the load average before and
after, as the README states them.  Paste the table into the README's benchmark section.
"""

import json
import os
import re
import sys

# Counters worth a reader's eye; the rest (sizes of fixtures and the like) are left out.
SHOWN_COUNTERS = {
    "peak_MB", "x_samples", "x_samples_added", "still_reading", "headers/s", "records/s", "MB", "annotations",
    "annotations_kept", "workers", "peak_MiB", "samples/s",
}

# (label, program, row of the figure, program, row of the anchor): the figure over the anchor.
RATIOS = [
    ("recording list / C walk", "bench_rawlist", "BM_rawlist", "bench_rawlist", "BM_c_walk"),
    ("review page turn / plain QCustomPlot", "bench_gui_review", "BM_ReviewPageTurn", "bench_gui_review",
     "BM_PlainQCustomPlotPageTurn"),
    ("cold summary / disk", "bench_cold", "BM_cold_summary", "bench_cold", "BM_cold_disk_read"),
    ("cold EDF+ export / disk", "bench_cold", "BM_cold_edf_export", "bench_cold", "BM_cold_disk_read"),
    ("cold review first page / disk", "bench_cold", "BM_cold_review_first_page", "bench_cold", "BM_cold_disk_read"),
    ("cold review whole open / disk", "bench_cold", "BM_cold_review_full", "bench_cold", "BM_cold_disk_read"),
    ("EDF+ 60 min 4 ch: whole export / libedf's writer", "bench_edf", "BM_pravex_60min_4ch", "bench_edf",
     "BM_libedf_60min_4ch"),
    ("EDF+ 60 min 4 ch: Pravex's writer / libedf's writer", "bench_edf", "BM_pravex_writer_60min_4ch", "bench_edf",
     "BM_libedf_60min_4ch"),
    ("EDF+ 1M records: whole export / libedf's writer", "bench_edf", "BM_pravex_1M_records", "bench_edf",
     "BM_libedf_1M_records"),
    ("EDF+ 1M records: Pravex's writer / libedf's writer", "bench_edf", "BM_pravex_writer_1M_records", "bench_edf",
     "BM_libedf_1M_records"),
    ("EDF+ 16 ch 3 h: export / writing the same bytes", "bench_edf", "BM_export_16ch/3", "bench_edf",
     "BM_write_same_bytes_16ch/3"),
    ("EDF+ 16 ch 6 h: export / writing the same bytes", "bench_edf", "BM_export_16ch/6", "bench_edf",
     "BM_write_same_bytes_16ch/6"),
]

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def read_machine(folder):
    facts = {}
    path = os.path.join(folder, "machine.txt")
    if os.path.exists(path):
        for line in open(path, encoding="utf-8"):
            key, _, value = line.partition(":")
            facts[key.strip()] = value.strip()
    return facts


def rows_of(path):
    """Benchmark name -> entry: the median aggregate where repeated, else the run itself."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    rows = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            rows[b["run_name"]] = dict(b, skipped=True)
            continue
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == "median":
                rows[name] = b
        elif name not in rows:
            rows[name] = b
    return rows


def ms(entry):
    return entry["real_time"] * TO_MS.get(entry.get("time_unit", "ns"), 1e-6)


def figure(entry):
    if entry.get("skipped"):
        return "skipped: " + entry.get("error_message", "")
    t = ms(entry)
    text = f"{t:.3g} ms" if t >= 0.01 else f"{t * 1000:.3g} us"
    counters = [f"{k} {entry[k]:.4g}" for k in sorted(entry) if k in SHOWN_COUNTERS and isinstance(entry[k], float)]
    return text + (f" ({', '.join(counters)})" if counters else "")


def short(name):
    return re.sub(r"/(iterations|repeats|min_time|real_time|manual_time)(:[^/]*)?", "", name)


def find(results, program, row):
    for name, entry in results.get(program, {}).items():
        if short(name) == row or short(name).split("/")[0] == row:
            return entry
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    facts = read_machine(folder)
    results = {}
    for file in sorted(os.listdir(folder)):
        if file.startswith("bench_") and file.endswith(".json"):
            try:
                results[file[:-5]] = rows_of(os.path.join(folder, file))
            except (ValueError, KeyError) as e:
                print(f"bench-table: {file}: {e}", file=sys.stderr)
    print(f"Measured {facts.get('date', '?')} on {facts.get('nproc', '?')} processors, load average "
          f"{facts.get('load_before', '?')} before and {facts.get('load_after', '?')} after (wall time).")
    print()
    print("| program | measured |")
    print("|---|---|")
    for program, rows in results.items():
        cells = "; ".join(f"{short(name)}: {figure(entry)}" for name, entry in rows.items())
        print(f"| `{program}` | {cells} |")
    print()
    print("| anchor | figure | anchor | ratio |")
    print("|---|---|---|---|")
    for label, p1, r1, p2, r2 in RATIOS:
        a, b = find(results, p1, r1), find(results, p2, r2)
        if a and b and not a.get("skipped") and not b.get("skipped") and ms(b) > 0:
            print(f"| {label} | {ms(a):.3g} ms | {ms(b):.3g} ms | {ms(a) / ms(b):.2f}x |")
    cat = os.path.join(folder, "anchor_cat.txt")
    if os.path.exists(cat):
        facts_cat = dict(line.strip().split(": ", 1) for line in open(cat, encoding="utf-8") if ": " in line)
        disk = find(results, "bench_cold", "BM_cold_disk_read")
        cat_ms = float(facts_cat.get("cat_ms", "nan"))
        print(f"| `cat > /dev/null` of the cold recording ({int(facts_cat.get('bytes', 0)) / 1e6:.0f} MB) | "
              f"{cat_ms:.3g} ms | read() in the bench {ms(disk):.3g} ms | "
              f"{(cat_ms / ms(disk)) if disk else float('nan'):.2f}x |")
        for row in ("BM_cold_summary", "BM_cold_edf_export", "BM_cold_review_first_page", "BM_cold_review_full"):
            entry = find(results, "bench_cold", row)
            if entry and not entry.get("skipped") and cat_ms > 0:
                print(f"| {row[3:]} / cat | {ms(entry):.3g} ms | {cat_ms:.3g} ms | {ms(entry) / cat_ms:.2f}x |")
    scipy = os.path.join(folder, "anchor_scipy.txt")
    if os.path.exists(scipy):
        print()
        print("SciPy beside bench_signal (tools/bench-signal-vs-scipy.py, same run):")
        print()
        for line in open(scipy, encoding="utf-8"):
            print("    " + line.rstrip())


if __name__ == "__main__":
    main()
