; lcd.asm: the user characters of a firmware, as its author wrote them
        .include "m328pdef.inc"

lcd_init:
        ldi     r16, 0x40       ; set CGRAM address 0
        rcall   lcd_command
        ret

user_chars:                     ; a heart and a bell
        .db 0b00000, 0b01010, 0b11111, 0b11111, 0b01110, 0b00100, 0b00000, 0b00000
        .db $04, $0E, $0E, $0E, $1F, $00, $04, $00
