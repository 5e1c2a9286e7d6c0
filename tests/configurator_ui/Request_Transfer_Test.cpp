// The request windows and spreadsheets: the clipboard keys and the CSV context menu.
#include "Editor_Window_Fixture.h"

#include "UCOB_Request_824.h"
#include "UCOB_Setting_824.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace fs = std::filesystem;

namespace {

QStringList Row_Of(Request_Window* w, int row)
{
    QStringList cells;
    for (int c = 1; c < w->sga->columnCount(); ++c) cells << w->sga->item(row - 1, c)->text();
    return cells;
}

void Press(Request_Window* w, int key)
{
    w->sga->setFocus();
    QTest::keyClick(w->sga, static_cast<Qt::Key>(key), Qt::ControlModifier);
}

// A control character on the clipboard reaches no cell: neither the block paste nor a cell's
// editor takes it, and the row and the column are named.
TEST_F(Editor_Window_Test, PastedControlCharactersAreRefused)
{
    Request_Window* w = main_window->FCOB_Request_824;
    Show(w);
    w->sga->item(0, 9)->setText("Temp");
    QGuiApplication::clipboard()->setText(QString::fromUtf8("ctl\x01" "char\x1b[31m"));
    w->sga->setCurrentCell(1, 9);
    Press(w, Qt::Key_V);
    EXPECT_EQ(fake.errors, QStringList{"Error in row 2!! Control character in column Mnemonic"});
    EXPECT_EQ(w->sga->item(1, 9)->text(), "");

    fake.errors.clear();
    w->sga->setCurrentCell(0, 9);
    w->sga->editItem(w->sga->item(0, 9));
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    edit->end(false);
    edit->paste();
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), "Temp");
    EXPECT_EQ(fake.errors, QStringList{"Error in row 1!! Control character in column Mnemonic"});
    w->sga->Commit_Editor();
    EXPECT_EQ(w->sga->item(0, 9)->text(), "Temp");
    w->hide();
}

