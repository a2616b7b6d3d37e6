#!/usr/bin/env python3
"""Counts the units caught in include cycles under src/.

A unit is a header with its source file (Foo.h and Foo.cpp are one unit). Unit A
depends on unit B when a file of A includes a file of B (quoted includes,
resolved as tools/check-layers.py resolves them). Units that reach each other
through such dependencies form one cycle (a strongly connected component); the
larger the largest one, the less of the code can be built, read or tested apart.

Usage: tools/include-cycles.py [--src DIR] [--only FOLDER ...] [--exclude PREFIX ...] [--list]
  --only      count only units in these folders (and only includes between them)
  --exclude   leave out units whose path (relative to src/) starts with a prefix,
              such as the composition root (core/StartUp, core/Context)
  --list      print the units of the largest cycle
Prints the largest cycle's size and its units per folder. Exit status 0.
"""

import argparse
import collections
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO_ROOT = os.path.dirname(HERE)


def load_layer_check():
    spec = importlib.util.spec_from_file_location('check_layers', os.path.join(HERE, 'check-layers.py'))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def unit_of(path, src_root):
    return os.path.splitext(os.path.relpath(path, src_root))[0]


def strongly_connected(nodes, edges):
    """Tarjan's algorithm without recursion; returns a list of components."""
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    counter = 0
    for root in nodes:
        if root in index:
            continue
        work = [(root, iter(sorted(edges.get(root, ()))))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                components.append(sorted(component))
    return components


def main():
    parser = argparse.ArgumentParser(description='Counts the units caught in include cycles.')
    parser.add_argument('--src', default=os.path.join(REPO_ROOT, 'src'))
    parser.add_argument('--only', nargs='*', default=[])
    parser.add_argument('--exclude', nargs='*', default=[])
    parser.add_argument('--list', action='store_true')
    args = parser.parse_args()
    src_root = os.path.abspath(args.src)
    _, sources, includes = load_layer_check().scan(src_root)

    def kept(unit):
        folder = os.path.dirname(unit)
        if args.only and folder not in args.only:
            return False
        return not any(unit.startswith(prefix) for prefix in args.exclude)

    nodes = sorted({unit_of(s, src_root) for s in sources if kept(unit_of(s, src_root))})
    edges = collections.defaultdict(set)
    for source, _, target in includes:
        a, b = unit_of(source, src_root), unit_of(target, src_root)
        if a != b and kept(a) and kept(b):
            edges[a].add(b)
    components = [c for c in strongly_connected(nodes, edges) if len(c) > 1]
    components.sort(key=len, reverse=True)
    largest = components[0] if components else []
    print('units: %d, in cycles: %d, cycles: %d, largest cycle: %d units'
          % (len(nodes), sum(len(c) for c in components), len(components), len(largest)))
    per_folder = collections.Counter(os.path.dirname(u) for u in largest)
    for folder, count in sorted(per_folder.items(), key=lambda item: (-item[1], item[0])):
        print('  %-24s %d' % (folder, count))
    if args.list:
        for unit in largest:
            print('    ' + unit)
    return 0


if __name__ == '__main__':
    sys.exit(main())
