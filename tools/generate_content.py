#!/usr/bin/env python3
"""Writes the game-data tables of content/data/ from the modules in tools/content/.

    python3 tools/generate_content.py          write the files
    python3 tools/generate_content.py --check  fail when a committed file differs

The output depends on nothing but this code (no clock, no randomness without a fixed seed), so
running it again gives the same bytes.
"""

import argparse
import json
import os
import sys
from collections import OrderedDict

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from content import accents, arsenal, assets, campaign, catalog, companions, constants, enemies, hulls, profile, visuals, wave_planning  # noqa: E402
from content import boss_encounters, expansion_attacks  # noqa: E402
from content import boss_transformations, fleet_models  # noqa: E402
from content import desert_ground, desert_map  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
DATA = os.path.join(ROOT, "content", "data")


def build():
    """All files as path (below content/) -> JSON value."""
    chapters, waves = campaign.chapters_and_waves()
    wave_planning.add_wave_planning(chapters, waves)
    attack_table = enemies.attacks()
    projectiles = OrderedDict()
    projectiles.update(enemies.enemy_projectiles())
    projectiles.update(arsenal.player_projectiles())
    drone_catalog = profile.drone_catalog()
    map_ids = sorted(set(campaign.maps().values()))

    asset_table = OrderedDict()
    asset_table.update(assets.enemy_assets())
    asset_table.update(assets.campaign_assets())
    asset_table.update(assets.variant_assets(chapters))
    asset_table.update(assets.aircraft_assets())
    asset_table.update(assets.round_assets(enemies.enemy_projectiles(), "bullets"))
    asset_table.update(assets.round_assets(arsenal.player_projectiles(), "shots"))
    asset_table.update(assets.pickup_assets())
    asset_table.update(assets.item_assets())
    asset_table.update(assets.hud_assets())
    asset_table.update(assets.drone_assets(list(drone_catalog["drones"])))
    asset_table.update(assets.gear_assets(list(profile.equipment())))
    asset_table.update(assets.effect_assets())
    asset_table.update(assets.map_assets(map_ids))
    hulls.add_hull_keys(asset_table)

    flight = OrderedDict([
        ("constants", constants.constants()),
        ("chapters", chapters),
        ("waves", waves),
        ("pools", campaign.pools()),
        ("formations", campaign.formations()),
        ("maps", campaign.maps()),
        ("boss_encounters", boss_encounters.boss_encounters(chapters, waves)),
        ("enemies", enemies.enemies()),
        ("motions", enemies.motions()),
        ("attacks", attack_table),
        ("enemy_bounces", enemies.enemy_bounces()),
        ("enemy_projectile_style", enemies.enemy_projectile_style()),
        ("encounter_system", enemies.encounter_system()),
        ("enemy_density", enemies.enemy_density()),
        ("projectiles", projectiles),
        ("weapons", arsenal.weapons()),
        ("weapon_upgrades", arsenal.weapon_upgrades()),
        ("upgrades", arsenal.upgrades()),
        ("pickups", arsenal.pickups()),
        ("assets", asset_table),
        ("aircraft", profile.aircraft()),
        ("aircraft_growth", profile.aircraft_growth()),
        ("progression_v2", profile.progression_v2(enemies.damage_types(attack_table))),
        ("equipment", profile.equipment()),
        ("equipment_progression", profile.equipment_progression()),
        ("growth", profile.growth(drone_catalog)),
        ("rescue_progression", profile.rescue_progression()),
        ("meta_progression", profile.meta_progression()),
        ("drone_catalog", drone_catalog),
    ])
    reinforcements = companions.enemy_reinforcements(chapters, waves)
    expansion = companions.enemy_expansion(chapters, waves, reinforcements["capital_encounters"])
    # ---- The expansion hulls' attack profiles, one per style ----
    expansion["attacks"].update(expansion_attacks.attack_profiles())
    hulls.add_hull_keys(reinforcements["assets"])
    hulls.add_hull_keys(expansion["assets"])
    fallbacks = visuals.visual_fallbacks(asset_table, reinforcements["assets"], expansion["assets"])
    return OrderedDict([
        ("data/flight.json", flight),
        ("data/enemy_reinforcements.json", reinforcements),
        ("data/enemy_expansion.json", expansion),
        ("data/enemy_exhaust_ports.json",
         companions.enemy_exhaust_ports([asset_table, reinforcements["assets"], expansion["assets"]])),
        ("data/boss_fleet.json", fleet_models.with_models(companions.boss_fleet(chapters))),
        ("data/boss_transformations.json", boss_transformations.boss_transformations()),
        ("data/visual_fallbacks.json", fallbacks),
        ("data/enemy_catalog_debuts.json",
         catalog.catalog_debuts(chapters, waves, flight["pools"], reinforcements, expansion)),
        ("data/weapon_accents_r4.json", accents.weapon_accents()),
        ("data/desert_ground.json", desert_ground_file()),
    ])


def desert_ground_file():
    """data/desert_ground.json: the map's keys and the ground units' keys, each from its module."""
    table = OrderedDict()
    table.update(desert_map.map_keys())
    table.update(desert_ground.unit_keys())
    return table


def encode(value):
    return json.dumps(value, ensure_ascii=False, indent=1) + "\n"


def write_files(files, check):
    """Writes files given as path (below content/) -> JSON value; with `check` writes nothing
    and returns the paths whose committed file differs or is missing."""
    stale = []
    for relative, value in files.items():
        path = os.path.join(ROOT, "content", relative)
        text = encode(value)
        if check:
            try:
                with open(path, encoding="utf-8") as handle:
                    if handle.read() != text:
                        stale.append(relative)
            except FileNotFoundError:
                stale.append(relative)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as handle:
            handle.write(text)
    return stale


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files instead")
    args = parser.parse_args()
    stale = write_files(build(), args.check)
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
