#!/usr/bin/env python3
"""Draws the desert map's pictures into content/assets/maps/desert/.

    python3 tools/desert_art.py          write the nine route tiles and the tunnel mouth
    python3 tools/desert_art.py --check  fail when a committed picture differs

The pictures come from tools/content/desert_map.py, the same roads as the data file's `paths`.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from content import desert_map  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ART = os.path.join(ROOT, "content", "assets", "maps", "desert")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed pictures instead")
    args = parser.parse_args()
    differing = []
    for relative, data in desert_map.art_files().items():
        path = os.path.join(ART, relative)
        if args.check:
            try:
                with open(path, "rb") as handle:
                    same = handle.read() == data
            except OSError:
                same = False
            if not same:
                differing.append(relative)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as handle:
            handle.write(data)
    if differing:
        print("differs from the generator: " + ", ".join(differing), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
