/*
 * Counts the paint events each widget receives and the pixel area they cover, and writes one
 * summary line to standard error every ten seconds. An event filter on the whole application does
 * the counting and keeps a tally per widget name. A timer started in the constructor prints the
 * tallies, busiest first, then clears them so that each line covers one interval only.
 */
#include "app/paint_probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace spiro::app {

namespace {

constexpr int kReportMilliseconds = 10'000;

struct PaintCount {
    long paints = 0;
    long long pixels = 0;
};

class PaintProbe : public QObject {
  public:
    explicit PaintProbe(QObject* parent) : QObject(parent) {
        clock_.start();
        report_timer_.callOnTimeout([this] { report(); });
        report_timer_.start(kReportMilliseconds);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            // Widgets with the same object name and class share one tally; an unnamed widget is
            // keyed as "-".
            PaintCount& count = counts_[name_of(*watched)];
            ++count.paints;
            // Converting to long long before multiplying keeps a large rectangle's area from
            // overflowing int.
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                count.pixels += static_cast<long long>(r.width()) * r.height();
        }
        // Returning false lets the paint reach the widget as usual; the probe only watches.
        return false;
    }

  private:
    static std::string name_of(const QObject& widget) {
        std::string name = widget.objectName().toStdString();
        if (name.empty()) name = "-";
        return name + " (" + widget.metaObject()->className() + ")";
    }

    void report() {
        std::vector<std::pair<std::string, PaintCount>> rows(counts_.begin(), counts_.end());
        std::sort(rows.begin(), rows.end(),
                  [](const auto& a, const auto& b) { return a.second.paints > b.second.paints; });
        // restart() returns the milliseconds since the last report and starts the clock again. For
        // example, 10003 ms becomes "10.003000", which is cut to "10.0"; 9500 ms becomes "9.50".
        std::string line = "Paint probe: " + std::to_string(clock_.restart() / 1000.0).substr(0, 4) + " s:";
        for (const auto& [name, count] : rows) {
            line += " " + name + " " + std::to_string(count.paints) + " paints, " +
                    std::to_string(count.pixels) + " pixels;";
        }
        std::fprintf(stderr, "%s\n", line.c_str());
        // Clearing here keeps each line limited to the interval since the previous report.
        counts_.clear();
    }

    std::map<std::string, PaintCount> counts_;
    QElapsedTimer clock_;
    QTimer report_timer_;
};

}  // namespace

void install_paint_probe_if_wanted() {
    const char* value = std::getenv("SPIROMETER_PROBE_PAINTS");
    // An unset, empty or "0" value leaves the probe off; any other value, such as "1", turns it
    // on.
    if (value == nullptr || std::string_view(value).empty() || std::string_view(value) == "0") return;
    QCoreApplication* application = QCoreApplication::instance();
    // Parenting the probe to the application ties its lifetime to the application, and an
    // application-level filter sees the events of every object.
    application->installEventFilter(new PaintProbe(application));
}

}  // namespace spiro::app
