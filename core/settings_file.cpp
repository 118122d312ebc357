#include "core/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/ambient_pressure.h"
#include "core/atomic_file.h"
#include "core/data_folder.h"
#include "core/file_error_text.h"
#include "core/hardware_generation.h"
#include "core/regular_file.h"
#include "core/settings_codes.h"
#include "core/settings_layout.h"
#include "core/text_field.h"
#include "platform/cp1252.h"

namespace spiro::core {

namespace {

using namespace settings_layout;

constexpr std::int32_t kSpiroModeGridColour = 17;
constexpr std::int32_t kPressureDefault = 759;
constexpr std::int32_t kRoomTempDefault = 22;
constexpr std::int32_t kHumidityDefault = 50;
constexpr std::int32_t kSpiroModeDefault = kSpiroModeNormal;
constexpr char kSecondReferenceDefault[] = "ECCS";
// The last `spiro_mode` a load keeps: 102 names no mode, yet a file holding it loads unchanged.
constexpr std::int32_t kLastKeptSpiroMode = kSpiroModeNormal + 1;
// The same for `recalculate`.
constexpr std::int32_t kLastKeptRecalculate = kRecalculateOn + 1;

std::size_t window_slot_offset(int slot) {
    return slot < 9 ? kWindowSlots0To8 + 8 * slot : kWindowSlots9To15 + 8 * (slot - 9);
}

void put(ByteImage& image, const TextField& field, std::string_view text) {
    image.put_text(field.offset, field.length_offset, field.room, text);
}

// Reads fields that lie wholly inside the image; any other field gives its fallback.
class FieldReader {
  public:
    explicit FieldReader(const ByteImage& image) : image_(image) {}

    std::uint8_t byte(std::size_t offset, std::uint8_t fallback) const {
        return image_.fits(offset, 1) ? image_.get_byte(offset) : fallback;
    }
    std::int32_t int32(std::size_t offset, std::int32_t fallback) const {
        return image_.fits(offset, 4) ? image_.get_int32(offset) : fallback;
    }
    double real(std::size_t offset, double fallback) const {
        return image_.fits(offset, 8) ? image_.get_double(offset) : fallback;
    }
    std::optional<std::int32_t> length(const TextField& field) const {
        if (!image_.fits(field.length_offset, 4)) return std::nullopt;
        return image_.get_int32(field.length_offset);
    }
    // The text with its stored length clamped to its room and to the image.
    std::string text(const TextField& field, std::string_view fallback) const {
        const auto stored = length(field);
        if (!stored) return std::string(fallback);
        return image_.get_text_of_length(field.offset, *stored, field.room);
    }