TEST_F(Editor_Window_Test, ClipboardBlockPastesAtTheCurrentCell)
{
    Request_Window* w = main_window->FCOB_Request_824;
    Show(w);
    // Two rows as a spreadsheet puts them on the clipboard: codes or list texts, CR LF.
    QGuiApplication::clipboard()->setText("0x181\t0\t1\t0\tHolding Register\t4\t1000\t3\t\"Temp\tin\"\r\n"
                                          "0x182\tCAN 2.0B (29 bits)\t2\t8\t1\t16\t0\t0\tFlow\r\n");
    w->sga->setCurrentCell(0, 1);
    Press(w, Qt::Key_V);
    EXPECT_TRUE(fake.questions.isEmpty());
    EXPECT_TRUE(fake.notices.isEmpty());
    EXPECT_EQ(Row_Of(w, 1), (QStringList{"0x181", "CAN 2.0A (11 bits)", "1", "0", "Holding Register", "4", "1000", "3", "Temp\tin"}));
    EXPECT_EQ(Row_Of(w, 2), (QStringList{"0x182", "CAN 2.0B (29 bits)", "2", "8", "Input Status", "16", "0", "0", "Flow"}));

    // Over a used row: asked first; No leaves the table as it was.
    QGuiApplication::clipboard()->setText("a\nb\n");
    w->sga->setCurrentCell(1, 9);
    Press(w, Qt::Key_V);
    EXPECT_EQ(fake.questions, QStringList{"Row Already used. Do you want to overwrite the values?"});
    EXPECT_EQ(w->sga->item(1, 9)->text(), "Flow");
    fake.answers = {true};
    Press(w, Qt::Key_V);
    EXPECT_EQ(w->sga->item(1, 9)->text(), "a");
    EXPECT_EQ(w->sga->item(2, 9)->text(), "b");

    // Cells beyond the last row and column are dropped, with a notice.
    QGuiApplication::clipboard()->setText("1\t2\t3\n4\t5\t6\n");
    w->sga->setCurrentCell(499, 8);
    Press(w, Qt::Key_V);
    EXPECT_EQ(fake.notices, QStringList{"Cells outside the table were dropped: 4"});
    EXPECT_EQ(w->sga->item(499, 8)->text(), "1");
    EXPECT_EQ(w->sga->item(499, 9)->text(), "2");

    // A block copied with Ctrl+C comes back as tab-separated text.
    w->sga->setCurrentCell(0, 4);
    w->sga->setRangeSelected(QTableWidgetSelectionRange(0, 4, 1, 6), true);
    Press(w, Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0\tHolding Register\t4\n8\tInput Status\t16\n");

    // What was pasted is what OK saves.
    w->sga->item(2, 9)->setText("");
    w->sga->item(499, 8)->setText("");
    w->sga->item(499, 9)->setText("");
    QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join("|").toStdString();
    EXPECT_EQ(Read(conf / "var.xml"),
              "<COB_Request><row COB=\"0x181\" CAN_Type=\"0\" ID_Modbus=\"1\" Address_Word=\"0\" Type=\"2\" Quantity=\"4\" "
              "CycTime=\"1000\" Max_Error=\"3\" Mnemonic=\"Temp&#09;in\"/><row COB=\"0x182\" CAN_Type=\"1\" ID_Modbus=\"2\" "
              "Address_Word=\"8\" Type=\"1\" Quantity=\"16\" CycTime=\"0\" Max_Error=\"0\" Mnemonic=\"a\"/></COB_Request>"
              "<!--SW_VERSION = 2.000-->");
}

TEST_F(Editor_Window_Test, ContextMenuExportsAndImportsCsv)
{
    Request_Window* w = main_window->FCOB_Setting_824;
    Show(w);
    EXPECT_EQ(w->sga->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_EQ(w->sga->actions(), (QList<QAction*>{w->Act_Import_CSV, w->Act_Export_CSV}));
    EXPECT_EQ(w->Act_Import_CSV->text(), "Import CSV...");
    EXPECT_EQ(w->Act_Export_CSV->text(), "Export CSV...");

    for (int c = 0; c < 7; ++c)
        w->sga->item(0, c + 1)->setText(QStringList{"0x201", "CAN 2.0A (11 bits)", "1", "16", "Holding Register", "2", "Set, now"}[c]);
    const fs::path csv = dir / "table.csv";
    fake.file_names = {QString::fromStdString(csv.string())};
    w->Act_Export_CSV->trigger();
    EXPECT_EQ(fake.file_dialogs, QStringList{"Export CSV"});
    EXPECT_EQ(Read(csv), "\xEF\xBB\xBF" "COB,CAN_Type,ID_Modbus,Address_Word,Type,Quantity,Mnemonic\r\n0x201,0,1,16,1,2,\"Set, now\"\r\n");

    // A bad file: the error names its line; the table stays.
    Write(csv, "COB;CAN_Type;ID_Modbus;Address_Word;Type;Quantity\n0x300;0;1;0;0;1\n0x800;0;1;0;0;1\n");
    fake.file_names = {QString::fromStdString(csv.string())};
    w->Act_Import_CSV->trigger();
    EXPECT_EQ(fake.errors, QStringList{"Error in CSV line 3!! COB-ID must be between 0x000 and 0x7FF"});
    EXPECT_EQ(w->sga->item(0, 1)->text(), "0x201");

    // A good one replaces the rows once the user agrees; OK saves them.
    Write(csv, "\xEF\xBB\xBF" "Quantity;COB;CAN_Type;ID_Modbus;Address_Word;Type\r\n3;0x300;CAN 2.0B (29 bits);1;0;Coil Status\r\n");
    fake.file_names = {QString::fromStdString(csv.string()), QString::fromStdString(csv.string())};
    w->Act_Import_CSV->trigger();   // answered No
    EXPECT_EQ(fake.questions, QStringList{"The rows of the CSV file replace every row of the table. Continue?"});
    EXPECT_EQ(w->sga->item(0, 1)->text(), "0x201");
    fake.answers = {true};
    w->Act_Import_CSV->trigger();
    EXPECT_EQ(Row_Of(w, 1), (QStringList{"0x300", "CAN 2.0B (29 bits)", "1", "0", "Coil Status", "3", ""}));
    EXPECT_EQ(Row_Of(w, 2), QStringList(7, ""));
    EXPECT_FALSE(fs::exists(conf / "var2.xml"));
    QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(Read(conf / "var2.xml"),
              R"(<COB_Request><row COB="0x300" CAN_Type="1" ID_Modbus="1" Address_Word="0" Type="0" Quantity="3" Mnemonic=""/></COB_Request><!--SW_VERSION = 2.000-->)");

    // A cancelled file dialog does nothing.
    Show(w);
    fake.errors.clear();
    w->Act_Import_CSV->trigger();
    w->Act_Export_CSV->trigger();
    EXPECT_TRUE(fake.errors.isEmpty());
    EXPECT_EQ(w->sga->item(0, 1)->text(), "0x300");
    w->hide();
}

} // namespace
