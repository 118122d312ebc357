#include "simulated_blow.h"

#include <chrono>
#include <memory>
#include <span>
#include <stdexcept>

#include "calibration/coefficient_set.h"
#include "device/simulator/simulator_setup.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "device/standalone_acquisition.h"
#include "platform/hid/simulated_device_model.h"

namespace spiro::bench {
namespace {

// Hands each report the spirometer sends to the engine's report handler, as the device link does.
class EngineSink : public platform::hid::ReportSink {
  public:
    explicit EngineSink(device::StandaloneAcquisition& engine) : engine_(engine) {}
    void send(std::uint8_t /*report_id*/, std::span<const std::uint8_t> data) override {
        engine_.receive(data);
    }

  private:
    device::StandaloneAcquisition& engine_;
};

}  // namespace

core::test_record record_simulated_blow(int rate) {
    using std::chrono::milliseconds;
    device::simulator::SpirometerProfile profile = device::simulator::cumbra_spiro_100();
    profile.sample_rate = rate;
    device::simulator::SixtyFiveByteSpirometer spirometer(profile);
    spirometer.loop(device::simulator::demonstration_script(rate, profile.baseline));

    device::StandaloneSetup setup;
    setup.sample_rate = rate;
    setup.exp_coef = calibration::default_calibration.exp;
    setup.ins_coef = calibration::default_calibration.ins;
    auto engine = std::make_unique<device::StandaloneAcquisition>(setup);
    engine->start();
    EngineSink sink(*engine);
    // The sample limit comes after a minute of samples; two minutes without it means the stream broke.
    for (milliseconds now{10}; engine->end() == device::TestEnd::none; now += milliseconds(10)) {
        if (now > milliseconds(120000)) throw std::runtime_error("the simulated test never reached its limit");
        spirometer.advance_to(now, sink);
        engine->tick();
    }
    return engine->take_test();
}

}  // namespace spiro::bench