  private:
    const ByteImage& image_;
};

bool outside(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value < low || value > high;
}

// The decay cutoffs as read: a value out of its range becomes its default.
void check_decay_cutoffs(sett& s) {
    // A stored value that is not a number would pass every comparison below unchanged.
    if (!std::isfinite(s.decay_cutoff_time)) s.decay_cutoff_time = kDecayCutoffTimeDefault;
    if (!std::isfinite(s.decay_cutoff_flow)) s.decay_cutoff_flow = kDecayCutoffFlowDefault;
    if (s.decay_cutoff_time < 0.1 || s.decay_cutoff_time == 0 || s.decay_cutoff_time > 1.0) {
        s.decay_cutoff_time = kDecayCutoffTimeDefault;
    }
    if (s.decay_cutoff_flow < 0.1) s.decay_cutoff_flow = kDecayCutoffFlowDefault;
    if (s.decay_cutoff_flow > 0.04) s.decay_cutoff_flow = kDecayCutoffFlowDefault;
    if (s.decay_cutoff_flow == 0) s.decay_cutoff_flow = kDecayCutoffFlowDefault;
    if (s.decay_cutoff_flow > 0.2) s.decay_cutoff_flow = 0.02;
}

// The room temperature as read from the file is used only with hardware before version 4; version 4 takes
// the spirometer's own reading when it is usable, and later hardware keeps the value that was in memory.
void choose_room_temp(sett& s, std::int32_t in_memory, const SettingsEnvironment& env) {
    if (env.hardware_version == kSixtyFiveByteGeneration) {
        const bool device_reading_usable = env.temperature_c >= 1 && env.temperature_c <= 54;
        if (device_reading_usable) s.room_temp = env.temperature_c;
    } else if (env.hardware_version > kSixtyFiveByteGeneration) {
        s.room_temp = in_memory;
    }
}

// The member of a table row, of the type its kind names (const when the record is).
template <typename T, typename Record, typename Companions>
decltype(auto) member_of(const Field& field, Record& s, Companions& c) {
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        if (const auto* in_companions = std::get_if<std::uint8_t SettingsCompanions::*>(&field.member))
            return (c.**in_companions);
    }
    return (s.*std::get<T sett::*>(field.member));
}

void write_field(ByteImage& image, const Field& field, const sett& s, const SettingsCompanions& c) {
    switch (field.kind) {
        case FieldKind::byte:
            image.put_byte(field.offset, member_of<std::uint8_t>(field, s, c));
            break;
        case FieldKind::int32:
            image.put_int32(field.offset, member_of<std::int32_t>(field, s, c));
            break;
        case FieldKind::real:
            image.put_double(field.offset, member_of<double>(field, s, c));
            break;
        case FieldKind::text:
            put(image, field.text_field(), member_of<std::string>(field, s, c));
            break;
    }
}

void read_field(const FieldReader& in, const Field& field, sett& s, SettingsCompanions& c) {
    switch (field.kind) {
        case FieldKind::byte:
            member_of<std::uint8_t>(field, s, c) =
                in.byte(field.offset, static_cast<std::uint8_t>(field.first_start));
            break;
        case FieldKind::int32:
            member_of<std::int32_t>(field, s, c) =
                in.int32(field.offset, static_cast<std::int32_t>(field.first_start));
            break;
        case FieldKind::real:
            member_of<double>(field, s, c) = in.real(field.offset, field.first_start);
            break;
        case FieldKind::text:
            member_of<std::string>(field, s, c) = in.text(field.text_field(), field.first_start_text);
            break;
    }
}

void read_window_slots(const FieldReader& in, SettingsCompanions& c) {
    for (int slot = 0; slot < kWindowSlotCount; ++slot) {
        if (c.remember_positions != 1) {
            c.window_left[slot] = kDefaultWindowLeft[slot];
            c.window_top[slot] = kDefaultWindowTop[slot];
            continue;
        }
        const std::size_t at = window_slot_offset(slot);
        std::int32_t left = in.int32(at, kDefaultWindowLeft[slot]);
        std::int32_t top = in.int32(at + 4, kDefaultWindowTop[slot]);
        if (left < 1 && top < 1) {
            left = kDefaultWindowLeft[slot];
            top = kDefaultWindowTop[slot];
        }
        // Slot 5's window falls back to its default position instead of the screen edge.
        if (left < 0) left = slot == 5 ? kDefaultWindowLeft[5] : 0;
        if (top < 0) top = slot == 5 ? kDefaultWindowTop[5] : 0;
        c.window_left[slot] = left;
        c.window_top[slot] = top;
    }
}

}  // namespace

ByteImage build_settings_image(sett& s, const SettingsCompanions& c, const SettingsEnvironment& env,
                               std::string_view txt_default) {
    ByteImage image(kSettingsFileSize);
    for (const Field& field : kFields) write_field(image, field, s, c);

    image.put_byte(kLanguageAgain, s.language);
    put(image, kLanguageFile, s.language_file);
    image.put_int32(kGridColourMark, kGridColourValid);
    image.put_bytes(kImportFlags, c.import_flags.data(), c.import_flags.size());
    image.put_bytes(kEditFlags, c.edit_flags.data(), c.edit_flags.size());
    image.put_byte(kCalStrokes, static_cast<std::uint8_t>(c.cal_strokes));
    for (int slot = 0; slot < kWindowSlotCount; ++slot) {
        image.put_int32(window_slot_offset(slot), c.window_left[slot]);
        image.put_int32(window_slot_offset(slot) + 4, c.window_top[slot]);
    }
    // The attached spirometer's name replaces the remembered one in the file (the record keeps the earlier
    // run's name). A name of 100 or more characters is stored as its length alone, which the loader skips.
    const std::string& spirometer = env.device_present == 1 ? env.device_name_text : s.last_spirometer;
    if (spirometer.size() < static_cast<std::size_t>(kLastSpirometerLengthLimit)) {
        put(image, kLastSpirometer, spirometer);
    } else {
        image.put_int32(kLastSpirometer.length_offset, static_cast<std::int32_t>(spirometer.size()));
    }

    // The record's changes (the file above keeps the texts as they were).
    for (std::string* text :
         {&s.phone, &s.doctor, &s.operator_name, &s.email, &s.doctor_first_name, &s.doctor_last_name}) {
        if (text->empty()) *text = " ";
    }
    if (s.reference.empty()) s.reference = first_start::kReference;
    if (s.calibrated_date.empty()) s.calibrated_date = txt_default;
    if (s.checked_date.empty()) s.checked_date = txt_default;
    if (s.language_file.empty()) s.language_file = s.app_folder + "/English.txt";
    if (s.second_reference.empty()) s.second_reference = first_start::kReference;
    return image;
}

