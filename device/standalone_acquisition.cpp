/*
 * Runs the acquisition engine over a privately owned session, store, device state and loop flags,
 * so recorded reports can be fed through it outside the Workstation. The constructor copies the
 * setup into the device link and the flow switches. start() prepares the session and the test
 * record. Each receive() puts one report into the ring, and each tick() runs acquisition_tick over
 * the shared context_, so start() belongs before the first tick.
 */
#include "device/standalone_acquisition.h"

#include "device/btps.h"
#include "device/flow_conversion.h"
#include "device/report_handler.h"

namespace spiro::device {

StandaloneAcquisition::StandaloneAcquisition(const StandaloneSetup& setup) : setup_(setup) {
    device_.link.device_present = 1;
    device_.link.hardware_version = setup.hardware_version;
    device_.link.device_sample_rate = setup.sample_rate;
    store_.work_mode = setup.work_mode;
    store_.test_type = setup.test_type;
    inputs_.flow = setup.flow;
    // Points the flow switches at the member table, which start() fills later.
    inputs_.flow.flow_table = &flow_table_;
}

void StandaloneAcquisition::start() {
    session_.sample_rate = setup_.sample_rate;
    session_.pressure = setup_.pressure;
    session_.room_temp = setup_.room_temp;
    session_.flow_temp = setup_.flow_temp;
    for (std::size_t i = 0; i < 5; ++i) {
        session_.exp_coef[i] = setup_.exp_coef[i];
        session_.ins_coef[i] = setup_.ins_coef[i];
    }
    // The continuations and BTPS factors are derived from the session values copied just above, so
    // these calls must follow those copies.
    compute_session_continuations(session_);
    set_session_btps_factors(session_);
    // The table as the lookup-table editor fills it from the coefficients: entries 0..512, the rest 0.
    flow_table_.fill(0);
    for (int i = 0; i <= 512; ++i)
        flow_table_[static_cast<std::size_t>(i)] = flow_polynomial(session_.exp_coef, i);

    drop_pending_reports(device_.ring);
    reset_acquisition_for_start(device_.acquisition);
    reserve_test_record(session_.test(session_.next_test), setup_.sample_rate);
    loop_.test_running = 1;
    loop_.acquiring = 1;
    loop_.test_finished = 0;
    loop_.awaiting_accept = 0;
    hooks_.end = TestEnd::none;
}

void StandaloneAcquisition::receive(std::span<const std::uint8_t> data) {
    ReportHandlerContext handler{
        device_.ring, device_.readings, out_, nullptr, device_.link.hardware_version, 0};
    show_read(handler, data);
}

void StandaloneAcquisition::tick() {
    acquisition_tick(context_);
}

}  // namespace spiro::device
