#pragma once
// The main window's caption: the program's name and version, one text wherever the caption is set (start-up,
// the command-line import, a calibration, the patient window), followed by the patient the main window works
// on when there is one.
#include <string>

namespace spiro::core {

// "Orvo Spirometer v2.53": the brand, the text table's word for the spirometer and the version.
std::string program_caption(const std::string& brand_name, const std::string& txt_spirometer,
                            const std::string& version_text);

// The program's caption, seven spaces and the patient ("Doe, Jane  (64 years old Female)"); the program's
// caption alone when there is no patient (an empty part).
std::string caption_with_patient(const std::string& program, const std::string& patient_part);

}  // namespace spiro::core
