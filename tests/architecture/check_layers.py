#!/usr/bin/env python3
"""The layering rules of ARCHITECTURE.md, checked on the sources.

usage: check_layers.py SOURCE_DIR LAYER_MAP

LAYER_MAP is written by CMake: one line per library of the tree,
"folder;target;dep,dep,...", with the libraries the target links directly.

Fails, naming the file or the target, when
- a target links a library of the tree that its layer may not use;
- a Qt-free target links Qt or a file of it includes a Qt header;
- a file includes a header of a target that its own target does not link
  (every target declares what it uses);
- the modules (a header with its source) of a subsystem (everything but the
  platform kits, whose modules serve each other within one library) include
  each other in a cycle;
- any file but the start-up and the main window's own source includes the
  main window's header (windows meet through the narrow parts).
"""
import os
import re
import sys

# What each layer may use: the one-way arrows of ARCHITECTURE.md. A new
# target gets its row here and there.
ALLOWED = {
    'kemto_core': set(),
    'kemto_xbase': {'kemto_core'},
    'kemto_dataset': {'kemto_xbase', 'kemto_core'},
    'kemto_layouts': {'kemto_xbase', 'kemto_core'},
    'kemto_catalogue_builder': {'kemto_layouts', 'kemto_xbase', 'kemto_core'},
    'kemto_coverage_builder': {'kemto_layouts', 'kemto_xbase', 'kemto_core'},
    'kemto_conversion_engine': {'kemto_core'},
    'kemto_tabular_engine': {'kemto_conversion_engine', 'kemto_layouts', 'kemto_xbase', 'kemto_core'},
    'kemto_expression_engine': {'kemto_core'},
    'kemto_settings': {'kemto_layouts', 'kemto_core'},
    'kemto_ui': {'kemto_settings', 'kemto_dataset', 'kemto_core'},
    'kemto_conversion': {'kemto_ui', 'kemto_settings', 'kemto_dataset', 'kemto_layouts', 'kemto_xbase',
                         'kemto_conversion_engine', 'kemto_core'},
    'kemto_tabular': {'kemto_conversion', 'kemto_ui', 'kemto_settings', 'kemto_dataset', 'kemto_layouts',
                      'kemto_xbase', 'kemto_tabular_engine', 'kemto_conversion_engine', 'kemto_core'},
    'kemto_expression': {'kemto_ui', 'kemto_settings', 'kemto_dataset', 'kemto_layouts', 'kemto_xbase',
                         'kemto_expression_engine', 'kemto_core'},
    'kemto': {'kemto_conversion', 'kemto_tabular', 'kemto_expression'},
}
QT_FREE = {'kemto_core', 'kemto_xbase', 'kemto_dataset', 'kemto_layouts', 'kemto_catalogue_builder',
           'kemto_coverage_builder',
           'kemto_conversion_engine', 'kemto_tabular_engine', 'kemto_expression_engine'}
# Folders whose modules may use each other both ways: each platform kit is one
# library whose parts serve each other.
CYCLES_ALLOWED_UNDER = 'platform/'
MAIN_WINDOW_HEADER = 'conversion/qkmain.h'
MAY_INCLUDE_MAIN_WINDOW = {'conversion/qkmain.cpp', 'conversion/startup.cpp'}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def read_map(path):
    targets = {}
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            folder, target, deps = line.split(';', 2)
            names = {d.replace('kemto::', 'kemto_') for d in deps.split(',') if d}
            targets[target] = (folder, names)
    return targets


def owner(path, folders):
    """The target whose folder holds path (the deepest folder wins)."""
    best = None
    for folder, target in folders.items():
        if folder == '.' or path.startswith(folder + '/'):
            if best is None or len(folder) > len(best[0]):
                best = (folder, target)
    return best[1] if best else None


def main():
    src, layer_map = sys.argv[1], sys.argv[2]
    targets = read_map(layer_map)
    folders = {folder: target for target, (folder, _) in targets.items()}
    faults = []

    for target, (folder, deps) in sorted(targets.items()):
        if target not in ALLOWED:
            faults.append(f'{target} ({folder}): no layer rule; give it one in ALLOWED and ARCHITECTURE.md')
            continue
        for dep in sorted(d for d in deps if d.startswith('kemto_')):
            if dep not in ALLOWED[target]:
                faults.append(f'{target} links {dep}, which its layer may not use')
        if target in QT_FREE:
            for dep in sorted(d for d in deps if d.startswith('Qt')):
                faults.append(f'{target} is Qt-free but links {dep}')

    # Every file of every target, with the project headers it includes.
    files = {}
    for folder, target in folders.items():
        for root, _, names in os.walk(os.path.join(src, folder)):
            for name in names:
                if not name.endswith(('.cpp', '.h')):
                    continue
                rel = os.path.relpath(os.path.join(root, name), src)
                if owner(rel, folders) != target:
                    continue
                with open(os.path.join(src, rel), encoding='utf-8') as f:
                    files[rel] = INCLUDE.findall(f.read())

    modules = {}
    for rel, includes in sorted(files.items()):
        target = owner(rel, folders)
        deps = targets[target][1]
        module = os.path.splitext(rel)[0]
        modules.setdefault(module, set())
        for kind, header in includes:
            if kind == '<':
                if target in QT_FREE and re.match(r'Q[A-Za-z]', header):
                    faults.append(f'{rel}: a Qt-free layer includes <{header}>')
                continue
            used = owner(header, folders)
            if used is None:
                continue  # a header outside every target (tests)
            if used != target and used not in deps:
                faults.append(f'{rel}: includes {header} of {used}, which {target} does not link')
            if header == MAIN_WINDOW_HEADER and rel not in MAY_INCLUDE_MAIN_WINDOW:
                faults.append(f'{rel}: includes the main window\'s header; take the narrow parts instead')
            other = os.path.splitext(header)[0]
            if other != module and not (module.startswith(CYCLES_ALLOWED_UNDER)
                                        and other.startswith(CYCLES_ALLOWED_UNDER)):
                modules[module].add(other)

    # Cycles among modules, found by a depth-first walk.
    state = {}
    path = []

    def walk(m):
        state[m] = 'open'
        path.append(m)
        for n in sorted(modules.get(m, ())):
            if state.get(n) == 'open':
                faults.append('modules include each other in a cycle: ' + ' -> '.join(path[path.index(n):] + [n]))
            elif n not in state:
                walk(n)
        path.pop()
        state[m] = 'done'

    for m in sorted(modules):
        if m not in state:
            walk(m)

    for fault in faults:
        print('FAIL:', fault)
    print(f'{len(files)} files of {len(targets)} targets checked, {len(faults)} faults')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
