# Every tool the README names, run on its smallest case: it exits 0 and every picture it writes is
# a whole, not flat PNG of the size its entry gives (tools/check_pictures.py, which empties the
# tool's folder under build/<preset>/tool-runs/ first). A tool that writes into content/ writes
# into its folder there instead and must come out byte-identical with the committed files. The
# generators' own checks of the committed files follow. The sanitizer build leaves them out: they
# test the tools, which the normal build has run.
if(NOT TOLVANE_SANITIZE)
  set(TOOL_RUNS ${CMAKE_BINARY_DIR}/tool-runs)
  file(MAKE_DIRECTORY ${TOOL_RUNS})

  # tool_run(NAME CHECKS... -- COMMAND...): the command's `@OUT@` is the run's folder.
  function(tool_run name)
    set(out ${TOOL_RUNS}/${name})
    string(REPLACE "@OUT@" "${out}" arguments "${ARGN}")
    add_test(NAME ToolRun.${name}
      COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check_pictures.py ${out} ${arguments})
    set_tests_properties(ToolRun.${name} PROPERTIES
      ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" LABELS tools)
  endfunction()

  set(C ${CMAKE_SOURCE_DIR}/content)
  tool_run(canvas_gallery --count 1 --size 540x720 -- $<TARGET_FILE:tool_canvas_gallery> @OUT@/out.png)
  tool_run(kit_gallery --count 1 --size 760x1120 -- $<TARGET_FILE:tool_kit_gallery> @OUT@/out.png)
  tool_run(item_cards --count 1 --size 520x542 -- $<TARGET_FILE:tool_item_cards> @OUT@/out.png)
  tool_run(locale_sheet --count 1 --size 720x1280 -- $<TARGET_FILE:tool_locale_sheet> @OUT@/out.png)
  tool_run(energy_gallery --count 1 --size 720x1180 -- $<TARGET_FILE:tool_energy_gallery> @OUT@/out.png)
  tool_run(plume_gallery --count 3 --size out.png=1296x1728 --size out-close.png=2700x450
    --size out-starfield.png=728x640 -- $<TARGET_FILE:tool_plume_gallery> @OUT@/out.png)
  tool_run(weapon_gallery --count 11 --size 360x680 -- $<TARGET_FILE:tool_weapon_gallery> @OUT@/out.png)
  tool_run(flight_plot --count 1 --size 236x398 -- $<TARGET_FILE:tool_flight_plot> @OUT@/out.png S01:60)
  tool_run(route_plot --count 1 --size 660x1060 -- $<TARGET_FILE:tool_route_plot> @OUT@/out.png S20:4)
  tool_run(flight_shots --count 2 --size 360x640
    -- $<TARGET_FILE:tool_flight_shots> @OUT@/shot --chapters S01 --ticks 60)
  tool_run(hazard_gallery --count 8 --size normal.png=1260x1600 --size quiet.png=1260x1600
    --size fleet-*.png=1260x1280 --size 360x640 -- $<TARGET_FILE:tool_hazard_gallery> @OUT@)
  tool_run(hit_gallery --count 10 --size 360x640 -- $<TARGET_FILE:tool_hit_gallery> @OUT@/hit)
  tool_run(card_shots --count 8 --size 360x640 -- $<TARGET_FILE:tool_card_shots> @OUT@/cards)
  tool_run(sortie_shots --count 17 --size 360x640 -- $<TARGET_FILE:tool_sortie_shots> @OUT@/sortie en)
  tool_run(prologue_pages --count 8 --size 360x640 -- $<TARGET_FILE:tool_prologue_pages> @OUT@ en)
  tool_run(settings_pages --count 8 --size 360x640 -- $<TARGET_FILE:tool_settings_pages> @OUT@ en)
  tool_run(story_pages --count 17 --size earth_globe_*=448x448 --size 360x640
    -- $<TARGET_FILE:tool_story_pages> @OUT@ en)
  tool_run(incentive_pages --count 23 --size pieces.png=720x640 --size 360x640
    -- $<TARGET_FILE:tool_incentive_pages> @OUT@ en)
  tool_run(workshop_pages --count 14 --size *-overview-1000.png=360x1000 --size 360x640
    -- $<TARGET_FILE:tool_workshop_pages> @OUT@ en)
  tool_run(medal_preview_shots --count 2 --size 360x640 -- $<TARGET_FILE:tool_medal_preview_shots> @OUT@ en)
  tool_run(boss_gallery --count 1 --size 2820x564 -- $<TARGET_FILE:tool_boss_gallery> @OUT@ B01)
  tool_run(boss_portraits --count 1 --size 1886x594
    -- $<TARGET_FILE:tool_boss_gallery> --portraits @OUT@/out.png)
  tool_run(boss_transform --count 1 --size 1998x333 -- $<TARGET_FILE:tool_boss_gallery> --transform @OUT@ B01)
  tool_run(story_art_sheet --count 1 --size 1600x1600 -- $<TARGET_FILE:tool_story_art> --sheet @OUT@/out.png)
  tool_run(hull_art_sheet --count 1 --size 978x180
    -- $<TARGET_FILE:tool_hull_art> --only PL01 --sheet @OUT@/out.png)
  # The effect atlases compared with the committed ones, and the sheet drawn from them.
  tool_run(effect_art --count 1 --size 904x1576 -- $<TARGET_FILE:tool_effect_art> --check @OUT@/out.png)
  # The tools that write packaged content, each into its folder, which must equal content/.
  tool_run(earth_art --count 2 --same-as ${C}/assets/story -- $<TARGET_FILE:tool_earth_art> @OUT@)
  tool_run(medal_art --count 65 --same-as ${C}/assets/incentives/medals
    -- $<TARGET_FILE:tool_medal_art> @OUT@)
  tool_run(profile_art --count 38 --same-as ${C} --covers assets/weapon_evolution
    -- $<TARGET_FILE:tool_profile_art> @OUT@)
  if(VORBISENC_FOUND)
    tool_run(sound --count 0 --same-as ${C} --covers audio -- $<TARGET_FILE:tool_sound> @OUT@)
  endif()
  tool_run(sound_render --count 0 -- $<TARGET_FILE:tool_sound_render> ${C} @OUT@/out.wav)
  # One sprite of the manifest that tools/sprite_art.py hands the renderer.
  file(WRITE ${TOOL_RUNS}/render_svg.manifest
    "${CMAKE_SOURCE_DIR}/tools/sprites/bullets/bp01.svg ${TOOL_RUNS}/render_svg/bp01.png\n")
  tool_run(render_svg --count 1 --same-as ${C}/assets/bullets
    -- $<TARGET_FILE:tool_render_svg> ${TOOL_RUNS}/render_svg.manifest)

  # The generators' checks that finish in seconds (the desert map's pictures and the full hull
  # atlases take longer: scripts/test.sh checks them after the suites).
  add_test(NAME ToolCheck.GroundArtMatchesItsSources
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/ground_art.py --check)
  add_test(NAME ToolCheck.CheckPicturesNamesEachFault
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/check_pictures_test.py)
endif()