void read_settings_image(const ByteImage& image, sett& s, SettingsCompanions& c,
                         const SettingsEnvironment& env) {
    const FieldReader in(image);
    const std::int32_t room_temp_in_memory = s.room_temp;
    for (const Field& field : kFields) read_field(in, field, s, c);

    // The special cases and the checks, in this order.
    choose_room_temp(s, room_temp_in_memory, env);
    check_decay_cutoffs(s);
    if (in.int32(kGridColourMark, 0) != kGridColourValid) s.grid_colour = kUnmarkedGridColour;
    if (s.invert_colour == 0 || s.invert_colour == 1)
        c.colour_inverted = static_cast<std::uint8_t>(s.invert_colour);
    if (s.spiro_mode == 0 || s.spiro_mode == 1 || outside(s.spiro_mode, kSpiroModePcp, kLastKeptSpiroMode)) {
        s.spiro_mode = kSpiroModeDefault;
        s.grid_colour = kSpiroModeGridColour;
    }
    if (outside(s.interpretation, 0, 1)) s.interpretation = 0;
    if (outside(s.interpretation_under18, 0, 1)) s.interpretation_under18 = 0;
    if (outside(s.unit_type, kUnitTypeMetric, kUnitTypeImperial)) s.unit_type = kUnitTypeDefault;
    if (outside(s.room_temp, -10, 60)) s.room_temp = kRoomTempDefault;
    if (outside(s.humidity, 0, 100)) s.humidity = kHumidityDefault;
    if (!pressure_in_range(s.pressure)) s.pressure = kPressureDefault;

    for (std::size_t i = 0; i < c.import_flags.size(); ++i) c.import_flags[i] = in.byte(kImportFlags + i, 0);
    for (std::size_t i = 0; i < c.edit_flags.size(); ++i) c.edit_flags[i] = in.byte(kEditFlags + i, 0);
    if (s.recalculate < kRecalculateOff || s.recalculate > kLastKeptRecalculate)
        s.recalculate = kRecalculateDefault;
    c.cal_strokes = in.byte(kCalStrokes, 0);
    c.insp_use_extrapolation = c.exp_use_extrapolation;
    if (const auto stored = in.length(kLastSpirometer); !stored) {
        s.last_spirometer.clear();
    } else if (*stored < kLastSpirometerLengthLimit) {
        s.last_spirometer = in.text(kLastSpirometer, "");
    }

    read_window_slots(in, c);

    // The second equation set is read only when its stored length is 2..99.
    const auto second_reference_length = in.length(kSecondReference);
    if (!second_reference_length || *second_reference_length < 2 || *second_reference_length > 99) {
        s.second_reference = kSecondReferenceDefault;
    }
    if (s.second_reference.empty()) s.second_reference = kSecondReferenceDefault;
}

void check_adjust_percentages(sett& s) {
    auto check = [](std::int32_t& value) {
        if (outside(value, 20, 180)) value = 100;
    };
    check(s.fvc_adjust2);
    for (auto field : kStoredAdjustPercentages) check(s.*field);
    check(s.adjust_fev1_fev6);
}

SettingsFileBytes read_settings_file(const std::filesystem::path& file) {
    SettingsFileBytes result;
    const RegularFileBytes read = read_regular_file(file, kSettingsFileSize);
    if (read.status == RegularFile::Status::missing) return result;
    if (!read.ok()) {
        // A folder in the file's place reads as "not a regular file", as any other non-file does.
        const bool not_a_file = read.error_number == 0 || read.error_number == EISDIR;
        result.status = SettingsFileBytes::Status::failed;
        result.error =
            "Cannot read " + platform::path_text(file) + ": " +
            (not_a_file ? std::string("not a regular file") : short_file_error_text(read.error_number)) + ".";
        return result;
    }
    result.file_size = static_cast<std::uintmax_t>(read.file_size);
    result.status = SettingsFileBytes::Status::read;
    result.image = ByteImage(read.bytes);
    return result;
}

