/* A firmware for the ATmega328P at 16 MHz that takes the routines of an
 * include file (routines.inc) through steps.h, both written by the test. It
 * drives the module over a 4-bit bus, waiting by delays (R/W held low): RS on
 * PB0, E on PB1, R/W on PB2, D4-D7 on PD4-PD7, and a 40x4's E2 on PD3. After
 * each step it toggles PD2, so that the dump of its pins says when the step
 * ended. It ends with cli(); sleep_cpu(); which ends the simulation.
 * Built with COMMAND and DATA, the names of the hooks, and LCD_TWO when they
 * take the controller first. */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/pgmspace.h>
#include <avr/sleep.h>
#include <stdint.h>
#include <util/delay.h>

#include "routines.inc"

/* One nibble to controller e (1: E1 on PB1, 2: E2 on PD3). */
static void bus(uint8_t e, uint8_t rs, uint8_t nibble) {
  PORTD = (uint8_t)((PORTD & 0x0F) | (nibble << 4));
  if (rs) {
    PORTB |= 0x01;
  } else {
    PORTB &= (uint8_t)~0x01;
  }
  if (e == 1) {
    PORTB |= 0x02;
    _delay_us(1);
    PORTB &= (uint8_t)~0x02; /* E falls: the nibble is taken */
  } else {
    PORTD |= 0x08;
    _delay_us(1);
    PORTD &= (uint8_t)~0x08;
  }
}

static void send(uint8_t e, uint8_t rs, uint8_t byte) {
  bus(e, rs, byte >> 4);
  bus(e, rs, byte & 0x0F);
  _delay_us(50); /* 37 us an instruction or a byte */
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
  PORTD ^= 0x04;
  _delay_us(10);
}

#include "steps.h"

int main(void) {
  uint8_t e;
  DDRB = 0x07;
  DDRD = 0xFC;
  _delay_ms(20);
  for (e = 1; e <= 2; ++e) {
    /* The initialisation by instruction, then 4 bits, 2 lines, display on,
     * increment, clear. */
    bus(e, 0, 0x3);
    _delay_ms(5);
    bus(e, 0, 0x3);
    _delay_us(150);
    bus(e, 0, 0x3);
    _delay_us(150);
    bus(e, 0, 0x2);
    _delay_us(150);
    send(e, 0, 0x28);
    send(e, 0, 0x0C);
    send(e, 0, 0x06);
    send(e, 0, 0x01);
    _delay_ms(2);
#ifndef LCD_TWO
    break;
#endif
  }
  steps();
  cli();
  sleep_enable();
  sleep_cpu();
  return 0;
}
