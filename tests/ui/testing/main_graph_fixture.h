#pragma once
// The main graph over its own Workstation, with pixel probes on main_dib for the drawing tests.
#include <gtest/gtest.h>

#include <memory>

#include "support/window_test.h"
#include "ui/testing/main_graph.h"
#include "workstation/workstation.h"

namespace spiro::testing {

class MainGraphFixture : public ::testing::Test, protected test::WindowTestApplication {
  protected:
    std::unique_ptr<workstation::Workstation> ws = std::make_unique<workstation::Workstation>();
    std::unique_ptr<MainGraph> graph = std::make_unique<MainGraph>(*ws);

    platform::Rgb at(int x, int y) { return graph->main_dib().pixel(x, y); }
    platform::Rgb back(int x, int y) { return graph->main_back_dib().pixel(x, y); }
    // Every pixel of the rectangle (right and bottom inclusive) has the colour.
    bool filled(int x1, int y1, int x2, int y2, platform::Rgb colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (at(x, y) != colour) return false;
        return true;
    }
    // The rectangle shows the clean background again.
    bool clean(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (at(x, y) != back(x, y)) return false;
        return true;
    }
};

}  // namespace spiro::testing
