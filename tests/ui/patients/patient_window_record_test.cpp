// The patient window over the patient being edited (`PatientsState::edited`): its controls show the record,
// and what is typed or chosen in them is in the record at once, before any save or leave, so that a save
// that never asks the window (the toolbar's) takes it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "patient_window_fixture.h"
#include "patients/patients_state.h"
#include "ui/patients/patient_window.h"
#include "workstation/edited_patient.h"
#include "workstation/workstation.h"

namespace spiro::patients {
namespace {

class PatientWindowRecordTest : public test::PatientWindowFixture {
  protected:
    const PatientFields& record() const { return ws->patients->edited; }
};

TEST_F(PatientWindowRecordTest, ControlsShowTheRecord) {
    PatientFields patient = record();
    patient.last_name = "Roe";
    patient.first_name = "Ann";
    patient.sex_index = 1;
    patient.birth_day = 5;
    patient.birth_month = 3;
    patient.birth_year = 1960;
    patient.height = 181;
    patient.manual_report = "Seen today";
    workstation::take_typed_patient(*ws, patient);
    window.view().show_fields();

    EXPECT_EQ(control<QLineEdit>("Edit6")->text(), "Roe");
    EXPECT_EQ(control<QLineEdit>("Edit3")->text(), "Ann");
    EXPECT_EQ(control<QComboBox>("JvComboBox2")->currentIndex(), 1);
    EXPECT_EQ(control<QDateEdit>("JvDateTimePicker1")->date(), QDate(1960, 3, 5));
    EXPECT_EQ(control<QSpinBox>("JvSpinEdit1")->value(), 181);
    EXPECT_EQ(control<QPlainTextEdit>("jvmemo1")->toPlainText(), "Seen today");
    // Shown, the record counts as what the store holds: leaving asks nothing.
    workstation::settle_unchanged(*ws);
    EXPECT_EQ(ws->patients->patient_data_saved, 1);
}

TEST_F(PatientWindowRecordTest, WhatIsTypedIsInTheRecordAtOnce) {
    control<QLineEdit>("Edit6")->setText("Smith");
    control<QLineEdit>("Edit3")->setText("John");
    control<QComboBox>("JvComboBox2")->setCurrentIndex(1);
    control<QDateEdit>("JvDateTimePicker1")->setDate(QDate(1971, 12, 24));
    control<QSpinBox>("JvSpinEdit1")->setValue(175);
    control<QSpinBox>("JvSpinEdit2")->setValue(82);
    control<QComboBox>("ComboBox2")->setCurrentIndex(2);
    control<QPlainTextEdit>("jvmemo1")->setPlainText("Normal study.");

    EXPECT_EQ(record().last_name, "Smith");
    EXPECT_EQ(record().first_name, "John");
    EXPECT_EQ(record().sex_index, 1);
    EXPECT_EQ(record().birth_day, 24);
    EXPECT_EQ(record().birth_month, 12);
    EXPECT_EQ(record().birth_year, 1971);
    EXPECT_EQ(record().height, 175);
    EXPECT_EQ(record().weight, 82);
    EXPECT_EQ(record().bronchodilator_index, 2);
    EXPECT_EQ(record().manual_report, "Normal study.");
    EXPECT_EQ(window.manual_report_text(), "Normal study.");
    // A changed field is unsaved data at the next leave.
    workstation::settle_unchanged(*ws);
    EXPECT_EQ(ws->patients->patient_data_saved, 0);
}

}  // namespace
}  // namespace spiro::patients
