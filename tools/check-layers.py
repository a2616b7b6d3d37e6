#!/usr/bin/env python3
"""Checks that every quoted #include under src/ follows the layer rules.

The rules live in a ```layers block of docs/architecture.md, one per line:

  folder: dep1 dep2 ...   files directly in src/<folder>/ may include headers of
                          that folder and of the listed folders only; an empty
                          list means only itself, `*` means anything.
  group NAME: f1 f2 ...   every member may include every other member; each
                          member still needs its own `folder:` line.
  private HEADER: f1 ...  only files directly in the listed folders may include
                          the header (a path under src/), whatever the other
                          rules and groups allow.

Blank lines and `#` comments are allowed. An include is resolved first against
the including file's directory, then against the source root; one that resolves
to no file under the source root is a system or test header and is skipped.

The rules also hold at link level: a header may not declare a class whose
members (a constructor among them) are defined in a folder the header's folder
may not include, since the declaration then promises what only a higher layer
delivers. A class counts as declared by the header that holds its top-level
`class`/`struct` body; a member definition is an unindented `Class::member(`
line in a source file.

Usage: tools/check-layers.py [--rules FILE] [--src DIR] [--graph]
Exit status: 0 when clean (or with --graph), 1 on any violation or rule error.
"""

import argparse
import collections
import os
import re
import sys

REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE_SUFFIXES = ('.h', '.hpp', '.cpp', '.cc')
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
FENCE_RE = re.compile(r'^\s*(`{3,})\s*(\S*)')
GROUP_RE = re.compile(r'^group\s+(\S+)\s*:(.*)$')
PRIVATE_RE = re.compile(r'^private\s+(\S+)\s*:(.*)$')
FOLDER_RE = re.compile(r'^(\S+)\s*:(.*)$')
# A class body at namespace scope: `class Name {`, `struct Name final : Base`.
CLASS_RE = re.compile(r'^(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)\s*(?:final\s*)?(?:[:{]|$)')
# An out-of-line member definition: an optional return type, `A::B::member(`.
MEMBER_RE = re.compile(r'^(?:[\w:<>,*&]+\s+)*?[*&]*((?:\w+::)+)(~?\w+|operator\W+)\s*\(')


def display(path):
    """Shows paths inside the repository relative to it, so messages are stable."""
    rel = os.path.relpath(path, REPO_ROOT)
    return path if rel.startswith('..') else rel


class RuleError(Exception):
    pass


def read_rule_lines(rules_path):
    """Returns (line number, text) for every line inside ```layers blocks."""
    try:
        with open(rules_path, encoding='utf-8') as f:
            lines = f.read().splitlines()
    except OSError as e:
        raise RuleError('%s: cannot read rules: %s' % (display(rules_path), e.strerror))
    found, fence, out = False, None, []
    for number, line in enumerate(lines, 1):
        m = FENCE_RE.match(line)
        if fence is None:
            if m and m.group(2) == 'layers':
                found, fence = True, m.group(1)
        elif m and not m.group(2) and len(m.group(1)) >= len(fence):
            fence = None
        else:
            out.append((number, line))
    if not found:
        raise RuleError('%s: no ```layers block with the layer rules' % display(rules_path))
    if fence is not None:
        raise RuleError('%s: the ```layers block is not closed' % display(rules_path))
    return out


def parse_rules(rules_path, folders, headers=None):
    """Returns ({folder: set of allowed folders, or None for anything},
    {private header: set of the folders that may include it}).

    folders is every directory under the source root; a rule naming another one
    is most likely a typo or a stale name after a move, so it is an error.
    """
    where = display(rules_path)
    allowed, groups, errors, private = {}, [], [], {}

    def check_exists(number, name):
        if name not in folders:
            errors.append("%s:%d: folder '%s' does not exist" % (where, number, name))

    for number, line in read_rule_lines(rules_path):
        text = line.split('#', 1)[0].strip()
        if not text:
            continue
        group = GROUP_RE.match(text)
        only = None if group else PRIVATE_RE.match(text)
        rule = None if group or only else FOLDER_RE.match(text)
        if only:
            header, users = only.group(1), only.group(2).split()
            if headers is not None and header not in headers:
                errors.append("%s:%d: header '%s' does not exist" % (where, number, header))
            for name in users:
                check_exists(number, name)
            if header in private:
                errors.append("%s:%d: header '%s' has a second rule" % (where, number, header))
            private[header] = set(users)
        elif group:
            members = group.group(2).split()
            for name in members:
                check_exists(number, name)
            groups.append((number, group.group(1), members))
        elif rule:
            name, deps = rule.group(1), rule.group(2).split()
            check_exists(number, name)
            for dep in deps:
                if dep != '*':
                    check_exists(number, dep)
            if name in allowed:
                errors.append("%s:%d: folder '%s' has a second rule" % (where, number, name))
            allowed[name] = None if '*' in deps else set(deps) | {name}
        else:
            errors.append("%s:%d: cannot read rule '%s'" % (where, number, text))
    for number, name, members in groups:
        for member in members:
            if member not in allowed:
                errors.append("%s:%d: group '%s' member '%s' has no folder rule"
                              % (where, number, name, member))
            elif allowed[member] is not None:
                allowed[member].update(members)
    if errors:
        raise RuleError('\n'.join(errors))
    return allowed, private


