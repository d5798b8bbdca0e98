#!/usr/bin/env python3
"""The signal computations as SciPy makes them, for the tests to compare against.

Reads a JSON file of cases, writes a JSON file of results in the same order:
  {"op": "butter", "btype": "lowpass"|"highpass"|"bandpass", "edges": [..], "fs": f}
      -> {"sos": [[6 numbers], ...]}
  {"op": "notch", "f0": f0, "fs": f}                        -> {"sos": [[...]]}
  {"op": "filtfilt", "sos": [[...]], "x": [...], "padlen": p} -> {"y": [...]}
  {"op": "welch", "x": [...], "fs": f, "nperseg": n}         -> {"f": [...], "psd": [...]}
      ("skip": [segment indexes] averages the other segments only)
  {"op": "bands", "x": [...], "fs": f, "low": [[t, v], ...], "high": [...],
   "threshold": [...], "periods": [[start, end], ...], "minutes": m}
      -> {"times", "low", "high", "amplitude", "above", "mean", "percent", "by_minute"}
Usage: scipy_reference.py CASES.json RESULTS.json
"""
import json
import math
import sys

import numpy as np
from scipy import signal


def in_force(steps, t):
    """The last finite setting at or before t, else the first finite one; None without any."""
    finite = [(when, v) for when, v in steps if v is not None and math.isfinite(v)]
    if not finite:
        return None
    before = [v for when, v in finite if when <= t]
    return before[-1] if before else finite[0][1]


def bands(case):
    x = np.asarray(case["x"], dtype=float)
    fs = case["fs"]
    nperseg = int(round(2 * fs))
    step = int(round(fs))
    f, times, sxx = signal.spectrogram(x, fs, window="hann", nperseg=nperseg, noverlap=nperseg - step,
                                       detrend="constant", scaling="density", mode="psd")
    df = fs / nperseg
    out = {"times": [], "low": [], "high": [], "amplitude": [], "above": []}
    in_feedback = []
    for i, t in enumerate(times):
        lo = in_force(case["low"], t)
        hi = in_force(case["high"], t)
        thr = in_force(case["threshold"], t)
        # A band edge on a bin takes the bin, whatever the last bit of k * fs / nperseg.
        k = np.arange(len(f))
        exact = k * fs / nperseg
        mask = (exact >= lo - 1e-9 * df) & (exact <= hi + 1e-9 * df)
        amp = math.sqrt(float(np.sum(sxx[mask, i]) * df)) if mask.any() else None
        above = None if amp is None or thr is None else bool(amp > thr)
        out["times"].append(float(t))
        out["low"].append(lo)
        out["high"].append(hi)
        out["amplitude"].append(amp)
        out["above"].append(above)
        in_feedback.append(any(s <= t < e for s, e in case["periods"]))
    amps = [a for a, inside in zip(out["amplitude"], in_feedback) if inside and a is not None]
    out["mean"] = sum(amps) / len(amps) if amps else None
    judged = [a for a, inside in zip(out["above"], in_feedback) if inside and a is not None]
    out["percent"] = 100.0 * sum(judged) / len(judged) if judged else None
    out["by_minute"] = []
    for m in range(case["minutes"]):
        these = [a for a, inside, t in zip(out["above"], in_feedback, out["times"])
                 if inside and a is not None and 60 * m <= t < 60 * m + 60]
        out["by_minute"].append(100.0 * sum(these) / len(these) if these else None)
    return out


def run(case):
    op = case["op"]
    if op == "butter":
        edges = case["edges"]
        wn = edges if case["btype"] == "bandpass" else edges[0]
        return {"sos": signal.butter(4, wn, btype=case["btype"], fs=case["fs"], output="sos").tolist()}
    if op == "notch":
        b, a = signal.iirnotch(case["f0"], 30, fs=case["fs"])
        return {"sos": [list(b) + list(a)]}
    if op == "filtfilt":
        y = signal.sosfiltfilt(np.asarray(case["sos"]), np.asarray(case["x"], dtype=float), padtype="odd",
                               padlen=case["padlen"])
        return {"y": y.tolist()}
    if op == "welch" and case.get("skip"):
        # The mean over the segments not skipped: the columns of the same segmentation.
        n = case["nperseg"]
        f, _, sxx = signal.spectrogram(np.asarray(case["x"], dtype=float), case["fs"], window="hann", nperseg=n,
                                       noverlap=n // 2, detrend="constant", scaling="density", mode="psd")
        keep = [i for i in range(sxx.shape[1]) if i not in case["skip"]]
        return {"f": f.tolist(), "psd": sxx[:, keep].mean(axis=1).tolist()}
    if op == "welch":
        n = case["nperseg"]
        f, p = signal.welch(np.asarray(case["x"], dtype=float), case["fs"], window="hann", nperseg=n,
                            noverlap=n // 2, detrend="constant", scaling="density")
        return {"f": f.tolist(), "psd": p.tolist()}
    if op == "bands":
        return bands(case)
    raise ValueError("unknown op " + op)


def main():
    with open(sys.argv[1], encoding="utf-8") as src:
        cases = json.load(src)
    with open(sys.argv[2], "w", encoding="utf-8") as out:
        json.dump([run(c) for c in cases], out)


if __name__ == "__main__":
    main()
