#pragma once
// A headless workstation with one simulated spirometer, a patient selected and questions answered by
// script: the setting of the workflow tests.
#include <memory>
#include <string>

#include "core/consultation_store.h"
#include "core/settings_record.h"
#include "device/simulator/memory_image.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "platform/scripted_messages.h"
#include "support/temp_folder.h"
#include "testing/testing_state.h"
#include "workstation/simulated_workstation.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

// Ambient values under which the expiratory BTPS factor is exactly 1: (760 − 47) × 310 / ((760 − 47) ×
// (37 + 273)), the water-vapour pressure at 37 °C being 47 mmHg.
inline void neutral_btps(workstation::Workstation& ws) {
    ws.session->pressure = 760;
    ws.session->room_temp = 20;
    ws.settings->flow_temp = 37;
}

// A device normal set some 5 % steeper than the built-in set of calibration.cal's absence, so that the two
// convert the same counts to clearly different flows.
inline device::simulator::CalibrationSet steeper_normal_set() {
    device::simulator::CalibrationSet set;
    const auto builtin = device::simulator::default_sensor_calibration();
    for (int k = 0; k < 5; ++k) {
        set.expiratory[k] = builtin.expiratory[k] * 1.05;
        set.inspiratory[k] = builtin.inspiratory[k] * 1.05;
    }
    return set;
}

// A "Cumbra spiro 100" whose memory holds `normal` as its normal set and a calibration climate of 745 mmHg,
// 19 °C and 55 %.
inline std::shared_ptr<device::simulator::SixtyFiveByteSpirometer> spiro_100_with(
    const device::simulator::CalibrationSet& normal) {
    auto device =
        std::make_shared<device::simulator::SixtyFiveByteSpirometer>(device::simulator::cumbra_spiro_100());
    device::simulator::store_layout_a(device->eeprom(), normal, normal);
    device::simulator::store_calibration_climate(device->eeprom(), 745, 19, 55);
    return device;
}

struct WorkflowFixture {
    // `device`: a SPIROMETER_SIMULATOR name; `settle`: time for the negotiation after plugging in.
    explicit WorkflowFixture(const std::string& device = "spiro100",
                             platform::Milliseconds settle = std::chrono::seconds(6),
                             TestScreen* screen = nullptr)
        : sim(std::make_unique<SimulatedWorkstation>(messages, folder.path(), screen)) {
        neutral_btps(ws());
        ws().settings->spiro_mode = 101;
        if (!device.empty()) sim->attach(device, settle);
        sim->select_patient();
    }

    workstation::Workstation& ws() { return sim->ws(); }
    TestWorkflow& flow() { return sim->workflow(); }
    core::ToolbarState& bar() { return ws().testing->toolbar; }
    // Start, the stroke, End.
    void blow(double fvc, double pef = 9.0) { sim->record(sim->stroke(fvc, pef)); }
    void blow_and_accept(double fvc, double pef = 9.0) {
        blow(fvc, pef);
        flow().accept();
    }
    // The texts of the messages shown so far.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& shown : messages.shown()) out.push_back(shown.text);
        return out;
    }

    test::TempFolder folder;
    platform::ScriptedMessages messages;
    std::unique_ptr<SimulatedWorkstation> sim;
};

}  // namespace spiro::workstation
