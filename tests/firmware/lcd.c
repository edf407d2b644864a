/* A firmware for the ATmega328P at 16 MHz that drives a 16x2 character LCD
 * over a 4-bit bus, waiting by delays (R/W held low): RS on PB0, E on PB1,
 * R/W on PB2, D4-D7 on PD4-PD7; or, built with LCD_I2C, through a PCF8574
 * backpack at 0x27 on the TWI (P0 RS, P1 R/W, P2 E, P3 the backlight, P4-P7
 * D4-D7). MISTAKE makes one of the mistakes firmware makes with the module:
 *   1 text into CGRAM (no set-DDRAM-address after the user character)
 *   2 a byte while the controller is busy (no wait after the clear)
 *   3 a lone nibble: the 4-bit transfers out of step
 *   4 no initialisation and no function set
 *   5 text past the end of the second line
 *   6 a code whose glyph the ROM leaves blank
 * It ends with cli(); sleep_cpu(); which ends the simulation. */
#include <avr/interrupt.h>
#include <avr/io.h>
#include <avr/sleep.h>
#include <util/delay.h>

#ifndef MISTAKE
#define MISTAKE 0
#endif

#ifdef LCD_I2C
static void twi_wait(void) {
  while (!(TWCR & (1 << TWINT))) {
  }
}

/* One message to the PCF8574: its port takes the byte. */
static void pcf_write(uint8_t port) {
  TWCR = (1 << TWINT) | (1 << TWSTA) | (1 << TWEN);
  twi_wait();
  TWDR = 0x27 << 1;
  TWCR = (1 << TWINT) | (1 << TWEN);
  twi_wait();
  TWDR = port;
  TWCR = (1 << TWINT) | (1 << TWEN);
  twi_wait();
  TWCR = (1 << TWINT) | (1 << TWSTO) | (1 << TWEN);
  _delay_us(10);
}

static void bus(uint8_t rs, uint8_t nibble) {
  const uint8_t port = (uint8_t)(nibble << 4) | 0x08 | (rs ? 0x01 : 0x00);
  pcf_write(port | 0x04); /* E high */
  pcf_write(port);        /* E falls: the nibble is taken */
}
#else
static void bus(uint8_t rs, uint8_t nibble) {
  PORTD = (uint8_t)((PORTD & 0x0F) | (nibble << 4));
  if (rs) {
    PORTB |= 0x01;
  } else {
    PORTB &= (uint8_t)~0x01;
  }
  PORTB |= 0x02; /* E high */
  _delay_us(1);
  PORTB &= (uint8_t)~0x02; /* E falls: the nibble is taken */
}
#endif

static void send(uint8_t rs, uint8_t byte) {
  bus(rs, byte >> 4);
  bus(rs, byte & 0x0F);
  _delay_us(50);
}

static void command(uint8_t code) {
  send(0, code);
  if (code < 4) _delay_ms(2); /* clear and return home take 1.52 ms */
}

static void text(const char* s) {
  while (*s) send(1, (uint8_t)*s++);
}

static const uint8_t heart[8] = {0x00, 0x0A, 0x1F, 0x1F, 0x0E, 0x04, 0x00, 0x00};

int main(void) {
  DDRB = 0x07;
  DDRD = 0xF0;
#ifdef LCD_I2C
  TWSR = 0;
  TWBR = 72; /* 100 kHz */
#endif
  _delay_ms(20);
#if MISTAKE != 4
  /* The initialisation by instruction, from whatever state the module is in. */
  bus(0, 0x3);
  _delay_ms(5);
  bus(0, 0x3);
  _delay_us(150);
  bus(0, 0x3);
  _delay_us(150);
  bus(0, 0x2);
  _delay_us(150);
  command(0x28); /* 4 bits, 2 lines, 5x8 */
#endif
  command(0x0C); /* display on */
#if MISTAKE == 2
  send(0, 0x01); /* the clear, without its wait */
#else
  command(0x01);
#endif
  command(0x06); /* increment */
  command(0x40); /* user character 0 */
  for (uint8_t row = 0; row < 8; ++row) send(1, heart[row]);
#if MISTAKE != 1
  command(0x80);
#endif
  text("Hello, simavr!");
  send(1, 0x00);
  command(0xC0);
#if MISTAKE == 3
  bus(0, 0x8);
#endif
  text("Temp 25 C");
#if MISTAKE == 5
  text(", wet!!!");
#endif
#if MISTAKE == 6
  send(1, 0x15);
#endif
  cli();
  sleep_enable();
  sleep_cpu();
  return 0;
}
