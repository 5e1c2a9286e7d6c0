// Two configurators on one workspace, and texts longer than a cell: what the editor windows
// do with a file that is not what they showed.
#include "Editor_Window_Fixture.h"

#include "UCOB_Request_824.h"
#include "UParGen.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

namespace fs = std::filesystem;

namespace {

class Two_Writers_Test : public Editor_Window_Test {
protected:
    void SetUp() override
    {
        Editor_Window_Test::SetUp();
        // A second configurator started on the same workspace reopens the same configuration.
        other_window = std::make_unique<TFStruttoreFirmWare>(other, dir.string());
        other_window->Create_Windows();
        ASSERT_EQ(other.state.Conf_Dir, conf.string());
    }
    void TearDown() override
    {
        other_window.reset();
        Editor_Window_Test::TearDown();
    }

    static void Fill_Row(Request_Window* w, const QString& mnemonic)
    {
        const QStringList cells{"0x181", "CAN 2.0A (11 bits)", "1", "0", "Holding Register", "4", "1000", "3", mnemonic};
        for (int c = 0; c < cells.size(); ++c) w->sga->item(0, c + 1)->setText(cells[c]);
    }

    App_Context other;
    std::unique_ptr<TFStruttoreFirmWare> other_window;
};

// A saves, then B saves over the file it read before: B asks, and each answer does what it
// says; A's rows are never lost without the user's word.
TEST_F(Two_Writers_Test, SecondSaveAsksBeforeItOverwritesTheFirst)
{
    Request_Window* a = main_window->FCOB_Request_824;
    Request_Window* b = other_window->FCOB_Request_824;
    const fs::path file = conf / "var.xml";
    Show(a);
    Show(b);
    Fill_Row(a, "from A");
    QTest::mouseClick(a->Btn_OK, Qt::LeftButton);
    ASSERT_EQ(a->result(), QDialog::Accepted);
    const std::string saved_by_a = Read(file);

    // Cancel: nothing written, B stays open with its rows.
    Fill_Row(b, "from B");
    QTest::mouseClick(b->Btn_OK, Qt::LeftButton);
    ASSERT_EQ(fake.questions.size(), 1);
    EXPECT_TRUE(fake.questions[0].startsWith("The file \"" + QString::fromStdString(file.string()) +
                                             "\" was changed on disk after this window read it"))
        << fake.questions[0].toStdString();
    EXPECT_EQ(Read(file), saved_by_a);
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->sga->item(0, 9)->text(), "from B");

    // Reload: B shows what A saved, and a save after that asks nothing.
    fake.choices = {0};
    QTest::mouseClick(b->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(fake.questions.size(), 2);
    EXPECT_EQ(b->sga->item(0, 9)->text(), "from A");
    EXPECT_EQ(Read(file), saved_by_a);
    b->sga->item(0, 9)->setText("B after reading A");
    QTest::mouseClick(b->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(fake.questions.size(), 2);
    EXPECT_EQ(b->result(), QDialog::Accepted);
    EXPECT_NE(Read(file).find("Mnemonic=\"B after reading A\""), std::string::npos);

    // Overwrite: B's rows replace A's newer file.
    Show(a);
    Show(b);
    Fill_Row(a, "A again");
    QTest::mouseClick(a->Btn_OK, Qt::LeftButton);
    Fill_Row(b, "B wins");
    fake.choices = {1};
    QTest::mouseClick(b->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(fake.questions.size(), 3);
    EXPECT_EQ(b->result(), QDialog::Accepted);
    EXPECT_NE(Read(file).find("Mnemonic=\"B wins\""), std::string::npos);
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join("|").toStdString();
}

// The communication window asks the same way.
TEST_F(Two_Writers_Test, CommunicationWindowAsksToo)
{
    TFParGen* a = main_window->FParGen;
    TFParGen* b = other_window->FParGen;
    Show(a);
    Show(b);
    a->findChild<QComboBox*>("CB_CAN_Baud")->setCurrentIndex(5);
    QTest::mouseClick(a->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    b->findChild<QComboBox*>("CB_CAN_Baud")->setCurrentIndex(7);
    QTest::mouseClick(b->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    EXPECT_EQ(fake.questions.size(), 1);
    EXPECT_NE(Read(conf / "ParGen.xml").find("<CAN_Baud>5</CAN_Baud>"), std::string::npos);
    fake.choices = {1};
    QTest::mouseClick(b->findChild<QPushButton*>("Btn_OK"), Qt::LeftButton);
    EXPECT_NE(Read(conf / "ParGen.xml").find("<CAN_Baud>7</CAN_Baud>"), std::string::npos);
}

// No way into a cell brings in more than it holds: a file's long text is cut with a word, a
// pasted one too, and the cell editor takes no more.
TEST_F(Editor_Window_Test, CellsHoldAtMost255Characters)
{
    Write(conf / "var.xml", "<COB_Request><row COB=\"1\" CAN_Type=\"0\" ID_Modbus=\"1\" Address_Word=\"0\" Type=\"2\" Quantity=\"4\" "
                            "CycTime=\"0\" Max_Error=\"0\" Mnemonic=\"" + std::string(1 << 20, 'm') + "\"/></COB_Request>");
    Request_Window* w = main_window->FCOB_Request_824;
    Show(w);
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_NE(fake.errors[0].indexOf("holds 1 text(s) longer than the 255 characters a cell holds"), -1)
        << fake.errors[0].toStdString();
    EXPECT_EQ(w->sga->item(0, 9)->text(), QString(255, 'm'));

    QGuiApplication::clipboard()->setText(QString(5 << 20, 'p'));
    w->sga->setCurrentCell(1, 9);
    w->sga->setFocus();
    QTest::keyClick(w->sga, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fake.notices, QStringList{"Texts longer than 255 characters were cut to 255: 1"});
    EXPECT_EQ(w->sga->item(1, 9)->text(), QString(255, 'p'));

    for (int column : {1, 9}) {
        w->sga->setCurrentCell(2, column);
        w->sga->editItem(w->sga->item(2, column));
        auto* editor = w->sga->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->maxLength(), 255);
        w->sga->Commit_Editor();
    }
}

} // namespace
