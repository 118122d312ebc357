/*
 * Header-only helpers that move texts, numbers and grid cells between the program and Qt. Program
 * texts are UTF-8 unless marked CP1252. Numbers pass through core::format_general after narrowing
 * to double. Grid items are created on first write by set_cell, so show_matrix and show_column can
 * fill a grid that has never had items. The widgets are returned without a parent, and the
 * caller's layout takes them over.
 */
#pragma once
// The small builders the diagnostics window's pages share: texts between the program and Qt, read-only memos,
// headerless grids and their cells, matrices and columns of numbers shown in a grid.
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QString>
#include <QTableWidget>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "platform/cp1252.h"

namespace spiro::calibration::diagnostics_controls {

inline QString text_of(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

inline QString text_of_1252(const std::string& cp1252) {
    return QString::fromStdString(platform::cp1252_to_utf8(cp1252));
}

inline std::string utf8_of(const QString& text) {
    return text.toStdString();
}

// Narrowing to double drops any long double precision beyond double before formatting.
inline QString general(long double value) {
    return text_of(core::format_general(static_cast<double>(value)));
}

inline QPlainTextEdit* memo(const char* name) {
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

// Headers are hidden, but the default column width of 90 and row height of 20 still size the
// cells.
inline QTableWidget* grid(const char* name, int rows, int columns) {
    auto* table = new QTableWidget(rows, columns);
    table->setObjectName(name);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setDefaultSectionSize(90);
    table->verticalHeader()->setDefaultSectionSize(20);
    return table;
}

// An existing item is reused and only a missing one is created, so repeated writes to a cell keep
// a single item.
inline void set_cell(QTableWidget* table, int row, int column, const QString& text) {
    QTableWidgetItem* item = table->item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    item->setText(text);
}

// A cell that was never written has no item and reads as an empty QString.
inline QString cell_text(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item != nullptr ? item->text() : QString();
}

// Row r, column c of the matrix goes to cell (r, c). The rows may differ in length; each is
// written as far as its own size reaches.
template <typename Matrix>
void show_matrix(QTableWidget* table, const Matrix& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            set_cell(table, static_cast<int>(r), static_cast<int>(c), general(rows[r][c]));
        }
    }
}

// Values go down column 0, one per row from row 0.
template <typename Vector>
void show_column(QTableWidget* table, const Vector& values) {
    for (std::size_t r = 0; r < values.size(); ++r)
        set_cell(table, static_cast<int>(r), 0, general(values[r]));
}

// Lines are appended and nothing is cleared; callers that replace a memo's content clear it first.
inline void add_lines(QPlainTextEdit* edit, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) edit->appendPlainText(text_of(line));
}

}  // namespace spiro::calibration::diagnostics_controls
