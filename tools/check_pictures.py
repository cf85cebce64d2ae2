#!/usr/bin/env python3
"""Runs a picture tool into an empty folder and checks what it wrote there.

    python3 tools/check_pictures.py OUT_DIR [--count N] [--size [GLOB=]WxH]... [--same-as DIR]
                                    [--covers FOLDER]... -- COMMAND [ARG...]

OUT_DIR is emptied first; COMMAND must exit 0. Then every file under OUT_DIR is checked:
- a `.png` must be a whole PNG (signature, chunk checksums, IHDR before the data, IEND last, the
  data inflating to exactly its rows) of one of the expected sizes, and not a single flat colour;
  `--size GLOB=WxH` gives the size of the files whose name matches GLOB, `--size WxH` of the rest;
- a `.wav` must be a RIFF WAVE file with a non-empty data chunk;
- with `--same-as DIR`, each file must be byte-identical with the one at the same place in DIR, and
  each file of DIR under a `--covers` folder (relative to DIR) must have been written.
`--count N` is the number of PNG files expected (anywhere under OUT_DIR); without it, one at least.
"""

import argparse
import fnmatch
import os
import shutil
import struct
import subprocess
import sys
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def png_rows(data):
    """The PNG's width, height, bytes per pixel and its filtered rows; raises ValueError."""
    if not data.startswith(SIGNATURE):
        raise ValueError("no PNG signature")
    at = len(SIGNATURE)
    header = None
    idat = []
    ended = False
    while at < len(data):
        if at + 8 > len(data):
            raise ValueError("a chunk is cut short")
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc = data[at + 8 + length:at + 12 + length]
        if len(body) != length or len(crc) != 4:
            raise ValueError("chunk %r is cut short" % kind)
        if zlib.crc32(kind + body) != struct.unpack(">I", crc)[0]:
            raise ValueError("chunk %r fails its checksum" % kind)
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            if header is None:
                raise ValueError("image data before the header")
            idat.append(body)
        elif kind == b"IEND":
            ended = True
            break
    if header is None or not idat or not ended:
        raise ValueError("no header, image data or end")
    width, height, depth, colour, _, _, interlace = header
    if colour not in CHANNELS or depth not in (8, 16) or interlace != 0:
        raise ValueError("colour type %d, depth %d, interlace %d not read here" % (colour, depth, interlace))
    if width == 0 or height == 0:
        raise ValueError("empty image")
    pixel = CHANNELS[colour] * depth // 8
    stride = width * pixel
    raw = zlib.decompress(b"".join(idat))
    if len(raw) != height * (stride + 1):
        raise ValueError("the data holds %d bytes, not the %d of its rows" % (len(raw), height * (stride + 1)))
    rows = []
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        if kind > 4:
            raise ValueError("row %d has filter %d" % (y, kind))
        rows.append((kind, raw[start + 1:start + 1 + stride]))
    return width, height, pixel, rows


def is_flat(width, pixel, rows):
    """Whether every pixel has the first pixel's colour.

    Without unfiltering: each row of a flat image filters to one known byte string given its
    filter, so the rows are compared with those, the first pixel's colour read from the first
    row (whose filters all leave the first pixel as it is)."""
    colour = bytes(rows[0][1][:pixel])
    half = bytes(c - c // 2 for c in colour)
    zeros = bytes(pixel * (width - 1))
    first = {0: colour * width, 1: colour + zeros, 2: colour * width, 3: colour + half * (width - 1),
             4: colour + zeros}
    later = {0: colour * width, 1: colour + zeros, 2: bytes(pixel * width), 3: half + zeros,
             4: bytes(pixel * width)}
    for y, (kind, row) in enumerate(rows):
        if row != (first if y == 0 else later)[kind]:
            return False
    return True


def size_of(text):
    width, height = text.lower().split("x")
    return int(width), int(height)


def check_png(path, expected):
    with open(path, "rb") as handle:
        data = handle.read()
    try:
        width, height, pixel, rows = png_rows(data)
    except (ValueError, zlib.error, struct.error) as error:
        return "not a whole PNG: %s" % error
    if expected and (width, height) != expected:
        return "%dx%d, not %dx%d" % (width, height, expected[0], expected[1])
    if is_flat(width, pixel, rows):
        return "a single flat colour"
    return None


def check_wav(path):
    with open(path, "rb") as handle:
        data = handle.read()
    if len(data) < 12 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        return "not a RIFF WAVE file"
    at = 12
    while at + 8 <= len(data):
        kind, length = struct.unpack("<4sI", data[at:at + 8])
        if kind == b"data":
            return None if length > 0 and at + 8 + length <= len(data) else "an empty or cut data chunk"
        at += 8 + length + (length & 1)
    return "no data chunk"


def main():
    argv = sys.argv[1:]
    if "--" not in argv:
        sys.exit("usage: check_pictures.py OUT_DIR [options] -- COMMAND [ARG...]")
    split = argv.index("--")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--count", type=int, help="the number of PNG files expected")
    parser.add_argument("--size", action="append", default=[], help="[GLOB=]WxH")
    parser.add_argument("--same-as", help="a folder whose files the written ones must equal")
    parser.add_argument("--covers", action="append", default=[], help="a folder of --same-as written whole")
    args = parser.parse_args(argv[:split])
    command = argv[split + 1:]
    if not command:
        parser.error("no command after --")
    if args.covers and not args.same_as:
        parser.error("--covers needs --same-as")

    sizes = []
    default = None
    for item in args.size:
        if "=" in item:
            pattern, size = item.split("=", 1)
            sizes.append((pattern, size_of(size)))
        else:
            default = size_of(item)

    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    status = subprocess.run(command).returncode
    if status != 0:
        sys.exit("%s exited with status %d" % (os.path.basename(command[0]), status))

    faults = []
    pictures = 0
    for folder, _, names in sorted(os.walk(args.out)):
        for name in sorted(names):
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, args.out)
            fault = None
            if name.endswith(".png"):
                pictures += 1
                expected = next((size for pattern, size in sizes if fnmatch.fnmatch(name, pattern)), default)
                fault = check_png(path, expected)
            elif name.endswith(".wav"):
                fault = check_wav(path)
            elif os.path.getsize(path) == 0:
                fault = "empty"
            if fault is None and args.same_as:
                committed = os.path.join(args.same_as, relative)
                with open(path, "rb") as handle:
                    written = handle.read()
                try:
                    with open(committed, "rb") as handle:
                        same = handle.read() == written
                except OSError:
                    same = False
                if not same:
                    fault = "differs from %s" % committed
            if fault:
                faults.append("%s: %s" % (relative, fault))
    for covered in args.covers:
        for folder, _, names in sorted(os.walk(os.path.join(args.same_as, covered))):
            for name in sorted(names):
                relative = os.path.relpath(os.path.join(folder, name), args.same_as)
                if not os.path.isfile(os.path.join(args.out, relative)):
                    faults.append("%s: committed but not written" % relative)
    if args.count is not None and pictures != args.count:
        faults.append("%d pictures written, not %d" % (pictures, args.count))
    elif args.count is None and pictures == 0 and not args.same_as:
        faults.append("no picture written")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        sys.exit(1)
    print("%d pictures checked in %s" % (pictures, args.out))


if __name__ == "__main__":
    main()
