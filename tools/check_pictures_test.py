#!/usr/bin/env python3
"""The picture checker on pictures of its own: it passes whole pictures of the expected sizes and
names a flat picture under each row filter, a wrong size, a cut file, a bad checksum, a wrong
count, a file that differs from its committed one, a committed file not written, and a tool that
fails."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

TOOLS = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(TOOLS, "check_pictures.py")


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def png(width, height, row):
    """An RGBA picture whose filtered row y is row(y) (filter byte included)."""
    data = b"".join(row(y) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data)) +
            chunk(b"IEND", b""))


COLOUR = bytes([200, 13, 77, 255])


def flat_row(kind, width):
    """Row y of a flat picture of COLOUR filtered with `kind`, as an encoder writes it."""
    half = bytes(c - c // 2 for c in COLOUR)
    rest = bytes(4 * (width - 1))
    first = {0: COLOUR * width, 1: COLOUR + rest, 2: COLOUR * width, 3: COLOUR + half * (width - 1),
             4: COLOUR + rest}
    later = {0: COLOUR * width, 1: COLOUR + rest, 2: bytes(4 * width), 3: half + rest, 4: bytes(4 * width)}
    return lambda y: bytes([kind]) + (first if y == 0 else later)[kind]


def gradient(width):
    return lambda y: b"\x00" + b"".join(bytes([x * 40 % 256, y * 30 % 256, 90, 255]) for x in range(width))


class CheckPicturesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="check_pictures_test-")
        self.source = os.path.join(self.folder, "source")
        os.makedirs(self.source)
        self.out = os.path.join(self.folder, "out")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def put(self, name, data):
        with open(os.path.join(self.source, name), "wb") as handle:
            handle.write(data)

    def check(self, *options, command=None):
        """Runs the checker with a tool that copies the source folder into the run's folder."""
        copy = command or [sys.executable, "-c",
                           "import shutil, sys; shutil.copytree(sys.argv[1], sys.argv[2], dirs_exist_ok=True)",
                           self.source, self.out]
        run = subprocess.run([sys.executable, CHECKER, self.out, *options, "--", *copy],
                             capture_output=True, text=True, check=False)
        return run.returncode, run.stderr.splitlines()

    def test_whole_pictures_of_their_sizes_pass(self):
        self.put("a.png", png(5, 3, gradient(5)))
        self.put("wide.png", png(7, 2, gradient(7)))
        self.assertEqual(self.check("--count", "2", "--size", "wide.png=7x2", "--size", "5x3"), (0, []))

    def test_a_flat_picture_is_named_whatever_its_rows_filters(self):
        for kind in range(5):
            with self.subTest(filter=kind):
                self.put("flat.png", png(5, 3, flat_row(kind, 5)))
                self.assertEqual(self.check(), (1, ["flat.png: a single flat colour"]))

    def test_each_fault_is_named(self):
        whole = png(5, 3, gradient(5))
        bad_checksum = bytearray(whole)
        bad_checksum[45] ^= 0xFF  # inside the image data
        cases = [
            ("a size other than the expected", whole, ("--size", "4x3"), "a.png: 5x3, not 4x3"),
            ("a cut file", whole[:-20], (), "a.png: not a whole PNG: chunk b'IDAT' is cut short"),
            ("a bad checksum", bytes(bad_checksum), (), "a.png: not a whole PNG: chunk b'IDAT' fails its checksum"),
            ("no PNG at all", b"GIF89a", (), "a.png: not a whole PNG: no PNG signature"),
            ("another count", whole, ("--count", "2"), "1 pictures written, not 2"),
        ]
        for name, data, options, fault in cases:
            with self.subTest(name):
                self.put("a.png", data)
                self.assertEqual(self.check(*options), (1, [fault]))

    def test_written_files_must_equal_the_committed_ones(self):
        committed = os.path.join(self.folder, "committed")
        os.makedirs(os.path.join(committed, "sub"))
        self.put("a.png", png(5, 3, gradient(5)))
        shutil.copy(os.path.join(self.source, "a.png"), committed)
        with open(os.path.join(committed, "sub", "left.txt"), "w") as handle:
            handle.write("kept")
        self.assertEqual(self.check("--same-as", committed), (0, []))
        self.assertEqual(self.check("--same-as", committed, "--covers", "sub"),
                         (1, [os.path.join("sub", "left.txt") + ": committed but not written"]))
        self.put("a.png", png(5, 4, gradient(5)))
        self.put("b.txt", b"new")
        self.assertEqual(self.check("--same-as", committed),
                         (1, ["a.png: differs from " + os.path.join(committed, "a.png"),
                              "b.txt: differs from " + os.path.join(committed, "b.txt")]))

    def test_a_failing_tool_or_an_empty_folder_fails(self):
        code, faults = self.check(command=[sys.executable, "-c", "import sys; sys.exit(3)"])
        self.assertEqual(code, 1)
        self.assertEqual(len(faults), 1)
        self.assertRegex(faults[0], "exited with status 3$")
        self.assertEqual(self.check(command=[sys.executable, "-c", "pass"]), (1, ["no picture written"]))


if __name__ == "__main__":
    unittest.main()
