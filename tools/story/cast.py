"""The story's cast, radio channels, enemy aliases and comic cards, shared by every range file.

SPEAKERS is in the order the comic player colours them (first speaker first).
"""

from .story_text import T

LIN = T("林澈", en="Lin Che", zh_TW="林澈", ja="リン・チェ", ko="린처", es="Lin Che", pt="Lin Che",
        fr="Lin Che", de="Lin Che", ru="Линь Чэ")
SU = T("苏岚", en="Su Lan", zh_TW="蘇嵐", ja="スー・ラン", ko="쑤란", es="Su Lan", pt="Su Lan",
       fr="Su Lan", de="Su Lan", ru="Су Лань")
GU = T("顾铭", en="Gu Ming", zh_TW="顧銘", ja="グー・ミン", ko="구밍", es="Gu Ming", pt="Gu Ming",
       fr="Gu Ming", de="Gu Ming", ru="Гу Мин")
RAVEN = T("白鸦", en="White Raven", zh_TW="白鴉", ja="ホワイトレイヴン", ko="화이트 레이븐",
          es="Cuervo Blanco", pt="Corvo Branco", fr="Corbeau Blanc", de="Weißer Rabe", ru="Белый Ворон")
LU = T("陆衡", en="Lu Heng", zh_TW="陸衡", ja="ルー・ホン", ko="루헝", es="Lu Heng", pt="Lu Heng",
       fr="Lu Heng", de="Lu Heng", ru="Лу Хэн")
ZERO = T("零号", en="Zero", zh_TW="零號", ja="ゼロ", ko="제로", es="Cero", pt="Zero", fr="Zéro",
         de="Null", ru="Ноль")

# Lin Che: the pilot the player flies. Su Lan: the carrier's flight controller. Gu Ming: the
# hangar's chief engineer. White Raven: Lin's wingman, blunt and fast. Lu Heng: the carrier's
# captain. Zero: the carrier's tactical intelligence.
SPEAKERS = (LIN, SU, GU, RAVEN, LU, ZERO)

BRIDGE = T("舰桥频道", en="Bridge channel", zh_TW="艦橋頻道", ja="ブリッジ回線", ko="함교 채널",
           es="Canal del puente", pt="Canal da ponte", fr="Canal de la passerelle", de="Brückenkanal",
           ru="Канал мостика")
WING = T("僚机频道", en="Wing channel", zh_TW="僚機頻道", ja="僚機回線", ko="윙맨 채널",
         es="Canal de escuadra", pt="Canal da ala", fr="Canal d'escadre", de="Flügelkanal",
         ru="Канал звена")
HANGAR = T("机库频道", en="Hangar channel", zh_TW="機庫頻道", ja="格納庫回線", ko="격납고 채널",
           es="Canal del hangar", pt="Canal do hangar", fr="Canal du hangar", de="Hangarkanal",
           ru="Канал ангара")
ENCRYPTED = T("加密频道", en="Encrypted channel", zh_TW="加密頻道", ja="暗号回線", ko="암호 채널",
              es="Canal cifrado", pt="Canal criptografado", fr="Canal chiffré", de="Verschlüsselter Kanal",
              ru="Шифрованный канал")
CHANNELS = (BRIDGE, WING, HANGAR, ENCRYPTED)

# Aliases story texts write as "[alias]", in the order the game replaces them, with the enemy
# each one names. A boss comic names its own chapter's boss and no other.
ALIASES = (
    ("铁砧号", "B01"), ("风暴号", "B02"), ("熔炉号", "B03"), ("冰川号", "B04"), ("雷霆号", "B05"),
    ("毒牙号", "B06"), ("极光号", "B07"), ("暗潮号", "B08"), ("天穹号", "B09"), ("审判号", "B10"),
    ("荆棘号", "B11"), ("霓虹号", "B12"), ("漩涡号", "B13"), ("金脊号", "B14"), ("赤炎号", "B15"),
    ("蜂巢号", "B16"), ("紫翼号", "B17"), ("翠晶号", "B18"), ("赤蛇号", "B19"), ("终焉旗舰", "B20"),
    ("航母", "E22"), ("堡垒母舰", "E13"), ("深渊旗舰", "E26"),
)
BOSS_ALIAS = {enemy: alias for alias, enemy in ALIASES if enemy.startswith("B")}

# The comic cards under assets/story/cards/ that pages may show: one per boss, one per region,
# and the story's recurring scenes.
CARDS = tuple(
    ["boss_%s.png" % enemy.lower() for enemy in sorted(BOSS_ALIAS)]
    + ["region_%02d.png" % n for n in range(1, 10)]
    + ["carrier.png", "carrier_deck.png", "flagship.png", "flagship_open.png", "earth.png",
       "squadron.png", "hangar.png", "bridge.png", "cockpit.png", "launch.png", "wreckage.png"]
)