def scan(src_root):
    """Returns (all directories, sorted source files, includes).

    includes holds (file, line number, target file) for every quoted include
    that resolves to a file under the source root.
    """
    folders, sources = set(), []
    for dirpath, dirnames, filenames in os.walk(src_root):
        dirnames.sort()
        folders.add(os.path.relpath(dirpath, src_root))
        sources += [os.path.join(dirpath, n) for n in sorted(filenames)
                    if n.endswith(SOURCE_SUFFIXES)]

    def resolve(base, name):
        path = os.path.normpath(os.path.join(base, name))
        if os.path.relpath(path, src_root).startswith('..') or not os.path.isfile(path):
            return None
        return path

    includes = []
    for source in sources:
        with open(source, encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE_RE.match(line)
                if not m:
                    continue
                target = (resolve(os.path.dirname(source), m.group(1))
                          or resolve(src_root, m.group(1)))
                if target:
                    includes.append((source, number, target))
    return folders, sources, includes


def declared_classes(sources):
    """Returns {class name: [headers with its top-level body]}."""
    classes = collections.defaultdict(list)
    for source in sources:
        if not source.endswith(('.h', '.hpp')):
            continue
        with open(source, encoding='utf-8', errors='replace') as f:
            for line in f:
                m = CLASS_RE.match(line)
                if m and not line.rstrip().endswith(';'):
                    if source not in classes[m.group(1)]:
                        classes[m.group(1)].append(source)
    return classes


def member_definitions(sources):
    """Returns (file, line number, qualifier names) for every out-of-line member definition."""
    found = []
    for source in sources:
        if not source.endswith(('.cpp', '.cc')):
            continue
        with open(source, encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                if line[:1].isspace() or line.startswith(('//', '#', 'return ')):
                    continue
                m = MEMBER_RE.match(line)
                if m:
                    found.append((source, number, m.group(1).rstrip(':').split('::')))
    return found


def link_problems(sources, includes, allowed, folder_of, shown):
    """Headers declaring a class whose members are defined where the header may not look."""
    classes = declared_classes(sources)
    included = collections.defaultdict(set)
    for source, _, target in includes:
        included[source].add(target)
    problems, seen = [], set()
    for source, number, names in member_definitions(sources):
        # The outermost class of the qualifier (namespaces are no classes here).
        name = next((n for n in names if n in classes), None)
        if name is None:
            continue
        headers = classes[name]
        if len(headers) > 1:  # the same name in two namespaces: the one the file includes
            headers = [h for h in headers if h in included[source]]
            if len(headers) != 1:
                continue
        header = headers[0]
        a, b = folder_of(header), folder_of(source)
        ok = allowed.get(a)
        if a not in allowed or ok is None or b in ok or (header, source) in seen:
            continue
        seen.add((header, source))
        problems.append("%s: class '%s' has a member defined in %s:%d (folder '%s'), which folder '%s' may not include"
                        % (shown(header), name, shown(source), number, b, a))
    return problems


def main():
    parser = argparse.ArgumentParser(description='Checks the include layer rules of the sources.')
    parser.add_argument('--rules', default=os.path.join(REPO_ROOT, 'docs', 'architecture.md'),
                        help='markdown file with the ```layers block (default: docs/architecture.md)')
    parser.add_argument('--src', default=os.path.join(REPO_ROOT, 'src'),
                        help='source root to scan (default: src)')
    parser.add_argument('--graph', action='store_true',
                        help='print the folder include graph instead of checking')
    args = parser.parse_args()
    src_root = os.path.abspath(args.src)
    rules_path = os.path.abspath(args.rules)
    if not os.path.isdir(src_root):
        print('%s: no such source folder' % display(src_root))
        return 1

    def folder_of(path):
        return os.path.relpath(os.path.dirname(path), src_root)

    def shown(path):
        return os.path.relpath(path, os.path.dirname(src_root))

    folders, sources, includes = scan(src_root)

    if args.graph:
        edges = collections.Counter((folder_of(s), folder_of(t)) for s, _, t in includes)
        for (a, b), count in sorted(edges.items()):
            if a != b:
                print('%s -> %s  (%d includes)' % (a, b, count))
        return 0

    try:
        allowed, private = parse_rules(rules_path, folders, {os.path.relpath(s, src_root) for s in sources})
    except RuleError as e:
        print(e)
        return 1

    problems = []
    for folder in sorted({folder_of(s) for s in sources} - set(allowed)):
        problems.append("folder '%s' has no layer rule in %s" % (folder, display(rules_path)))
    for source, number, target in includes:
        a, b = folder_of(source), folder_of(target)
        ok = allowed.get(a)
        if a in allowed and ok is not None and b not in ok:
            problems.append("%s:%d: folder '%s' may not include '%s' (folder '%s')"
                            % (shown(source), number, a, os.path.relpath(target, src_root), b))
    for source, number, target in includes:
        header = os.path.relpath(target, src_root)
        users = private.get(header)
        if users is not None and folder_of(source) not in users:
            problems.append("%s:%d: only folder%s %s may include '%s'"
                            % (shown(source), number, '' if len(users) == 1 else 's',
                               ', '.join("'%s'" % u for u in sorted(users)), header))
    problems += link_problems(sources, includes, allowed, folder_of, shown)
    for line in problems:
        print(line)
    print('layers: %d files, %d violations' % (len(sources), len(problems)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
