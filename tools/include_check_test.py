#!/usr/bin/env python3
"""The layering gate on a small tree of its own (tests/fixtures/include_check): it lets through
includes of the own and lower layers, beside the file, relative and generated, and names every
upward include (into a folder nested in a lower one's too), SDL outside the platform, a missing
header and a folder of no layer."""

import os
import subprocess
import sys
import unittest

TOOLS = os.path.dirname(os.path.abspath(__file__))
FIXTURE = os.path.join(TOOLS, "..", "tests", "fixtures", "include_check")


class IncludeCheckTest(unittest.TestCase):
    def run_gate(self, root):
        gate = os.path.join(TOOLS, "include_check.py")
        return subprocess.run([sys.executable, gate, "--root", root], capture_output=True, text=True,
                              check=False)

    def test_names_every_fault_with_file_line_and_layers(self):
        gate = self.run_gate(FIXTURE)
        self.assertEqual(gate.returncode, 1, gate.stdout + gate.stderr)
        self.assertEqual(gate.stdout.splitlines(), [
            "src/extra/odd.cpp: the folder is in no layer of src/layers.txt",
            'src/flight/detail.cpp:2: the simulation layer includes "shell/page.h" of the screens layer '
            "above it",
            'src/flight/flight.h:3: includes "missing/thing.h", which is not in src/',
            'src/incentives/rules.h:3: the services layer includes "incentives/screens/bag.h" of the screens '
            "layer above it",
            "src/services/profile.cpp:3: includes <SDL_timer.h> in the services layer: SDL headers belong to "
            "src/platform/ only",
            'src/services/profile.cpp:6: the services layer includes "flight/flight.h" of the simulation layer '
            "above it",
        ])


if __name__ == "__main__":
    unittest.main()
