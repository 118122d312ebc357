#pragma once
// Decoding of the climate device's and the weather station's reports. Both send the same sixty-five-byte
// report: a pressure byte (report byte 17), a humidity byte (19) and two infrared temperatures (40, 41 and
// 42, 43, each high × 255 + low). Every report goes into the running means that the spirometer's status
// reports also feed (climate_readings.h), so whichever source reports last moves the shared values.
#include <cstdint>
#include <span>

#include "device/climate_readings.h"
#include "device/report_handler.h"

namespace spiro::device {

// The last report byte a climate report must carry; a shorter report is left out whole.
inline constexpr int kClimateReportLastByte = 43;

// Relative humidity in % (before truncation) from the mean humidity byte of a climate device, whose
// humidity sensor has a scale of its own: ((m / 256 × 5 × 0.88) / 5 − 0.16) / 0.0062.
double climate_humidity_percent(double mean_humidity_byte);

// One report of the climate device or the weather station (`data` without the report id, report byte k at
// data[k − 1]). Updates the humidity, pressure (hPa of the newest report, altitude) and temperature means in
// `climate`, and the infrared readings and the mean temperature in `readings`. Returns false when the report
// was too short to hold its fields and was left out.
bool decode_climate_report(ClimateReadings& climate, StatusReadings& readings,
                           std::span<const std::uint8_t> data);

}  // namespace spiro::device
