// The diagnostics window's Advertising and Other pages: the advertising file (picture and texts), the
// decay cutoff edits, the extrapolation mode and Save Settings. Their groups show once the access code was
// entered.
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/core_state.h"
#include "core/ui_texts.h"
#include "testing/testing_state.h"
#include "ui/calibration/diagnostics_controls.h"
#include "ui/calibration/diagnostics_window.h"
#include "workstation/diagnostics_operations.h"
#include "workstation/workstation.h"

namespace spiro::calibration {

using namespace diagnostics_controls;

namespace {

// Fixed pixel size of the advertising picture preview; the chosen picture is stretched to fill it.
constexpr int kPicturePanelWidth = 234;
constexpr int kPicturePanelHeight = 169;

}  // namespace

QWidget* DiagnosticsWindow::build_advert_page() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    advert_group_ = new QGroupBox("Create Advertising File");
    advert_group_->setObjectName("AdvertGroup");
    auto* form = new QGridLayout(advert_group_);
    picture_panel_ = new QLabel;
    picture_panel_->setObjectName("PicturePanel");
    picture_panel_->setFixedSize(kPicturePanelWidth, kPicturePanelHeight);
    // Scaled contents stretches any picture to 234 by 169 without keeping its aspect ratio.
    picture_panel_->setScaledContents(true);
    picture_panel_->setFrameShape(QFrame::Box);
    form->addWidget(picture_panel_, 0, 0, 1, 2);
    form->addWidget(button("SplashScreenButton", "Splash Screen", &DiagnosticsWindow::splash_screen_clicked),
                    1, 0, 1, 2);
    // The company name starts as the brand name, read as Windows-1252 text and converted for
    // display.
    company_edit_ = new QLineEdit(text_of_1252(context_.workstation.core->brand_name));
    company_edit_->setObjectName("CompanyEdit");
    product_edit_ = new QLineEdit("Spirometer");
    product_edit_->setObjectName("ProductEdit");
    website_edit_ = new QLineEdit;
    website_edit_->setObjectName("WebsiteEdit");
    form->addWidget(new QLabel("Company"), 2, 0);
    form->addWidget(company_edit_, 2, 1);
    form->addWidget(new QLabel("Product Name"), 3, 0);
    form->addWidget(product_edit_, 3, 1);
    form->addWidget(new QLabel("Website"), 4, 0);
    form->addWidget(website_edit_, 4, 1);
    form->addWidget(button("SaveAdvertButton", "Save", &DiagnosticsWindow::save_advert_clicked), 5, 0, 1, 2);
    advert_second_group_ = new QGroupBox;
    advert_second_group_->setObjectName("AdvertSecondGroup");
    // Both advertising groups start hidden; access_code_entered shows them once a matching code is
    // entered.
    advert_group_->hide();
    advert_second_group_->hide();
    layout->addWidget(advert_group_);
    layout->addWidget(advert_second_group_);
    layout->addStretch();
    return page;
}

QWidget* DiagnosticsWindow::build_other_page() {
    auto* page = new QWidget;
    auto* layout = new QGridLayout(page);
    decay_group_ = new QGroupBox("Decay Cutoff");
    decay_group_->setObjectName("DecayGroup");
    auto* decay = new QGridLayout(decay_group_);
    // These defaults only last until the first show: showEvent overwrites both edits from the
    // stored decay cutoff settings.
    decay_flow_edit_ = new QLineEdit("0.025");
    decay_flow_edit_->setObjectName("Edit5");
    decay_time_edit_ = new QLineEdit("1.00");
    decay_time_edit_->setObjectName("Edit6");
    decay->addWidget(decay_flow_edit_, 0, 0);
    decay->addWidget(new QLabel("L/s"), 0, 1);
    decay->addWidget(decay_time_edit_, 1, 0);
    decay->addWidget(new QLabel("Time (s)"), 1, 1);
    extrapolation_group_ = new QGroupBox("Extrapolation");
    extrapolation_group_->setObjectName("ExtrapolationGroup");
    auto* extrapolation = new QVBoxLayout(extrapolation_group_);
    // The caption starts empty; showEvent and each click fill it from the current extrapolation
    // mode.
    extrapolation_button_ = button("ExtrapolationButton", "", &DiagnosticsWindow::extrapolation_clicked);
    extrapolation_button_->setStyleSheet("color: blue;");
    extrapolation->addWidget(extrapolation_button_);
    // Hidden until the access code is confirmed with the small "..." button; Return in the code
    // edit does not unlock them.
    decay_group_->hide();
    extrapolation_group_->hide();
    layout->addWidget(decay_group_, 0, 0);
    layout->addWidget(extrapolation_group_, 1, 0);
    layout->addWidget(
        button("SaveSettingsButton", "Save Settings", &DiagnosticsWindow::save_settings_clicked), 2, 0);
    // Filled by the baseline routine; the picture area and the small memo are the page's own.
    auto* baseline1 = new QLabel;
    baseline1->setObjectName("BaselineLabel1");
    auto* baseline2 = new QLabel;
    baseline2->setObjectName("BaselineLabel2");
    layout->addWidget(baseline1, 0, 1);
    layout->addWidget(baseline2, 1, 1);
    auto* picture = new QLabel;
    picture->setObjectName("OtherPicture");
    picture->setMinimumSize(200, 120);
    layout->addWidget(picture, 0, 2, 2, 1);
    layout->addWidget(memo("OtherMemo"), 2, 2);
    // The empty row and column after the content take the spare space, so the widgets stay packed
    // in the top-left corner.
    layout->setRowStretch(3, 1);
    layout->setColumnStretch(3, 1);
    return page;
}

