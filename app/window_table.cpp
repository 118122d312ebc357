/*
 * Holds the fixed table of the program's 22 windows in creation order. Each entry ties a form
 * variable to the class that plays it, its purpose, its remembered position slot and a factory.
 * Two lookups find an entry, one by the class's meta-object and one by the form variable, both by
 * a linear scan of the table.
 */
#include "app/window_table.h"

#include "ui/calibration/calibration_curve_window.h"
#include "ui/calibration/calibration_tips_window.h"
#include "ui/calibration/diagnostics_memo_window.h"
#include "ui/calibration/diagnostics_window.h"
#include "ui/calibration/lookup_table_window.h"
#include "ui/core/settings_window.h"
#include "ui/device/factory_window.h"
#include "ui/device/weather_station_window.h"
#include "ui/patients/integration_window.h"
#include "ui/patients/patient_window.h"
#include "ui/predicted/gli_worker_window.h"
#include "ui/predicted/interpretation_window.h"
#include "ui/report/about_window.h"
#include "ui/report/report_window.h"
#include "ui/testing/candle_window.h"
#include "ui/testing/flow_monitor_window.h"
#include "ui/testing/main_window.h"
#include "ui/testing/picture_window.h"
#include "ui/testing/posture_window.h"
#include "ui/testing/quality_control_window.h"
#include "ui/testing/values_window.h"
#include "ui/testing/volume_time_window.h"

namespace spiro::app {

namespace {

// This is the factory stored in every entry. It builds the window class from the shared context
// and returns it as an owned QWidget, so one function-pointer type serves all 22 classes.
template <typename Window>
std::unique_ptr<QWidget> make(core::WindowContext& context) {
    return std::make_unique<Window>(context);
}

// This is given to the main window, the diagnostics, editing, monitor and other windows whose
// place on screen is not kept in the settings.
constexpr int kNoSlot = -1;

// creation_order repeats each entry's place, 1 to 22. The slots used run from 1 to 15 with none
// repeated (11, 12 and 14 are unused). More than kWindowCount initialisers would not compile,
// while fewer would leave trailing entries with empty names and a null factory.
const std::array<WindowEntry, kWindowCount> kTable{{
    {1, "Form1", "MainWindow", "main window: toolbar, live graphs, test panel", kNoSlot,
     &make<testing::MainWindow>},
    {2, "Form6", "InterpretationWindow", "computer interpretation and manual report", 4,
     &make<predicted::InterpretationWindow>},
    {3, "Form10", "ValuesWindow", "table of trial values", 8, &make<testing::ValuesWindow>},
    {4, "Form20", "ReportWindow", "report window: print preview, printing, page export", 15,
     &make<report::ReportWindow>},
    {5, "Form12", "VolumeTimeWindow", "volume versus time composite / MVV spirogram", 9,
     &make<testing::VolumeTimeWindow>},
    {6, "Form13", "SettingsWindow", "settings; its creation lets device negotiation run", 10,
     &make<core::SettingsWindow>},
    {7, "Form8", "CalibrationCurveWindow", "calibration-curve viewer (\"Hardware\")", 6,
     &make<calibration::CalibrationCurveWindow>},
    {8, "Form9", "QualityControlWindow", "quality control criteria", 7, &make<testing::QualityControlWindow>},
    {9, "Form16", "PatientWindow", "patient data; its creation lets the command-line import run", 13,
     &make<patients::PatientWindow>},
    {10, "Form19", "DiagnosticsWindow", "service diagnostics", kNoSlot,
     &make<calibration::DiagnosticsWindow>},
    {11, "Form7", "FactoryWindow", "factory tool: serial number, device reset", 5,
     &make<device::FactoryWindow>},
    {12, "Form4", "CandleWindow", "candle incentive", 2, &make<testing::CandleWindow>},
    {13, "Form28", "AboutWindow", "About; its creation lets the device timer show it once", kNoSlot,
     &make<report::AboutWindow>},
    {14, "Form3", "PictureWindow", "picture with a status row of five labels for the test display", 1,
     &make<testing::PictureWindow>},
    {15, "Form5", "IntegrationWindow", "practice-system integration settings", 3,
     &make<patients::IntegrationWindow>},
    {16, "Form32", "LookupTableWindow", "calibration-curve editing: the flow lookup table", kNoSlot,
     &make<calibration::LookupTableWindow>},
    {17, "Form34", "FlowMonitorWindow", "flow monitor", kNoSlot, &make<testing::FlowMonitorWindow>},
    {18, "Form36", "PostureWindow", "3D posture view", kNoSlot, &make<testing::PostureWindow>},
    {19, "Form38", "DiagnosticsMemoWindow", "memo of the diagnostics", kNoSlot,
     &make<calibration::DiagnosticsMemoWindow>},
    {20, "Form40", "CalibrationTipsWindow", "calibration tips, a scrolling picture", kNoSlot,
     &make<calibration::CalibrationTipsWindow>},
    {21, "Form41", "WeatherStationWindow", "shown while the weather station is read", kNoSlot,
     &make<device::WeatherStationWindow>},
    {22, "Form42", "GliWorkerWindow", "hidden worker of the GLI-2012 equations; never shown", kNoSlot,
     &make<predicted::GliWorkerWindow>},
}};

}  // namespace

const std::array<WindowEntry, kWindowCount>& window_table() {
    return kTable;
}

// Only the part after the last "::" is compared. For "spiro::report::ReportWindow" the last "::"
// is at offset 13, so 15 characters are dropped, leaving "ReportWindow", which matches entry 4. A
// name without "::" is compared whole.
const WindowEntry* find_window_entry(const QMetaObject& meta) {
    std::string_view name = meta.className();
    if (const std::size_t colons = name.rfind("::"); colons != std::string_view::npos)
        name.remove_prefix(colons + 2);
    for (const WindowEntry& entry : kTable) {
        if (entry.window_class == name) return &entry;
    }
    // This is reached for a class that plays no form variable. The first matching entry wins,
    // although the names in the table are distinct.
    return nullptr;
}

// This is an exact, case-sensitive comparison with the form column, so "form16" or "Form016" gives
// nullptr.
const WindowEntry* find_window_entry(std::string_view form) {
    for (const WindowEntry& entry : kTable) {
        if (entry.form == form) return &entry;
    }
    return nullptr;
}

}  // namespace spiro::app
