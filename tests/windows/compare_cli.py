#!/usr/bin/env python3
"""pravex-cli.exe under Wine must print what the native pravex-cli prints on the same demo
installation: the client list lines, the recording list lines and the action listings.
Line ends may differ (CR LF on Windows), and so may paths, but only in their drive prefix and
separators.

usage: compare_cli.py NATIVE_CLI WINDOWS_CLI WINE_RUNNER [WINE_RUNNER_ARGS...]
"""
import os
import subprocess
import sys
import tempfile
from pathlib import Path


def main() -> int:
    native_cli, windows_cli, *wine = sys.argv[1:]
    failures = []
    with tempfile.TemporaryDirectory(prefix="pravex-wine-") as tmp:
        install = Path(tmp) / "Vantor"
        subprocess.run([native_cli, "demo", str(install)], check=True, capture_output=True)
        # Wine shows the whole host file system as drive Z:.
        win_install = "Z:" + str(install).replace("/", "\\")

        def win(arg: str) -> str:
            return arg.replace(str(install), win_install).replace("/", "\\") if arg.startswith(str(install)) else arg

        def normalise(text: str) -> str:
            text = text.replace("\r\n", "\n")
            out = []
            for line in text.split("\n"):
                while win_install in line:
                    start = line.index(win_install)
                    end = start + len(win_install)
                    while end < len(line) and line[end] not in " \t\"'":
                        end += 1
                    line = line[:start] + str(install) + line[start + len(win_install):end].replace("\\", "/") + line[end:]
                out.append(line)
            return "\n".join(out)

        def compare(*args: str) -> None:
            nat = subprocess.run([native_cli, *args], capture_output=True)
            wr = subprocess.run([*wine, windows_cli, *[win(a) for a in args]], capture_output=True)
            name = " ".join(a.replace(str(install), "DEMO") for a in args)
            if nat.returncode != wr.returncode:
                failures.append(f"{name}: exit {nat.returncode} natively, {wr.returncode} under Wine: "
                                f"{wr.stderr.decode('latin-1').strip()}")
            elif normalise(nat.stdout.decode("latin-1")) != normalise(wr.stdout.decode("latin-1")):
                failures.append(f"{name}: output differs\n--- native\n{nat.stdout.decode('latin-1')}"
                                f"--- Wine\n{wr.stdout.decode('latin-1')}")
            elif not nat.stdout.strip():
                failures.append(f"{name}: printed nothing, so compared nothing")
            else:
                print(f"same: {name} ({len(nat.stdout.splitlines())} lines)")

        compare("clients", "--install-dir", str(install))
        compare("clients", "--protocols", "--install-dir", str(install))
        clients = sorted(p for p in (install / "CLIENTS").iterdir() if p.is_dir())
        # The first recording of each client, so every client's recordings are read.
        recordings = []
        for client in clients:
            found = sorted(p for p in client.rglob("*") if p.suffix.upper() == ".RAW")
            recordings += found[:1]
        if not clients or not recordings:
            failures.append("the demo installation has no clients or no recordings")
        for n, client in enumerate(clients):
            compare("list", str(client))
            if n < 2:
                compare("list", "--showpath", "--paths", str(client))
        for n, recording in enumerate(recordings):
            compare("actions", str(recording))
            if n < 2:
                compare("actions", "--rewards", str(recording))

        # The saved listing file: the same bytes, CR LF line ends included.
        recording = recordings[0] if recordings else install / "missing.RAW"
        saved = {}
        for side, command in (("native", [native_cli]), ("wine", [*wine, windows_cli])):
            out = Path(tmp) / side
            out.mkdir()
            if side == "wine":
                args = ["actions", "--save", "Z:" + str(out).replace("/", "\\"), win(str(recording))]
            else:
                args = ["actions", "--save", str(out), str(recording)]
            run = subprocess.run([*command, *args], capture_output=True)
            listing = out / (recording.stem + "_acts.txt")
            if run.returncode != 0 or not listing.is_file():
                failures.append(f"actions --save ({side}): exit {run.returncode}, {run.stderr.decode('latin-1').strip()}")
            else:
                saved[side] = listing.read_bytes()
        if len(saved) == 2:
            if saved["native"] != saved["wine"]:
                failures.append("actions --save: the saved listings differ")
            elif b"\r\n" not in saved["native"] or b"\n" in saved["native"].replace(b"\r\n", b""):
                failures.append("actions --save: the listing does not end its lines with CR LF")
            else:
                print(f"same: actions --save DEMO ({len(saved['native'])} bytes, CR LF)")
    for f in failures:
        print("FAILED:", f)
    if not failures:
        print("pravex-cli.exe under Wine printed what the native pravex-cli printed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
