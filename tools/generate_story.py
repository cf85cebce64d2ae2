#!/usr/bin/env python3
"""Writes the story catalogue and the story packs from the story's sources in tools/story/.

    python3 tools/generate_story.py          write the files
    python3 tools/generate_story.py --check  fail when a committed file differs from its source

content/data/story_catalog.json holds the Chinese source texts: every chapter's brief and
comics, the prologue's four comics, the aliases (cast.ALIASES) and the hand sheet (hand.HAND).
A chapter's boss comic goes under `bosses` at the wave where the chapter's final boss enters,
with that boss as its `enemy`, both read from the game data's campaign module.
content/locales/story_<code>.json holds, for each language of story_text.LANGUAGES, every source
text with its translation, sorted. The output depends on nothing but the sources, so running
it again gives the same bytes. tools/story_gate.py checks the sources themselves.
"""

import argparse
import os
import sys
from collections import OrderedDict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate_content  # noqa: E402
import story_sources  # noqa: E402


def frame_json(frame):
    out = OrderedDict([("title", frame["title"].zh)])
    if "art" in frame:
        out["art"] = frame["art"]
    if "narration" in frame:
        out["narration"] = frame["narration"].zh
    if frame.get("dialogue"):
        lines = []
        for bubble in frame["dialogue"]:
            line = OrderedDict([("speaker", bubble["speaker"].zh)])
            if "channel" in bubble:
                line["channel"] = bubble["channel"].zh
            line["text"] = bubble["text"].zh
            lines.append(line)
        out["dialogue"] = lines
    if frame.get("side", "left") != "left":
        out["side"] = frame["side"]
    return out


def frames_json(pages):
    return [frame_json(frame) for frame in pages]


def catalogue(story, bosses):
    stages = OrderedDict()
    for chapter, stage in story.stages.items():
        if chapter not in bosses:
            raise ValueError("%s: the game data has no such chapter" % chapter)
        wave, enemy = bosses[chapter]
        entry = OrderedDict([("brief", stage["brief"].zh), ("opening", frames_json(stage["opening"]))])
        if stage["boss"]:
            entry["bosses"] = OrderedDict([(str(wave), OrderedDict([("enemy", enemy),
                                                                    ("frames", frames_json(stage["boss"]))]))])
        entry["victory"] = frames_json(stage["victory"])
        stages[chapter] = entry
    prologue = OrderedDict((kind, frames_json(story.prologue.get(kind, ())))
                           for kind in story_sources.PROLOGUE_KINDS)
    return OrderedDict([
        ("stages", stages),
        ("prologue", prologue),
        ("names", OrderedDict(story.cast.ALIASES)),
        ("hand", story.hand.HAND),
    ])


def packs(story):
    """code -> {source: translation}. One source text translated two ways is an error."""
    tables = OrderedDict((code, {}) for code in story.text.LANGUAGES)
    for where, text in story_sources.all_texts(story):
        for code, table in tables.items():
            translation = text.translations.get(code, "")
            if not translation:
                continue
            if table.setdefault(text.zh, translation) != translation:
                raise ValueError("%s: %r has two %s translations: %r and %r"
                                 % (where, text.zh, code, table[text.zh], translation))
    return OrderedDict((code, OrderedDict(sorted(table.items()))) for code, table in tables.items())


def build(story=None):
    """All files as path (below content/) -> JSON value."""
    story = story or story_sources.load()
    files = OrderedDict([("data/story_catalog.json", catalogue(story, story_sources.chapter_bosses()))])
    for code, table in packs(story).items():
        files["locales/story_%s.json" % code] = table
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files instead")
    args = parser.parse_args()
    stale = generate_content.write_files(build(), args.check)
    if stale:
        print("out of date (run tools/generate_story.py): " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
