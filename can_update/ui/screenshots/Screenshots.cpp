// Pictures of the update tool's window for the documentation:
//   build/bin/can_update_screenshots OUT_DIR
// starts can_sim beside itself, and saves the manual window, the automatic panel while it
// searches the device, during a transfer and after the run.
#include "Image_Checks.h"
#include "UMain.h"
#include "Guarded_Application.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <vector>

// Without an output folder nothing is written, and the exit code is 2.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: can_update_screenshots OUT_DIR\n");
        return 2;
    }
    // The same pictures whatever display the user has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Guarded_Application app(argc, argv, QStringLiteral("CAN_20958_Update"), QStringLiteral("struttor-update"));
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // A fresh folder under the system's temporary folder holds the images and the port. It is
    // emptied first so that files from an earlier run cannot show up in the pictures.
    QDir work(QDir::temp().filePath(QStringLiteral("can_update_shots")));
    work.removeRecursively();
    QDir().mkpath(work.filePath(QStringLiteral("proj")));
    auto write = [&](const QString& name, std::vector<std::uint8_t> bytes) {
        std::ofstream(work.filePath(name).toStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    // Byte i is i * 7 truncated to eight bits (0, 7, 14 … 252, then 3 at i = 37), so every run
    // writes the same contents.
    auto pattern = [](std::size_t size) {
        std::vector<std::uint8_t> bytes(size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
        return bytes;
    };
    // Images the tool accepts: ten requests, and a parameter image that says so and adds up.
    std::vector<std::uint8_t> pg = pattern(Parameter_Image_Bytes);
    Put_Le32(pg, Request_Count_Offset, 10);
    // The sum is taken after the count is in place, so it covers the image's final bytes.
    Put_Le32(pg, Parameter_Checksum_Offset, Parameter_Image_Sum(pg));
    write(QStringLiteral("zer20958.sim"), pattern(2000));
    write(QStringLiteral("proj/bank_PG.bin"), pg);
    // Exactly ten records, matching the count of 10 written into the parameter image.
    write(QStringLiteral("proj/bank_Polls.bin"), pattern(10 * Request_Record_Bytes));

    const QString port = work.filePath(QStringLiteral("port"));
    QProcess sim;
    // can_sim is started from this program's own folder with the port path. The window cannot open
    // the port until the file exists, so this waits up to five seconds for it.
    sim.start(QCoreApplication::applicationDirPath() + QStringLiteral("/can_sim"), {QStringLiteral("--link"), port});
    if (!sim.waitForStarted() || !QTest::qWaitFor([&] { return QFile::exists(port); }, 5000)) {
        std::fprintf(stderr, "can_sim did not start\n");
        return 1;
    }

    {
        // No arguments gives the manual window. Its port list is replaced with one fixed entry so
        // the picture does not depend on the machine's ports.
        TFMain manual({}, work.path().toStdString());
        manual.CB_COMPort_List->clear();
        manual.CB_COMPort_List->addItem(QStringLiteral("ttyUSB0"));
        manual.show();
        QTest::qWait(200);
        manual.grab().save(out + QStringLiteral("/can_update_manual.png"));
    }
    {
        // The configurator's arguments: port, CAN index 8 (250 Kbit/s in the bit-rate table), the
        // four step flags, the firmware file and the project folder with its trailing slash.
        TFMain automatic({port.toStdString(), "8", "FW", "FR", "PW", "PR",
                          work.filePath(QStringLiteral("zer20958.sim")).toStdString(),
                          work.filePath(QStringLiteral("proj")).toStdString() + "/"},
                         work.path().toStdString());
        bool during = false, searching = false;
        QTimer watch;
        // Checked every 50 ms. Each flag takes the result of save(), so a failed save is tried
        // again on the next tick. The running picture is taken only while the project write is
        // between 30 and 80 percent.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!searching && automatic.LInit->text().startsWith(QStringLiteral("Searching at")))
                searching = automatic.grab().save(out + QStringLiteral("/can_update_auto_searching.png"));
            if (!during && automatic.LProj->text() == QStringLiteral("Write in Progress...") &&
                automatic.ProgressBar1->value() >= 30 && automatic.ProgressBar1->value() <= 80) {
                during = automatic.grab().save(out + QStringLiteral("/can_update_auto_running.png"));
            }
        });
        watch.start(50);
        automatic.show();
        // The simulator and the temporary folder are cleaned up on a timeout as well as on
        // success.
        if (!QTest::qWaitFor([&] { return automatic.Run_Finished; }, 120000)) {
            std::fprintf(stderr, "The automatic run did not finish within two minutes; no picture of its end.\n");
            sim.terminate();
            sim.waitForFinished(5000);
            work.removeRecursively();
            return 1;
        }
        QTest::qWait(200);
        automatic.grab().save(out + QStringLiteral("/can_update_auto_done.png"));
    }
    sim.terminate();
    sim.waitForFinished(5000);
    work.removeRecursively();
    return 0;
}
