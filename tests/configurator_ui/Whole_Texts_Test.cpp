// Texts show whole: captions in every window, in English and Italiano and with a larger font;
// the request tables' headers, cells and lists; long and blank-edged configuration names.
#include "Editor_Window_Fixture.h"

#include "UBoot.h"
#include "UCOB_Request_824.h"
#include "UCOB_Setting_824.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UParGen.h"
#include "USoftOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace fs = std::filesystem;

namespace {

// Restores the application font when a test that changed it ends.
struct Font_Scope {
    // Copied when the scope is made, before any test changes the font.
    QFont saved = QApplication::font();
    ~Font_Scope() { QApplication::setFont(saved); }
};

// Copies each entry of SHIPPED_LANGUAGE_DIR into dir/LANGUAGE, overwriting, so the restarted
// program finds the shipped language files.
void Copy_Shipped_Languages(const fs::path& dir)
{
    fs::create_directories(dir / "LANGUAGE");
    for (const auto& e : fs::directory_iterator(SHIPPED_LANGUAGE_DIR))
        fs::copy_file(e.path(), dir / "LANGUAGE" / e.path().filename(), fs::copy_options::overwrite_existing);
}

// The width a caption needs, measured as Qt measures it for a widget nobody laid out: the
// size hint of a label or check box, the text with a button's margins, a fresh list's hint.
int Needed_Width(const QWidget* w)
{
    // Labels that wrap, are empty or show a pixmap need 0, so they never fail the check.
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull() ? 0 : label->sizeHint().width();
    if (const auto* button = qobject_cast<const QPushButton*>(w))
        return button->text().isEmpty() ? 0 : button->fontMetrics().horizontalAdvance(button->text()) + 12;
    if (const auto* box = qobject_cast<const QCheckBox*>(w)) return box->sizeHint().width();
    if (const auto* list = qobject_cast<const QComboBox*>(w)) {
        // A combo box whose parent is a scroll area's viewport is skipped.
        if (list->parentWidget() && list->parentWidget()->objectName() == "qt_scrollarea_viewport") return 0;
        // A new box with only the same font and items measures what the entries need, apart from
        // any settings of the box itself.
        QComboBox fresh;
        fresh.setFont(list->font());
        for (int i = 0; i < list->count(); ++i) fresh.addItem(list->itemText(i));
        return fresh.sizeHint().width();
    }
    return 0;
}

// Every visible captioned control of `window` is wide enough for its caption; a label may
// instead be shortened when its tooltip holds the whole text.
void Expect_Captions_Whole(QWidget* window)
{
    // findChildren returns all descendants, and controls hidden within the window are skipped.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        const int needed = Needed_Width(w);
        if (needed <= w->width()) continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        // A label shortened with an ellipsis (U+2026) passes when its tooltip is set.
        if (label && label->text().contains(QChar(0x2026)) && !label->toolTip().isEmpty()) continue;
        // ADD_FAILURE lets the loop go on, so every control that is too narrow is reported.
        ADD_FAILURE() << window->objectName().toStdString() << " " << w->objectName().toStdString()
                      << " needs " << needed << " pixels, has " << w->width();
    }
}

class Whole_Texts_Test : public Editor_Window_Test {
protected:
    // Drops the running window and context, writes a settings file with configuration "Plant" and
    // the given language, then starts again. The assert checks that the language took effect.
    void Restart_In(const char* language)
    {
        main_window.reset();
        app = App_Context{};
        Program_State s;
        Apply_Setting_Defaults(s);
        s.Conf_Name = "Plant";
        s.Language = language;
        Save_Setting((dir / "Struttor.xml").string(), s);
        Start();
        ASSERT_EQ(app.state.Language, language);
    }
};

TEST_F(Whole_Texts_Test, Captions_Fit_In_Every_Window_In_Each_Language_And_A_Larger_Font)
{
    Copy_Shipped_Languages(dir);
    Font_Scope restore;
    // Runs at the current point size and at 12; if the current size is already 12, both rounds are
    // the same.
    for (int point_size : {QApplication::font().pointSize(), 12}) {
        // Starts from the saved font, so only the point size changes.
        QFont font = restore.saved;
        font.setPointSize(point_size);
        QApplication::setFont(font);
        for (const char* language : {"English", "Italiano"}) {
            SCOPED_TRACE(std::string(language) + " at " + std::to_string(point_size) + " points");
            Restart_In(language);
            Expect_Captions_Whole(main_window.get());
            // The configuration's two lines are as high as the font and stay in their frame.
            const QRect frame = Find<QFrame>(main_window.get(), "P_Conf")->geometry();
            QLabel* line_1 = Find<QLabel>(main_window.get(), "L_Name_Conf");
            QLabel* line_2 = Find<QLabel>(main_window.get(), "L_Name_Conf_L2");
            EXPECT_GE(line_2->height(), line_2->fontMetrics().height());
            // The second line may overlap the first by at most 3 pixels.
            EXPECT_GE(line_2->y() - line_1->y(), line_1->fontMetrics().height() - 3);
            EXPECT_TRUE(frame.contains(line_1->geometry()) && frame.contains(line_2->geometry()));
            EXPECT_LT(frame.bottom(), Find<QPushButton>(main_window.get(), "Btn_New")->y());
            QDialog* const windows[] = {main_window->FNew_Project,    main_window->FOpenConf,
                                        main_window->FSoftOptions,    main_window->FParGen,
                                        main_window->FCOB_Request_824, main_window->FCOB_Setting_824,
                                        main_window->FBoot};
            for (QDialog* window : windows) {
                Show(window);
                Expect_Captions_Whole(window);
                window->hide();
            }
            TFSoftOptions* options = main_window->FSoftOptions;
            Show(options);
            // Tabs from index 1 on; the loop above checked this window with the tab it showed
            // first.
            for (int tab = 1; tab < options->PC_Options->count(); ++tab) {
                options->PC_Options->setCurrentIndex(tab);
                // Lets the newly chosen tab lay out before it is measured.
                QApplication::processEvents();
                Expect_Captions_Whole(options);
            }
            options->hide();
        }
    }
}

