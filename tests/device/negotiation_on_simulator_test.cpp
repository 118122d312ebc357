// The connect negotiation with simulated spirometers, through the whole path of the program: the simulated
// bus, the device link that identifies the spirometer, the report handler and ring, the acquisition tick
// with its idle decoders, and the command routines. The device timer fires every 100 ms of virtual time,
// also inside the waits of the device routines, as a message timer does.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/core_state.h"
#include "core/settings_record.h"
#include "device/command_negotiation_device.h"
#include "device/device_calibration_sets.h"
#include "device/device_link.h"
#include "device/device_negotiation.h"
#include "device/device_state.h"
#include "device/simulator/nine_byte_spirometer.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "recording_negotiation_host.h"
#include "support/spirometer_path.h"
#include "workstation/workstation.h"
#include "workstation/workstation_negotiation.h"

namespace spiro::device::negotiation_on_simulator_test {
namespace {

using simulator::CalibrationSet;
using simulator::Command;

struct Buttons : ConnectButtons {
    explicit Buttons(DeviceLink& link) : link(link) {}
    void press_read_button() override { link.bind_spirometer(); }
    void press_climate_button() override { link.bind_climate(); }
    DeviceLink& link;
};

struct NegotiationOnSimulator : test::SpirometerPath {
    NegotiationOnSimulator() {
        ws->core->gates.settings_form_ready = 1;
        ws->core->store.work_mode = core::WorkMode::testing;
        time.set_device_timer([this] {
            NegotiationContext context = negotiation_context(*ws, negotiation_device, host);
            negotiation_timer_tick(context);
        });
    }

    // Plugs the spirometer in and lets `seconds` of virtual time pass.
    void attach_and_run(std::shared_ptr<simulator::SimulatedSpirometer> spirometer, int seconds = 6) {
        model = std::move(spirometer);
        bus.attach(model);
        time.wait(std::chrono::seconds(seconds));
    }

    bool device_received(Command command) const {
        for (const auto& r : model->received()) {
            if (r.command == command) return true;
        }
        return false;
    }

    void put_sentinel_sets() {
        ws->device->factory_ecoef.fill(7);
        ws->device->factory_icoef.fill(7);
        ws->device->normal_ecoef.fill(9);
        ws->device->normal_icoef.fill(9);
    }
    void expect_sentinel_sets() const {
        const DeviceState& d = ws->device;
        EXPECT_EQ(d.factory_ecoef, (DeviceCoefficients{7, 7, 7, 7, 7, 7, 7, 7}));
        EXPECT_EQ(d.factory_icoef, (DeviceCoefficients{7, 7, 7, 7, 7, 7, 7, 7}));
        EXPECT_EQ(d.normal_ecoef, (DeviceCoefficients{9, 9, 9, 9, 9, 9, 9, 9}));
        EXPECT_EQ(d.normal_icoef, (DeviceCoefficients{9, 9, 9, 9, 9, 9, 9, 9}));
        EXPECT_FALSE(device_normal_set_for_working_set(d, true).has_value());
    }

