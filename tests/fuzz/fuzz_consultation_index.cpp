// A tests folder's index file from outside: the names it lists, the merge that keeps its records for the
// files it names (no file is read, since every listed name has a record), and the patient list fields of
// every record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/byte_image.h"
#include "core/consultation_store.h"
#include "core/index_record.h"
#include "patients/consultation_index.h"
#include "patients/patient_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spiro;
    const std::vector<std::uint8_t> index(data, data + size);
    const patients::IndexNames names = patients::index_record_names(index);
    if (names.damaged) return 0;
    std::vector<patients::ListedName> listing;
    for (const std::string& name : names.names) listing.push_back({name, "/nonexistent/" + name});
    std::vector<std::uint8_t> merged;
    if (patients::merged_index(listing, index, merged)) __builtin_trap();  // a file would have been opened
    if (merged.size() != listing.size() * core::index_layout::kRecordSize) __builtin_trap();

    patients::MonthTexts months;
    core::ses fields;
    core::ByteImage record(core::index_layout::kRecordSize);
    for (std::size_t k = 0; k < listing.size(); ++k) {
        const auto from = merged.begin() + static_cast<std::ptrdiff_t>(k * core::index_layout::kRecordSize);
        std::copy(from, from + core::index_layout::kRecordSize, record.bytes().begin());
        core::retrieve_index_buffer(record, fields);
        (void)patients::test_date_text(fields.test_day, fields.test_month, fields.test_year, months);
        // The list reads each record in place: the same fields as from the record's own buffer.
        core::ses in_place;
        core::retrieve_index_record(merged.data() + k * core::index_layout::kRecordSize, in_place);
        if (in_place.last_name != fields.last_name || in_place.patient_key != fields.patient_key ||
            in_place.company != fields.company || in_place.test_day != fields.test_day) {
            __builtin_trap();
        }
        const core::IndexListFields listed =
            core::index_list_fields(merged.data() + k * core::index_layout::kRecordSize);
        if (listed.last_name != fields.last_name || listed.first_name != fields.first_name ||
            listed.patient_key != fields.patient_key || listed.company != fields.company ||
            listed.test_day != fields.test_day || listed.test_month != fields.test_month ||
            listed.test_year != fields.test_year) {
            __builtin_trap();
        }
    }
    return 0;
}
