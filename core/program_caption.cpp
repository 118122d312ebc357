/*
 * Builds the main window's caption from the brand, the spirometer word and the version, and
 * appends the patient after seven spaces unless that part is empty.
 */
#include "core/program_caption.h"

namespace spiro::core {

std::string program_caption(const std::string& brand_name, const std::string& txt_spirometer,
                            const std::string& version_text) {
    return brand_name + " " + txt_spirometer + " v" + version_text;
}

std::string caption_with_patient(const std::string& program, const std::string& patient_part) {
    if (patient_part.empty()) return program;
    return program + "       " + patient_part;
}

}  // namespace spiro::core
