#!/usr/bin/env python3
"""Checks the message catalogues of po/ against the texts marked in the sources.

usage: check_catalogues.py PO_DIR SOURCE_ROOT -- EXTRACT_COMMAND...   (it writes the template named last)

For every language of po/LINGUAS: msgfmt --check is clean; every text marked in the
sources today has a translation, none is fuzzy and none is left from a text that is
gone; a translation names only the fields its source text or its translator comment
names, with formats "" or "0N"; it keeps one access-key "&" where the source has
one; an English one holds no Japanese character, and no catalogue but a Japanese
one holds kana. The template (the one *.pot of PO_DIR) lists the same texts as the
sources.
"""
import re
import subprocess
import sys
import tempfile
from pathlib import Path

FIELD = re.compile(r"(?<!\{)\{([^{}:]*)(?::([^{}]*))?\}")
# Kana (with the half-width forms), CJK ideographs and punctuation, full-width forms.
JAPANESE = re.compile("[\u3000-\u30ff\u31f0-\u31ff\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff\uff00-\uffef]")
KANA = re.compile("[\u3040-\u30ff\u31f0-\u31ff\uff66-\uff9f]")


def unquote(s):
    body = s.strip()[1:-1]
    out, i = [], 0
    escapes = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\"}
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            out.append(escapes.get(body[i + 1], body[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_po(path):
    """The entries of a catalogue: dicts with msgid, msgstr, comments, flags, obsolete."""
    entries, entry, key = [], None, None
    for line in Path(path).read_text(encoding="utf-8").splitlines() + [""]:
        if not line.strip():
            if entry and "msgid" in entry:
                entries.append(entry)
            entry, key = None, None
            continue
        entry = entry or {"comments": "", "flags": set(), "obsolete": False}
        if line.startswith("#~"):
            entry["obsolete"] = True
            line = line[2:].strip()
            if not line:
                continue
        if line.startswith("#."):
            entry["comments"] += line[2:] + "\n"
        elif line.startswith("#,"):
            entry["flags"] |= {f.strip() for f in line[2:].split(",")}
        elif line.startswith("#"):
            continue
        elif line.startswith(("msgid ", "msgstr ")):
            key, _, rest = line.partition(" ")
            entry[key] = unquote(rest)
        elif line.startswith('"') and key:
            entry[key] += unquote(line)
    return [e for e in entries if e["msgid"] or e["obsolete"]]


def fields(text):
    return [(m.group(1), m.group(2) or "") for m in FIELD.finditer(text)]


def access_keys(text):
    return len(re.findall(r"&(?!&)", text.replace("&&", "")))


def check_catalogue(lang, po, marked, problems):
    def problem(msgid, what):
        problems.append(f"{po.name}: {what}: {msgid!r}")

    result = subprocess.run(["msgfmt", "--check", "--statistics", "-o", "/dev/null", str(po)],
                            capture_output=True, text=True)
    if result.returncode != 0 or "fuzzy" in result.stderr or "untranslated" in result.stderr:
        problems.append(f"{po.name}: msgfmt --check: {result.stderr.strip()}")

    entries = read_po(po)
    translated = {e["msgid"] for e in entries if not e["obsolete"] and e["msgstr"] and "fuzzy" not in e["flags"]}
    for msgid in sorted(marked - translated):
        problem(msgid, "not translated")
    for e in entries:
        msgid, msgstr = e["msgid"], e.get("msgstr", "")
        if e["obsolete"] or msgid not in marked:
            problem(msgid, "a text the sources no longer have (run the target that updates the catalogues)")
            continue
        offered = {name for name, _ in fields(msgid) + fields(e["comments"])}
        for name, form in fields(msgstr):
            if name not in offered:
                problem(msgid, f"the translation names the field {{{name}}}, which the game does not fill")
            if form and not re.fullmatch(r"0[0-9]{1,2}", form):
                problem(msgid, f"the field {{{name}:{form}}} has a format other than 0N")
        if access_keys(msgid) != access_keys(msgstr):
            problem(msgid, "the translation does not keep exactly the access keys (&) of the source")
        if lang.startswith("en") and JAPANESE.search(msgstr):
            problem(msgid, f"Japanese characters left in the translation {msgstr!r}")
        elif not lang.startswith("ja") and KANA.search(msgstr):
            problem(msgid, f"kana left in the translation {msgstr!r}")


def main():
    po_dir, source_root = Path(sys.argv[1]), Path(sys.argv[2])
    extract = sys.argv[sys.argv.index("--") + 1:]
    with tempfile.TemporaryDirectory() as tmp:
        pot = Path(tmp) / "fresh.pot"
        subprocess.run(extract + [str(pot)], cwd=source_root, check=True)
        marked = {e["msgid"] for e in read_po(pot)}
    if not marked:
        sys.exit("no marked texts found: the extraction is broken")

    problems = []
    templates = sorted(po_dir.glob("*.pot"))
    if len(templates) != 1:
        sys.exit(f"{po_dir} holds {len(templates)} templates (*.pot), not one")
    if {e["msgid"] for e in read_po(templates[0])} != marked:
        problems.append(f"{templates[0].name} is out of date with the sources (run the target that updates it)")
    linguas = [l.strip() for l in (po_dir / "LINGUAS").read_text().splitlines()
               if l.strip() and not l.startswith("#")]
    if not linguas:
        problems.append("po/LINGUAS names no language")
    for lang in linguas:
        po = po_dir / f"{lang}.po"
        if not po.exists():
            problems.append(f"po/LINGUAS names {lang}, but there is no {po.name}")
            continue
        check_catalogue(lang, po, marked, problems)
    for p in problems:
        print(p)
    print(f"{len(linguas)} catalogue(s), {len(marked)} texts, {len(problems)} problem(s)")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
