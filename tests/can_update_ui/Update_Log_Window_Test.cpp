// The window's records: a line per automatic run and per manual write or read, a log that
// cannot be written shown as a note, and the wire trace of the worker.
#include "Window_Fixture.h"
#include "Wire_Trace.h"

#include "Ports.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sstream>

namespace {
// Splits the file on newlines and parses each line as JSON on its own. A line that is not an
// object fails the test but still adds an empty object, so the result holds exactly one entry per
// line.
std::vector<QJsonObject> Log_Lines(const std::string& path)
{
    std::vector<QJsonObject> lines;
    std::istringstream in(Read_Bytes(path));
    for (std::string line; std::getline(in, line);) {
        const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(line));
        EXPECT_TRUE(d.isObject()) << line;
        lines.push_back(d.object());
    }
    return lines;
}

// `step` is a position in the line's "steps" array. The automatic runs below read position 1, the
// manual operations position 0.
QString Logged_Status(const QJsonObject& line, int step) { return line["steps"].toArray()[step].toObject()["status"].toString(); }
}

// Each window is destroyed at the end of its block before the next is built. Both runs share the
// same workspace `Dir`, so the second run appends to the first run's log file.
TEST_F(Window_Test, AutomaticRunAppendsItsLineToTheWorkspaceLog)
{
    Write_Bytes(Dir / "fw.sim", Pattern_Bytes(640, 6));
    {
        auto w = Fake_Window({"ttyFAKE0", "8", "FW", "NO", "NO", "NO", Dir / "fw.sim", Dir / ""});
        ASSERT_TRUE(Wait_For_Run(*w));
        EXPECT_EQ(w->LFirm->text(), "OK");
    }
    // The fixture copies `Fail_After_Writes` into each new fake link when the window creates it.
    // Setting it between the blocks therefore only affects the second window.
    Fail_After_Writes = 60;  // the adapter goes away in the second run: its line says so too
    {
        auto w = Fake_Window({"ttyFAKE0", "8", "FW", "NO", "NO", "NO", Dir / "fw.sim", Dir / ""});
        ASSERT_TRUE(Wait_For_Run(*w));
    }
    const std::vector<QJsonObject> log = Log_Lines(Dir / "LOG/updates.jsonl");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["mode"].toString(), "window");
    EXPECT_EQ(log[0]["port"].toString(), "ttyFAKE0");
    EXPECT_EQ(log[0]["bit_rate"].toInt(), 250000);
    // The logged "sha256" must be the hex digest of the firmware file's contents, computed here
    // from the same pattern bytes the file was written with.
    EXPECT_EQ(log[0]["files"].toArray()[0].toObject()["sha256"].toString().toStdString(),
              QCryptographicHash::hash(QByteArray::fromStdString(Pattern_Bytes(640, 6)), QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString());
    EXPECT_EQ(Logged_Status(log[0], 1), "OK");
    EXPECT_EQ(log[0]["exit_code"].toInt(), 0);
    // The second run's link fails after 60 writes, so its step 1 is "Error". The line also carries
    // the write error text and exit code 3, where the good run has 0.
    EXPECT_EQ(Logged_Status(log[1], 1), "Error");
    EXPECT_EQ(log[1]["error"].toString(), "Write error (Error: 5) ");
    EXPECT_EQ(log[1]["exit_code"].toInt(), 3);
}

