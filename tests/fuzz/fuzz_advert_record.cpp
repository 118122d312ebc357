// An advertising record from outside (as it is once deciphered): the fuzzer's bytes over the start of a
// zero record, so that the fields and their lengths are reached; a record that reads gives a picture and
// texts within their rooms.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "calibration/advert_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace spiro::calibration;
    std::vector<std::uint8_t> record(kAdvertRecordSize, 0);
    std::copy_n(data, std::min(size, record.size()), record.begin());
    const AdvertRecordRead read = parse_advert_record(record);
    if (!read.error) {
        if (read.picture.bytes.size() > kAdvertPictureLimit) __builtin_trap();
        if (read.texts.company.size() > advert::kCompanyRoom ||
            read.texts.product.size() > advert::kProductRoom ||
            read.texts.website.size() > advert::kWebsiteRoom)
            __builtin_trap();
    }
    // A record of the wrong size is refused, never read past its end.
    (void)parse_advert_record(std::span(data, std::min(size, kAdvertRecordSize - 1)));
    return 0;
}
