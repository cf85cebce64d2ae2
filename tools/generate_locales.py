#!/usr/bin/env python3
"""Writes the language packs of content/locales/ from the translations in tools/locales/.

    python3 tools/generate_locales.py           write the packs
    python3 tools/generate_locales.py --check   fail when a committed file differs from its source

The translations are written as blocks, one per source text:

    = 金币不足
    en Not enough coins
    ja コインが足りません
    ...

"= " and the Chinese source text open a block; each following line is a language code, a space
and the translation; "\\n" stands for a line break and "#" opens a comment line. Besides the texts:

- enemies.txt names the enemy models: "= E01 游隼侦察机" (id and Chinese name). The names go to
  enemy_names.json, and each Chinese name is also translated in the packs. catalog_names.txt
  names the enemy catalogue's own models (armoured variants, ground units) the same way,
  expansion_hull_names.txt the expansion hulls and boss_roster.txt the chapter bosses after the
  tenth.
- compact.txt holds the short forms of labels for tight places (any languages, Chinese included),
  written to compact_labels.json; home.txt, workshop_compact.txt and incentive_pieces_compact.txt
  hold those of the home page, of the workshop and of the dice board the same way.
- chapters.txt holds the parts the chapter names are made of: the regions, the words after them
  and the pattern of a boss's second phase. A chapter name "近地轨道 · 破晓 1" is the region's
  translation, the word's and the number; "铁砧号·二阶段" fills the boss's name into the pattern.
  These parts are not source texts of their own.

Output is sorted and byte-identical on every run.
"""

import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import locale_gate  # noqa: E402

SOURCES = os.path.join(locale_gate.ROOT, "tools", "locales")
PACK_CODES = locale_gate.PACK_CODES
ALL_CODES = locale_gate.ALL_CODES
# The sheets that name enemy models: the campaign's enemies and the catalogue's own models.
ENEMY_SHEETS = ("enemies.txt", "catalog_names.txt", "expansion_hull_names.txt", "boss_roster.txt")
# The sheets of short forms.
COMPACT_SHEETS = ("compact.txt", "home.txt", "workshop_compact.txt", "incentive_pieces_compact.txt",
                  "story_comic_compact.txt")
SPECIAL = {"chapters.txt"} | set(COMPACT_SHEETS) | set(ENEMY_SHEETS)

CHAPTER = re.compile(r"^(.+) · (.+) (\d+)$")
PHASE_TWO = "·二阶段"


class SourceError(Exception):
    pass


def read_blocks(path, codes):
    """[(source, {code: text}, "file:line")] of one file of blocks."""
    blocks = []
    name = os.path.basename(path)
    with open(path, encoding="utf-8") as handle:
        for number, raw in enumerate(handle, 1):
            line = raw.rstrip("\n")
            where = "%s:%d" % (name, number)
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("= "):
                blocks.append((line[2:].replace("\\n", "\n"), {}, where))
                continue
            if not blocks:
                raise SourceError("%s: a translation before any source text" % where)
            code, _, text = line.partition(" ")
            if code not in codes:
                raise SourceError("%s: %r is not a language of the packs" % (where, code))
            if code in blocks[-1][1]:
                raise SourceError("%s: %s is written twice for %r" % (where, code, blocks[-1][0]))
            if not text.strip():
                raise SourceError("%s: the %s text is empty" % (where, code))
            blocks[-1][1][code] = text.replace("\\n", "\n")
    return blocks


def build():
    """The files of content/locales/, name -> text."""
    packs = {code: {} for code in PACK_CODES}
    origin = {}

    def put(source, translations, where):
        if source in origin:
            raise SourceError("%s: %r is already translated at %s" % (where, source, origin[source]))
        origin[source] = where
        for code, text in translations.items():
            packs[code][source] = text

    for name in sorted(os.listdir(SOURCES)):
        if name.endswith(".txt") and name not in SPECIAL:
            for source, translations, where in read_blocks(os.path.join(SOURCES, name), PACK_CODES):
                put(source, translations, where)

    enemy_names = {code: {} for code in ALL_CODES}
    enemy_blocks = [block for sheet in ENEMY_SHEETS for block in read_blocks(os.path.join(SOURCES, sheet), PACK_CODES)]
    for head, translations, where in enemy_blocks:
        enemy_id, _, source_name = head.partition(" ")
        if not source_name:
            raise SourceError("%s: an enemy is written as its id and its Chinese name" % where)
        enemy_names["zh_CN"][enemy_id] = source_name
        for code, text in translations.items():
            enemy_names[code][enemy_id] = text
        put(source_name, translations, where)

    parts = {source: translations
             for source, translations, _ in read_blocks(os.path.join(SOURCES, "chapters.txt"), PACK_CODES)}
    phase_two = parts.get("%s" + PHASE_TWO, {})
    for source, where in sorted(locale_gate.all_source_texts().items()):
        if source in origin:
            continue
        match = CHAPTER.match(source)
        if match and match.group(1) in parts and match.group(2) in parts:
            region, word = parts[match.group(1)], parts[match.group(2)]
            put(source, {code: "%s · %s %s" % (region[code], word[code], match.group(3))
                         for code in PACK_CODES if code in region and code in word}, where)
        elif source.endswith(PHASE_TWO) and source[:-len(PHASE_TWO)] in origin:
            base = source[:-len(PHASE_TWO)]
            put(source, {code: phase_two[code].replace("%s", packs[code][base])
                         for code in PACK_CODES if code in phase_two and base in packs[code]}, where)
        elif source in parts:
            put(source, parts[source], where)

    compact = {}
    for sheet in COMPACT_SHEETS:
        for source, translations, where in read_blocks(os.path.join(SOURCES, sheet), ALL_CODES):
            for code, text in translations.items():
                if source in compact.get(code, {}):
                    raise SourceError("%s: the short form of %r is already written" % (where, source))
                compact.setdefault(code, {})[source] = text

    def written(value):
        return json.dumps(value, ensure_ascii=False, indent=2, sort_keys=True) + "\n"

    files = {"%s.json" % code: written(pack) for code, pack in packs.items()}
    files["enemy_names.json"] = written(enemy_names)
    files["compact_labels.json"] = written(compact)
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true", help="compare with the committed files")
    args = parser.parse_args()
    try:
        files = build()
    except SourceError as error:
        print(error)
        return 1
    stale = []
    for name, text in files.items():
        path = os.path.join(locale_gate.LOCALES, name)
        current = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as handle:
                current = handle.read()
        if current == text:
            continue
        if args.check:
            stale.append(name)
        else:
            os.makedirs(locale_gate.LOCALES, exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="\n") as handle:
                handle.write(text)
            print("wrote content/locales/%s" % name)
    if stale:
        print("These packs differ from tools/locales/; run python3 tools/generate_locales.py: " + ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
