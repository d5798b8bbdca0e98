#!/usr/bin/env python3
"""The man pages and the bash completion say what the programs' --help says.

usage: man_matches_help.py PRAVEX PRAVEX_CLI PACKAGING_DIR VERSION

Every option that a --help names (of pravex, of pravex-cli and of each of its subcommands)
must appear in the man page, and every option the man page names must be one that some
--help names, so neither side can drift.  The completion must offer every subcommand and
option of pravex-cli.  Both programs must answer --version with the project's version.
"""
import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--[a-z][a-z0-9-]*)")


def run(*argv):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    done = subprocess.run(argv, capture_output=True, text=True, env=env, timeout=60)
    return done.returncode, done.stdout + done.stderr


def help_text(*argv):
    code, out = run(*argv, "--help")
    if code != 0:
        sys.exit(f"{' '.join(argv)} --help exited {code}:\n{out}")
    return out


def subcommands(help_out):
    """Names listed under a CLI11 'SUBCOMMANDS:' heading."""
    names, inside = [], False
    for line in help_out.splitlines():
        if line.strip().upper().startswith("SUBCOMMANDS"):
            inside = True
            continue
        if inside:
            m = re.match(r"^\s+([a-z][a-z0-9-]*)\b", line)
            if m:
                names.append(m.group(1))
            elif line.strip() and not line.startswith(" "):
                inside = False
    return names


def cli_tree(cli, path=()):
    """(path, help text) for pravex-cli and every subcommand below it."""
    out = help_text(cli, *path)
    yield path, out
    for sub in subcommands(out):
        yield from cli_tree(cli, path + (sub,))


def roff_plain(text):
    text = re.sub(r"\\f[BIRP]|\\f\(..|\\f\[[A-Z]*\]", "", text)
    return text.replace("\\-", "-").replace("\\(em", "-").replace("\\&", "")


def options(text):
    return set(OPTION.findall(text)) - {"--"}


def main():
    pravex, cli, packaging, version = sys.argv[1:5]
    failures = []

    for program, name in ((pravex, "pravex"), (cli, "pravex-cli")):
        code, out = run(program, "--version")
        if code != 0 or out.strip() != f"{name} {version}":
            failures.append(f"{name} --version printed {out.strip()!r} (exit {code}), expected '{name} {version}'")

    # pravex
    page = roff_plain(open(os.path.join(packaging, "man", "pravex.1"), encoding="utf-8").read())
    said = options(help_text(pravex))
    failures += [f"pravex.1 does not describe {o}, which pravex --help names" for o in sorted(said - options(page))]
    failures += [f"pravex.1 describes {o}, which pravex --help does not name" for o in sorted(options(page) - said)]

    # pravex-cli
    page = roff_plain(open(os.path.join(packaging, "man", "pravex-cli.1"), encoding="utf-8").read())
    completion = open(os.path.join(packaging, "completions", "pravex-cli"), encoding="utf-8").read()
    said = set()
    for path, out in cli_tree(cli):
        opts = options(out)
        said |= opts
        if path and not re.search(r"\b" + re.escape(" ".join(path)) + r"\b", page):
            failures.append(f"pravex-cli.1 does not describe the subcommand '{' '.join(path)}'")
        if path and not re.search(r"\b" + re.escape(path[-1]) + r"\b", completion):
            failures.append(f"the completion does not offer the subcommand '{path[-1]}'")
        for o in sorted(opts):
            if o not in page:
                failures.append(f"pravex-cli.1 does not describe {o} of '{' '.join(('pravex-cli',) + path)}'")
            if o not in completion:
                failures.append(f"the completion does not offer {o} of '{' '.join(('pravex-cli',) + path)}'")
    failures += [f"pravex-cli.1 describes {o}, which no pravex-cli --help names" for o in sorted(options(page) - said)]

    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
