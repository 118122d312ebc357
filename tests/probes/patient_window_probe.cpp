// The patient window's Save/Edit Patient and the program's start-up on a data folder, headless, for tests
// that kill or slow the process from outside (strace) and look at the folder afterwards:
//   patient_window_probe start DATA_DIR
//       the start-up's clean-up of what killed writes left (temporaries, a rename stopped half-way)
//   patient_window_probe save-edit DATA_DIR LAST FIRST NEW_FIRST
//       the start-up, then the patient window shown, LAST, FIRST clicked in the patient list, the First Name
//       box set to NEW_FIRST and Save/Edit Patient pressed
//   patient_window_probe save-edit-running DATA_DIR LAST FIRST NEW_FIRST
//       the same without the start-up's clean-up: a workstation that was running all along
// Every message shown is printed on the error output. Exit status 0 when it ran (and saved), 1 otherwise.
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include "core/core_state.h"
#include "core/settings_file.h"
#include "patients/patient_fields.h"
#include "patients/patients_state.h"
#include "platform/cp1252.h"
#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "workstation/edited_patient.h"
#include "workstation/left_over_files.h"
#include "workstation/patient_saving.h"
#include "workstation/patient_window_actions.h"
#include "workstation/settings_loading.h"
#include "workstation/workstation.h"

namespace {

using namespace spiro;

// Dates from the virtual clock; the index lock is waited for in real time, as the program waits.
class RealWaits : public platform::TimeService {
  public:
    explicit RealWaits(platform::TimeService& clock) : clock_(clock) {}
    platform::Milliseconds elapsed() override {
        return std::chrono::duration_cast<platform::Milliseconds>(std::chrono::steady_clock::now() - start_);
    }
    platform::LocalDateTime local_now() override { return clock_.local_now(); }
    void process_events() override { clock_.process_events(); }
    void wait(platform::Milliseconds duration) override { std::this_thread::sleep_for(duration); }
    void sleep(platform::Milliseconds duration) override { std::this_thread::sleep_for(duration); }

  private:
    platform::TimeService& clock_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

void print_messages(const platform::ScriptedMessages& messages) {
    for (const auto& shown : messages.shown())
        std::cerr << "message: " << platform::cp1252_to_utf8(shown.text) << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    const std::string action = argc > 2 ? argv[1] : "";
    const bool running = action == "save-edit-running";
    if (!((action == "start" && argc == 3) || ((action == "save-edit" || running) && argc == 6))) {
        std::cerr
            << "usage: patient_window_probe start DATA_DIR\n"
               "       patient_window_probe save-edit|save-edit-running DATA_DIR LAST FIRST NEW_FIRST\n";
        return 2;
    }
    platform::VirtualTime clock{{2024, 4, 2, 10, 0, 0, 0}};
    RealWaits time(clock);
    platform::ScriptedMessages messages;
    workstation::Workstation ws;
    ws.core->data_folder = argv[2];
    // The start-up: the settings, then what killed writes left.
    if (const auto error = workstation::load_settings_at_start_up(ws, core::SettingsEnvironment{})) {
        std::cerr << "settings: " << *error << '\n';
        return 1;
    }
    if (!running) {
        workstation::remove_left_over_temporaries(ws);
        if (const auto message = workstation::settle_stopped_rename(ws, time)) messages.error(*message);
    }
    if (action == "start") {
        print_messages(messages);
        return messages.shown().empty() ? 0 : 1;
    }

    // The recall shows the patient in the record the window's boxes would show.
    workstation::RecallHooks hooks{[&ws](const core::ConsultationReadResult& read) {
                                       patients::show_patient(ws.session, ws.settings->unit_type, ws.texts,
                                                              ws.patients->edited, ws.patients);
                                       workstation::take_read_result(read, ws.patients->edited);
                                   },
                                   nullptr, nullptr, nullptr};
    workstation::SaveContext context{ws, messages, time, hooks, nullptr, nullptr, nullptr, nullptr, nullptr};
    const workstation::PatientWindowView window;
    workstation::prepare_window_show(context, window);
    workstation::rebuild_patient_list(context);
    const std::string last = platform::utf8_to_cp1252(argv[3]), first = platform::utf8_to_cp1252(argv[4]);
    int row = -1;
    for (std::size_t i = 0; i < ws.patients->patient_list.size(); ++i) {
        const patients::PatientListEntry& entry = ws.patients->patient_list[i];
        if (entry.last_name == last && entry.first_name == first) row = static_cast<int>(i);
    }
    if (row < 0 || !workstation::select_patient(context, window, row)) {
        std::cerr << "the patient " << argv[3] << ", " << argv[4] << " is not in the list\n";
        print_messages(messages);
        return 1;
    }
    patients::PatientFields typed = ws.patients->edited;
    typed.first_name = platform::utf8_to_cp1252(argv[5]);
    workstation::take_typed_patient(ws, typed);
    const bool saved = workstation::save_and_show(context, window, &workstation::save_button);
    print_messages(messages);
    return saved ? 0 : 1;
}
