#!/usr/bin/env python3
"""Generates core/src/unicode_tables.inc from the Unicode Character Database.

Reads UnicodeData.txt, SpecialCasing.txt, DerivedCoreProperties.txt and
PropList.txt (Debian's unicode-data package installs them in
/usr/share/unicode) and writes the property and case-mapping tables that
core/src/unicode.cpp includes. The build does not run this script: run it by
hand after a database update and commit the regenerated file.

    python3 tools/gen_unicode_tables.py [--ucd DIR] [--out FILE]

Tables written (all sorted by code point, searched by binary search):
- property ranges: Range{first, last}, adjacent ranges merged;
- simple case mappings: CaseRun{first, last, delta, stride}, one row per run of
  characters spaced `stride` (1 or 2) apart that map by the same delta;
- multi-character mappings: FullMapping{from, {to...}, size}.
"""

import argparse
import os
import re
import sys

MAX_CODE_POINT = 0x10FFFF


def read_lines(path):
    """Yields the data fields of every non-comment line of a UCD file."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                yield [field.strip() for field in line.split(";")]


def file_version(path):
    with open(path, encoding="utf-8") as f:
        first = f.readline()
    m = re.search(r"-(\d+\.\d+\.\d+)\.txt", first)
    return m.group(1) if m else "unknown"


def parse_code_range(text):
    if ".." in text:
        first, last = text.split("..")
        return int(first, 16), int(last, 16)
    c = int(text, 16)
    return c, c


def read_unicode_data(path):
    """Returns (numeric code points, simple lower map, simple upper map)."""
    numeric = set()
    lower = {}
    upper = {}
    range_first = None
    for fields in read_lines(path):
        c = int(fields[0], 16)
        name, category = fields[1], fields[2]
        if name.endswith(", First>"):
            range_first = c
            continue
        if name.endswith(", Last>"):
            codes = range(range_first, c + 1)
            range_first = None
        else:
            codes = (c,)
        if category in ("Nd", "Nl", "No"):
            numeric.update(codes)
        if fields[12]:
            upper[c] = [int(fields[12], 16)]
        if fields[13]:
            lower[c] = [int(fields[13], 16)]
    return numeric, lower, upper


def apply_special_casing(path, lower, upper):
    """Overrides the simple mappings with SpecialCasing's unconditional ones.

    Lines with a condition (a context such as Final_Sigma or a language tag)
    are left out; the Final_Sigma rule is applied in code.
    """
    for fields in read_lines(path):
        # code; lower; title; upper; [condition_list;] (trailing empty field
        # from the final semicolon)
        condition = fields[4] if len(fields) > 5 else ""
        if condition:
            continue
        c = int(fields[0], 16)
        for mapping, field in ((lower, fields[1]), (upper, fields[3])):
            chars = [int(x, 16) for x in field.split()]
            if chars == [c]:
                mapping.pop(c, None)
            else:
                mapping[c] = chars


def read_properties(path, wanted):
    props = {name: set() for name in wanted}
    for fields in read_lines(path):
        if fields[1] in props:
            first, last = parse_code_range(fields[0])
            props[fields[1]].update(range(first, last + 1))
    return props


def to_ranges(codes):
    ranges = []
    for c in sorted(codes):
        if ranges and ranges[-1][1] + 1 == c:
            ranges[-1][1] = c
        else:
            ranges.append([c, c])
    return ranges


def to_case_runs(single):
    """Groups single-character mappings into runs of equal delta and stride."""
    runs = []  # [first, last, delta, stride]
    for c in sorted(single):
        delta = single[c] - c
        if runs:
            run = runs[-1]
            if run[2] == delta:
                if run[0] == run[1] and c - run[1] in (1, 2):
                    run[1], run[3] = c, c - run[1]
                    continue
                if c - run[1] == run[3]:
                    run[1] = c
                    continue
        runs.append([c, c, delta, 1])
    return runs


def split_mappings(mapping):
    single = {c: m[0] for c, m in mapping.items() if len(m) == 1}
    multi = {c: m for c, m in mapping.items() if len(m) > 1}
    assert all(len(m) <= 3 for m in multi.values())
    return single, multi


def hex_cp(c):
    return "0x%04X" % c


def emit_rows(out, name, type_name, rows, per_line):
    out.append("constexpr %s %s[] = {" % (type_name, name))
    for i in range(0, len(rows), per_line):
        out.append("    " + " ".join(r + "," for r in rows[i:i + per_line]))
    out.append("};")
    out.append("")


def check_runs(runs, single):
    """Every mapped character is found by its run, and nothing else is."""
    found = {}
    for first, last, delta, stride in runs:
        for c in range(first, last + 1, stride):
            found[c] = c + delta
    assert found == single
    for a, b in zip(runs, runs[1:]):
        assert a[1] < b[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ucd", default="/usr/share/unicode")
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.normpath(os.path.join(
        here, "..", "core", "src", "unicode_tables.inc")))
    args = parser.parse_args()

    ucd = lambda name: os.path.join(args.ucd, name)
    numeric, lower, upper = read_unicode_data(ucd("UnicodeData.txt"))
    apply_special_casing(ucd("SpecialCasing.txt"), lower, upper)
    core = read_properties(ucd("DerivedCoreProperties.txt"), (
        "Alphabetic", "Uppercase", "Lowercase", "Cased", "Case_Ignorable"))
    white = read_properties(ucd("PropList.txt"), ("White_Space",))

    properties = [
        ("alphabetic_ranges", core["Alphabetic"], "derived property Alphabetic"),
        ("numeric_ranges", numeric, "general category Nd, Nl or No"),
        ("white_space_ranges", white["White_Space"], "property White_Space"),
        ("uppercase_ranges", core["Uppercase"], "derived property Uppercase"),
        ("lowercase_ranges", core["Lowercase"], "derived property Lowercase"),
        ("cased_ranges", core["Cased"], "derived property Cased"),
        ("case_ignorable_ranges", core["Case_Ignorable"],
         "derived property Case_Ignorable"),
    ]

    version = file_version(ucd("DerivedCoreProperties.txt"))
    out = [
        "// Generated by tools/gen_unicode_tables.py from the Unicode Character",
        "// Database %s. Do not edit by hand: regenerate instead." % version,
        "//",
        "// Included by unicode.cpp, which defines Range, CaseRun and",
        "// FullMapping. Every table is sorted by its first field.",
        "",
    ]
    summary = []
    for name, codes, what in properties:
        ranges = to_ranges(codes)
        out.append("// %s: %d code points in %d ranges." % (what, len(codes), len(ranges)))
        emit_rows(out, name, "Range",
                  ["{%s, %s}" % (hex_cp(a), hex_cp(b)) for a, b in ranges], 4)
        summary.append("%s %d" % (name, len(ranges)))

    for direction, mapping in (("lower", lower), ("upper", upper)):
        single, multi = split_mappings(mapping)
        runs = to_case_runs(single)
        check_runs(runs, single)
        out.append("// Single-character %s-case mappings of %d characters:" % (direction, len(single)))
        out.append("// {first, last, delta, stride}; maps first, first + stride, ... last.")
        emit_rows(out, "%s_runs" % direction, "CaseRun",
                  ["{%s, %s, %d, %d}" % (hex_cp(a), hex_cp(b), d, s) for a, b, d, s in runs], 3)
        out.append("// Full %s-case mappings to more than one character." % direction)
        emit_rows(out, "%s_multi" % direction, "FullMapping",
                  ["{%s, {%s}, %d}" % (hex_cp(c), ", ".join(hex_cp(x) for x in m), len(m))
                   for c, m in sorted(multi.items())], 2)
        summary.append("%s_runs %d" % (direction, len(runs)))
        summary.append("%s_multi %d" % (direction, len(multi)))

    with open(args.out, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    print("wrote %s (Unicode %s): %s" % (args.out, version, ", ".join(summary)),
          file=sys.stderr)


if __name__ == "__main__":
    main()
