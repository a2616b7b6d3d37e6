#!/usr/bin/env python3
"""Counts what a class shows to its users: its public functions and members.

Reads the class's body in its header (comments and string literals dropped),
follows the access labels (a class starts private, a struct public) and takes
each declaration at the body's top level:
  - a function: a declaration with a parameter list that is not a data member's
    initialiser (constructors, destructors and operators count; "= delete"d ones
    do not, they are no part of the surface);
  - a member: any other declaration of a name (static or not, constants too);
  - nested types, using, typedef, friend and static_assert are neither.
Usage: tools/class-surface.py HEADER CLASS [HEADER CLASS ...] [--all]
  --all   count private and protected declarations too (as "all")
Prints one line per class: public functions, public members (and with --all the
totals). Exit status 1 when a class is not found.
"""

import os
import re
import sys

TYPE_WORDS = ('class', 'struct', 'union', 'enum')
SKIP_WORDS = ('using', 'typedef', 'friend', 'static_assert')


def strip(text):
    """Drops comments, string and character literals and preprocessor lines."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            i = n if j < 0 else j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            i = n if j < 0 else j + 2
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    lines = [l for l in ''.join(out).split('\n') if not l.lstrip().startswith('#')]
    return '\n'.join(lines)


def class_body(text, name):
    """The text between the braces of the class's definition, and whether it is a struct."""
    for m in re.finditer(r'\b(class|struct)\s+' + re.escape(name) + r'\b([^;{(]*)\{', text):
        start = m.end()
        depth, i = 1, start
        while i < len(text) and depth:
            if text[i] == '{':
                depth += 1
            elif text[i] == '}':
                depth -= 1
            i += 1
        return text[start:i - 1], m.group(1) == 'struct'
    return None, False


def top_level_statements(body):
    """Splits the body into declarations: each ends with ';' at depth 0 or with an
    inline function body's closing brace."""
    statements, current, depth, paren = [], [], 0, 0
    i = 0
    while i < len(body):
        c = body[i]
        if c == '(':
            paren += 1
        elif c == ')':
            paren -= 1
        if c == '{':
            depth += 1
        elif c == '}':
            depth -= 1
            if depth == 0:
                current.append(c)
                head = ''.join(current)
                # A function body ends the declaration; a braced initialiser or
                # a nested type's body does not (a ';' follows them).
                rest = body[i + 1:].lstrip()
                if not rest.startswith(';') and not rest.startswith(',') and not re.match(r'[A-Za-z_]', rest[:1] or ' ') or \
                        (re.search(r'\)\s*(const\s*)?(override\s*)?(noexcept\s*)?(:[^{]*)?\{', head) and not rest.startswith(';')):
                    statements.append(head)
                    current = []
                i += 1
                continue
        if depth == 0 and paren == 0 and c == ';':
            statements.append(''.join(current))
            current = []
        elif depth == 0 and paren == 0 and c == ':' and re.search(r'\b(public|private|protected)\s*$', ''.join(current)) \
                and not body.startswith('::', i):
            statements.append(''.join(current).strip() + ':')
            current = []
        else:
            current.append(c)
        i += 1
    return [s.strip() for s in statements if s.strip()]


def classify(statement):
    """'function', 'member' or None."""
    s = re.sub(r'\s+', ' ', statement).strip()
    # A member template counts as what it declares.
    if s.startswith('template'):
        s = re.sub(r'^template\s*<[^<>]*(<[^<>]*>[^<>]*)*>\s*', '', s)
    first = s.split(' ', 1)[0]
    if first in SKIP_WORDS:
        return None
    if first in TYPE_WORDS and '{' in s:
        return None
    if first in TYPE_WORDS and '(' not in s:
        return None  # a forward declaration inside the class
    flat = re.sub(r'\{.*\}', '{}', s)
    if re.search(r'=\s*delete\b', flat):
        return 'deleted'
    # The name before the first '(' that is not inside an initialiser.
    before_init = re.split(r'(?<![=!<>])=(?!=)|\{', flat, 1)[0]
    if 'operator' not in before_init:
        # Template arguments (std::function<void()>) hold no parameter list.
        previous = None
        while previous != before_init:
            previous, before_init = before_init, re.sub(r'<[^<>]*>', '', before_init)
    if '(' in before_init:
        head = before_init.split('(', 1)[0]
        if 'operator' in head or re.search(r'[~\w]\s*$', head):
            return 'function'
    return 'member'


def count(header, name):
    with open(header, encoding='utf-8') as f:
        text = strip(f.read())
    body, is_struct = class_body(text, name)
    if body is None:
        return None
    access = 'public' if is_struct else 'private'
    totals = {'public': {'function': 0, 'member': 0}, 'all': {'function': 0, 'member': 0}}
    for st in top_level_statements(body):
        label = re.match(r'^(public|private|protected)\s*:$', st)
        if label:
            access = label.group(1)
            continue
        kind = classify(st)
        if kind not in ('function', 'member'):
            continue
        totals['all'][kind] += 1
        if access == 'public':
            totals['public'][kind] += 1
    return totals


def main(argv):
    show_all = '--all' in argv
    args = [a for a in argv if a != '--all']
    if not args or len(args) % 2:
        print(__doc__.strip())
        return 2
    status = 0
    for header, name in zip(args[::2], args[1::2]):
        totals = count(header, name)
        if totals is None:
            print(f'{name}: not found in {os.path.basename(header)}')
            status = 1
            continue
        line = f"{name}: public functions {totals['public']['function']}, public members {totals['public']['member']}"
        if show_all:
            line += f"; all functions {totals['all']['function']}, all members {totals['all']['member']}"
        print(line)
    return status


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