namespace {

// Keeps the first error of a sequence of steps that all run.
struct FirstError {
    std::optional<std::string> error;
    void note(std::optional<std::string> e) {
        if (!error && e) error = std::move(e);
    }
};

// Folder texts are Windows-1252; on disk a name is their UTF-8 form.
std::filesystem::path folder_path(const std::string& text) {
    return std::filesystem::path(platform::cp1252_to_utf8(text));
}

std::string folder_text(const std::filesystem::path& folder) {
    std::string text = folder.lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return platform::utf8_to_cp1252(text);
}

struct DataFolderField {
    std::string sett::*field;
    const char* name;
};
constexpr DataFolderField kDataFolders[] = {{&sett::tests_folder, "tests"},
                                            {&sett::calibrations_folder, "calibrations"},
                                            {&sett::reports_folder, "reports"}};

// Puts the folder under the data folder and creates it when it is missing.
void use_default_folder(sett& s, const DataFolderField& folder, FirstError& errors) {
    s.*folder.field = s.app_folder + "/" + folder.name;
    errors.note(ensure_private_folder(folder_path(s.*folder.field)));
}

// A folder text of fewer than 2 characters names no folder.
bool names_no_folder(const std::string& text) {
    return text.size() < 2;
}

void derive_folders_after_read(sett& s, bool older_layout, FirstError& errors) {
    if (older_layout) {
        // The older layout kept only the tests folder; an empty one would put consultations at the root.
        if (names_no_folder(s.tests_folder)) {
            use_default_folder(s, kDataFolders[0], errors);
        } else {
            errors.note(ensure_private_folder(folder_path(s.tests_folder)));
        }
        use_default_folder(s, kDataFolders[1], errors);
        use_default_folder(s, kDataFolders[2], errors);
        return;
    }
    for (const auto& folder : kDataFolders) {
        if (names_no_folder(s.*folder.field)) use_default_folder(s, folder, errors);
    }
}

void derive_folders_at_first_start(sett& s, FirstError& errors) {
    for (const auto& folder : kDataFolders) {
        std::error_code ec;
        const std::string& text = s.*folder.field;
        if (text.empty() || !std::filesystem::is_directory(folder_path(text), ec)) {
            use_default_folder(s, folder, errors);
        }
    }
}

void set_language_file(sett& s) {
    static constexpr const char* kLanguageFiles[] = {"English.txt", "languagefile.txt", "Portuguese.txt",
                                                     "Spanish.txt", "German.txt"};
    if (s.language < std::size(kLanguageFiles))
        s.language_file = s.app_folder + "/" + kLanguageFiles[s.language];
}

void apply_first_start_values(sett& s) {
    check_adjust_percentages(s);
    s.fit_to_screen = 1;
    s.fvc_adjust2 = first_start::kAdjust;
    s.reference = first_start::kReference;
    s.second_reference = first_start::kReference;
    s.doctor.clear();
    s.operator_name.clear();
    s.phone.clear();
    s.pressure = first_start::kPressure;
    s.room_temp = first_start::kRoomTemp;
    s.flow_temp = first_start::kFlowTemp;
    s.humidity = first_start::kHumidity;
    s.spiro_mode = first_start::kSpiroMode;
    s.grid_colour = first_start::kGridColour;
    s.print_calibration = 1;
    s.invert_colour = 0;
    s.show_three_best = 1;
    set_language_file(s);
}

// The session takes the people and ambient values of the settings.
void copy_into_session(SettingsParts& parts, const SettingsEnvironment& env) {
    const sett& s = parts.settings;
    ses& session = parts.session;
    session.doctor = s.doctor;
    session.operator_name = env.command_line_mode == 1 ? env.import_operator : s.operator_name;
    session.practice_phone = s.phone;
    // The flow temperature converts the session's tests (BTPS): a session that holds tests keeps the one
    // they were converted with and are stored with.
    if (session.test_count == 0) session.flow_temp = s.flow_temp;
    if (session.room_temp == 0) {
        session.room_temp = s.room_temp;
        session.humidity = s.humidity;
        session.pressure = s.pressure;
    }
    if (session.pressure == 0) session.pressure = 760;
    if (session.room_temp == 0) session.room_temp = 22;
    if (session.flow_temp == 0) session.flow_temp = 32;
}

}  // namespace

