#pragma once
// The diagnostics window's two decay-cutoff edits (flow in L/s, time in s). The settings window writes the
// stored values into them when it shows and reads them back when it stores its controls; the diagnostics
// window implements this, so the settings window needs nothing else of it. Texts are Windows-1252.
#include <string>

namespace spiro::core {

class DecayCutoffEdits {
  public:
    virtual ~DecayCutoffEdits() = default;
    virtual void set_decay_cutoff_texts(const std::string& flow, const std::string& time) = 0;
    virtual std::string decay_cutoff_flow_text() const = 0;
    virtual std::string decay_cutoff_time_text() const = 0;
};

}  // namespace spiro::core
