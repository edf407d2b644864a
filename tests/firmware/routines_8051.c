/* A firmware for the 8051 at 11.0592 MHz (sdcc) that takes the c routines of
 * an include file (routines.inc) through steps.h, both written by the test.
 * It drives the module over a 4-bit bus on P1, waiting by delays (R/W held
 * low): RS on P1.0, E on P1.1, D4-D7 on P1.4-P1.7, and a 40x4's E2 on P1.3;
 * after each step it toggles P1.2. The ports start at 0xFF, E high: the
 * first write sets E low before the bus is used. It ends by writing 's' to
 * ucsim's simulator interface at xram 0xFFFF.
 * Built with COMMAND and DATA, the names of the hooks, and LCD_TWO when they
 * take the controller first. */
#include <stdint.h>

__sfr __at(0x90) P1;
__xdata __at(0xFFFF) volatile unsigned char simulator;

#include "routines.inc"

/* About units times 50 us. */
static void wait(uint8_t units) {
  volatile uint8_t n;
  for (; units > 0; --units) {
    for (n = 0; n < 6; ++n) {
    }
  }
}

/* One nibble to controller e (1: E on P1.1, 2: E2 on P1.3). */
static void bus(uint8_t e, uint8_t rs, uint8_t nibble) {
  const uint8_t strobe = e == 1 ? 0x02 : 0x08;
  const uint8_t port = (uint8_t)((P1 & 0x04) | (uint8_t)(nibble << 4) | (rs ? 0x01 : 0x00));
  P1 = port;
  P1 = port | strobe;
  P1 = port; /* E falls: the nibble is taken */
}

static void send(uint8_t e, uint8_t rs, uint8_t byte) {
  bus(e, rs, byte >> 4);
  bus(e, rs, byte & 0x0F);
  wait(1);
}

#ifdef LCD_TWO
void COMMAND(uint8_t e, uint8_t byte) {
  send(e, 0, byte);
}
void DATA(uint8_t e, uint8_t byte) {
  send(e, 1, byte);
}
#else
void COMMAND(uint8_t byte) {
  send(1, 0, byte);
}
void DATA(uint8_t byte) {
  send(1, 1, byte);
}
#endif

/* The end of a step. */
static void mark(void) {
  P1 ^= 0x04;
}

#include "steps.h"

void main(void) {
  uint8_t e;
  P1 = 0x00; /* E low before the bus is used */
  wait(200);
  wait(200);
  for (e = 1; e <= 2; ++e) {
    /* The initialisation by instruction, then 4 bits, 2 lines, display on,
     * increment, clear. */
    bus(e, 0, 0x3);
    wait(100);
    bus(e, 0, 0x3);
    wait(3);
    bus(e, 0, 0x3);
    wait(3);
    bus(e, 0, 0x2);
    wait(3);
    send(e, 0, 0x28);
    send(e, 0, 0x0C);
    send(e, 0, 0x06);
    send(e, 0, 0x01);
    wait(40);
#ifndef LCD_TWO
    break;
#endif
  }
  steps();
  simulator = 's';
  for (;;) {
  }
}