// ---- Advertising ----

void DiagnosticsWindow::splash_screen_clicked() {
    // Offers common picture formats first, with an all-files filter as a fallback.
    const QString file = QFileDialog::getOpenFileName(
        this, "Splash Screen", QString(), "Pictures (*.bmp *.jpg *.jpeg *.png *.gif);;All files (*)");
    // Cancel keeps the picture chosen before.
    if (!file.isEmpty()) choose_picture_file(file);
}

void DiagnosticsWindow::choose_picture_file(const QString& file) {
    // Asks QImageReader for the image size, which usually comes from the file header without
    // decoding the pixels. It returns nullopt with the reader's error text when the file can't be
    // read or reports no valid size.
    const PictureDecoder decode = [](const std::filesystem::path& path, std::string& error) {
        QImageReader reader(QString::fromStdString(path.string()));
        const QSize size = reader.size();
        if (!reader.canRead() || !size.isValid()) {
            error = reader.errorString().toStdString();
            return std::optional<PictureSize>();
        }
        return std::optional<PictureSize>(PictureSize{size.width(), size.height()});
    };
    // The size-limit warning is built from the workstation's text for the file size limit.
    const std::string too_big =
        advert_picture_too_big_message(context_.workstation.texts->txt_file_size_not_greater_than);
    // The path goes in twice: once for the decoder, and once as a Windows-1252 name for messages.
    // The kept picture is passed along as picture_.
    const AdvertPictureChoice choice = choose_advert_picture(std::filesystem::path(file.toStdString()),
                                                             platform::utf8_to_cp1252(utf8_of(file)), decode,
                                                             text_of_1252(too_big).toStdString(), picture_);
    // An oversized picture only warns; an undecodable or unreadable one is reported as an error.
    // Only a taken picture changes the preview.
    switch (choice.outcome) {
        case AdvertPictureChoice::Outcome::taken:
            // The preview reloads the file through QPixmap and does not use the size the decoder
            // read.
            picture_panel_->setPixmap(QPixmap(file));
            break;
        case AdvertPictureChoice::Outcome::too_big:
            context_.messages.warning(choice.message);
            break;
        case AdvertPictureChoice::Outcome::undecodable:
        case AdvertPictureChoice::Outcome::unreadable:
            error_message(choice.message);
            break;
    }
}

void DiagnosticsWindow::save_advert_clicked() {
    // All three texts are converted to Windows-1252 before they are stored in the advertising
    // file.
    const AdvertTexts texts{platform::utf8_to_cp1252(utf8_of(company_edit_->text())),
                            platform::utf8_to_cp1252(utf8_of(product_edit_->text())),
                            platform::utf8_to_cp1252(utf8_of(website_edit_->text()))};
    // The file goes into the data folder, using the picture last taken by choose_picture_file and
    // a passphrase derived from the service setting.
    const std::optional<std::string> error =
        save_advert_file(context_.workstation.core->data_folder, picture_, texts,
                         workstation::advert_passphrase(context_.workstation.core->service));
    // An empty result means the file was saved, and no message is shown.
    if (!error) return;
    // Only the exact kAdvertFileError text is shown as an error; any other returned text is a
    // warning.
    if (*error == kAdvertFileError) {
        error_message(*error);
    } else {
        context_.messages.warning(*error);
    }
}

// ---- Other ----

void DiagnosticsWindow::extrapolation_clicked() {
    // The caption is refreshed after the mode advances, so it shows the new mode and not the one
    // just left.
    workstation::cycle_extrapolation_mode(context_.workstation);
    extrapolation_button_->setText(
        text_of(workstation::extrapolation_caption(context_.workstation.testing->extrapolation_mode)));
}

void DiagnosticsWindow::save_settings_clicked() {
    workstation::Workstation& ws = context_.workstation;
    // Only the command-line mode is copied into the settings environment; other fields keep their
    // defaults.
    core::SettingsEnvironment env;
    env.command_line_mode = ws.core->command_line.command_line_mode;
    // The edits are passed as raw UTF-8, unlike the decay_cutoff_*_text getters, which return
    // Windows-1252.
    const std::optional<std::string> error = workstation::save_decay_cutoffs(
        ws, utf8_of(decay_flow_edit_->text()), utf8_of(decay_time_edit_->text()), env);
    if (error) error_message(*error);
}

void DiagnosticsWindow::set_decay_cutoff_texts(const std::string& flow, const std::string& time) {
    // Both texts are taken as Windows-1252 and converted for display.
    decay_flow_edit_->setText(text_of_1252(flow));
    decay_time_edit_->setText(text_of_1252(time));
}

std::string DiagnosticsWindow::decay_cutoff_flow_text() const {
    // Returns the edit text converted back to Windows-1252, matching set_decay_cutoff_texts.
    return platform::utf8_to_cp1252(utf8_of(decay_flow_edit_->text()));
}

std::string DiagnosticsWindow::decay_cutoff_time_text() const {
    return platform::utf8_to_cp1252(utf8_of(decay_time_edit_->text()));
}

}  // namespace spiro::calibration