    Buttons buttons{device_link};
    CommandNegotiationDevice negotiation_device{commands, buttons, ws->device->link.hardware_version};
    fakes::RecordingHost host;
    std::shared_ptr<simulator::SimulatedSpirometer> model;
};

// Sets of the kind a device holds, each value distinct; i4 within every band it meets.
CalibrationSet factory_set_of_device() {
    return {{0.0871, -0.000481, 3.98e-06, -1.66e-08, 2.43e-11, 0, 0, 0},
            {0.0753, -0.000256, 4.55e-07, 5e-08, 0, 0, 0, 0}};
}
CalibrationSet normal_set_of_device() {
    return {{0.0882, -0.000493, 4.01e-06, -1.71e-08, 2.47e-11, 0, 0, 0},
            {0.0761, -0.000259, 4.61e-07, 4e-07, 0, 0, 0, 0}};
}

calibration::CoefficientSet c1_to_c5(const CalibrationSet& set) {
    calibration::CoefficientSet out;
    for (int k = 0; k < 5; ++k) {
        out.exp[k] = set.expiratory[k];
        out.ins[k] = set.inspiratory[k];
    }
    return out;
}

std::shared_ptr<simulator::SixtyFiveByteSpirometer> prepared_spiro_100() {
    auto device = std::make_shared<simulator::SixtyFiveByteSpirometer>(simulator::cumbra_spiro_100());
    simulator::store_layout_a(device->eeprom(), factory_set_of_device(), normal_set_of_device());
    simulator::store_calibration_climate(device->eeprom(), 745, 19, 55);
    simulator::store_motion_offsets(device->eeprom(), 5, -7, 12);
    return device;
}

TEST(NegotiationOnSimulator, PreparedSpiro100GivesWhatItsEepromHolds) {
    NegotiationOnSimulator f;
    f.attach_and_run(prepared_spiro_100());
    const DeviceState& d = f.ws->device;

    EXPECT_EQ(d.link.device_ready, 1);
    EXPECT_EQ(f.host.memo_count(kCalibrationReadOk), 1);
    EXPECT_EQ(f.host.memo_count(kCalibrationReadError), 0);
    // The profile's serial 53 4F 00 17 A9 16 01 00: date byte 0x17, number 0x01 + 0x00 × 256.
    EXPECT_EQ(d.memory.serial.device_serial_hex, "534F0017A9160100");
    EXPECT_EQ(d.memory.serial.device_serial_number, 1);
    EXPECT_EQ(f.ws->settings->serial_date, 0x17);
    EXPECT_EQ(f.ws->settings->last_spirometer, "Cumbra spiro 100");
    EXPECT_EQ(d.negotiation.accel_up_x, 5);
    EXPECT_EQ(d.negotiation.accel_up_y, -7);
    EXPECT_EQ(d.negotiation.accel_up_z, 12);
    EXPECT_EQ(factory_set(d), c1_to_c5(factory_set_of_device()));
    EXPECT_EQ(normal_set(d), c1_to_c5(normal_set_of_device()));
    EXPECT_EQ(calibration_climate(d), (CalibrationClimate{745, 19, 55}));
    EXPECT_EQ(device_set_for_calibration_loader(*f.ws), c1_to_c5(normal_set_of_device()));
    EXPECT_TRUE(f.host.buttons[ToolbarButton::start]);

    EXPECT_FALSE(f.device_received(Command::eeprom_write));
    EXPECT_TRUE(f.device_received(Command::set_charge_rate));
}

TEST(NegotiationOnSimulator, BlankOrSilentSpiro100GivesAReadErrorAndKeepsTheSets) {
    for (const bool silent : {false, true}) {
        NegotiationOnSimulator f;
        f.put_sentinel_sets();
        auto device = prepared_spiro_100();
        if (silent) {
            device->faults().silent = true;
        } else {
            device->eeprom().fill(0xFF);
        }
        f.attach_and_run(device);

        EXPECT_EQ(f.host.memo_count(kCalibrationReadOk), 0) << silent;
        EXPECT_EQ(f.host.memo_count(kCalibrationReadError), 1) << silent;
        f.expect_sentinel_sets();
        EXPECT_FALSE(device_set_for_calibration_loader(*f.ws).has_value());
        EXPECT_EQ(f.ws->device->link.device_ready, 1);  // the negotiation still ends
        EXPECT_FALSE(f.device_received(Command::eeprom_write));
    }
}

TEST(NegotiationOnSimulator, NonFiniteBlockIsRefused) {
    NegotiationOnSimulator f;
    f.put_sentinel_sets();
    auto device = prepared_spiro_100();
    CalibrationSet normal = normal_set_of_device();
    normal.expiratory[1] = std::numeric_limits<double>::quiet_NaN();
    simulator::store_layout_a(device->eeprom(), factory_set_of_device(), normal);
    f.attach_and_run(device);

    EXPECT_EQ(f.host.memo_count(kCalibrationReadError), 1);
    EXPECT_EQ(f.ws->device->normal_ecoef, (DeviceCoefficients{9, 9, 9, 9, 9, 9, 9, 9}));
    // The factory set was plausible: it is taken.
    EXPECT_EQ(factory_set(f.ws->device), c1_to_c5(factory_set_of_device()));
}

std::shared_ptr<simulator::NineByteSpirometer> prepared_brevix() {
    auto device = std::make_shared<simulator::NineByteSpirometer>(simulator::brevix_spirometer());
    simulator::store_sector_block(device->sector(60), factory_set_of_device());
    simulator::store_sector_block(device->sector(61), normal_set_of_device());
    return device;
}

TEST(NegotiationOnSimulator, NineByteDeviceGivesItsSectorSets) {
    NegotiationOnSimulator f;
    f.attach_and_run(prepared_brevix(), 15);
    const DeviceState& d = f.ws->device;

    EXPECT_EQ(d.link.hardware_version, 0);
    EXPECT_EQ(d.link.device_ready, 1);
    EXPECT_EQ(f.host.memo_count(kCalibrationReadOk), 1);
    EXPECT_EQ(factory_set(d), c1_to_c5(factory_set_of_device()));
    // Normal i4 = 4e-07 lies inside the sector band of 1e-06 and is kept.
    EXPECT_EQ(normal_set(d), c1_to_c5(normal_set_of_device()));
    EXPECT_EQ(d.memory.serial.device_serial_hex.size(), 16u);
    EXPECT_FALSE(f.device_received(Command::old_sector_write));
}

TEST(NegotiationOnSimulator, NineByteDeviceBlankOrSilentGivesAReadError) {
    for (const bool silent : {false, true}) {
        NegotiationOnSimulator f;
        f.put_sentinel_sets();
        auto device = prepared_brevix();
        if (silent) {
            device->faults().silent = true;
        } else {
            device->sector(60).fill(0xFF);
            device->sector(61).fill(0xFF);
        }
        f.attach_and_run(device, 15);

        EXPECT_EQ(f.host.memo_count(kCalibrationReadOk), 0) << silent;
        EXPECT_EQ(f.host.memo_count(kCalibrationReadError), 1) << silent;
        f.expect_sentinel_sets();
        EXPECT_FALSE(f.device_received(Command::old_sector_write));
    }
}

// The calibration memory over the command routines: only what replies brought during a read is an answer.
struct MemoryOnSimulator : NegotiationOnSimulator {
    explicit MemoryOnSimulator(std::shared_ptr<simulator::SimulatedSpirometer> spirometer) {
        ws->core->gates.settings_form_ready = 0;  // no negotiation: the test drives the memory itself
        model = std::move(spirometer);
        bus.attach(model);
        device_link.bind_spirometer();
    }
    CommandCalibrationMemory memory{commands};
};

TEST(CalibrationMemoryOnSimulator, LostEepromRepliesAreNoAnswer) {
    auto device = prepared_spiro_100();
    MemoryOnSimulator f(device);
    const auto first = f.memory.read_eeprom(174, 80);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(std::equal(first->begin(), first->end(), device->eeprom().begin() + 174));

    // The reply for 174..223 is lost: the image still holds the earlier bytes, but they are no answer.
    device->faults().drop_next_replies = 1;
    EXPECT_FALSE(f.memory.read_eeprom(174, 80).has_value());
    EXPECT_TRUE(f.memory.answered_eeprom(224, 30).has_value());  // its other replies did arrive

    // A new arrival forgets every answer.
    EXPECT_TRUE(f.memory.answered_eeprom(230, 20).has_value());
    spirometer_arrived(f.ws->device);
    EXPECT_FALSE(f.memory.answered_eeprom(230, 20).has_value());
}

TEST(CalibrationMemoryOnSimulator, SectorReadsMustBringEveryBankReply) {
    auto device = prepared_brevix();
    MemoryOnSimulator f(device);
    const auto whole = f.memory.read_sector(61, 91);
    ASSERT_TRUE(whole.has_value());
    ASSERT_EQ(whole->size(), 96u);  // twelve chunks
    EXPECT_TRUE(std::equal(whole->begin(), whole->end(), device->sector(61).begin()));

    // A lost bank-2 reply leaves four bytes of the chunk before in the buffer; a lost pair leaves a chunk
    // out.
    for (const int lost : {1, 2}) {
        device->faults().drop_next_replies = lost;
        EXPECT_FALSE(f.memory.read_sector(61, 91).has_value()) << lost;
    }
}

TEST(CalibrationMemoryOnSimulator, SectorWritesCarryZerosAfterTheBlock) {
    auto device = prepared_brevix();
    MemoryOnSimulator f(device);
    device->sector(60).fill(0xAB);
    const std::vector<std::uint8_t> block(80, 0x11);
    f.memory.write_sector(60, block, 81);
    for (int i = 0; i < 80; ++i) EXPECT_EQ(device->sector(60)[i], 0x11) << i;
    for (int i = 80; i < 88; ++i) EXPECT_EQ(device->sector(60)[i], 0x00) << i;
    EXPECT_EQ(device->sector(60)[88], 0xAB);
}

}  // namespace
}  // namespace spiro::device::negotiation_on_simulator_test
