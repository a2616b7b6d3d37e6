#!/usr/bin/env python3
"""Runs one checker case and compares its exit status and its whole output.

CTest alone can test either the exit status or the output, not both, and a
regular expression would not notice an extra, wrong violation line.

Usage: run-case.py EXIT_STATUS EXPECTED_OUTPUT_FILE -- COMMAND...
"""

import subprocess
import sys


def main():
    status, expected_file, sep, command = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
    if sep != '--' or not command:
        sys.exit(__doc__)
    with open(expected_file, encoding='utf-8') as f:
        expected = f.read()
    run = subprocess.run(command, capture_output=True, text=True, timeout=60)
    ok = run.returncode == status and run.stdout == expected
    if not ok:
        print('exit status %d, expected %d' % (run.returncode, status))
        print('--- output:\n%s--- expected:\n%s---' % (run.stdout, expected))
    if run.stderr:
        print('--- error output:\n%s---' % run.stderr)
        ok = False
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main())
