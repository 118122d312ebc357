/*
 * Forwards each workflow drawing call it overrides, unchanged, to the MainGraph held in graph;
 * only draw_best_curve adds arguments. Every override dereferences graph without a check, so graph
 * must be set before the workflow sends any call. Calls it does not override go to NoScreen's
 * versions.
 */
#pragma once
// The workflow's drawing calls sent to one main graph, as the program's wiring sends them: the screen of the
// tests that record through the workflow and look at what the main graph drew.
#include <cstdint>
#include <string>

#include "testing/best_tests.h"
#include "testing/grades.h"
#include "testing/manoeuvre_panel.h"
#include "ui/testing/main_graph.h"
#include "workstation/recording_workflow.h"

namespace spiro::testing {

class GraphScreen : public workstation::NoScreen {
  public:
    // Not deleted here, so the MainGraph it points to must stay alive while the workflow can still
    // call this screen.
    MainGraph* graph = nullptr;

    void clear_left_graph() override { graph->clear_left_graph(); }
    void clear_vol_time() override { graph->clear_vol_time(); }
    void clear_all() override { graph->clear_all(); }
    void show_graphic_info(bool draw) override { graph->show_graphic_info(draw); }
    void start_live_pen(std::uint32_t colour) override { graph->start_live_pen(colour); }
    void show_selected(int test, int curve, std::uint32_t colour) override {
        graph->show_selected(test, curve, colour);
    }
    void draw_test_volume_time(int test, int curve, std::uint32_t colour) override {
        graph->draw_test_volume_time(test, curve, colour);
    }
    void display_pre_best(int test) override { graph->display_pre_best(test); }
    void draw_test_curves(int test) override { graph->draw_test_curves(test); }
    void draw_best_curve(int test, int curve, std::uint32_t colour) override {
        // The workflow's call has no values for MainGraph's two extra parameters, so both are
        // always passed as 1.
        graph->draw_best_curve(test, curve, 1, 1, colour);
    }
    void update_showed_graphs() override { graph->update_showed_graphs(); }
    void show_test_label(int test, const std::string& text) override { graph->show_test_label(test, text); }
    void show_best_tests(const BestTests& tests) override { graph->show_best_tests(tests); }
    void refresh_best_markers(const BestTestMarkers& markers) override {
        graph->refresh_best_markers(markers);
    }
    void show_grade(const SessionGrades& grades) override { graph->show_grade(grades); }
};

}  // namespace spiro::testing
