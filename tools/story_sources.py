"""Reading the story's source files, for the story generator and the story gate.

The story is written in range modules of a package (tools/story/: prologue.py and s01_s12.py,
s13_s24.py, ...). The prologue module defines PROLOGUE (kind -> pages), every range module
STAGES (chapter id -> stage). Each chapter's boss comic plays in the wave where the chapter's
final boss enters; that wave and that boss come from the game data's campaign module.
"""

import importlib
import os
import sys
from collections import OrderedDict

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(TOOLS, ".."))
CARDS = os.path.join(ROOT, "content", "assets", "story", "cards")

# The range modules in chapter order; a range not written yet is simply absent.
RANGE_MODULES = ("s01_s12", "s13_s24", "s25_s36", "s37_s48", "s49_s60", "s61_s72", "s73_s84", "s85_s96",
                 "s97_s109")
PROLOGUE_MODULE = "prologue"
PROLOGUE_KINDS = ("opening", "carrier", "boss", "return")


class Story:
    """The loaded sources: the package's story_text, cast and hand modules, the prologue's
    comics and every chapter's stage in chapter order, with the module each came from."""

    def __init__(self, package):
        self.text = package.story_text
        self.cast = package.cast
        self.hand = package.hand
        self.prologue = OrderedDict()
        self.stages = OrderedDict()
        self.origin = {}


def load(package_root=TOOLS, package_name="story"):
    """Imports the story package found in package_root and its range modules."""
    if package_root not in sys.path:
        sys.path.insert(0, package_root)
    package = importlib.import_module(package_name)
    for helper in ("story_text", "cast", "hand"):
        setattr(package, helper, importlib.import_module("%s.%s" % (package_name, helper)))
    story = Story(package)
    prologue = _optional(package_name, PROLOGUE_MODULE)
    if prologue is not None:
        story.prologue = OrderedDict(prologue.PROLOGUE)
    for name in RANGE_MODULES:
        module = _optional(package_name, name)
        if module is None:
            continue
        for chapter, stage in module.STAGES.items():
            if chapter in story.stages:
                raise ValueError("%s: chapter %s is written in %s too" % (name, chapter, story.origin[chapter]))
            story.stages[chapter] = stage
            story.origin[chapter] = name
    return story


def _optional(package_name, name):
    qualified = "%s.%s" % (package_name, name)
    try:
        return importlib.import_module(qualified)
    except ModuleNotFoundError as missing:
        if missing.name == qualified:
            return None
        raise


def chapter_bosses():
    """Chapter id -> (wave number of the final boss's entry, the boss's enemy id), from the game
    data's campaign module."""
    if TOOLS not in sys.path:
        sys.path.insert(0, TOOLS)
    from content import campaign  # noqa: E402

    chapters, waves = campaign.chapters_and_waves()
    bosses = OrderedDict()
    for chapter_id, chapter in chapters.items():
        for number, wave_id in enumerate(chapter["waves"], start=1):
            wave = waves[wave_id]
            if wave.get("end") != "boss":
                continue
            for event in wave["events"]:
                if event.get("id") == "BOSS":
                    bosses[chapter_id] = (number, event["enemy"])
    return bosses


def pages_of(stage):
    """(comic name, pages) of a stage's three comics."""
    return [("opening", stage["opening"]), ("boss", stage["boss"]), ("victory", stage["victory"])]


def texts_of_pages(pages):
    """Every T of a comic's pages, in order: titles, narrations, speakers, channels, lines."""
    found = []
    for frame in pages:
        found.append(frame["title"])
        if "narration" in frame:
            found.append(frame["narration"])
        for bubble in frame.get("dialogue", ()):
            found.append(bubble["speaker"])
            if "channel" in bubble:
                found.append(bubble["channel"])
            found.append(bubble["text"])
    return found


def all_texts(story):
    """(where, T) of every text of the story, in file order."""
    found = []
    for kind, pages in story.prologue.items():
        found += [("prologue/%s" % kind, text) for text in texts_of_pages(pages)]
    for chapter, stage in story.stages.items():
        found.append(("%s/brief" % chapter, stage["brief"]))
        for comic, pages in pages_of(stage):
            found += [("%s/%s" % (chapter, comic), text) for text in texts_of_pages(pages)]
    return found
