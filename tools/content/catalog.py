"""The enemy catalogue's planned debut chapters: the first chapter in which the campaign's tables
place each model (wave events, wave pools, chapter bosses, capital encounters and expansion
slots). Models the tables do not place (tank variants, ground units) count from their sighting."""

from collections import OrderedDict


def _wave_chapters(chapters):
    """Wave id -> chapter number."""
    owner = {}
    for chapter in chapters.values():
        for wave_id in chapter["waves"]:
            owner[wave_id] = chapter["index"]
    return owner


def catalog_debuts(chapters, waves, pools, reinforcements, expansion):
    """Model id -> first chapter number, in order of first appearance."""
    first = OrderedDict()

    def place(model, index):
        if model and (model not in first or index < first[model]):
            first[model] = index

    owner = _wave_chapters(chapters)
    for chapter in sorted(chapters.values(), key=lambda c: c["index"]):
        index = chapter["index"]
        for wave_id in chapter["waves"]:
            for event in waves[wave_id]["events"]:
                if event.get("kind") == "pool":
                    for entry in pools.get(event.get("pool"), []):
                        place(entry.get("enemy"), index)
                else:
                    place(event.get("enemy"), index)
        place(chapter.get("boss"), index)
    # A capital encounter is a pair: the capital hull and the lane it flies in.
    for wave_id, (hull, _lane) in reinforcements.get("capital_encounters", {}).items():
        if wave_id in owner:
            place(hull, owner[wave_id])
    for wave_id, slot in expansion.get("slots", {}).items():
        if wave_id in owner:
            place(slot.get("id"), owner[wave_id])
    return first
