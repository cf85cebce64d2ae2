#!/usr/bin/env python3
"""The story gate on a small story of its own: two chapters and a prologue written with the real
cast and text helpers, which pass; then each fault the gate exists for planted once into them
(a missing translation, a text translated two ways, a changed alias token, a missing card, a
gap in the chapters, a boss comic naming another boss), each of which fails the gate with its own line."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.dirname(os.path.abspath(__file__))
HELPERS = ("__init__.py", "story_text.py", "cast.py", "hand.py")
CARDS = ("region_01.png", "boss_b01.png", "boss_b02.png", "carrier.png")

PROLOGUE = '''
from collections import OrderedDict
from .story_text import T, line, page
from .cast import LIN

PROLOGUE = OrderedDict([
    ("opening", [page(T("警报", en="Alarm", zh_TW="警報", ja="警報", ko="경보", es="Alarma", pt="Alarme",
                        fr="Alerte", de="Alarm", ru="Тревога"), art="carrier.png")]),
])
'''

RANGE = '''
from collections import OrderedDict
from .story_text import T, line, page, stage
from .cast import LIN


def t(zh, en):
    return T(zh, en=en, zh_TW=zh, ja=en, ko=en, es=en, pt=en, fr=en, de=en, ru=en)


STAGES = OrderedDict([
    ("S01", stage(t("简报一", "Brief one"),
                  [page(t("开场一", "Opening one"), art="region_01.png")],
                  [page(t("首领一", "Boss one"), art="BOSS_ONE_ART",
                        dialogue=[line(LIN, t("[铁砧号]来了", "[铁砧号] is here"))])],
                  [page(T("胜利一", en="Victory one", zh_TW="勝利一", ja="勝利", ko="승리", es="Victoria",
                          pt="Vitória", fr="Victoire", GERMAN ru="Победа"))])),
    ("S02_ID", stage(t("简报二", "Brief two"),
                  [page(t("开场二", "Opening two"))],
                  [page(t("首领二", "Boss two"),
                        narration=t("BOSS_TWO_LINE", "BOSS_TWO_LINE_EN"))],
                  [page(t("VICTORY_TWO", "Victory two"))])),
])
'''

CLEAN = {
    "GERMAN": "de=\"Sieg\",",
    "BOSS_ONE_ART": "boss_b01.png",
    "S02_ID": "S02",
    "BOSS_TWO_LINE_EN": "[风暴号] turns",
    "BOSS_TWO_LINE": "[风暴号]转向",
    "VICTORY_TWO": "胜利二",
}


class StoryGateTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="story_gate_")
        os.makedirs(os.path.join(self.root, "story"))
        for name in HELPERS:
            shutil.copy(os.path.join(TOOLS, "story", name), os.path.join(self.root, "story", name))
        with open(os.path.join(self.root, "story", "prologue.py"), "w", encoding="utf-8") as handle:
            handle.write(PROLOGUE)
        self.cards = os.path.join(self.root, "cards")
        os.makedirs(self.cards)
        for name in CARDS:
            open(os.path.join(self.cards, name), "wb").close()

    def tearDown(self):
        shutil.rmtree(self.root)

    def run_gate(self, **planted):
        """The gate on the clean story with some replacements changed."""
        text = RANGE
        for marker, clean in CLEAN.items():
            text = text.replace(marker, planted.get(marker, clean))
        with open(os.path.join(self.root, "story", "s01_s12.py"), "w", encoding="utf-8") as handle:
            handle.write(text)
        gate = subprocess.run([sys.executable, os.path.join(TOOLS, "story_gate.py"), "--package-root", self.root,
                               "--cards", self.cards], capture_output=True, text=True, check=False)
        return gate.returncode, gate.stdout.splitlines(), gate.stderr

    def test_the_clean_story_passes(self):
        code, lines, errors = self.run_gate()
        self.assertEqual((code, lines), (0, []), errors)

    def test_each_planted_fault_fails_with_its_own_line(self):
        cases = [
            ("a missing translation", {"GERMAN": ""}, "S01/victory: '胜利一' lacks a translation in de"),
            ("a changed alias token", {"BOSS_TWO_LINE_EN": "[Storm] turns"},
             "S02/boss: '[风暴号]转向' has its alias tokens ['风暴号'] changed in the translations of en, ja"),
            ("a missing card", {"BOSS_ONE_ART": "boss_b03.png"}, "the card boss_b03.png is missing from"),
            ("a gap in the chapters",
             {"S02_ID": "S03", "BOSS_TWO_LINE": "[熔炉号]转向", "BOSS_TWO_LINE_EN": "[熔炉号] turns"},
             "S03: chapters must run from S01 without a gap"),
            ("a text translated two ways", {"VICTORY_TWO": "胜利一"},
             "S02/victory: '胜利一' is translated otherwise than at S01/victory in en, zh_TW, ja"),
            ("a boss comic naming another boss",
             {"BOSS_TWO_LINE": "[风暴号]与[铁砧号]", "BOSS_TWO_LINE_EN": "[风暴号] and [铁砧号]"},
             "S02/boss: the boss comic of B02 names another boss: [铁砧号]"),
        ]
        for name, planted, expected in cases:
            with self.subTest(name):
                code, lines, errors = self.run_gate(**planted)
                self.assertEqual(code, 1, errors)
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(expected, lines[0])
        code, lines, _ = self.run_gate(BOSS_ONE_ART="boss_b03.png")
        self.assertTrue(lines[0].endswith("(used by S01/boss)"), lines)


if __name__ == "__main__":
    unittest.main()
