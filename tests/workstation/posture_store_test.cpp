// The posture window's double-click on a simulated radio spirometer: the up orientation goes to the
// device's EEPROM and becomes the offsets of the tilts.
#include "workstation/posture_store.h"

#include <gtest/gtest.h>

#include "device/device_state.h"
#include "device/simulator/sixty_five_byte_spirometer.h"
#include "workflow_fixture.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

TEST(PostureStore, DoubleClickWritesTheUpOrientationToTheSpirometer) {
    WorkflowFixture f("mobile");
    ASSERT_EQ(f.ws().device->link.device_ready, 1);
    device::TiltState& tilt = f.ws().device->acquisition.tilt;
    tilt.tilt_x = 3.4;
    tilt.tilt_y = -2.6;
    tilt.tilt_z = 88.0;
    store_up_orientation(f.ws(), f.sim->commands(), f.sim->time());
    f.sim->run(std::chrono::milliseconds(200));

    auto* mobile = dynamic_cast<device::simulator::SixtyFiveByteSpirometer*>(f.sim->spirometer());
    ASSERT_NE(mobile, nullptr);
    EXPECT_EQ(mobile->eeprom()[60], 131);
    EXPECT_EQ(mobile->eeprom()[61], 125);
    EXPECT_EQ(mobile->eeprom()[62], 216);
    EXPECT_EQ(f.ws().device->memory.ee_read_image[61], 125);
    const device::NegotiationState& n = f.ws().device->negotiation;
    EXPECT_EQ(n.accel_up_x, 3);
    EXPECT_EQ(n.accel_up_y, -3);
    EXPECT_EQ(n.accel_up_z, 88);
    EXPECT_EQ(tilt.accel_up_x, 3);
    EXPECT_EQ(tilt.accel_up_z, 88);
}

}  // namespace
}  // namespace spiro::workstation
