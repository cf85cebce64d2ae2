#!/usr/bin/env python3
"""The layering gate of the code.

    python3 tools/include_check.py            check src/ of this tree, list every fault and fail
    --root DIR                                check another tree (its src/ and src/layers.txt)

The game's code is built in layers, lowest first, listed with their folders in src/layers.txt
(platform, services, simulation, diagnostics, screens, app). A file may include headers of its own
layer and of the layers below it, never of one above: where a lower layer must call up, it defines
an interface that the upper layer implements. This tool reads every `#include "..."` of src/ and
fails, naming the file, the line and both layers, on an include that goes upward. It also fails on
an SDL header (`#include <SDL...>`) outside src/platform/, on a quoted include it cannot find, and
on a source file in a folder that the table does not place.

A quoted include is looked for beside the including file, then below src/; a header that the
build generates from `<name>.in` somewhere below src/ belongs to that folder's layer.
"""

import argparse
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")
# Only the platform layer talks to SDL.
SDL_FOLDER = "platform"

QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SDL = re.compile(r"^\s*#\s*include\s*<(SDL[^>]*)>")


def read_layers(src):
    """The table of src/layers.txt: [(layer, [folder, ...]), ...], lowest layer first."""
    layers = []
    with open(os.path.join(src, "layers.txt"), encoding="utf-8") as table:
        for line in table:
            words = line.split("#", 1)[0].split()
            if words:
                layers.append((words[0], words[1:]))
    return layers


class Table:
    def __init__(self, layers):
        self.rank = {}
        self.folders = []  # (folder, layer), longest folder first
        for rank, (layer, folders) in enumerate(layers):
            self.rank[layer] = rank
            for folder in folders:
                self.folders.append((folder.strip("/"), layer))
        self.folders.sort(key=lambda entry: -len(entry[0]))

    def layer_of(self, relative):
        """The layer of a path below src/ ("/" separated), or None when no folder holds it."""
        for folder, layer in self.folders:
            if relative == folder or relative.startswith(folder + "/"):
                return layer
        return None


def source_files(src):
    for folder, subfolders, files in os.walk(src):
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/")


def generated_headers(src):
    """Headers the build makes from `<name>.in` templates: name -> the template's folder."""
    made = {}
    for folder, _, files in os.walk(src):
        for name in files:
            if name.endswith(".in"):
                made[name[: -len(".in")]] = os.path.relpath(folder, src).replace(os.sep, "/")
    return made


def resolve(src, including, target, generated):
    """The path below src/ that `#include "target"` in the file `including` reaches, or None."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), target)).replace(os.sep, "/")
    if not beside.startswith("../") and os.path.isfile(os.path.join(src, beside)):
        return beside
    if os.path.isfile(os.path.join(src, target)):
        return os.path.normpath(target).replace(os.sep, "/")
    if target in generated:
        return generated[target] + "/" + target
    return None


def check(root):
    """Every fault of the tree at root, as lines of text, in file and line order."""
    src = os.path.join(root, "src")
    table = Table(read_layers(src))
    generated = generated_headers(src)
    faults = []
    for relative in source_files(src):
        layer = table.layer_of(relative)
        if layer is None:
            faults.append(f"src/{relative}: the folder is in no layer of src/layers.txt")
            continue
        with open(os.path.join(src, relative), encoding="utf-8", errors="replace") as source:
            lines = source.read().splitlines()
        for number, line in enumerate(lines, 1):
            where = f"src/{relative}:{number}"
            sdl = SDL.match(line)
            if sdl and not (relative.startswith(SDL_FOLDER + "/")):
                faults.append(f"{where}: includes <{sdl.group(1)}> in the {layer} layer: "
                              f"SDL headers belong to src/{SDL_FOLDER}/ only")
                continue
            quoted = QUOTED.match(line)
            if not quoted:
                continue
            target = quoted.group(1)
            found = resolve(src, relative, target, generated)
            if found is None:
                faults.append(f'{where}: includes "{target}", which is not in src/')
                continue
            target_layer = table.layer_of(found)
            if target_layer is None:
                faults.append(f'{where}: includes "{target}", whose folder is in no layer')
            elif table.rank[target_layer] > table.rank[layer]:
                faults.append(f'{where}: the {layer} layer includes "{target}" of the {target_layer} '
                              f"layer above it")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=ROOT, help="the tree to check (its src/)")
    arguments = parser.parse_args()
    faults = check(os.path.abspath(arguments.root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) break the layers of src/layers.txt", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
