#!/usr/bin/env python3
"""The story gate: checks the story's sources in tools/story/ and fails naming every fault.

    python3 tools/story_gate.py                      check the story of this tree
    --package-root DIR  --cards DIR                  check a story package in DIR/story and the
                                                     card files of another folder (the gate's test)

Rules:
- every text has all nine translations, none empty, and a text written twice is translated the
  same way both times (a story pack holds one translation per source);
- every "[alias]" token of a source names an alias of cast.ALIASES, and each translation holds
  exactly the source's tokens (the game replaces them with the enemy's name);
- every page's `art` names a card of cast.CARDS that exists in the card folder;
- the chapters run from S01 without a gap;
- a chapter's boss comic names the chapter's boss (its cast.BOSS_ALIAS token) and no other boss.
The chapter's boss comes from the game data's campaign module.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import story_sources  # noqa: E402

TOKEN = re.compile(r"\[([^\[\]]+)\]")


def tokens(text):
    return sorted(TOKEN.findall(text))


def check(story, cards_folder, bosses):
    """The faults of a loaded story, one line each, in a stable order."""
    faults = []
    codes = story.text.LANGUAGES
    aliases = {alias for alias, _ in story.cast.ALIASES}
    boss_aliases = {enemy: alias for enemy, alias in story.cast.BOSS_ALIAS.items()}

    # Texts: translations and alias tokens. A pack maps each source to one translation, so a
    # source written twice must be translated the same way both times.
    first = {}
    for where, text in story_sources.all_texts(story):
        earlier_where, earlier = first.setdefault(text.zh, (where, text))
        differ = [code for code in codes if text.translations.get(code) and earlier.translations.get(code)
                  and text.translations[code] != earlier.translations[code]]
        if differ:
            faults.append("%s: %r is translated otherwise than at %s in %s" % (
                where, text.zh, earlier_where, ", ".join(differ)))
    for where, text in story_sources.all_texts(story):
        missing = [code for code in codes if not text.translations.get(code)]
        if missing:
            faults.append("%s: %r lacks a translation in %s" % (where, text.zh, ", ".join(missing)))
        unknown = [token for token in tokens(text.zh) if token not in aliases]
        if unknown:
            faults.append("%s: %r names no known alias: %s" % (where, text.zh, ", ".join(unknown)))
        changed = [code for code in codes
                   if text.translations.get(code) and tokens(text.translations[code]) != tokens(text.zh)]
        if changed:
            faults.append("%s: %r has its alias tokens %s changed in the translations of %s" % (
                where, text.zh, tokens(text.zh), ", ".join(changed)))

    # Cards.
    pages = [("prologue/%s" % kind, frames) for kind, frames in story.prologue.items()]
    for chapter, stage in story.stages.items():
        pages += [("%s/%s" % (chapter, comic), frames) for comic, frames in story_sources.pages_of(stage)]
    missing = {}
    for where, frames in pages:
        for frame in frames:
            art = frame.get("art")
            if art is None:
                continue
            if art not in story.cast.CARDS:
                faults.append("%s: the card %s is not one of cast.CARDS" % (where, art))
            elif not os.path.isfile(os.path.join(cards_folder, art)):
                missing.setdefault(art, []).append(where)
    for art, places in sorted(missing.items()):
        faults.append("the card %s is missing from %s (used by %s)" % (
            art, os.path.relpath(cards_folder, story_sources.ROOT), ", ".join(dict.fromkeys(places))))

    # Chapters from S01 without a gap.
    for expected, chapter in enumerate(story.stages, start=1):
        if chapter != "S%02d" % expected:
            faults.append("%s: chapters must run from S01 without a gap; S%02d is missing" % (chapter, expected))
            break

    # Boss comics name their own boss.
    for chapter, stage in story.stages.items():
        if chapter not in bosses:
            faults.append("%s: the game data has no such chapter" % chapter)
            continue
        if not stage["boss"]:
            continue
        boss = bosses[chapter][1]
        named = set()
        for text in story_sources.texts_of_pages(stage["boss"]):
            named.update(tokens(text.zh))
        own = boss_aliases.get(boss)
        if own not in named:
            faults.append("%s/boss: the boss comic does not name the chapter's boss %s as [%s]" % (
                chapter, boss, own))
        others = sorted(alias for enemy, alias in boss_aliases.items() if enemy != boss and alias in named)
        if others:
            faults.append("%s/boss: the boss comic of %s names another boss: %s" % (
                chapter, boss, ", ".join("[%s]" % alias for alias in others)))
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--package-root", default=story_sources.TOOLS, help="the folder holding story/")
    parser.add_argument("--cards", default=story_sources.CARDS, help="the card folder")
    args = parser.parse_args()
    story = story_sources.load(os.path.abspath(args.package_root))
    faults = check(story, os.path.abspath(args.cards), story_sources.chapter_bosses())
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
