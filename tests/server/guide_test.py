#!/usr/bin/python3
"""The operator's guide shows the shipped examples as they are (the tests run those
files), and its alert rules name only figures the service's metrics have.
usage: guide_test.py MIRELO_RANKING GUIDE EXAMPLES_DIRECTORY"""
import os
import re
import shutil
import sys
import tempfile
import urllib.request

import yaml

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ranking_lib  # noqa: E402

binary, guide_file, examples = sys.argv[1:4]
failures = []


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    if not condition:
        failures.append(message)


with open(guide_file, encoding="utf-8") as f:
    guide = f.read()
blocks = re.findall(r"^```[a-z]*\n(.*?)^```$", guide, re.S | re.M)
for name in ("nginx-main.conf", "nftables-mirelo.conf", "mirelo-ranking-alerts.yml"):
    with open(os.path.join(examples, name), encoding="utf-8") as f:
        check(f.read() in blocks, f"the guide shows examples/{name} as it is")

with open(os.path.join(examples, "mirelo-ranking-alerts.yml"), encoding="utf-8") as f:
    rules = [rule for group in yaml.safe_load(f)["groups"] for rule in group["rules"]]
named = {(name, label) for rule in rules
         for name, label in re.findall(r"(mirelo_ranking_\w+)(\{[^}]*\})?", rule["expr"])}
work = tempfile.mkdtemp(prefix="mirelo-guide-")
service = ranking_lib.Service(binary, os.path.join(work, "ranking.sqlite"), "--metrics-listen", "127.0.0.1:0")
try:
    url = f"http://127.0.0.1:{service.metrics_port()}/metrics"
    metrics = urllib.request.urlopen(url, timeout=10).read().decode()
finally:
    service.stop()
    shutil.rmtree(work)
for name, label in sorted(named):
    labels = re.findall(r'(\w+)="([^"]*)"', label or "")
    check(any(line.startswith(name + ("{" if labels else "")) and all(f'{k}="{v}"' in line for k, v in labels)
              for line in metrics.splitlines()), f"the alert rules' {name}{label or ''} is among the metrics")
check(bool(named), f"the alert rules name {len(named)} figures")
if failures:
    sys.exit(f"{len(failures)} check(s) failed")
