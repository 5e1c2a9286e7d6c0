/*
 * Drives the read request window (FCOB_Request_824) and the write request window
 * (FCOB_Setting_824) with real clicks and keys. It checks what the tables show, what the scripted
 * dialogs record in fake.errors and fake.questions, and what ends up in the configuration folder.
 * The helpers Fill, Row_Of and Select take row numbers as the window shows them, counting from 1,
 * and shift them to the widget's 0-based rows; column 0 holds the row number and is skipped. A
 * window is shown before each use, because showing loads its table and drops any copied row. Each
 * scripted answer in fake.answers is used once; when none is left, a question is answered No.
 */
#include "Editor_Window_Fixture.h"

#include "UCOB_Request_824.h"
#include "UCOB_Setting_824.h"
#include "UParGen.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace fs = std::filesystem;

namespace {

// A valid row for the read table, one text per data column 1 to 9. The list texts must match the
// combo entries exactly. In a file this row is stored with list indices, as in CAN_Type="0" and
// Type="2" for "Holding Register", followed by CycTime="1000" and Max_Error="3".
const QStringList Read_Row = {"0x181", "CAN 2.0A (11 bits)", "1", "0", "Holding Register", "4", "1000", "3", "Temp"};
// A valid row for the write table's seven data columns. Saved, "CAN 2.0A (11 bits)" becomes
// CAN_Type="0" and "Holding Register" becomes Type="1", its index in the write table's two-entry
// list.
const QStringList Write_Row = {"0x201", "CAN 2.0A (11 bits)", "1", "16", "Holding Register", "2", "Set"};

// Sets item texts directly, so no cell editor or check runs. The item is used without a null
// check, so row must lie within 1..rowCount. Cell c goes to column c + 1, past the row-number
// column.
void Fill(Request_Window* w, int row, const QStringList& cells)
{
    for (int c = 0; c < cells.size(); ++c) w->sga->item(row - 1, c + 1)->setText(cells[c]);
}

// Collects columns 1 to columnCount-1: nine texts for the read table and seven for the write
// table. The result compares directly with Read_Row and Write_Row.
QStringList Row_Of(Request_Window* w, int row)
{
    QStringList cells;
    for (int c = 1; c < w->sga->columnCount(); ++c) cells << w->sga->item(row - 1, c)->text();
    return cells;
}

// Makes a cell current without opening an editor. The default column 1 is the COB-ID column, and
// the row buttons act on the current row.
void Select(Request_Window* w, int row, int column = 1)
{
    w->sga->setCurrentCell(row - 1, column);
}

TEST_F(Editor_Window_Test, RequestWindowsLayoutAndTexts)
{
    Request_Window* read = main_window->FCOB_Request_824;
    Request_Window* write = main_window->FCOB_Setting_824;
    Show(read);
    Show(write);
    EXPECT_EQ(read->windowTitle(), "COB Request");
    EXPECT_EQ(write->windowTitle(), "COB Setting");
    // The laid-out size at least; wider when the columns need it to be seen whole, as far as
    // the screen allows.
    for (const auto& [w, laid_out] : {std::pair{read, 984}, std::pair{write, 784}}) {
        // The height is fixed, while the width may grow as checked below.
        EXPECT_EQ(w->height(), 337);
        EXPECT_GE(w->width(), laid_out);
        // Either every column fits in the viewport, or the window already spans the screen's
        // available width and can grow no further.
        EXPECT_TRUE(w->sga->horizontalHeader()->length() <= w->sga->viewport()->width() ||
                    w->width() >= w->screen()->availableGeometry().width());
    }
    EXPECT_EQ(read->sga->rowCount(), 500);
    EXPECT_EQ(read->sga->columnCount(), 10);
    EXPECT_EQ(write->sga->columnCount(), 8);
    // The row-number column counts from 1, so widget row 499 reads "500".
    EXPECT_EQ(read->sga->item(499, 0)->text(), "500");
    EXPECT_EQ(read->sga->horizontalHeaderItem(0)->text(), QString::fromUtf8("N\u00B0"));
    EXPECT_EQ(read->sga->horizontalHeaderItem(7)->text(), "Cyclic Time");
    EXPECT_EQ(read->sga->horizontalHeaderItem(1)->toolTip(), "Insert the CobID of CAN message");
    // Hint holds one tooltip text per data column: nine for read, seven for write.
    EXPECT_EQ(read->Hint.size(), 9);
    EXPECT_EQ(write->Hint.size(), 7);
    EXPECT_EQ(write->Hint[2], "Insert the Modbus Device ID where to send the Write request");
    EXPECT_EQ(read->sga->columnWidth(9), 249);
    EXPECT_EQ(write->sga->columnWidth(7), 180);
    // The buttons stand 118 pixels apart from x = 16. Paste Row is the sixth button, at 16 + 5 *
    // 118 = 606.
    EXPECT_EQ(read->Btn_PasteRow->geometry(), QRect(16 + 5 * 118, 6, 110, 28));
    EXPECT_EQ(read->Btn_PasteRow->text(), "Paste Row");

    // List cells offer only their fixed entries, and stay empty until one is picked.
    for (Request_Window* w : {read, write}) {
        // Column 5 is Type, a list cell. editItem opens its combo box as a child of the table,
        // which findChild then reaches.
        w->sga->setCurrentCell(0, 5);
        w->sga->editItem(w->sga->item(0, 5));
        auto* box = w->sga->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isEditable());
        // The read list has four entries and the write list two. Index 1 is "Input Status" in one
        // and "Holding Register" in the other.
        EXPECT_EQ(box->count(), w == read ? 4 : 2);
        EXPECT_EQ(box->currentIndex(), -1);
        box->setCurrentIndex(1);
        // Only after Commit_Editor does the item carry the picked entry's text.
        w->sga->Commit_Editor();
        EXPECT_EQ(w->sga->item(0, 5)->text(), w == read ? "Input Status" : "Holding Register");
    }
    read->hide();
    write->hide();
}

