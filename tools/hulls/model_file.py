"""Writing or checking a generated file of hull models, for the model generators of tools/hulls/."""

import argparse
import os
import sys


def write_or_check(path, wanted, generator):
    """Writes `wanted` to `path`, or with --check on the command line fails (1) when the committed
    file differs; returns the exit status."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", action="store_true", help="compare with the committed file instead")
    args = parser.parse_args()
    if args.check:
        with open(path, encoding="utf-8") as handle:
            if handle.read() != wanted:
                print("tools/hulls/%s differs from %s" % (os.path.basename(path), generator), file=sys.stderr)
                return 1
        return 0
    with open(path, "w", encoding="utf-8", newline="\n") as handle:
        handle.write(wanted)
    return 0
