# Generated sources of sysui: glyph bitmaps and message tables.
