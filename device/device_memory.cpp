/*
 * Zeroes what device reads fill and drops a pending radio-base read. Write images, serial and
 * temperature replies are left as they are.
 */
#include "device/device_memory.h"

namespace spiro::device {

void clear_read_images(DeviceMemory& memory) {
    memory.ee_read_image.fill(0);
    memory.ee_read_answered.fill(0);
    memory.ff_read_image.fill(0);
    memory.rf_read_image.fill(0);
    memory.radio_base_read_pending = false;
    memory.bank_bytes.fill(0);
    memory.sector_read_buffer.fill(0);
    memory.sector_read_length = 0;
    memory.sector_stale_chunks = 0;
    memory.bank2_since_append = 0;
}

}  // namespace spiro::device
