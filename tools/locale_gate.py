#!/usr/bin/env python3
"""The completeness gate of the language packs.

    python3 tools/locale_gate.py          check, list what is missing and fail when anything is
    python3 tools/locale_gate.py --list   print every source text the game holds, one a line
    --root DIR                            check another tree (src/ and content/) than this one

Every text of the screens is written in the code as its Chinese source text. This tool gathers
them all: every string literal of src/ that holds Chinese, every literal handed straight to
`text`, `format_text`, `compact_text` or a text builder of the UI kit, and the texts of the game
data that screens show. It then fails, naming each text and the languages that lack it, when a
pack of content/locales/ misses one, when a translation's placeholders differ from its source's
(also in compact_labels.json), or when an enemy has no display name in some language.

Translations are written in tools/locales/ and the packs come from tools/generate_locales.py.
"""

import argparse
import json
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
LOCALES = os.path.join(ROOT, "content", "locales")
DATA = os.path.join(ROOT, "content", "data")


def use_root(root):
    """Checks the tree at root (its src/ and content/) from now on."""
    global ROOT, LOCALES, DATA
    ROOT = os.path.normpath(os.path.abspath(root))
    LOCALES = os.path.join(ROOT, "content", "locales")
    DATA = os.path.join(ROOT, "content", "data")

# The packs, one per language but Chinese, whose packs are the source texts themselves.
PACK_CODES = ["en", "zh_TW", "ja", "ko", "es", "pt", "fr", "de", "ru"]
ALL_CODES = ["en", "zh_CN"] + PACK_CODES[1:]

# Files whose Chinese literals are not screen texts, with the reason.
NOT_SCREEN_TEXTS = {
    # The fixed lines of the diagnostic report, read by the developers as written.
    "src/services/diagnostic_report.cpp",
    # The language labels, each written in its own language.
    "src/services/game_locale.h",
    # The story's chapter number labels, each written in its own language.
    "src/story/comic_labels.cpp",
    # The story cast's names that key the comic card's speaker colours: story texts, translated
    # by the story's own packs.
    "src/story/comic_panel.cpp",
}
# The platform layer knows nothing of the game: its literals (file tags, the punctuation tables of
# line breaking) are never screen texts.
NOT_SCREEN_FOLDERS = ("src/platform/",)

# Calls whose first string argument is a source text, besides any literal holding Chinese.
TEXT_CALLS = {"text", "format_text", "compact_text", "format"}
# Builders of the UI kit and the shell whose first string argument is a source text: a label, a
# button's title, the title of the reward chest.
KIT_TEXT_BUILDERS = {"_text", "_button", "_show_reward_chest"}

# The data texts screens show: (file below content/data, table, fields of each record).
DATA_TEXTS = [
    ("flight.json", "chapters", ["name", "region"]),
    ("flight.json", "weapons", ["name", "description", "damage_unit"]),
    ("flight.json", "weapon_upgrades", ["name", "description"]),
    ("flight.json", "upgrades", ["name", "description"]),
    ("flight.json", "pickups", ["name"]),
    ("flight.json", "aircraft", ["name", "element", "description"]),
    ("flight.json", "equipment", ["label", "name"]),
    ("flight.json", "growth", ["name"]),
    ("flight.json", "rescue_progression", ["name"]),
    ("flight.json", "drone_catalog.drones", ["name", "element_name"]),
    ("flight.json", "assets", ["name"]),
    ("enemy_reinforcements.json", "assets", ["name"]),
    ("enemy_expansion.json", "assets", ["name"]),
]
# Nested records whose texts show too: (file, table, list-or-table key, fields).
DATA_NESTED_TEXTS = [
    ("flight.json", "drone_catalog.drones", "advancements", ["name", "description"]),
    ("flight.json", "boss_encounters", "phases", ["name"]),
]
# Texts inside one record of each entry: (file, table, record key, fields). The expansion hulls'
# catalogue hints.
DATA_INNER_TEXTS = [
    ("enemy_expansion.json", "enemies", "expansion", ["tactics"]),
]
# Enemy models, named through locales/enemy_names.json in every language.
ENEMY_TABLES = [("flight.json", "enemies"), ("enemy_reinforcements.json", "enemies"), ("enemy_expansion.json", "enemies")]

CHINESE = re.compile(r"[\u3000-\u303f\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff\uff00-\uffef]")
PLACEHOLDER = re.compile(r"%(?:%|s|d|02d|03d|\.1f|\.2f)")


def placeholders(text):
    """The placeholders of a pattern in order, the percent sign "%%" left out."""
    return [p for p in PLACEHOLDER.findall(text) if p != "%%"]


def _unescape(body):
    out = []
    i = 0
    simple = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "?": "?", "a": "\a",
              "b": "\b", "f": "\f", "v": "\v"}
    while i < len(body):
        c = body[i]
        if c != "\\" or i + 1 >= len(body):
            out.append(c)
            i += 1
            continue
        n = body[i + 1]
        if n in "uU":
            width = 4 if n == "u" else 8
            out.append(chr(int(body[i + 2:i + 2 + width], 16)))
            i += 2 + width
        elif n == "x":
            j = i + 2
            while j < len(body) and body[j] in "0123456789abcdefABCDEF":
                j += 1
            out.append(chr(int(body[i + 2:j], 16)))
            i = j
        else:
            out.append(simple.get(n, n))
            i += 2
    return "".join(out)


