"""The building blocks of the story's source files: a Chinese source text with its nine
translations beside it, a speech bubble and a comic page.

A range file under tools/story/ writes its chapters with these; the generator turns them into
data/story_catalog.json (Chinese sources) and the nine locales/story_<code>.json packs.
"""

# The languages a story pack is written for, in the order the packs are generated.
LANGUAGES = ("en", "zh_TW", "ja", "ko", "es", "pt", "fr", "de", "ru")


class T:
    """A story text: its Chinese source and one translation per code of LANGUAGES.

    Alias tokens ("[铁砧号]") stay exactly as in the source in every translation: the game
    replaces them with the enemy's name in the reader's language.
    """

    def __init__(self, zh, **translations):
        self.zh = zh
        self.translations = translations

    def __repr__(self):
        return "T(%r)" % self.zh


def line(speaker, text, channel=None):
    """One speech bubble: a cast member (a T of cast.SPEAKERS), what they say, and optionally
    the channel shown after the name (a T of cast.CHANNELS)."""
    bubble = {"speaker": speaker, "text": text}
    if channel is not None:
        bubble["channel"] = channel
    return bubble


def page(title, art=None, narration=None, dialogue=(), side="left"):
    """One comic page: its title (shown only on a page without art), the card image under
    assets/story/cards/ (a name of cast.CARDS), narration and bubbles, and its side."""
    frame = {"title": title}
    if art is not None:
        frame["art"] = art
    if narration is not None:
        frame["narration"] = narration
    if dialogue:
        frame["dialogue"] = list(dialogue)
    if side != "left":
        frame["side"] = side
    return frame


def stage(brief, opening, boss, victory):
    """A chapter's story: the briefing text and its three comics (lists of pages). The boss
    comic is played in the wave where the chapter's final boss enters; the generator reads that
    wave and that boss from the game data, so a range file names neither."""
    return {"brief": brief, "opening": list(opening), "boss": list(boss), "victory": list(victory)}


def T9(zh, *translations):
    """A T with its translations given in the order of LANGUAGES (en, zh_TW, ja, ko, es, pt, fr,
    de, ru), for files that write many texts as one row each."""
    if len(translations) > len(LANGUAGES):
        raise ValueError("%r has more translations than languages" % zh)
    return T(zh, **dict(zip(LANGUAGES, translations)))
