// The settings.spi field table that the writer and the reader share: every row lies inside the file, no two
// fields share a byte, and each row's value is written at the row's offset and nowhere else. (That every
// field is also read back as written is shown by SettingsFileTest.EveryFieldLoadsBackAsSavedAndTheFileSaves-
// BackUnchanged and SettingsFileTest.EveryFieldLiesAtItsOffset, whose offsets are written out by hand.)
#include "core/settings_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/byte_image.h"
#include "core/settings_file.h"

namespace spiro::core::settings_layout {
namespace {

struct Span {
    std::string name;
    std::size_t from;
    std::size_t size;
};

std::size_t value_size(FieldKind kind) {
    switch (kind) {
        case FieldKind::byte:
            return 1;
        case FieldKind::int32:
            return 4;
        case FieldKind::real:
            return 8;
        case FieldKind::text:
            return 0;
    }
    return 0;
}

// The bytes each row and each special case owns.
std::vector<Span> spans() {
    std::vector<Span> all;
    for (const Field& field : kFields) {
        if (field.kind == FieldKind::text) {
            all.push_back({std::string(field.name) + " text", field.offset, field.room});
            all.push_back({std::string(field.name) + " length", field.length_offset, 4});
        } else {
            all.push_back({field.name, field.offset, value_size(field.kind)});
        }
    }
    all.push_back({"language again", kLanguageAgain, 1});
    all.push_back({"language file text", kLanguageFile.offset, kLanguageFile.room});
    all.push_back({"language file length", kLanguageFile.length_offset, 4});
    all.push_back({"grid colour mark", kGridColourMark, 4});
    all.push_back({"import flags", kImportFlags, 18});
    all.push_back({"edit flags", kEditFlags, 18});
    all.push_back({"calibration strokes", kCalStrokes, 1});
    all.push_back({"window slots 0..8", kWindowSlots0To8, 9 * 8});
    all.push_back({"window slots 9..15", kWindowSlots9To15, 7 * 8});
    all.push_back({"last spirometer text", kLastSpirometer.offset, kLastSpirometer.room});
    all.push_back({"last spirometer length", kLastSpirometer.length_offset, 4});
    return all;
}

TEST(SettingsLayoutTest, EveryFieldLiesInsideTheFileAndNoTwoFieldsShareAByte) {
    const auto all = spans();
    for (const Span& span : all) {
        EXPECT_LE(span.from + span.size, kSettingsFileSize) << span.name;
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const bool apart =
                all[i].from + all[i].size <= all[j].from || all[j].from + all[j].size <= all[i].from;
            EXPECT_TRUE(apart) << all[i].name << " and " << all[j].name;
        }
    }
}

// Changes the row's value in the record to one the writer stores differently from the start value.
void change(const Field& field, sett& s, SettingsCompanions& c) {
    std::visit(
        [&](auto member) {
            using Member = decltype(member);
            if constexpr (std::is_same_v<Member, std::uint8_t SettingsCompanions::*>) {
                c.*member = static_cast<std::uint8_t>(~(c.*member));
            } else if constexpr (std::is_same_v<Member, std::uint8_t sett::*>) {
                s.*member = static_cast<std::uint8_t>(~(s.*member));
            } else if constexpr (std::is_same_v<Member, std::int32_t sett::*>) {
                s.*member = ~(s.*member);
            } else if constexpr (std::is_same_v<Member, double sett::*>) {
                s.*member = -12345.678;
            } else {
                s.*member = "xyz";  // the start texts are empty
            }
        },
        field.member);
}

TEST(SettingsLayoutTest, EachRowIsWrittenAtItsOffsetAndNowhereElse) {
    const SettingsEnvironment env;
    sett base_record;
    SettingsCompanions base_companions;
    const ByteImage base = build_settings_image(base_record, base_companions, env, "Standard");

    for (const Field& field : kFields) {
        sett record;
        SettingsCompanions companions;
        change(field, record, companions);
        const ByteImage changed = build_settings_image(record, companions, env, "Standard");

        std::set<std::size_t> owned;
        if (field.kind == FieldKind::text) {
            for (std::size_t i = 0; i < field.room; ++i) owned.insert(field.offset + i);
            for (std::size_t i = 0; i < 4; ++i) owned.insert(field.length_offset + i);
        } else {
            for (std::size_t i = 0; i < value_size(field.kind); ++i) owned.insert(field.offset + i);
        }
        // The language byte is also written again at its second offset (one of the special cases).
        if (std::string(field.name) == "language") owned.insert(kLanguageAgain);
        std::set<std::size_t> differing;
        for (std::size_t at = 0; at < kSettingsFileSize; ++at) {
            if (base.get_byte(at) != changed.get_byte(at)) differing.insert(at);
        }
        EXPECT_FALSE(differing.empty()) << field.name << " is not written";
        for (std::size_t at : differing) EXPECT_TRUE(owned.count(at)) << field.name << " changes byte " << at;
    }
}

}  // namespace
}  // namespace spiro::core::settings_layout