def cpp_literals(source):
    """The string literals of a C++ file as (line, text, calling function or None); literals next
    to each other are joined, comments and character literals skipped."""
    tokens = []  # (kind, value, line): kind "str", "ident", "punct"
    i, line, n = 0, 1, len(source)
    while i < n:
        c = source[i]
        if c == "\n":
            line += 1
            i += 1
        elif c.isspace():
            i += 1
        elif source.startswith("//", i):
            while i < n and source[i] != "\n":
                i += 1
        elif source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += source.count("\n", i, end)
            i = end
        elif c == "R" and source.startswith('R"', i) or source.startswith('u8R"', i):
            start = source.index('"', i) + 1
            paren = source.index("(", start)
            delimiter = ")" + source[start:paren] + '"'
            end = source.index(delimiter, paren)
            tokens.append(("str", source[paren + 1:end], line))
            line += source.count("\n", i, end)
            i = end + len(delimiter)
        elif c == '"' or (source.startswith('u8"', i)):
            start = source.index('"', i) + 1
            j = start
            while source[j] != '"':
                j += 2 if source[j] == "\\" else 1
            tokens.append(("str", _unescape(source[start:j]), line))
            i = j + 1
            if i < n and (source[i].isalpha() or source[i] == "_"):  # a user-defined suffix ("sv")
                while i < n and (source[i].isalnum() or source[i] == "_"):
                    i += 1
        elif c == "'":
            j = i + 1
            while j < n and source[j] != "'":
                j += 2 if source[j] == "\\" else 1
            i = j + 1
        elif c.isalpha() or c == "_":
            j = i
            while j < n and (source[j].isalnum() or source[j] == "_"):
                j += 1
            tokens.append(("ident", source[i:j], line))
            i = j
        elif c.isdigit():
            j = i
            while j < n and (source[j].isalnum() or source[j] in "._'"):
                j += 1
            i = j
        else:
            tokens.append(("punct", c, line))
            i += 1

    literals = []
    # The function of every open parenthesis, and whether it already had a string argument.
    calls = []
    k = 0
    while k < len(tokens):
        kind, value, at = tokens[k]
        if kind == "punct" and value == "(":
            caller = tokens[k - 1][1] if k > 0 and tokens[k - 1][0] == "ident" else None
            calls.append([caller, False])
        elif kind == "punct" and value == ")":
            if calls:
                calls.pop()
        elif kind == "str":
            text = value
            while k + 1 < len(tokens) and tokens[k + 1][0] == "str":
                k += 1
                text += tokens[k][1]
            caller = None
            if calls and not calls[-1][1]:
                caller = calls[-1][0]
                calls[-1][1] = True
            literals.append((at, text, caller))
        k += 1
    return literals


def source_texts_of_code():
    """Source text -> first place it appears ("path:line")."""
    found = {}
    for folder, folders, files in os.walk(os.path.join(ROOT, "src")):
        folders.sort()  # the first place of a text is the same on every machine
        for name in sorted(files):
            if not name.endswith((".cpp", ".h", ".cc", ".hpp")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, ROOT).replace(os.sep, "/")
            if relative in NOT_SCREEN_TEXTS or relative.startswith(NOT_SCREEN_FOLDERS):
                continue
            with open(path, encoding="utf-8") as handle:
                source = handle.read()
            for line, text, caller in cpp_literals(source):
                if not text:
                    continue
                if CHINESE.search(text) or caller in TEXT_CALLS or caller in KIT_TEXT_BUILDERS:
                    found.setdefault(text, "%s:%d" % (relative, line))
    return found


def _table(data, dotted):
    value = data
    for key in dotted.split("."):
        value = value.get(key, {}) if isinstance(value, dict) else {}
    return value if isinstance(value, dict) else {}


def _load_data(name):
    path = os.path.join(DATA, name)
    if not os.path.exists(path):
        return {}
    with open(path, encoding="utf-8") as handle:
        return json.load(handle)


def source_texts_of_data():
    found = {}

    def take(text, where):
        if isinstance(text, str) and text.strip():
            found.setdefault(text, where)

    for name, table, fields in DATA_TEXTS:
        for record_id, record in _table(_load_data(name), table).items():
            if isinstance(record, dict):
                for field in fields:
                    take(record.get(field), "data/%s %s.%s.%s" % (name, table, record_id, field))
    for name, table, nested, fields in DATA_NESTED_TEXTS:
        for record_id, record in _table(_load_data(name), table).items():
            inner = record.get(nested) if isinstance(record, dict) else None
            entries = inner.items() if isinstance(inner, dict) else enumerate(inner or [])
            for key, entry in entries:
                if isinstance(entry, dict):
                    for field in fields:
                        take(entry.get(field), "data/%s %s.%s.%s.%s.%s" % (name, table, record_id, nested, key, field))
    for name, table, inner, fields in DATA_INNER_TEXTS:
        for record_id, record in _table(_load_data(name), table).items():
            entry = record.get(inner) if isinstance(record, dict) else None
            if isinstance(entry, dict):
                for field in fields:
                    take(entry.get(field), "data/%s %s.%s.%s.%s" % (name, table, record_id, inner, field))
    return found


