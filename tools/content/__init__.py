"""Tolvane's content generator: the game-data tables, written by tools/generate_content.py."""
