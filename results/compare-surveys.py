#!/usr/bin/env python3
"""Two surveys side by side, as Markdown: the cells whose C moved from the first
(OLD.jsonl) to the second (NEW.jsonl), in either reading, and the cells of the
second that differ from the reference in some reading.

    python3 results/compare-surveys.py results/survey-5m.jsonl results/survey.jsonl
"""
import json, os, sys
old_path, new_path = sys.argv[1], sys.argv[2]
old_name, new_name = (os.path.basename(p).removesuffix('.jsonl') for p in (old_path, new_path))
def load(p):
    d = {}
    for line in open(p):
        l = json.loads(line)
        d[(l['left'], l['right'])] = l
    return d
def c(l, six=False):
    if six:
        if 'broken6' not in l: return None
        return '#' if l['broken6'] else str(l.get('Cr6', l.get('C6')))
    return '#' if l['broken'] else str(l.get('Cr', l.get('C')))
old, new = load(old_path), load(new_path)
moved = []
for k, n in sorted(new.items(), key=lambda kv: (-kv[1]['points'], kv[0])):
    o = old.get(k)
    if not o: continue
    for six in (False, True):
        a, b = c(o, six), c(n, six)
        if a is None or b is None or a == b: continue
        moved.append((k, six, n['points'], a, b, o['trials'], n['trials'], n.get('lastNewPattern'), n.get('reference')))
print(f"{len(moved)} readings moved, of {len(new)} cells compared.")
print()
print(f"| cell | reading | {old_name} | {new_name} | trials | last new pattern | reference |")
print("|---|---|---|---|---|---|---|")
for k, six, pts, a, b, t0, t1, ln, ref in moved:
    last = f"{ln:,}" if ln is not None else "-"
    print(f"| {k[0]}/{k[1]} | {'rule reads d6' if six else 'panel'} | {pts}/{a} | {pts}/{b} | {t0:,} → {t1:,} | {last} | {ref} |")
print()
dis = []
for k, n in sorted(new.items()):
    cmp_, cmp6 = n.get('compare'), n.get('compare6')
    if cmp_ == 'differs' or cmp6 == 'differs':
        dis.append((k, n['points'], c(n), c(n, True), n.get('reference'), n.get('agrees', '-'), n['trials']))
print(f"{len(dis)} cells of {new_name} differ from the reference in some reading.")
print()
print("| cell | panel | rule reads d6 | reference | agrees | trials |")
print("|---|---|---|---|---|---|")
for k, pts, a, b, ref, ag, t in dis:
    print(f"| {k[0]}/{k[1]} | {a} | {b or '-'} | {ref} | {ag} | {t:,} |")
