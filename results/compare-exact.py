#!/usr/bin/env python3
"""The exact survey beside the sampled ones and the reference table, as Markdown:
per cell and reading, the exact value over the full support, over the generator's
cycle, the sampled values and the reference; then the cells where the reference is
not the exact value, and every "?" of the reference the exact survey fills.

    python3 results/compare-exact.py results/exact.jsonl results/survey.jsonl results/survey-5m.jsonl
"""
import json, os, sys

exact_path, sampled_paths = sys.argv[1], sys.argv[2:]


def load(p):
    d = {}
    for line in open(p):
        if line.strip():
            l = json.loads(line)
            d[(l['left'], l['right'])] = l
    return d


def value(l, key, broken_key):
    if broken_key not in l:
        return None
    return '#' if l[broken_key] else str(l[key if key in l else key.replace('Cr', 'C')])


def n_value(l, v):
    return v if v in (None, '#') else f"{l['points']}/{v}"


exact = load(exact_path)
sampled = [(os.path.basename(p).removesuffix('.jsonl'), load(p)) for p in sampled_paths]
order = sorted(exact, key=lambda k: (k[1], k[0]))

readings = []  # (cell, six, full, cycle, [sampled...], reference)
for k in order:
    e = exact[k]
    for six in (False, True):
        if six and 'broken6' not in e:
            continue
        s6 = '6' if six else ''
        full = n_value(e, value(e, f'Cr{s6}', f'broken{s6}'))
        cycle = n_value(e, value(e, f'Cr{s6}Generator', f'broken{s6}Generator'))
        others = []
        for name, d in sampled:
            o = d.get(k)
            others.append(n_value(o, value(o, f'Cr{s6}', f'broken{s6}')) if o else None)
        readings.append((k, six, full, cycle, others, e['reference']))


def cell(k):
    return f'{k[0]}/{k[1]}'


def reading(six):
    return 'rule reads d6' if six else 'panel'


names = [name for name, _ in sampled]
print(f"{len(exact)} cells, {len(readings)} readings.")
print()
print("| cell | reading | exact, full support | exact, generator's cycle | " + " | ".join(names) + " | reference |")
print("|---|---|---|---|" + "---|" * len(names) + "---|")
for k, six, full, cycle, others, ref in readings:
    cyc = cycle if cycle != full else '='
    sam = [('=' if o == cycle else o) if o is not None else '-' for o in others]
    print(f"| {cell(k)} | {reading(six)} | {full} | {cyc} | " + " | ".join(sam) + f" | {ref} |")
print()
print("`=` in the cycle's column: the full support's value; in a sampled column: the cycle's value,")
print("which sampling converges to.")
print()

# How the sampled values stand against the cycle, which they converge to.
for i, name in enumerate(names):
    same = short = other = 0
    for k, six, full, cycle, others, ref in readings:
        o = others[i]
        if o is None:
            continue
        if o == cycle:
            same += 1
        elif cycle != '#' and o != '#' and int(o.split('/')[1]) < int(cycle.split('/')[1]):
            short += 1
        else:
            other += 1
    print(f"- {name}: {same} readings reach the exact value over the generator's cycle, {short} fall short of it"
          + (f", {other} otherwise" if other else "") + ".")
cycle_short = [(k, six, full, cycle) for k, six, full, cycle, _, _ in readings if cycle != full]
print(f"- The generator's cycle gives another value than the full support in {len(cycle_short)} readings.")
print()


def reference_matches(ref, v):
    # A "?" stands for any count of its N.
    if v is None:
        return False
    if ref.endswith('/?'):
        return v != '#' and v.split('/')[0] == ref.split('/')[0]
    return ref == v


print("## Where the reference is not the exact value")
print()
rows = []
for k in order:
    e = exact[k]
    ref = e['reference']
    full = n_value(e, value(e, 'Cr', 'broken'))
    if reference_matches(ref, full):
        continue
    full6 = n_value(e, value(e, 'Cr6', 'broken6'))
    cycle = n_value(e, value(e, 'CrGenerator', 'brokenGenerator'))
    cycle6 = n_value(e, value(e, 'Cr6Generator', 'broken6Generator'))
    found = [what for what, v in (("the rule reading distance 6", full6), ("the generator's cycle", cycle),
                                  ("the rule reading distance 6 over the cycle", cycle6))
             if reference_matches(ref, v)]
    rows.append((k, full, full6, ref, ', '.join(found) if found else 'no exact reading'))
print(f"{len(rows)} cells: the reference differs from the exact value of the panel's reading over the full support.")
print()
print("| cell | exact (panel) | exact (rule reads d6) | reference | the reference's value is |")
print("|---|---|---|---|---|")
for k, full, full6, ref, found in rows:
    print(f"| {cell(k)} | {full} | {full6 or '-'} | {ref} | {found} |")
print()

print("## The \"?\" of the reference, filled")
print()
filled = []
for k in order:
    e = exact[k]
    full = n_value(e, value(e, 'Cr', 'broken'))
    if not e['reference'].endswith('/?') or full == '#':
        continue
    filled.append((k, e['reference'], full, n_value(e, value(e, 'Cr6', 'broken6'))))
print(f"{len(filled)} \"?\" of the reference filled by the exact count of the panel's reading.")
print()
print("| cell | reference | exact (panel) | exact (rule reads d6) |")
print("|---|---|---|---|")
for k, ref, full, full6 in filled:
    print(f"| {cell(k)} | {ref} | {full} | {full6 or '-'} |")
