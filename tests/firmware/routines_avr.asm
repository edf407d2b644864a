; A firmware for the ATmega328P at 16 MHz, in the assembler both avra and GNU
; as read, that takes the routines of routines.inc through the steps of
; steps.inc; prelude.inc gives the assembler's own lines (and LCD_TWO when
; the hooks take the controller), checks.inc the register checks; the test
; writes all four. It drives the module over a 4-bit bus, waiting by delays
; (R/W held low): RS on PB0, E on PB1, R/W on PB2, D4-D7 on PD4-PD7, a 40x4's
; E2 on PD3. After each step it toggles PD2; PD1 goes high, and the firmware
; stops, when a routine changed a register. It ends with cli and sleep.
.include "prelude.inc"
    jmp start               ; over the tables
.include "routines.inc"

start:
    ldi r16, 0x08
    out 0x3E, r16           ; SPH
    ldi r16, 0xFF
    out 0x3D, r16           ; SPL
    ldi r16, 0x07
    out 0x04, r16           ; DDRB
    ldi r16, 0xFC
    out 0x0A, r16           ; DDRD
    ldi r24, 0x40           ; 20 ms
    ldi r25, 0x9C
    rcall wait
    ldi r24, 0x40
    ldi r25, 0x9C
    rcall wait
    ldi r17, 1
    rcall init
.ifdef LCD_TWO
    ldi r17, 2
    rcall init
.endif
.include "steps.inc"
    cli
    ldi r16, 1
    out 0x33, r16           ; SMCR: sleep enabled
    sleep

; The initialisation by instruction of controller r17, then 4 bits, 2 lines,
; display on, increment, clear.
init:
    clr r18
    ldi r16, 0x30
    rcall nibble
    ldi r24, 0x20           ; 5 ms
    ldi r25, 0x4E
    rcall wait
    rcall nibble
    ldi r24, 0x58           ; 150 us
    ldi r25, 0x02
    rcall wait
    rcall nibble
    ldi r24, 0x58
    ldi r25, 0x02
    rcall wait
    ldi r16, 0x20
    rcall nibble
    ldi r24, 0x58
    ldi r25, 0x02
    rcall wait
    ldi r16, 0x28
    rcall LCD_CMD
    ldi r16, 0x0C
    rcall LCD_CMD
    ldi r16, 0x06
    rcall LCD_CMD
    ldi r16, 0x01
    rcall LCD_CMD
    ldi r24, 0x40           ; 2 ms
    ldi r25, 0x1F
    rcall wait
    ret

; The hooks: the byte in r16 (and on a 40x4 the controller in r17); they
; change r16 and SREG only.
LCD_CMD:
    push r18
    clr r18
    rjmp send
LCD_DATA:
    push r18
    ldi r18, 1
send:
    push r24
    push r25
    rcall nibble
    swap r16
    rcall nibble
    ldi r24, 200            ; 50 us
    clr r25
    rcall wait
    pop r25
    pop r24
    pop r18
    ret

; Bits 4-7 of r16 onto D4-D7 with RS as r18, then E of controller r17 high
; and low.
nibble:
    push r19
    push r16
    in r19, 0x0B            ; PORTD
    andi r19, 0x0F
    andi r16, 0xF0
    or r19, r16
    out 0x0B, r19
    pop r16
    cbi 0x05, 0
    sbrc r18, 0
    sbi 0x05, 0
.ifdef LCD_TWO
    cpi r17, 2
    breq nibble_e2
.endif
    sbi 0x05, 1
    rcall pulse
    cbi 0x05, 1
    pop r19
    ret
nibble_e2:
    sbi 0x0B, 3
    rcall pulse
    cbi 0x0B, 3
    pop r19
    ret
pulse:
    nop
    nop
    nop
    nop
    nop
    nop
    nop
    nop
    nop
    ret

; r25:r24 times 0.25 us.
wait:
    sbiw r24, 1
    brne wait
    ret

; The end of a step: PD2 toggled.
mark:
    push r24
    push r25
    in r24, 0x0B
    ldi r25, 0x04
    eor r24, r25
    out 0x0B, r24
    pop r25
    pop r24
    ret

; A routine changed a register: PD1 high, and the end.
clobbered:
    sbi 0x0B, 1
    cli
    ldi r16, 1
    out 0x33, r16
    sleep

.include "checks.inc"
