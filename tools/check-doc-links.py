#!/usr/bin/env python3
"""Checks the README and the user guide as a reader meets them.

- README.md stays short (under 6 KB): it is the page a newcomer reads first.
- Every relative link of README.md and of docs/guide/*.md leads to a file or
  folder of the repository, and a link with an anchor ("page.md#heading") to a
  heading of that page (the anchors as GitHub makes them from the headings).
- Every page of docs/guide/ is listed in its index, docs/guide/README.md, so a
  page added later cannot be missed by a reader.

Links inside code (fenced blocks and `code spans`) are text, not links; links
with a scheme (https:, mailto:) are not followed.

Usage: check-doc-links.py [--root DIR] [--max-readme-bytes N]
Prints one line per fault ("file:line: what") and a summary line; exits 1 when
anything was found.
"""

import argparse
import os
import re
import sys
import urllib.parse

README_LIMIT = 6 * 1024
GUIDE = os.path.join('docs', 'guide')
INDEX = os.path.join(GUIDE, 'README.md')

FENCE = re.compile(r'^\s*(```|~~~)')
CODE_SPAN = re.compile(r'(`+)(.+?)\1')
# [text](target) and ![alt](target), the target optionally in <...> and followed by a title.
INLINE_LINK = re.compile(r'!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*(<[^>]*>|[^)\s]+)(?:\s+("[^"]*"|\'[^\']*\'))?\s*\)')
REFERENCE = re.compile(r'^\s{0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)')
HTML_LINK = re.compile(r'<(?:img|a)\b[^>]*?\b(?:src|href)\s*=\s*"([^"]*)"', re.IGNORECASE)
HEADING = re.compile(r'^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$')
SCHEME = re.compile(r'^[A-Za-z][A-Za-z0-9+.-]*:|^//')


def outside_fences(text):
    """(line number, line) of the text outside fenced code blocks."""
    fence = None
    for number, line in enumerate(text.split('\n'), 1):
        opening = FENCE.match(line)
        if fence:
            if opening and opening.group(1) == fence:
                fence = None
            continue
        if opening:
            fence = opening.group(1)
            continue
        yield number, line


def prose_lines(text):
    """(line number, line) of the text outside code: fenced blocks left out, code spans blanked."""
    for number, line in outside_fences(text):
        yield number, CODE_SPAN.sub(lambda m: ' ' * len(m.group(0)), line)


def slug(heading):
    """The anchor GitHub gives a heading: its text lower-cased, without
    punctuation, spaces as hyphens."""
    text = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', heading)
    text = text.lower()
    text = ''.join(c for c in text if c.isalnum() or c in ' -_')
    return text.replace(' ', '-')


def anchors(text):
    """The anchors of a Markdown page; repeated headings get -1, -2, ..."""
    seen = {}
    found = set()
    for _, line in outside_fences(text):
        m = HEADING.match(line)
        if not m:
            continue
        base = slug(m.group(2))
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else '%s-%d' % (base, count))
    return found


def links(text):
    """(line number, target) of every link of the page."""
    for number, line in prose_lines(text):
        for m in INLINE_LINK.finditer(line):
            yield number, m.group(1)
        m = REFERENCE.match(line)
        if m:
            yield number, m.group(1)
        for m in HTML_LINK.finditer(line):
            yield number, m.group(1)


def read(path):
    with open(path, encoding='utf-8') as f:
        return f.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    parser.add_argument('--max-readme-bytes', type=int, default=README_LIMIT)
    args = parser.parse_args()
    root = os.path.realpath(args.root)
    faults = []

    def fault(page, line, what):
        faults.append('%s:%d: %s' % (page, line, what))

    readme = os.path.join(root, 'README.md')
    if not os.path.isfile(readme):
        fault('README.md', 0, 'missing')
        pages = []
    else:
        pages = ['README.md']
        size = os.path.getsize(readme)
        if size >= args.max_readme_bytes:
            fault('README.md', 0, '%d bytes: the first page stays under %d' % (size, args.max_readme_bytes))
    guide = os.path.join(root, GUIDE)
    guide_pages = sorted(os.path.join(GUIDE, name) for name in os.listdir(guide)
                         if name.endswith('.md')) if os.path.isdir(guide) else []
    pages += guide_pages
    if guide_pages and INDEX not in guide_pages:
        fault(INDEX, 0, 'missing: the guide has no index')

    anchor_cache = {}
    linked = {}  # page -> the pages it links to
    count = 0
    for page in pages:
        linked[page] = set()
        text = read(os.path.join(root, page))
        folder = os.path.dirname(os.path.join(root, page))
        for line, target in links(text):
            target = target.strip('<>')
            if not target or SCHEME.match(target):
                continue
            count += 1
            path, _, anchor = target.partition('#')
            path = urllib.parse.unquote(path)
            resolved = os.path.realpath(os.path.join(folder, path)) if path else os.path.join(root, page)
            relative = os.path.relpath(resolved, root)
            if relative == os.pardir or relative.startswith(os.pardir + os.sep):
                fault(page, line, 'link "%s" leads out of the repository' % target)
                continue
            if not os.path.exists(resolved):
                fault(page, line, 'link "%s": no such file' % target)
                continue
            linked[page].add(relative)
            if not anchor:
                continue
            if not resolved.endswith('.md') or not os.path.isfile(resolved):
                fault(page, line, 'link "%s": an anchor into a file without headings' % target)
                continue
            if resolved not in anchor_cache:
                anchor_cache[resolved] = anchors(read(resolved))
            if urllib.parse.unquote(anchor).lower() not in anchor_cache[resolved]:
                fault(page, line, 'link "%s": no heading "%s" in %s' % (target, anchor, relative))

    for page in guide_pages:
        if page != INDEX and INDEX in linked and page not in linked[INDEX]:
            fault(page, 0, 'not listed in the guide\'s index %s' % INDEX)

    for f in faults:
        print(f)
    print('doc links: %d pages, %d links, %d faults' % (len(pages), count, len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
