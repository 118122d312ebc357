// The candle incentive during a simulated forced test: Start prepares the candles, the blow reaches them,
// and the predicted FVC the candles are counted against is never changed.
#include <gtest/gtest.h>

#include "core/settings_record.h"
#include "device/device_state.h"
#include "predicted/predicted_state.h"
#include "workflow_fixture.h"
#include "workstation/workstation.h"

namespace spiro::workstation {
namespace {

// Sets the predicted FVC once Start has prepared the predicted values (it prepares the candles right after).
struct SmallPrediction : NoScreen {
    explicit SmallPrediction(Workstation*& ws) : ws(ws) {}
    void prepare_candles() override {
        ++prepared;
        ws->predicted->norm.fvc_pred = 0.3;
    }
    Workstation*& ws;
    int prepared = 0;
};

TEST(CandleIncentive, ABlowPastTheSmallPredictionBlowsAllCandlesAndLeavesThePredictionAlone) {
    Workstation* ws = nullptr;
    SmallPrediction screen(ws);
    WorkflowFixture f("spiro100", std::chrono::seconds(6), &screen);
    ws = &f.ws();
    f.ws().settings->candles = 1;
    f.blow(4.0);
    EXPECT_EQ(screen.prepared, 1);
    // The candles count the blow against the prediction raised to 0.5 L: 4 L blows all ten.
    EXPECT_EQ(f.ws().device->acquisition.live.candles_to_blow, 10);
    EXPECT_EQ(f.ws().predicted->norm.fvc_pred, 0.3);
}

}  // namespace
}  // namespace spiro::workstation
