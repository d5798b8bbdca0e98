#!/usr/bin/python3
"""Times SciPy and bench_signal on the same work in one run and prints the ratios.

16 channels of 60 min at 256 Hz: sosfiltfilt of butter(4, [1, 40], 'bandpass'), welch
(nperseg 512, half overlap) and the spectrogram route to the band amplitudes of 4 streams.
SciPy's figure is its best of a few runs on one core; bench_signal's are its own (one core,
two, every core).  The machine's load average is printed beside them.

usage: tools/bench-signal-vs-scipy.py [BUILD_DIR]      (default build)
"""
import json
import os
import subprocess
import sys
import time

import numpy as np
import scipy
from scipy import signal

RATE = 256
CHANNELS = 16
SAMPLES = 60 * 60 * RATE
BANDS = [(12, 15), (4, 7), (22, 30), (15, 18)]


def best_of(fn, runs=5):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return best


def scipy_times():
    rng = np.random.default_rng(1)
    x = rng.normal(0, 10, (CHANNELS, SAMPLES))
    sos = signal.butter(4, [1, 40], btype="bandpass", fs=RATE, output="sos")
    padlen = int(np.ceil(3 * RATE / 1))

    def bands():
        for k, (lo, hi) in enumerate(BANDS):
            f, _, sxx = signal.spectrogram(x[k], RATE, "hann", 512, noverlap=256, detrend="constant",
                                           scaling="density", mode="psd")
            mask = (f >= lo) & (f <= hi)
            np.sqrt(sxx[mask].sum(axis=0) * (f[1] - f[0]))

    return {
        "FiltfiltBandpass": best_of(lambda: signal.sosfiltfilt(sos, x, axis=-1, padtype="odd", padlen=padlen)),
        "Welch": best_of(lambda: signal.welch(x, RATE, window="hann", nperseg=512, noverlap=256,
                                              detrend="constant", scaling="density")),
        "BandAmplitudes4Streams": best_of(bands),
    }


def bench_times(build):
    program = os.path.join(build, "bin", "bench_signal")
    done = subprocess.run([program, "--benchmark_format=json", "--benchmark_min_time=1"], capture_output=True,
                          text=True, check=True)
    out = {}
    for b in json.loads(done.stdout)["benchmarks"]:
        name, arg = b["name"].split("/")[0][3:], b["name"].split("/")[1]
        out[(name, arg)] = b["real_time"] / 1000.0  # ms -> s
    return out


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    load = os.getloadavg()
    ours = bench_times(build)
    theirs = scipy_times()
    print(f"SciPy {scipy.__version__}, NumPy {np.__version__}; {os.cpu_count()} processors; "
          f"load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f} before the run, "
          f"{os.getloadavg()[0]:.1f} after")
    print(f"{'work':24} {'SciPy s':>9} {'1 core s':>9} {'ratio':>6} {'2 cores s':>10} {'ratio':>6} "
          f"{'all s':>7} {'ratio':>6}")
    for name, scipy_s in theirs.items():
        one, two, every = ours[(name, "1")], ours[(name, "2")], ours[(name, "0")]
        print(f"{name:24} {scipy_s:9.3f} {one:9.3f} {scipy_s / one:6.1f} {two:10.3f} {scipy_s / two:6.1f} "
              f"{every:7.3f} {scipy_s / every:6.1f}")


if __name__ == "__main__":
    main()