// Three manual operations (a firmware write, a project write and a project read) must give exactly
// three log lines. Unlike the automatic run, which logs the bare "ttyFAKE0", each manual line logs
// the port as the device path `Port_Device_Path` gives.
TEST_F(Window_Test, ManualWritesAndReadsAreLoggedEach)
{
    auto w = Fake_Window();
    Connect_To(*w, "ttyFAKE0");
    w->CB_CAN_Search->setCurrentIndex(8);
    QTest::mouseClick(w->BtnSearchDevice, Qt::LeftButton);
    std::filesystem::create_directory(Dir.Path / "master");
    Write_Bytes(Dir / "master/Sim209xx.sim", Pattern_Bytes(150, 5));
    Dialog.answers = {true};
    QTest::mouseClick(w->LbButton5, Qt::LeftButton);
    // The bit rate is chosen before the project write, so it shows up as can1_bit_rate 125000 in
    // that line's project header.
    w->CB_BR_C1->setCurrentText("125000");
    QTest::mouseClick(w->LbButton1, Qt::LeftButton);
    QTest::mouseClick(w->LbButton2, Qt::LeftButton);
    ASSERT_EQ(w->Label9->text(), "Project readed correctly");

    const std::vector<QJsonObject> log = Log_Lines(Dir / "LOG/updates.jsonl");
    ASSERT_EQ(log.size(), 3u);
    for (const QJsonObject& line : log) {
        EXPECT_EQ(line["mode"].toString(), "manual");
        EXPECT_EQ(line["port"].toString().toStdString(), Port_Device_Path("ttyFAKE0"));
        EXPECT_EQ(line["exit_code"].toInt(), 0);
    }
    EXPECT_EQ(log[0]["operation"].toString(), "write firmware, read back");
    EXPECT_EQ(Logged_Status(log[0], 0), "Update Done");
    EXPECT_EQ(log[0]["files"].toArray()[0].toObject()["size"].toInt(), 150);
    EXPECT_EQ(log[1]["operation"].toString(), "write project");
    EXPECT_EQ(log[1]["project_header"].toObject()["can1_bit_rate"].toInt(), 125000);
    EXPECT_EQ(log[2]["operation"].toString(), "read project");
    EXPECT_EQ(Logged_Status(log[2], 0), "Project readed correctly");
    // The read line carries the header read back from the simulated device, here its board id.
    EXPECT_EQ(log[2]["project_header"].toObject()["board_id"].toString(), "0x55");
}

TEST_F(Window_Test, LogThatCannotBeWrittenIsANoteAndTheRunStillSucceeds)
{
    Write_Bytes(Dir / "fw.sim", Pattern_Bytes(100, 6));
    // A regular file named LOG makes creating the log folder fail. The run must still end "OK"
    // with no error box, and only the note reports the failure.
    Write_Bytes(Dir / "LOG", "a file where the folder should be");
    auto w = Fake_Window({"ttyFAKE0", "8", "FW", "NO", "NO", "NO", Dir / "fw.sim", Dir / ""});
    ASSERT_TRUE(Wait_For_Run(*w));
    EXPECT_EQ(w->LFirm->text(), "OK");
    EXPECT_TRUE(Dialog.errors.isEmpty()) << Dialog.errors.join("|").toStdString();
    EXPECT_FALSE(w->L_Run_Note->isHidden());
    EXPECT_TRUE(w->L_Run_Note->text().startsWith("Warning: Cannot create the log folder " + QString::fromStdString(Dir / "LOG")))
        << w->L_Run_Note->text().toStdString();
}

TEST_F(Window_Test, RecordingChosenOnTheCommandLineIsUsed)
{
    Write_Bytes(Dir / "fw.sim", Pattern_Bytes(100, 6));
    {
        // The trace is declared before the window, so the window is destroyed first and the trace
        // is closed by the time the file is read below.
        Wire_Trace trace(Dir / "trace.txt");
        auto w = Fake_Window({"ttyFAKE0", "8", "FW", "NO", "NO", "NO", Dir / "fw.sim", Dir / ""});
        w->Set_Recording({true, Dir / "elsewhere.jsonl"}, &trace);
        ASSERT_TRUE(Wait_For_Run(*w));
    }
    EXPECT_EQ(Log_Lines(Dir / "elsewhere.jsonl").size(), 1u);
    // With a log path given on the command line, no LOG folder is made in the workspace.
    EXPECT_FALSE(std::filesystem::exists(Dir / "LOG"));
    const std::string trace = Read_Bytes(Dir / "trace.txt");
    // In the trace, " > " marks sent text and " < " received text. The sent line ends with the
    // escaped characters \r\n, followed by a real newline.
    EXPECT_NE(trace.find(" > DISABLE BIN MODE\\r\\n\n"), std::string::npos) << trace.substr(0, 300);
    EXPECT_NE(trace.find(" < PR=220559FE "), std::string::npos);  // the adapter's report of an end frame

    // With recording switched off and no trace, the run leaves no LOG folder behind.
    auto quiet = Fake_Window({"ttyFAKE0", "8", "FW", "NO", "NO", "NO", Dir / "fw.sim", Dir / ""});
    quiet->Set_Recording({false, {}}, nullptr);
    ASSERT_TRUE(Wait_For_Run(*quiet));
    EXPECT_FALSE(std::filesystem::exists(Dir / "LOG"));
}