TEST_F(Whole_Texts_Test, Request_Tables_Show_Headers_Cells_And_Lists_Whole)
{
    Copy_Shipped_Languages(dir);
    // Two request files whose rows have wide values and, in the first, a long mnemonic, so the
    // columns must grow to fit them.
    Write(conf / "var.xml",
          R"(<COB_Request><row COB="0x18FF0001" CAN_Type="1" ID_Modbus="247" Address_Word="65535" Type="2" )"
          R"(Quantity="4" CycTime="1000000" Max_Error="100" Mnemonic="Boiler temperatures of the second line"/>)"
          R"(</COB_Request>)");
    Write(conf / "var2.xml", R"(<COB_Request><row COB="0x18FF0002" CAN_Type="1" ID_Modbus="1" Address_Word="16" )"
                             R"(Type="1" Quantity="2" Mnemonic="Set points"/></COB_Request>)");
    Font_Scope restore;
    QFont font = restore.saved;
    font.setPointSize(12);
    QApplication::setFont(font);
    for (const char* language : {"English", "Italiano"}) {
        SCOPED_TRACE(language);
        Restart_In(language);
        for (Request_Window* w : {static_cast<Request_Window*>(main_window->FCOB_Request_824),
                                  static_cast<Request_Window*>(main_window->FCOB_Setting_824)}) {
            Show(w);
            // Each column must be at least its declared width, its header's hint and its first
            // cell's hint.
            for (const Request_Column& column : Request_Columns(w->sga->Kind())) {
                const int c = column.column;
                SCOPED_TRACE(w->sga->horizontalHeaderItem(c)->text().toStdString());
                const int width = w->sga->columnWidth(c);
                EXPECT_GE(width, column.width);
                EXPECT_GE(width, w->sga->horizontalHeader()->sectionSizeHint(c));
                EXPECT_GE(width, w->sga->sizeHintForIndex(w->sga->model()->index(0, c)).width());
            }
            // The list opens as wide as its longest entry.
            w->sga->setCurrentCell(0, Request_Col::CAN_Type);
            w->sga->editItem(w->sga->item(0, Request_Col::CAN_Type));
            auto* list = w->sga->findChild<QComboBox*>();
            ASSERT_NE(list, nullptr);
            QComboBox fresh;
            fresh.setFont(list->font());
            fresh.addItems({"CAN 2.0A (11 bits)", "CAN 2.0B (29 bits)"});
            EXPECT_GE(list->width(), fresh.sizeHint().width());
            // Closes the editor before the next window is checked.
            w->sga->Commit_Editor();

            // A longer text typed later widens its column.
            const QString longer = "A mnemonic long enough to need a wider column than any laid out";
            // The mnemonic is the last column.
            const int mnemonic = w->sga->columnCount() - 1;
            w->sga->item(1, mnemonic)->setText(longer);
            EXPECT_GE(w->sga->columnWidth(mnemonic), w->sga->sizeHintForIndex(w->sga->model()->index(1, mnemonic)).width());
            w->hide();
        }
    }
}

TEST_F(Whole_Texts_Test, Configuration_Names_Show_Their_Blanks_And_Stay_In_Their_Frame)
{
    const std::string long_name(120, 'L');
    // A plain name, one with a trailing blank, a single blank and 120 letters.
    for (const std::string& name : {std::string("Plant A"), std::string("Plant A "), std::string(" "), long_name})
        fs::create_directories(dir / "PROJECTS" / name);
    QStringList shown;
    QString picked;
    On_Modal([&](QWidget* m) {
        auto* w = qobject_cast<TFOpenConf*>(m);
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < w->ListBox1->count(); ++i) shown << w->ListBox1->item(i)->text();
        // SL holds the names themselves while the list shows blank-edged names in quotes, so the
        // row is found through SL.
        w->ListBox1->setCurrentRow(static_cast<int>(w->SL.indexOf("Plant A ")));
        picked = w->Name_Conf;
        w->accept();
    });
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_Open"), Qt::LeftButton);
    EXPECT_TRUE(shown.contains("Plant A"));
    EXPECT_TRUE(shown.contains("\"Plant A \""));
    EXPECT_TRUE(shown.contains("\" \""));
    EXPECT_EQ(picked, "Plant A ");   // the name itself, not as shown
    EXPECT_EQ(app.state.Conf_Name, "Plant A ");
    EXPECT_EQ(Find<QLabel>(main_window.get(), "L_Name_Conf_L2")->text(), "\"Plant A \"");

    // Opens the long name directly; Set_Lang then refreshes the main window's captions.
    ASSERT_TRUE(Open_Configuration(app.state, long_name));
    main_window->Set_Lang();
    QLabel* label = Find<QLabel>(main_window.get(), "L_Name_Conf_L2");
    QFrame* frame = Find<QFrame>(main_window.get(), "P_Conf");
    EXPECT_LE(label->sizeHint().width(), label->width());
    EXPECT_LE(label->geometry().right(), frame->geometry().right());
    // The long name is shortened with an ellipsis, and the tooltip holds the whole name.
    EXPECT_TRUE(label->text().contains(QChar(0x2026)));
    EXPECT_EQ(label->toolTip(), QString::fromStdString(long_name));
}

} // namespace
