// Writes the README's pictures of the windows: struttor_screenshots OUT_DIR
// Renders each window off screen in a throw-away workspace beside a copy of the shipped
// LANGUAGE folder, so the pictures show what a first-time user sees.
#include "Struttor_Application.h"
#include "UStruttoreFirmWare.h"
#include "USoftOptions.h"

#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "Usage: struttor_screenshots OUT_DIR\n";
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Struttor_Application app(argc, argv);
    QTemporaryDir work;
    const fs::path dir = work.path().toStdString();
    fs::create_directories(dir / "PROJECTS" / "Plant A" / "bin");
    fs::copy(fs::path(QCoreApplication::applicationDirPath().toStdString()) / "LANGUAGE", dir / "LANGUAGE",
             fs::copy_options::recursive);
    std::ofstream(dir / "Struttor.xml") << "<Conf_Settings><lastproj><projectname>Plant A</projectname></lastproj>"
                                           "</Conf_Settings>";

    App_Context context;
    TFStruttoreFirmWare main_window(context, dir.string());
    main_window.Create_Windows();
    main_window.show();
    QCoreApplication::processEvents();
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    bool ok = main_window.grab().save(out + "/Struttor_Main.png");

    TFSoftOptions* options = main_window.FSoftOptions;
    options->show();
    QCoreApplication::processEvents();
    ok = options->grab().save(out + "/Struttor_Options.png") && ok;
    options->PC_Options->setCurrentIndex(1);
    QCoreApplication::processEvents();
    ok = options->grab().save(out + "/Struttor_Options_Connection.png") && ok;
    options->hide();
    if (!ok)
        std::cerr << "struttor_screenshots: cannot write the pictures into " << argv[1] << "\n";
    return ok ? 0 : 1;
}