TEST_F(Editor_Window_Test, RequestChecksShowRowAndRuleAndWriteNothing)
{
    struct Case {
        Request_Window* window;
        int column;
        QString text;
        QString error;
    };
    Request_Window* read = main_window->FCOB_Request_824;
    Request_Window* write = main_window->FCOB_Setting_824;
    // Each case starts from two valid rows and spoils one cell of row 2. Exactly one error must
    // follow, naming row 2 and the rule broken. Column numbers are data columns: 1 COB-ID, 2 CAN
    // Type, 3 Address Device, 4 Register Address, 5 Type, 6 N° Register, 7 Cyclic Time, 9
    // Mnemonic.
    const Case cases[] = {
        {read, 2, "", "Error in row 2!! CAN Type not selected"},
        {read, 1, "0x800", "Error in row 2!! COB-ID must be between 0x000 and 0x7FF"},
        {read, 3, "248", "Error in row 2!! Address Device must be between 1 and 247"},
        {read, 4, "65536", "Error in row 2!! Register Address must be between 0 and 65535"},
        {read, 5, "", "Error in row 2!! Type not selected"},
        {read, 6, "5", QString::fromUtf8("Error in row 2!! N\u00B0 Register must be between 1 and 4")},
        {read, 7, "", "Error in row 2!! Cyclic Time must be between 0 and 1000000ms"},
        {write, 2, "", "Error in row 2!! CAN Type not selected"},
        {write, 3, "0", "Error in row 2!! Address Device must be between 1 and 247"},
        {write, 6, "5", QString::fromUtf8("Error in row 2!! N\u00B0 Register must be between 1 and 4")},
        // What is really wrong: the blank after the number, the control character in the text.
        {read, 1, "0x181 ", "Error in row 2!! Blank after the value in column COB-ID"},
        {write, 4, "16 ", "Error in row 2!! Blank after the value in column Register Address"},
        {read, 9, QString::fromUtf8("ctl\x01" "char\x1b[31m"), "Error in row 2!! Control character in column Mnemonic"},
        {write, 7, QString::fromUtf8("c1 \xC2\x85"), "Error in row 2!! Control character in column Mnemonic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        Show(c.window);
        // The editor left open by the case before wrote nothing into the table read now.
        EXPECT_EQ(Row_Of(c.window, 2).join(""), "");
        const QStringList& good = c.window == read ? Read_Row : Write_Row;
        // Row 1 is filled with the same valid texts so that it passes, which puts the failure in
        // row 2 and not in an earlier blank row.
        Fill(c.window, 1, good);
        Fill(c.window, 2, good);
        c.window->sga->item(1, c.column)->setText(c.text);
        // Only this click's messages are compared.
        fake.errors.clear();
        // OK runs the checks. The first failing cell produces one message, and the window stays
        // open.
        QTest::mouseClick(c.window->Btn_OK, Qt::LeftButton);
        EXPECT_EQ(fake.errors, QStringList{c.error});
        EXPECT_TRUE(c.window->isVisible());
        // The failing cell is current with its editor open: a text is selected, so typing
        // replaces it; a list cell opens its list.
        EXPECT_EQ(c.window->sga->currentRow(), 1);
        EXPECT_EQ(c.window->sga->currentColumn(), c.column);
        // The focus must be on the cell editor, a child of the viewport, and not on the table
        // itself.
        EXPECT_EQ(c.window->focusWidget()->parentWidget(), c.window->sga->viewport());
        // Text cells open a QLineEdit with its whole text selected. The list cells, CAN Type and
        // Type, open a QComboBox instead.
        if (auto* edit = qobject_cast<QLineEdit*>(c.window->focusWidget())) {
            EXPECT_EQ(edit->text(), c.text);
            EXPECT_EQ(edit->selectedText(), c.text);
        } else {
            EXPECT_NE(qobject_cast<QComboBox*>(c.window->focusWidget()), nullptr);
        }
        c.window->hide();
    }
    // Every OK click in this test failed, so neither request file was created.
    EXPECT_FALSE(fs::exists(conf / "var.xml"));
    EXPECT_FALSE(fs::exists(conf / "var2.xml"));
}

TEST_F(Editor_Window_Test, RequestTablesSaveAndReload)
{
    Request_Window* read = main_window->FCOB_Request_824;
    Show(read);
    Fill(read, 1, Read_Row);
    // A 29-bit COB-ID above 0x7FF is accepted with CAN 2.0B. A cyclic time of 0 and empty last two
    // columns also pass.
    Fill(read, 2, {"0x18FF0001", "CAN 2.0B (29 bits)", "2", "9", "Coil Status", "64", "0", "", ""});
    Fill(read, 4, Read_Row);   // after the blank row 3: not saved, once the user agrees
    // The one scripted Yes answers the question about row 4, which follows the blank row 3.
    fake.answers = {true};
    QTest::mouseClick(read->Btn_OK, Qt::LeftButton);
    EXPECT_TRUE(fake.errors.isEmpty()) << fake.errors.join("|").toStdString();
    EXPECT_EQ(fake.questions.size(), 1);
    EXPECT_EQ(read->result(), QDialog::Accepted);
    // Showing the window again reloads it from the file just written, so the rows are checked
    // after a full round trip.
    Show(read);
    EXPECT_EQ(Row_Of(read, 1), Read_Row);
    EXPECT_EQ(Row_Of(read, 2), (QStringList{"0x18FF0001", "CAN 2.0B (29 bits)", "2", "9", "Coil Status", "64", "0", "", ""}));
    // Row 4 was left out of the file, so it comes back as nine empty texts.
    EXPECT_EQ(Row_Of(read, 4), QStringList(9, ""));
    read->hide();

    Request_Window* write = main_window->FCOB_Setting_824;
    Show(write);
    Fill(write, 1, Write_Row);
    QTest::mouseClick(write->Btn_OK, Qt::LeftButton);
    // Only row 1 has data, so no question is asked. The file is written in a single line with the
    // list texts stored as indices and a version comment after the root element.
    EXPECT_EQ(Read(conf / "var2.xml"),
              R"(<COB_Request><row COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="2" Mnemonic="Set"/></COB_Request><!--SW_VERSION = 2.000-->)");
}

TEST_F(Editor_Window_Test, RowsAfterABlankCobIdAreLeftOutOnlyWhenConfirmed)
{
    for (Request_Window* w : {static_cast<Request_Window*>(main_window->FCOB_Request_824),
                              static_cast<Request_Window*>(main_window->FCOB_Setting_824)}) {
        const bool read = w == main_window->FCOB_Request_824;
        const QStringList& row = read ? Read_Row : Write_Row;
        // The read window saves to var.xml and the write window to var2.xml.
        const fs::path file = conf / (read ? "var.xml" : "var2.xml");
        fake.questions.clear();
        Show(w);
        // Rows 1, 4 and 9 hold data. The table ends at blank row 2, so two rows with data, the
        // first being row 4, would not be saved.
        Fill(w, 1, row);
        Fill(w, 4, row);
        Fill(w, 9, row);
        // The current cell starts on row 9, so the move back to the row that ends the table can be
        // seen.
        Select(w, 9);
        QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
        ASSERT_EQ(fake.questions.size(), 1);
        EXPECT_EQ(fake.questions[0], "The table ends at the first row without COB-ID: 2 row(s) with data will not be "
                                     "saved, the first is row 4. Save anyway?");
        // No: back to the table, on the row that ends it; nothing written.
        EXPECT_TRUE(w->isVisible());
        // Declining the save sets no dialog outcome, so result() still reads -1.
        EXPECT_EQ(w->result(), -1);
        // Widget row 1, column 1 is the blank COB-ID of row 2.
        EXPECT_EQ(w->sga->currentRow(), 1);
        EXPECT_EQ(w->sga->currentColumn(), 1);
        EXPECT_FALSE(fs::exists(file));

        // Filling the gap saves everything without a question.
        Fill(w, 2, row);
        Fill(w, 3, row);
        fake.questions.clear();
        fake.answers = {true};
        QTest::mouseClick(w->Btn_OK, Qt::LeftButton);
        ASSERT_EQ(fake.questions.size(), 1);   // row 9 is still after a blank row
        EXPECT_TRUE(fake.questions[0].contains("1 row(s)")) << fake.questions[0].toStdString();
        EXPECT_TRUE(fake.questions[0].contains("row 9")) << fake.questions[0].toStdString();
        EXPECT_EQ(w->result(), QDialog::Accepted);
        // A table of the matching kind is filled from the saved file, so the check reads what was
        // written rather than what is shown.
        Request_Table saved(read ? Request_Kind::Read : Request_Kind::Write);
        Load_Request_File(file, saved);
        // Rows 1 to 4 were saved. Row 9, after blank rows 5 to 8, was not.
        EXPECT_EQ(saved.Used_Rows(), 4);
        EXPECT_TRUE(saved.Row_Is_Blank(9));
        w->hide();
    }
}

TEST_F(Editor_Window_Test, RowButtons)
{
    Request_Window* w = main_window->FCOB_Request_824;
    Show(w);
    // Every cell of rows 1 to 3 holds its own row number, so each shift of rows can be seen.
    for (int r = 1; r <= 3; ++r) Fill(w, r, QStringList(9, QString::number(r)));

    Select(w, 1);
    // No answer is scripted, so the confirmation is No and row 1 stays.
    QTest::mouseClick(w->Btn_DelRow, Qt::LeftButton);   // answered No
    EXPECT_EQ(fake.questions.last(), "Are you sure to delete the Row number 1");
    EXPECT_EQ(Row_Of(w, 1), QStringList(9, "1"));
    fake.answers = {true};
    // Deleting shifts the later rows up and leaves row 3 empty. The row-number column is not
    // shifted: widget row 2 still reads "3".
    QTest::mouseClick(w->Btn_DelRow, Qt::LeftButton);
    EXPECT_EQ(Row_Of(w, 1), QStringList(9, "2"));
    EXPECT_EQ(Row_Of(w, 2), QStringList(9, "3"));
    EXPECT_EQ(Row_Of(w, 3), QStringList(9, ""));
    EXPECT_EQ(w->sga->item(2, 0)->text(), "3");

    Select(w, 2);
    // Inserting pushes the current row and those below it down one place, leaving the current row
    // empty.
    QTest::mouseClick(w->Btn_InsRow, Qt::LeftButton);
    EXPECT_EQ(Row_Of(w, 2), QStringList(9, ""));
    EXPECT_EQ(Row_Of(w, 3), QStringList(9, "3"));

    fake.errors.clear();
    fake.questions.clear();
    // Nothing has been copied yet, so Paste only reports an error.
    QTest::mouseClick(w->Btn_PasteRow, Qt::LeftButton);
    EXPECT_EQ(fake.errors, QStringList{"Error!!! Copy a valid row before Paste it"});

    Select(w, 1);
    QTest::mouseClick(w->Btn_CopyRow, Qt::LeftButton);
    EXPECT_TRUE(w->Do_Copy());
    Select(w, 2);
    // After the delete, row 1 holds "2" in every cell. Row 2, empty after the insert, takes it
    // without a question.
    QTest::mouseClick(w->Btn_PasteRow, Qt::LeftButton);   // empty row: no question
    EXPECT_TRUE(fake.questions.isEmpty());
    EXPECT_EQ(Row_Of(w, 2), QStringList(9, "2"));
    // A copy serves one paste. The second paste reports the same error as pasting with nothing
    // copied.
    QTest::mouseClick(w->Btn_PasteRow, Qt::LeftButton);
    EXPECT_EQ(fake.errors.last(), "Error!!! Copy a valid row before Paste it");

    Select(w, 1);
    QTest::mouseClick(w->Btn_CopyRow, Qt::LeftButton);
    // Widget row 3 is shown row 4. A mnemonic alone makes the row count as used, so the paste asks
    // first.
    w->sga->item(3, 9)->setText("only a mnemonic");
    Select(w, 4);
    QTest::mouseClick(w->Btn_PasteRow, Qt::LeftButton);   // answered No
    EXPECT_EQ(fake.questions, QStringList{"Row Already used. Do you want to overwrite the values?"});
    // The paste was declined, so row 4's COB-ID is still empty.
    EXPECT_EQ(w->sga->item(3, 1)->text(), "");
    Select(w, 1);
    QTest::mouseClick(w->Btn_CopyRow, Qt::LeftButton);
    Select(w, 4);
    fake.answers = {true};
    QTest::mouseClick(w->Btn_PasteRow, Qt::LeftButton);
    EXPECT_EQ(Row_Of(w, 4), QStringList(9, "2"));

    // A copy does not outlive the showing of the window.
    QTest::mouseClick(w->Btn_CopyRow, Qt::LeftButton);
    w->hide();
    Show(w);
    EXPECT_FALSE(w->Do_Copy());
    fake.errors.clear();
    QTest::mouseClick(w->Btn_PasteRow, Qt::LeftButton);
    EXPECT_EQ(fake.errors, QStringList{"Error!!! Copy a valid row before Paste it"});
    w->hide();
}

TEST_F(Editor_Window_Test, EnterMovesOnlyInTheReadTableWithTheOption)
{
    Request_Window* read = main_window->FCOB_Request_824;
    Request_Window* write = main_window->FCOB_Setting_824;
    Show(read);
    app.state.Jump_Field_Tables = true;
    // From the very last cell, shown row 500 in column 9, Enter wraps to widget row 0, column 1.
    Select(read, 500, 9);
    QTest::keyClick(read->sga, Qt::Key_Return);
    EXPECT_EQ(read->sga->currentRow(), 0);
    EXPECT_EQ(read->sga->currentColumn(), 1);
    QTest::keyClick(read->sga, Qt::Key_Return);
    EXPECT_EQ(read->sga->currentColumn(), 2);
    EXPECT_TRUE(read->isVisible());   // Enter never presses OK

    // Enter in an open cell editor keeps the text and moves on as well.
    Select(read, 3, 1);
    read->sga->editItem(read->sga->item(2, 1));
    auto* editor = read->sga->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("0x7FF");
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();   // what the event loop runs after the key: one move only
    EXPECT_EQ(read->sga->item(2, 1)->text(), "0x7FF");
    // A single Enter moves one column, from column 1 to column 2. It does not move once for the
    // editor and once more for the table.
    EXPECT_EQ(read->sga->currentRow(), 2);
    EXPECT_EQ(read->sga->currentColumn(), 2);
    // From the last column, once, to column 1 of the next row.
    Select(read, 3, 9);
    read->sga->editItem(read->sga->item(2, 9));
    QLineEdit* last = nullptr;
    // findChildren may also return an editor left hidden from the earlier cell, so the visible one
    // is taken.
    for (QLineEdit* e : read->sga->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) last = e;
    ASSERT_NE(last, nullptr);
    last->setText("note");
    QTest::keyClick(last, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(read->sga->item(2, 9)->text(), "note");
    EXPECT_EQ(read->sga->currentRow(), 3);
    EXPECT_EQ(read->sga->currentColumn(), 1);
    // Leaving an open editor for another row by a click is no Enter: no move after it.
    read->sga->editItem(read->sga->item(3, 1));
    // Making a cell in another row current while an editor is open is not an Enter, so the current
    // cell must stay where it was set.
    read->sga->setCurrentCell(5, 4);
    QApplication::processEvents();
    EXPECT_EQ(read->sga->currentRow(), 5);
    EXPECT_EQ(read->sga->currentColumn(), 4);

    // With the option off, Enter leaves the current cell in place.
    app.state.Jump_Field_Tables = false;
    Select(read, 1, 3);
    QTest::keyClick(read->sga, Qt::Key_Return);
    EXPECT_EQ(read->sga->currentColumn(), 3);
    read->hide();

    // With the option on, the write table still does not move on Enter, and Enter does not close
    // it.
    app.state.Jump_Field_Tables = true;
    Show(write);
    Select(write, 1, 3);
    QTest::keyClick(write->sga, Qt::Key_Return);
    EXPECT_EQ(write->sga->currentColumn(), 3);
    EXPECT_TRUE(write->isVisible());
    write->hide();
}

// A real double click on a column's title or on the border at its right, where the user
// would size it.
static void Double_Click_Header(QTableWidget* grid, int column, bool on_border)
{
    QHeaderView* header = grid->horizontalHeader();
    // The column is scrolled into view first, so its header section has a position in the
    // viewport.
    grid->scrollTo(grid->model()->index(0, column));
    const int left = header->sectionViewportPosition(column);
    // The border point is the section's last pixel, where a resize grip sits. For example, with
    // left = 0 and size = 100, the border is x = 99 and the title is x = 50.
    const int x = on_border ? left + header->sectionSize(column) - 1 : left + header->sectionSize(column) / 2;
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

TEST_F(Editor_Window_Test, HeaderDoubleClickSizesOnlyTheReadTableWithTheOption)
{
    Request_Window* read = main_window->FCOB_Request_824;
    Request_Window* write = main_window->FCOB_Setting_824;
    Show(read);
    Show(write);
    // A column the user narrowed: the double click is what sizes it again.
    const QString wide(20, 'W');
    const int text_width = read->sga->fontMetrics().horizontalAdvance(wide);
    // The text must be narrower than the laid-out width of 249 pixels, so an auto size can be told
    // apart from the laid-out size.
    ASSERT_LT(text_width, 249);
    // Widget row 7 of the mnemonic column in each table holds the wide text.
    read->sga->item(7, 9)->setText(wide);
    write->sga->item(7, 7)->setText(wide);

    for (const bool option : {false, true}) {
        app.state.Double_Click_Auto_Size = option;
        for (const bool on_border : {true, false}) {
            SCOPED_TRACE(QString("option %1, on the border %2").arg(option).arg(on_border).toStdString());
            // Both columns are narrowed to 100 pixels on every pass, so each double click starts
            // from the same width.
            read->sga->setColumnWidth(9, 100);
            write->sga->setColumnWidth(7, 100);
            Double_Click_Header(write->sga, 7, on_border);
            EXPECT_EQ(write->sga->columnWidth(7), 100);  // the write table never reacts
            Double_Click_Header(read->sga, 9, on_border);
            if (!option) {
                EXPECT_EQ(read->sga->columnWidth(9), 100);
            } else {
                // The widest text shows whole, with the cell's own margins and nothing more:
                // here less than the column's laid-out width.
                EXPECT_GT(read->sga->columnWidth(9), text_width);
                // The 16-pixel margin above the text width allows for the cell's padding.
                EXPECT_LE(read->sga->columnWidth(9), text_width + 16);
            }
        }
    }
    read->hide();
    write->hide();
}

TEST_F(Editor_Window_Test, RequestFilesNotReadWholeAreKeptOnOK)
{
    std::string rows;
    // The file has 501 rows, one more than the 500 the table holds.
    for (int i = 0; i < 501; ++i)
        rows += R"(<row COB="1" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="0" Quantity="1" Mnemonic=""/>)";
    const std::string many = "<COB_Request>" + rows + "</COB_Request>";
    Write(conf / "var2.xml", many);
    Request_Window* write = main_window->FCOB_Setting_824;
    Show(write);
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].contains("holds 501 rows; only the first 500 are shown")) << fake.errors[0].toStdString();
    // OK keeps the file that was not read whole as var2.xml.bak, byte for byte, before writing the
    // new one.
    QTest::mouseClick(write->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(Read(conf / "var2.xml.bak"), many);

    // Row 1 is complete. Row 2 has only a COB attribute, so reading stops at row 2.
    const std::string broken = R"(<COB_Request><row COB="0x181" CAN_Type="0" ID_Modbus="1" Address_Word="0" Type="2" Quantity="4" CycTime="1" Mnemonic=""/><row COB="2"/></COB_Request>)";
    Write(conf / "var.xml", broken);
    fake.errors.clear();
    Request_Window* read = main_window->FCOB_Request_824;
    Show(read);
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].contains("row 2")) << fake.errors[0].toStdString();
    EXPECT_TRUE(fake.errors[0].contains("var.xml.bak")) << fake.errors[0].toStdString();
    // Row 1, read before the error, is shown, and row 2 stays empty.
    EXPECT_EQ(read->sga->item(0, 1)->text(), "0x181");
    EXPECT_EQ(read->sga->item(1, 1)->text(), "");
    QTest::mouseClick(read->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(Read(conf / "var.xml.bak"), broken);
    EXPECT_EQ(read->result(), QDialog::Accepted);

    // A file cut short: the notice and the table agree, and OK keeps the rows that were read.
    const std::string row = R"(<row COB="0x201" CAN_Type="0" ID_Modbus="1" Address_Word="16" Type="1" Quantity="2" Mnemonic="Set"/>)";
    // The file ends in the middle of the third row's attributes, with no closing element.
    const std::string cut = "<COB_Request>" + row + row + R"(<row COB="0x203" CAN_Type="0" ID_Mod)";
    Write(conf / "var2.xml", cut);
    fake.errors.clear();
    Show(write);
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].contains("Only what was read before the error is shown")) << fake.errors[0].toStdString();
    EXPECT_EQ(Row_Of(write, 1), Write_Row);
    EXPECT_EQ(Row_Of(write, 2), Write_Row);
    // The third row, cut short, is not shown: all seven texts are empty.
    EXPECT_EQ(Row_Of(write, 3), QStringList(7, ""));
    QTest::mouseClick(write->Btn_OK, Qt::LeftButton);
    EXPECT_EQ(write->result(), QDialog::Accepted);
    EXPECT_EQ(Read(conf / "var2.xml.bak"), cut);
    // The new file holds only the two complete rows and ends with the version comment.
    EXPECT_EQ(Read(conf / "var2.xml"), "<COB_Request>" + row + row + "</COB_Request><!--SW_VERSION = 2.000-->");
}

} // namespace

namespace {

TEST_F(Editor_Window_Test, SaveThatFailsNamesTheFileAndKeepsTheWindowOpen)
{
    Request_Window* read = main_window->FCOB_Request_824;
    Show(read);
    Fill(read, 1, Read_Row);
    // The error must name the full path of var.xml, and the window stays open.
    fs::remove_all(conf);   // the configuration folder went away while the window was open
    QTest::mouseClick(read->Btn_OK, Qt::LeftButton);
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].contains(QString::fromStdString((conf / "var.xml").string()))) << fake.errors[0].toStdString();
    EXPECT_TRUE(read->isVisible());
    read->hide();

    // A folder where the file should be: it can neither be read nor kept nor replaced.
    fs::create_directories(conf / "ParGen.xml");
    TFParGen* pargen = main_window->FParGen;
    Show(pargen);
    fake.errors.clear();
    // With a folder where ParGen.xml should be, OK reports one error naming the file, and the
    // window stays open.
    QTest::mouseClick(pargen->Btn_OK, Qt::LeftButton);
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].contains("ParGen.xml")) << fake.errors[0].toStdString();
    EXPECT_TRUE(pargen->isVisible());
    pargen->hide();
}

} // namespace
