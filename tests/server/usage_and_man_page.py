#!/usr/bin/python3
"""The service's --help and its manual page name the same options with the same
defaults, so the page cannot drift from the program (whose usage is built from its
defaults).

usage: usage_and_man_page.py MIRELO_RANKING MAN_PAGE_SCD
"""
import re
import subprocess
import sys


def help_options(text):
    """{option: default or None} of the option list of --help."""
    options = {}
    current = None
    description = {}
    for line in text.splitlines():
        match = re.match(r"  (--[a-z-]+)", line)
        if match:
            current = match.group(1)
            options[current] = None
            description[current] = line[match.end():]
        elif current and line.startswith("    "):
            description[current] += " " + line
        elif current and not line.strip():
            current = None  # the list ends at its first blank line
    for option, words in description.items():
        options[option] = default_in(words)
    return options


def man_options(text):
    """{option: default or None} of the OPTIONS section of the scdoc page."""
    section = re.search(r"^# OPTIONS\n(.*?)^# ", text, re.S | re.M).group(1)
    options = {}
    for entry in re.split(r"\n\n", section.strip()):
        heading, _, body = entry.partition("\n")
        default = default_in(body)
        for option in re.findall(r"\*(--[a-z-]+)\*", heading):
            options[option] = default
    return options


def default_in(words):
    """The value after "default" in a description, markup left out: "60" of
    "(default 60; more get 429)"; None when it names no value."""
    words = re.sub(r"\s+", " ", words.replace("_", "").replace("*", ""))
    match = re.search(r"\(default ([^;)\s]+)", words)
    return match.group(1) if match else None


def main():
    program, page = sys.argv[1], sys.argv[2]
    usage = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    in_help = help_options(usage)
    with open(page, encoding="utf-8") as scd:
        in_man = man_options(scd.read())

    faults = []
    # Sanity of the parsers themselves: they found the list and its defaults.
    for option in ("--listen", "--db", "--limit", "--connections-per-address", "--threads"):
        if in_help.get(option) is None:
            faults.append(f"--help: found no default of {option}")
    for option in sorted(set(in_help) | set(in_man)):
        if option not in in_man:
            faults.append(f"{option}: in --help, not on the manual page")
        elif option not in in_help:
            faults.append(f"{option}: on the manual page, not in --help")
        elif in_help[option] != in_man[option]:
            faults.append(f"{option}: default {in_help[option]!r} in --help, {in_man[option]!r} on the manual page")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(in_help)} options agree: " +
              ", ".join(f"{o}={d}" if d else o for o, d in sorted(in_help.items())))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
