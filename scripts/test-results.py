#!/usr/bin/env python3
"""The test results of scripts/ctest.sh, where the light tests run in batches (a Google Test suite in one
process, see quarven_test_batches in tests/CMakeLists.txt) and the others a case per process.

  test-results.py cases <build folder>            the failed ctest tests named on standard input, with
                                                  each failed batch replaced by its failed cases
  test-results.py skips <limits> <build folder> <ctest junit file>...
                                                  every skipped case with its reason; fails on a reason
                                                  that the extended regular expression <limits> does not
                                                  match at its start, and on a batch without results
"""
import json
import re
import subprocess
import sys
import xml.etree.ElementTree as ET


def batches(build):
    """{batch name: (its cases, the file of its Google Test results)} of the build's ctest tests."""
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1", "-L", "^batch$"],
                             check=True, capture_output=True, text=True).stdout
    found = {}
    for test in json.loads(listing).get("tests", []):
        cases, results = [], None
        for argument in test.get("command", []):
            if argument.startswith("--gtest_filter="):
                cases = argument[len("--gtest_filter="):].split(":")
            elif argument.startswith("--gtest_output=xml:"):
                results = argument[len("--gtest_output=xml:"):]
        if results:
            found[test["name"]] = (cases, results)
    return found


def read_cases(results):
    """[(full case name, its <testcase> element)] of a Google Test results file, or None when the file
    is missing or cut short (the program crashed or was stopped before it wrote them)."""
    try:
        root = ET.parse(results).getroot()
    except (OSError, ET.ParseError):
        return None
    return [(f"{case.get('classname')}.{case.get('name')}", case) for case in root.iter("testcase")]


def failed_cases(build, names):
    known = batches(build)
    out = []
    for name in names:
        if name not in known:
            out.append(name)
            continue
        cases, results = known[name]
        read = read_cases(results)
        failed = [full for full, case in read or [] if case.find("failure") is not None]
        # A batch that failed with no failed case (a crash, a time-out, a leak found at its exit): every
        # case of it runs again alone, and the one at fault fails again.
        out.extend(failed if failed else cases)
    return out


def skip_reason(text, ctest_output):
    """The reason of a skip: Google Test prints "<file>:<line>: Skipped" and the reason after it on
    standard output, and "<file>:<line>" and the reason in its own results."""
    lines = (text or "").splitlines()
    if ctest_output:
        for i, line in enumerate(lines):
            if line.endswith(": Skipped"):
                return " ".join(l.strip() for l in lines[i + 1:] if not l.startswith("[")).strip()
        return ""
    if lines and re.match(r"^.*:\d+$", lines[0]):
        lines = lines[1:]
    return " ".join(l.strip() for l in lines).strip()


def skips(limits, build, junit_files):
    limits = re.compile(limits)
    skipped, missing, passed = [], [], set()
    for junit in junit_files:
        for case in ET.parse(junit).getroot().iter("testcase"):
            if case.get("status") == "run" and case.find("failure") is None:
                passed.add(case.get("name"))
            if case.get("status") == "notrun" and case.find("skipped") is not None:
                reason = skip_reason(case.findtext("system-out"), True)
                skipped.append((case.get("name"), reason or "no reason given"))
    for name, (_, results) in sorted(batches(build).items()):
        read = read_cases(results)
        if read is None:
            # A failed one's cases ran again alone (their results are in the junit files).
            if name in passed:
                missing.append(name)
            continue
        for full, case in read:
            mark = case.find("skipped")
            if case.get("result") == "skipped" or mark is not None:
                text = mark.get("message") if mark is not None else ""
                skipped.append((full, skip_reason(text, False) or "no reason given"))
    unnamed = [s for s in skipped if not limits.search(s[1])]
    print(f"ctest.sh: {len(skipped)} skipped test(s), {len(unnamed)} for a reason that is not a machine limit:")
    for name, reason in sorted(skipped):
        print(f"ctest.sh: {'  ' if limits.search(reason) else '!!'} {name}: {reason}")
    for name in missing:
        print(f"ctest.sh: !! {name}: the batch left no results, so its cases are not known to have run")
    return 1 if unnamed or missing else 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "cases":
        names = [line.strip() for line in sys.stdin if line.strip()]
        print("\n".join(failed_cases(argv[2], names)))
        return 0
    if len(argv) >= 4 and argv[1] == "skips":
        return skips(argv[2], argv[3], argv[4:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
