#include "app/information_options.h"

#include "core/data_folder.h"
#include "ui/report/about_module_loader.h"

namespace spiro::app {

std::string help_text() {
    return "spirometer - spirometry workstation for USB spirometers\n"
           "\n"
           "Usage:\n"
           "  spirometer\n"
           "  spirometer import FILE RESULTS FLAG [lock|unlock] [formon|formoff]\n"
           "  spirometer --help | --version\n"
           "\n"
           "Records forced, slow and ventilation manoeuvres from a USB spirometer, analyses and grades "
           "them,\n"
           "compares them with predicted normals, keeps each patient's consultations and prints reports.\n"
           "Without parameters the program opens its main window.\n"
           "\n"
           "Parameters:\n"
           "  import FILE RESULTS FLAG  started by a practice system: once an attached spirometer is ready,\n"
           "                            the patient in FILE (\"key\",\"value\" lines) is imported; the "
           "results\n"
           "                            of the saved consultation are written to RESULTS and FLAG\n"
           "  lock | unlock             lock: patient and report functions are disabled for this run\n"
           "  formon | formoff          formoff: the patient window closes again after the import\n"
           "  --help, -h                print this text and exit\n"
           "  --version                 print the version and the folders the program uses, and exit\n"
           "  --                        what follows is a parameter even when it starts with \"-\"\n"
           "Qt's own options (-platform NAME, -display NAME, -style NAME, -reverse, ...) go to Qt wherever\n"
           "they stand; any other option is refused with exit status 2. Without a display the program says\n"
           "so and exits with status 1.\n"
           "\n"
           "Environment:\n"
           "  SPIROMETER_HOME       the data folder (default: $XDG_DATA_HOME/spirometer when that is an\n"
           "                        absolute path, else ~/.local/share/spirometer)\n"
           "  SPIROMETER_SIMULATOR  attach simulated devices instead of USB ones (spiro100, mobile, ver5,\n"
           "                        brevix, climate, weather)\n"
           "\n"
           "Files:\n"
           "  The data folder holds the settings (settings.spi, service.conf), calibrations, the "
           "consultations\n"
           "  (tests/) and the report pages (reports/); it is private to the user (mode 0700).\n"
           "  The share folder (../share/spirometer beside the program's folder) holds the installed "
           "pictures,\n"
           "  the candle strip and, when installed, default.cal and pick lists (*.lst); a file of the same "
           "name\n"
           "  in the data folder is used instead.\n"
           "  The About window's banners and news page come from libspiro_about.so in the program's "
           "private\n"
           "  library folder (../lib/spirometer beside the program's folder, as --version names it).\n"
           "  Spirometers are opened through hidraw: the udev rule 70-spirometer.rules lets the user at the\n"
           "  console open them.\n";
}

std::optional<int> answer_information_option(const std::vector<std::string>& args, std::ostream& out) {
    if (args.empty()) return std::nullopt;
    if (args[0] == "--help" || args[0] == "-h") {
        out << help_text();
        return 0;
    }
    if (args[0] == "--version") {
        out << "spirometer " << SPIRO_VERSION_TEXT << '\n'
            << "share folder: " << core::installed_share_folder().string() << '\n'
            << "data folder: " << core::default_data_folder().string() << '\n'
            << "About module: " << report::about_module_file().string() << '\n';
        return 0;
    }
    return std::nullopt;
}

}  // namespace spiro::app
