// Input reports during a test, through the whole acquisition engine: one report of 64 bytes after another,
// the tick after each, with the input's first byte choosing the device generation and sample rate.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "device/standalone_acquisition.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    spiro::device::StandaloneSetup setup;
    setup.hardware_version = data[0] & 1 ? 4 : 0;
    setup.sample_rate = data[0] & 2 ? 1000 : 335;
    setup.test_type = spiro::core::TestType{(data[0] >> 2) % 3};
    setup.exp_coef = {0.0869386968993765, -0.000482494293752666, 3.97020008182745e-06, -1.65704084684709e-08,
                      2.42155393340212e-11};
    setup.ins_coef = {0.0754008684119769, -0.00025524387897886, 4.54741893613945e-07, 0, 0};
    auto engine = std::make_unique<spiro::device::StandaloneAcquisition>(setup);
    engine->start();
    std::span input(data + 1, size - 1);
    while (input.size() >= 64) {
        engine->receive(input.first(64));
        engine->tick();
        input = input.subspan(64);
    }
    engine->tick();
    return 0;
}
