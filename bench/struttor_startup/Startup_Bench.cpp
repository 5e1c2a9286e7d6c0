// Start-up of Struttor to its shown main window: the start-up steps, the nine windows and the
// first paint, in a workspace with a settings file, a configuration and the shipped languages.
// QApplication is created once, outside the loop; its own cost is printed before the runs.
#include "Guarded_Application.h"
#include "UStruttoreFirmWare.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

fs::path Workspace()
{
    static QTemporaryDir work;
    const fs::path dir = work.path().toStdString();
    if (!fs::exists(dir / "Struttor.xml")) {
        fs::create_directories(dir / "PROJECTS" / "Plant A" / "bin");
        const fs::path shipped = fs::path(QCoreApplication::applicationDirPath().toStdString()) / "LANGUAGE";
        if (fs::exists(shipped))
            fs::copy(shipped, dir / "LANGUAGE", fs::copy_options::recursive);
        std::ofstream(dir / "Struttor.xml") << "<Conf_Settings><lastproj><projectname>Plant A</projectname>"
                                               "</lastproj><lastlang><language>Italiano</language></lastlang>"
                                               "</Conf_Settings>";
    }
    return dir;
}

void Startup_To_Shown_Main_Window(benchmark::State& state)
{
    const std::string dir = Workspace().string();
    for (auto _ : state) {
        App_Context context;
        TFStruttoreFirmWare main_window(context, dir);
        main_window.Create_Windows();
        main_window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(main_window.isVisible());
        main_window.hide();
    }
}
BENCHMARK(Startup_To_Shown_Main_Window)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QElapsedTimer t;
    t.start();
    Guarded_Application app(argc, argv, QStringLiteral("Struttor"), QStringLiteral("struttor"));
    std::cout << "QApplication created in " << t.elapsed() << " ms\n";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
