#include "ui/platform/message_boxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "platform/cp1252.h"

namespace spiro::platform {

namespace {

QMessageBox::Icon icon_for(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Confirmation:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons buttons_for(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return QMessageBox::Ok;
        case Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

Answer answer_for(int button) {
    switch (button) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Ok:
            return Answer::Ok;
        default:
            return Answer::Cancel;  // Escape or the window's close button
    }
}

}  // namespace

Answer MessageBoxes::show(MessageKind kind, const std::string& text, Buttons buttons) {
    // The window the user was in, and its control with the keyboard: a window manager that hands the
    // keyboard back to no window when the box closes would leave the user unable to type on (to correct the
    // field the message is about) until a click.
    const QPointer<QWidget> active = QApplication::activeWindow();
    const QPointer<QWidget> focused = QApplication::focusWidget();
    QMessageBox box(icon_for(kind), QStringLiteral("Spirometer"),
                    QString::fromStdString(cp1252_to_utf8(text)), buttons_for(buttons), parent_.data());
    const int button = box.exec();
    if (active && active->isVisible() && QApplication::activeModalWidget() == nullptr) {
        active->activateWindow();
        if (focused && focused->window() == active && focused->isVisible()) focused->setFocus();
    }
    return answer_for(button);
}

}  // namespace spiro::platform
