/* A run-time allocator of user characters for the firmware of
 * routines_avr.c, as firmware libraries do it, the reference the routines
 * are measured against: a glyph takes a slot when it is first drawn, and
 * when no slot is free the one used least recently. Its data come before
 * it: LRU_ROWS and LRU_COLUMNS, lru_line[row] (each row's DDRAM address),
 * lru_text[screen][row][column] (a ROM code, or below 0x20 the number of a
 * glyph of lru_glyphs, 1 its first) and lru_glyphs[glyph - 1][8], both in
 * program memory. */
void COMMAND(uint8_t byte);
void DATA(uint8_t byte);

static uint8_t lru_glyph[8]; /* each slot's glyph, 0: none */
static uint16_t lru_used[8]; /* when each slot was last drawn */
static uint16_t lru_clock;

/* The slot of glyph, loaded into the least recently used one when no slot
 * has it (then 0x80 is set: the address counter is in CGRAM). */
static uint8_t lru_slot(uint8_t glyph) {
  uint8_t slot, oldest = 0, row;
  ++lru_clock;
  for (slot = 0; slot < 8; ++slot) {
    if (lru_glyph[slot] == glyph) {
      lru_used[slot] = lru_clock;
      return slot;
    }
  }
  for (slot = 0; slot < 8; ++slot) {
    if (lru_glyph[slot] == 0) {
      oldest = slot;
      break;
    }
    if (lru_used[slot] < lru_used[oldest]) oldest = slot;
  }
  COMMAND((uint8_t)(0x40 | (oldest << 3)));
  for (row = 0; row < 8; ++row) DATA(pgm_read_byte(&lru_glyphs[glyph - 1][row]));
  lru_glyph[oldest] = glyph;
  lru_used[oldest] = lru_clock;
  return (uint8_t)(oldest | 0x80);
}

/* Shows screen: each row from its address, each glyph in its slot. */
void lru_show(uint8_t screen) {
  uint8_t row, column;
  for (row = 0; row < LRU_ROWS; ++row) {
    COMMAND((uint8_t)(0x80 | lru_line[row]));
    for (column = 0; column < LRU_COLUMNS; ++column) {
      uint8_t code = pgm_read_byte(&lru_text[screen][row][column]);
      if (code < 0x20) {
        code = lru_slot(code);
        if (code & 0x80) {
          code &= 0x07;
          COMMAND((uint8_t)(0x80 | (lru_line[row] + column)));
        }
      }
      DATA(code);
    }
  }
}