def enemy_ids():
    ids = {}
    for name, table in ENEMY_TABLES:
        for enemy_id, record in _table(_load_data(name), table).items():
            if isinstance(record, dict) and isinstance(record.get("name"), str):
                ids.setdefault(enemy_id, record["name"])
    return ids


def all_source_texts():
    texts = source_texts_of_data()
    texts.update(source_texts_of_code())
    return texts


def _load_locale(name):
    path = os.path.join(LOCALES, name)
    if not os.path.exists(path):
        return None
    try:
        with open(path, encoding="utf-8") as handle:
            return json.load(handle)
    except ValueError:
        return None


def check():
    """The problems found, as lines of a report (empty when the packs are complete)."""
    problems = []
    texts = all_source_texts()
    missing = {}  # source -> [codes]
    mismatched = []
    for code in PACK_CODES:
        pack = _load_locale(code + ".json")
        if not isinstance(pack, dict) or not pack:
            problems.append("content/locales/%s.json is missing, empty or no JSON object" % code)
            pack = {}
        for source in texts:
            translation = pack.get(source)
            if not isinstance(translation, str) or not translation.strip():
                missing.setdefault(source, []).append(code)
            elif placeholders(translation) != placeholders(source):
                mismatched.append("  %s %s -> %s: placeholders %s, the source has %s" % (
                    code, json.dumps(source, ensure_ascii=False), json.dumps(translation, ensure_ascii=False),
                    " ".join(placeholders(translation)) or "none", " ".join(placeholders(source)) or "none"))
        for source, translation in pack.items():
            if source not in texts and isinstance(translation, str) and placeholders(translation) != placeholders(source):
                mismatched.append("  %s %s -> %s: placeholders differ" % (
                    code, json.dumps(source, ensure_ascii=False), json.dumps(translation, ensure_ascii=False)))
    if missing:
        problems.append("%d source texts lack translations (text, where it is, languages missing):" % len(missing))
        for source in sorted(missing, key=lambda s: texts[s]):
            problems.append("  %s  (%s)  missing: %s" % (json.dumps(source, ensure_ascii=False), texts[source],
                                                       ", ".join(missing[source])))

    compact = _load_locale("compact_labels.json")
    if not isinstance(compact, dict):
        problems.append("content/locales/compact_labels.json is missing or no JSON object")
        compact = {}
    for code, labels in compact.items():
        if code not in ALL_CODES or not isinstance(labels, dict):
            problems.append("compact_labels.json: %s is no language with a table of short labels" % code)
            continue
        for source, short in labels.items():
            if not isinstance(short, str) or not short.strip():
                problems.append("  compact %s %s: the short form is empty" % (code, json.dumps(source, ensure_ascii=False)))
            elif placeholders(short) != placeholders(source):
                mismatched.append("  compact %s %s -> %s: placeholders %s, the source has %s" % (
                    code, json.dumps(source, ensure_ascii=False), json.dumps(short, ensure_ascii=False),
                    " ".join(placeholders(short)) or "none", " ".join(placeholders(source)) or "none"))
    if mismatched:
        problems.append("%d translations have other placeholders than their source:" % len(mismatched))
        problems.extend(mismatched)

    names = _load_locale("enemy_names.json")
    if not isinstance(names, dict):
        problems.append("content/locales/enemy_names.json is missing or no JSON object")
        names = {}
    unnamed = []
    for enemy_id, source_name in enemy_ids().items():
        lacking = [code for code in ALL_CODES
                   if not isinstance(names.get(code), dict) or not str(names[code].get(enemy_id, "")).strip()]
        if lacking:
            unnamed.append("  %s %s  missing: %s" % (enemy_id, source_name, ", ".join(lacking)))
    if unnamed:
        problems.append("%d enemies lack a display name in enemy_names.json:" % len(unnamed))
        problems.extend(unnamed)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--list", action="store_true", help="print the source texts and where they are")
    parser.add_argument("--root", help="the tree to check (default: this repository)")
    args = parser.parse_args()
    if args.root:
        use_root(args.root)
    if args.list:
        for source, where in sorted(all_source_texts().items(), key=lambda item: item[1]):
            print("%s\t%s" % (where, json.dumps(source, ensure_ascii=False)))
        return 0
    problems = check()
    if problems:
        print("The language packs are incomplete. Add the translations to tools/locales/ and run "
              "python3 tools/generate_locales.py.")
        print("\n".join(problems))
        return 1
    print("Every source text has its translations in %d languages." % len(PACK_CODES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
