// Runs a firmware for the ATmega328P in simavr and writes the VCD dump of
// its LCD pins: RS (PB0), E (PB1), R/W (PB2) and PORTD; with --i2c, the
// port P0-P7 of a PCF8574 at 0x27 on the TWI, which simavr passes as whole
// messages. The run ends when the firmware sleeps with interrupts off, or
// after a cycle limit (exit status 1).
//   simavr_lcd FIRMWARE.elf DUMP.vcd [--i2c]
#include <simavr/avr_ioport.h>
#include <simavr/avr_twi.h>
#include <simavr/sim_avr.h>
#include <simavr/sim_elf.h>
#include <simavr/sim_vcd_file.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr avr_cycle_count_t kCycleLimit = 400'000'000;  // 25 s at 16 MHz
constexpr std::uint8_t kPcfAddress = 0x27;

// The PCF8574: acknowledges its address and each byte written, and puts the
// byte on its port.
struct Pcf8574 {
  avr_irq_t* irq = nullptr;  // [0] to the TWI, [1] from it, [2..9] P0-P7
  bool selected = false;
};

void FromTwi(avr_irq_t*, std::uint32_t value, void* param) {
  auto* pcf = static_cast<Pcf8574*>(param);
  avr_twi_msg_irq_t message;
  message.u.v = value;
  if (message.u.twi.msg & TWI_COND_STOP) pcf->selected = false;
  if (message.u.twi.msg & TWI_COND_START) {
    pcf->selected = (message.u.twi.addr >> 1) == kPcfAddress && !(message.u.twi.addr & 1);
    if (pcf->selected) {
      avr_raise_irq(pcf->irq + TWI_IRQ_INPUT, avr_twi_irq_msg(TWI_COND_ACK, message.u.twi.addr, 1));
    }
  }
  if (pcf->selected && (message.u.twi.msg & TWI_COND_WRITE)) {
    avr_raise_irq(pcf->irq + TWI_IRQ_INPUT, avr_twi_irq_msg(TWI_COND_ACK, message.u.twi.addr, 1));
    for (int bit = 0; bit < 8; ++bit) {
      avr_raise_irq(pcf->irq + 2 + bit, (message.u.twi.data >> bit) & 1);
    }
  }
}

}  // namespace

// Under LeakSanitizer: what simavr and libelf keep to the end of the run is
// theirs.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libsimavr\nleak:libelf\n";
}

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: simavr_lcd FIRMWARE.elf DUMP.vcd [--i2c]\n");
    return 2;
  }
  const bool i2c = argc > 3 && std::strcmp(argv[3], "--i2c") == 0;
  elf_firmware_t firmware{};
  if (elf_read_firmware(argv[1], &firmware) != 0) return 2;
  avr_t* avr = avr_make_mcu_by_name("atmega328p");
  if (avr == nullptr) return 2;
  avr_init(avr);
  firmware.frequency = 16'000'000;
  avr_load_firmware(avr, &firmware);

  avr_vcd_t vcd;
  avr_vcd_init(avr, argv[2], &vcd, 1000);
  Pcf8574 pcf;
  if (i2c) {
    static const char* names[] = {"pcf.in", "pcf.out", "P0", "P1", "P2",
                                  "P3",     "P4",      "P5", "P6", "P7"};
    pcf.irq = avr_alloc_irq(&avr->irq_pool, 0, 10, names);
    avr_irq_register_notify(pcf.irq + TWI_IRQ_OUTPUT, FromTwi, &pcf);
    avr_connect_irq(pcf.irq + TWI_IRQ_INPUT,
                    avr_io_getirq(avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_INPUT));
    avr_connect_irq(avr_io_getirq(avr, AVR_IOCTL_TWI_GETIRQ(0), TWI_IRQ_OUTPUT),
                    pcf.irq + TWI_IRQ_OUTPUT);
    for (int bit = 0; bit < 8; ++bit)
      avr_vcd_add_signal(&vcd, pcf.irq + 2 + bit, 1, names[2 + bit]);
  } else {
    avr_vcd_add_signal(&vcd, avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('B'), 0), 1, "rs");
    avr_vcd_add_signal(&vcd, avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('B'), 1), 1, "e");
    avr_vcd_add_signal(&vcd, avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('B'), 2), 1, "rw");
    avr_vcd_add_signal(&vcd, avr_io_getirq(avr, AVR_IOCTL_IOPORT_GETIRQ('D'), IOPORT_IRQ_PIN_ALL),
                       8, "PORTD");
  }
  avr_vcd_start(&vcd);
  int state = cpu_Running;
  while (state != cpu_Done && state != cpu_Crashed && avr->cycle < kCycleLimit) {
    state = avr_run(avr);
  }
  avr_vcd_stop(&vcd);
  avr_vcd_close(&vcd);
  avr_terminate(avr);
  if (state != cpu_Done) {
    std::fprintf(stderr, "simavr_lcd: the firmware did not end (state %d, %llu cycles)\n", state,
                 static_cast<unsigned long long>(avr->cycle));
    return 1;
  }
  return 0;
}
