// A newly chosen portrait reaches every consultation of its patient through Save/Edit Patient and the
// Consultations page's Save/Edit; once another patient is selected, a re-saved consultation keeps its own.
#include <gtest/gtest.h>

#include "core/consultation_reader.h"
#include "patient_save_fixture.h"
#include "patients/database_fixture.h"
#include "patients/patient_list.h"
#include "patients/patient_photo.h"
#include "patients/patients_state.h"
#include "workstation/patient_recall.h"
#include "workstation/patient_saving.h"
#include "workstation/patient_window_actions.h"
#include "workstation/workstation.h"

namespace spiro::workstation {

using namespace patients;
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// What a consultation file holds for its portrait, as read back from disk.
struct StoredPhoto {
    Bytes bytes;  // the first `patient_picture_length` bytes
    std::string name;
};
// Reads the file with a fresh session and store, so nothing from the workstation leaks into the
// result, and keeps only the first `patient_picture_length` bytes of the picture buffer. A failed
// read is flagged with EXPECT rather than ASSERT, so the caller still gets a value to compare.
StoredPhoto stored_photo_of(const fs::path& file) {
    core::ses session;
    core::StoreState store;
    const core::ConsultationReadResult read =
        core::read_consultation_file(file, session, store, core::ConsultationReadOptions{});
    EXPECT_TRUE(read.ok()) << read.message;
    const auto length = static_cast<std::size_t>(read.patient_picture_length);
    return {Bytes(read.patient_picture.begin(),
                  read.patient_picture.begin() + static_cast<std::ptrdiff_t>(length)),
            read.photo_file_name};
}

// Lists the `.spi` files whose names begin with "<last_name>,", sorted, so that "Doe" never picks
// up a file of another patient such as "Doe a.spi" or "Doer, ...".
std::vector<fs::path> files_of(const fs::path& folder, const std::string& last_name) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".spi" && name.rfind(last_name + ",", 0) == 0)
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Writes consultations with their own pictures straight through the core writer and selects
// patients through the patient list, so each test begins from files on disk rather than from
// window state.
class PhotoSavingTest : public PatientSaveFixture {
  protected:
    PatientWindowView view;

    // The file takes the canonical name that `consultation_path` gives the patient's session, so
    // the index rebuild finds it without renaming. The picture length is the full size of
    // `picture`.
    void write(const test::PatientFile& p, const Bytes& picture, const std::string& name) {
        core::ses s = p.session();
        core::ConsultationWriteInputs inputs;
        inputs.patient_picture = picture;
        inputs.patient_picture_length = static_cast<std::int32_t>(picture.size());
        inputs.photo_file_name = name;
        const std::string file = consultation_path(folder.path(), s, "", month_texts(ws.texts)).name;
        core::StoreState store;
        ASSERT_FALSE(
            core::write_consultation_file(folder.path(), folder / file, s, store, inputs).has_value());
    }
    // Rebuilds the index before searching, so files written since the last rebuild are listed. An
    // unknown name fails the test and returns -1, which the following `select_patient` is then
    // expected to refuse.
    int entry_of(const std::string& last_name) {
        EXPECT_TRUE(rebuild(database_folder(ws), time, ws.patients).message().empty());
        for (std::size_t i = 0; i < ws.patients->patient_list.size(); ++i)
            if (ws.patients->patient_list[i].last_name == last_name) return static_cast<int>(i);
        ADD_FAILURE() << last_name;
        return -1;
    }
};

// Doe has two consultations, each with its own picture, and Roe has one. Save/Edit Patient must
// rewrite both of Doe's files with the chosen bytes and the fixed stored name, and must leave
// Roe's file alone.
TEST_F(PhotoSavingTest, ANewPictureReachesEveryConsultationAndOnlyThatPatients) {
    const Bytes doe_2015{0xFF, 0xD8, 'o', 'l', 'd', '1', 0xFF, 0xD9};
    const Bytes doe_2016{0xFF, 0xD8, 'o', 'l', 'd', '2', 0xFF, 0xD9};
    const Bytes roe_own{0xFF, 0xD8, 'r', 'o', 'e', 0xFF, 0xD9};
    test::PatientFile doe;
    doe.stamp = {2015, 4, 7, 9, 5, 3};
    write(doe, doe_2015, "first.jpg");
    doe.stamp = {2016, 5, 8, 10, 0, 0};
    write(doe, doe_2016, "second.jpg");
    test::PatientFile roe("Roe", "Rita", 1, 2, 1970);
    write(roe, roe_own, "roe.jpg");

    ASSERT_TRUE(select_patient(context, view, entry_of("Doe")));
    ASSERT_EQ(ws.patients->session_files.size(), 2u);
    // The chosen bytes differ from every stored picture, so a match after saving can only come
    // from the choice.
    const Bytes chosen{0xFF, 0xD8, 'n', 'e', 'w', 0xFF, 0xD9};
    take_chosen_photo(chosen, fields, ws.patients);
    // Another consultation of the same patient recalled after the choice loads its own picture into the
    // buffer; the chosen copy is what the rewrite stores.
    ASSERT_TRUE(select_consultation(context, view, 0));
    ASSERT_TRUE(save_button(context)) << ::testing::PrintToString(messages.shown().size());
    const std::vector<fs::path> does = files_of(folder.path(), "Doe");
    ASSERT_EQ(does.size(), 2u);
    for (const fs::path& file : does) {
        EXPECT_EQ(stored_photo_of(file).bytes, chosen) << file;
        EXPECT_EQ(stored_photo_of(file).name, "orvo_small.jpg") << file;
    }

    // Selecting another patient forgets the choice: Roe's re-saved consultation keeps Roe's own picture.
    ASSERT_TRUE(select_patient(context, view, entry_of("Roe")));
    // Selecting Roe clears the loaded flag, so the Consultations page's Save/Edit takes the
    // picture read from Roe's file instead of Doe's choice.
    EXPECT_EQ(ws.patients->photo_loaded, 0);
    ASSERT_TRUE(save_consultation_button(context));
    const std::vector<fs::path> roes = files_of(folder.path(), "Roe");
    ASSERT_EQ(roes.size(), 1u);
    EXPECT_EQ(stored_photo_of(roes[0]).bytes, roe_own);
    EXPECT_EQ(stored_photo_of(roes[0]).name, "roe.jpg");
}

// Re-selecting the consultation after the choice puts the file's old picture back in the buffer,
// yet the Consultations page's Save/Edit still stores the chosen copy, because the choice stays
// loaded until another patient is selected.
TEST_F(PhotoSavingTest, ResavingOneConsultationTakesTheChosenPictureWhileItIsLoaded) {
    test::PatientFile doe;
    write(doe, Bytes{0xFF, 0xD8, 'a', 0xFF, 0xD9}, "a.jpg");
    ASSERT_TRUE(select_patient(context, view, entry_of("Doe")));
    const Bytes chosen{0xFF, 0xD8, 'c', 0xFF, 0xD9};
    take_chosen_photo(chosen, fields, ws.patients);
    ASSERT_TRUE(select_consultation(context, view, 0));  // the buffer holds the file's own picture again
    ASSERT_TRUE(save_consultation_button(context));
    const std::vector<fs::path> does = files_of(folder.path(), "Doe");
    ASSERT_EQ(does.size(), 1u);
    EXPECT_EQ(stored_photo_of(does[0]).bytes, chosen);
}

}  // namespace
}  // namespace spiro::workstation
