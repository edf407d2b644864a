; A firmware for the PIC16F877A at 20 MHz (gpasm) that takes the routines of
; routines.inc through the steps of steps.inc, both written by the test. It
; drives the module over a 4-bit bus, waiting by delays (R/W held low): RS on
; RD0, E on RD1, D4-D7 on RD4-RD7, and, built with LCD_TWO, a 40x4's E2 on
; RD3. After each step it toggles RD2. The tables start at 0x07F7, so that the
; first crosses the page boundary at 0x0800 (a 256-word boundary too); the
; routines keep their variables in bank 1, the firmware its own in bank 0.
; It ends at done.
    list p=16f877a
    #include <p16f877a.inc>
    __CONFIG _HS_OSC & _WDT_OFF & _LVP_OFF & _PWRTE_OFF & _BODEN_OFF & _CP_OFF
    errorlevel -302, -306

LCDTABLES_RAM equ 0xA0

    cblock 0x20
    hook_byte
    hook_rs
    hook_t
    wait_outer
    wait_inner
    endc

    ORG 0
    pagesel start
    goto start

start
    banksel TRISD
    clrf TRISD
    banksel PORTD
    clrf PORTD
    movlw D'200'            ; 20 ms
    call wait
    movlw D'200'
    call wait
#ifdef LCD_TWO
    banksel lcdtables_e
    movlw 1
    movwf lcdtables_e
    call init
    banksel lcdtables_e
    movlw 2
    movwf lcdtables_e
    call init
#else
    call init
#endif
    #include "steps.inc"
done
    goto done

; The initialisation by instruction, then 4 bits, 2 lines, display on,
; increment, clear.
init
    banksel hook_rs
    clrf hook_rs
    movlw 0x30
    call nibble
    movlw D'100'            ; 5 ms
    call wait
    movlw 0x30
    call nibble
    movlw 3                 ; 150 us
    call wait
    movlw 0x30
    call nibble
    movlw 3
    call wait
    movlw 0x20
    call nibble
    movlw 3
    call wait
    movlw 0x28
    call LCD_CMD
    movlw 0x0C
    call LCD_CMD
    movlw 0x06
    call LCD_CMD
    movlw 0x01
    call LCD_CMD
    movlw D'40'             ; 2 ms
    call wait
    return

; The hooks: the byte in W (and on a 40x4 the controller in lcdtables_e).
LCD_CMD
    banksel hook_byte
    movwf hook_byte
    clrf hook_rs
    goto send
LCD_DATA
    banksel hook_byte
    movwf hook_byte
    movlw 1
    movwf hook_rs
send
    movf hook_byte, W
    call nibble
    swapf hook_byte, W
    call nibble
    movlw 1                 ; 50 us
    call wait
    return

; Bits 4-7 of W onto RD4-RD7 with RS as hook_rs, then E (E2 when
; lcdtables_e is 2) high and low.
nibble
    banksel hook_t
    andlw 0xF0
    movwf hook_t
    movf PORTD, W
    andlw 0x0E
    iorwf hook_t, W
    btfsc hook_rs, 0
    iorlw 0x01
    movwf PORTD
#ifdef LCD_TWO
    banksel lcdtables_e
    movf lcdtables_e, W
    banksel PORTD
    xorlw 2
    btfsc STATUS, Z
    goto nibble_e2
#endif
    bsf PORTD, 1
    nop
    nop
    nop
    bcf PORTD, 1
    return
nibble_e2
    bsf PORTD, 3
    nop
    nop
    nop
    bcf PORTD, 3
    return

; W times 50 us.
wait
    banksel wait_outer
    movwf wait_outer
wait_unit
    movlw D'82'
    movwf wait_inner
wait_inner_loop
    decfsz wait_inner, F
    goto wait_inner_loop
    decfsz wait_outer, F
    goto wait_unit
    return

; The end of a step: RD2 toggled.
mark
    banksel PORTD
    movlw 0x04
    xorwf PORTD, F
    return

    ORG 0x07F7
    #include "routines.inc"
    END