namespace {

// Whether `file` is a regular file of exactly `bytes`.
bool holds_bytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    const RegularFileBytes read = read_regular_file(file, bytes.size() + 1);
    return read.ok() && read.bytes == bytes;
}

}  // namespace

std::filesystem::path settings_file_path(const std::filesystem::path& data_folder) {
    return data_folder / kSettingsFileName;
}

SettingsSaveResult save_settings_with_result(SettingsParts parts, const SettingsEnvironment& env,
                                             SettingsSaver saver) {
    if (parts.core.settings_file_kept == 1 && saver == SettingsSaver::program) return {};
    const ByteImage image = build_settings_image(parts.settings, parts.companions, env, parts.txt_default);
    if (auto error = ensure_private_folder(parts.core.data_folder)) return {std::move(error), false};
    const std::filesystem::path file = settings_file_path(parts.core.data_folder);
    // A file that holds these bytes already is left alone: a save that changes nothing writes nothing (and
    // cannot fail on a full disk). A file start-up could not read (mode 000) never holds them.
    if (holds_bytes(file, image.bytes())) {
        parts.core.settings_file_kept = 0;
        return {std::nullopt, true};
    }
    // Written 0600 whatever the file's mode was: a file of mode 000 that start-up could not read gets the
    // user's settings in a file the next start reads.
    PublishResult written = publish_file(file, image.bytes(), NewFileMode::owner_only_always, PublishRule{});
    if (!written.in_place()) return {std::move(written.error), false};
    parts.core.settings_file_kept = 0;
    if (!written.ok()) return {std::move(written.error), true};  // in place, but its folder was not flushed
    return {std::nullopt, true};
}

std::optional<std::string> save_settings(SettingsParts parts, const SettingsEnvironment& env,
                                         SettingsSaver saver) {
    return save_settings_with_result(parts, env, saver).error;
}

namespace {

enum class OnReadError { keep_record, use_first_start_values };

// Start-up goes on with defaults: the user learns that the file stays as it was until a save of theirs.
constexpr const char* kKeptFileNote =
    " The program starts with default settings and leaves the file as it is; it is replaced only when you "
    "save settings yourself, as when the settings window closes.";

std::optional<std::string> load(SettingsParts& parts, const SettingsEnvironment& env,
                                OnReadError on_read_error) {
    if (parts.core.data_folder.empty()) return std::string("Cannot load the settings: no data folder is set");
    const SettingsFileBytes file = read_settings_file(settings_file_path(parts.core.data_folder));
    const bool failed = file.status == SettingsFileBytes::Status::failed;
    parts.core.settings_file_kept = failed ? 1 : 0;
    if (failed && on_read_error == OnReadError::keep_record) return file.error;

    sett& s = parts.settings;
    s.app_folder = folder_text(parts.core.data_folder);
    FirstError errors;
    errors.note(failed ? std::optional<std::string>(file.error + kKeptFileNote) : std::nullopt);
    errors.note(ensure_private_folder(parts.core.data_folder));
    if (failed) {
        // As at a first start, but the file that could not be read is not replaced.
        derive_folders_at_first_start(s, errors);
        apply_first_start_values(s);
    } else if (file.status == SettingsFileBytes::Status::missing) {
        derive_folders_at_first_start(s, errors);
        apply_first_start_values(s);
        errors.note(save_settings(parts, env));
    } else {
        read_settings_image(file.image, s, parts.companions, env);
        derive_folders_after_read(s, file.image.size() <= kOlderSettingsLayoutMaxSize, errors);
        // Derived before the write-back too, so the file written back does not depend on what was in memory.
        set_language_file(s);
        // The file written back keeps the adjust percentages as stored; only the record is checked.
        errors.note(save_settings(parts, env));
        check_adjust_percentages(s);
        s.fvc_adjust2 = first_start::kAdjust;
    }
    copy_into_session(parts, env);
    set_language_file(s);
    return errors.error;
}

}  // namespace

std::optional<std::string> load_settings(SettingsParts parts, const SettingsEnvironment& env) {
    return load(parts, env, OnReadError::keep_record);
}

std::optional<std::string> load_settings_at_start_up(SettingsParts parts, const SettingsEnvironment& env) {
    return load(parts, env, OnReadError::use_first_start_values);
}

}  // namespace spiro::core
