# The text-fit tool on its smallest case: the home page in Russian at 360 x 640, whose aircraft
# name once ran over the shortcuts beside it. The full check of every screen in every language
# at both heights is the suite's TextFit test; the tool draws its pictures.
add_test(NAME TextFit.ToolChecksTheHomePage
  COMMAND tool_text_fit ${CMAKE_BINARY_DIR}/text_fit --language ru --height 640 --scene home)
set_tests_properties(TextFit.ToolChecksTheHomePage PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
