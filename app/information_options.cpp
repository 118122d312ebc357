/*
 * Supplies the help text and answers the parameters that need no window: --help or -h prints the
 * help, and --version prints the version and the folders in use. Either one returns exit status 0.
 * Only the first parameter is looked at. Anything else returns nothing, so main goes on to split
 * the parameters and start the window.
 */
#include "app/information_options.h"

#include "core/data_folder.h"
#include "ui/report/about_module_loader.h"

namespace spiro::app {

// The help keeps the layout the manual page is made from (packaging/man_page.cmake): the first line is the
// NAME line, the usage lines, the description, then headed sections of two-column entries.
std::string help_text() {
    // The adjacent literals form one string. Within each section the second column starts at one
    // fixed column, and a name too long for it puts its text on the next line, as
    // SPIROMETER_SIMULATOR_STROKES does; the manual page is made from this layout. The exit
    // statuses listed are the ones main returns: 2 for a refused option and 1 from the
    // display-opening handler. SPIROMETER_PROBE_END is kEndProbeVariable. A change to either side
    // has to be made in this text too.
    return "spirometer - spirometry workstation for USB spirometers\n"
           "\n"
           "Usage:\n"
           "  spirometer\n"
           "  spirometer import FILE RESULTS FLAG [lock|unlock] [formon|formoff]\n"
           "  spirometer --help | --version\n"
           "\n"
           "Records forced, slow and ventilation manoeuvres from a USB spirometer, analyses and grades\n"
           "them, compares them with predicted normals, keeps each patient's consultations and prints\n"
           "reports. Without parameters the program opens its main window.\n"
           "\n"
           "Options:\n"
           "  import FILE RESULTS FLAG  started by a practice system: once an attached spirometer is\n"
           "                            ready, the patient in FILE (\"key\",\"value\" lines) is imported;\n"
           "                            the results of the saved consultation are written to RESULTS\n"
           "                            and FLAG\n"
           "  lock | unlock             lock: patient and report functions are disabled for this run\n"
           "  formon | formoff          formoff: the patient window closes again after the import\n"
           "  --help, -h                print this text and exit\n"
           "  --version                 print the version and the folders the program uses, and exit\n"
           "  --                        what follows is a parameter even when it starts with \"-\"\n"
           "Qt's own options (-platform NAME, -display NAME, -style NAME, -reverse, ...) go to Qt wherever\n"
           "they stand; any other option is refused with exit status 2. Without a display the program says\n"
           "so and exits with status 1.\n"
           "\n"
           "Exit status:\n"
           "  0  the main window was closed, or --help or --version answered\n"
           "  1  no display could be opened: one line on standard error says so\n"
           "  2  an option that is neither the program's nor Qt's, or a Qt option without its value:\n"
           "     standard error names it, followed by the text of --help\n"
           "\n"
           "Environment:\n"
           "  SPIROMETER_HOME       the data folder (default: $XDG_DATA_HOME/spirometer when that is an\n"
           "                        absolute path, else ~/.local/share/spirometer)\n"
           "  SPIROMETER_SIMULATOR  attach simulated devices instead of USB ones, names separated by\n"
           "                        commas: spiro100 (or 1), mobile, ver5, brevix, climate, weather\n"
           "  SPIROMETER_SIMULATOR_STROKES\n"
           "                        what simulated spirometers blow: syringe (always syringe strokes),\n"
           "                        forced (never), auto (syringe strokes while a calibration runs)\n"
           "  SPIROMETER_PROBE_STARTUP\n"
           "                        1: at the first paint of the main window, write its time since the\n"
           "                        start to standard error; quit: then end the program\n"
           "  SPIROMETER_PROBE_END  1: write the time from each End to the painted graph to standard error\n"
           "\n"
           "Files:\n"
           "  ~/.local/share/spirometer\n"
           "                        the data folder ($SPIROMETER_HOME when set): the settings\n"
           "                        (settings.spi, service.conf), calibrations, the consultations (tests/)\n"
           "                        and the report pages (reports/); private to the user (mode 0700)\n"
           "  ../share/spirometer   beside the program's folder: the installed pictures, the candle strip\n"
           "                        and, when installed, default.cal and pick lists (*.lst); a file of the\n"
           "                        same name in the data folder is used instead\n"
           "  ../lib/spirometer     beside the program's folder, as --version names it: the About window's\n"
           "                        banners and news page (libspiro_about.so), the calibration fit's and\n"
           "                        the expression evaluator's modules\n"
           "  70-spirometer.rules   the udev rule (in /usr/lib/udev/rules.d or /etc/udev/rules.d) that lets\n"
           "                        the user at the console open spirometers through hidraw\n";
}

// With no parameters, or when --help comes after another parameter (as in `import FILE --help`),
// nothing is answered here. Later parameters are judged by split_program_arguments in main, which
// refuses unknown options with status 2.
std::optional<int> answer_information_option(const std::vector<std::string>& args, std::ostream& out) {
    if (args.empty()) return std::nullopt;
    if (args[0] == "--help" || args[0] == "-h") {
        out << help_text();
        return 0;
    }
    // Four lines: the version, then the share folder, the data folder and the About module file as
    // these functions name them.
    if (args[0] == "--version") {
        out << "spirometer " << SPIRO_VERSION_TEXT << '\n'
            << "share folder: " << core::installed_share_folder().string() << '\n'
            << "data folder: " << core::default_data_folder().string() << '\n'
            << "About module: " << report::about_module_file().string() << '\n';
        return 0;
    }
    // An unknown option also ends up here; it is refused later, not by this function.
    return std::nullopt;
}

}  // namespace spiro::app
