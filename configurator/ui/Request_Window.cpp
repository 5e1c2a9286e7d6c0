/*
 * Builds the dialog that both request windows share: a title panel, the grid and six buttons. The
 * table lives in two places, the grid's cells and the editor's model, so every operation follows
 * the same order: Grid_To_Table commits any open cell editor and copies the cells into the model,
 * editor_ does the work, and Table_To_Grid redraws the cells. Each program-initiated show reloads
 * the model from File(). OK runs the row checks, asks about rows after the first blank COB-ID,
 * saves, and handles a file that changed on disk. All handlers are connected through
 * Guarded_Connect.
 */
#include "Request_Window.h"

#include "Dialogs.h"
#include "Disk_Change.h"
#include "File_Entry.h"
#include "Guarded.h"
#include "Path_Text.h"
#include "Text_Fill.h"
#include "Transfer_Entry.h"
#include "Window_Parts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

Request_Window::Request_Window(App_Context& app, QWidget* parent, Request_Kind kind,
                               const Request_Window_Texts& texts, int client_width)
    : QDialog(parent, Qt::Dialog)
    , app_(app)
    , editor_(kind)
    , texts_(texts)
{
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // With no margins or spacing, the title panel, the grid and the button panel meet edge to
    // edge.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QWidget* title = Title_Panel(this, Q(app_.state.SW_Code), client_width);
    title->setFixedHeight(69);
    // Title_Panel creates the description label under this object name, and Set_Lang writes the
    // description through this pointer.
    L_SW_Desc = findChild<QLabel*>("L_SW_Desc");
    layout->addWidget(title);

    sga = new Request_Grid(kind, this);
    // With stretch factor 1, the grid takes all the height left over by the fixed 69-pixel title
    // panel and the 40-pixel button panel.
    layout->addWidget(sga, 1);

    auto* buttons = Named(new QWidget(this), "P_Button");
    buttons->setFixedHeight(40);
    const std::pair<QPushButton**, const char*> made[] = {
        {&Btn_OK, "Btn_OK"},         {&Btn_Cancel, "Btn_Cancel"},   {&Btn_DelRow, "Btn_DelRow"},
        {&Btn_InsRow, "Btn_InsRow"}, {&Btn_CopyRow, "Btn_CopyRow"}, {&Btn_PasteRow, "Btn_PasteRow"},
    };
    int left = 16;
    // Lays the buttons out left to right from x 16, each 110 wide with 8 pixels between them: 16,
    // 134, 252 and so on. Set_Lang places them again once their captions are known.
    for (const auto& [button, name] : made) {
        *button = New_Control<QPushButton>(buttons, name, {left, 6, 110, 28});
        (*button)->setAutoDefault(false);
        left += 118;
    }
    layout->addWidget(buttons);

    Guarded_Connect(Btn_OK, &QPushButton::clicked, this, &Request_Window::Btn_OKClick);
    Guarded_Connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Guarded_Connect(Btn_DelRow, &QPushButton::clicked, this, &Request_Window::Btn_DelRowClick);
    Guarded_Connect(Btn_InsRow, &QPushButton::clicked, this, &Request_Window::Btn_InsRowClick);
    Guarded_Connect(Btn_CopyRow, &QPushButton::clicked, this, &Request_Window::Btn_CopyRowClick);
    Guarded_Connect(Btn_PasteRow, &QPushButton::clicked, this, &Request_Window::Btn_PasteRowClick);

    Act_Import_CSV = Named(new QAction(sga), "Act_Import_CSV");
    Act_Export_CSV = Named(new QAction(sga), "Act_Export_CSV");
    sga->addActions({Act_Import_CSV, Act_Export_CSV});
    // The two actions belong to the grid and appear as its right-click menu.
    sga->setContextMenuPolicy(Qt::ActionsContextMenu);
    Guarded_Connect(Act_Import_CSV, &QAction::triggered, this, &Request_Window::Import_CSV);
    Guarded_Connect(Act_Export_CSV, &QAction::triggered, this, &Request_Window::Export_CSV);
    Guarded_Connect(sga, &Request_Grid::Copy_Cells_Requested, this, &Request_Window::Copy_Cells);
    Guarded_Connect(sga, &Request_Grid::Paste_Cells_Requested, this, &Request_Window::Paste_Cells);
    // A control character refused while typing is reported in the same box and with the same
    // wording as a failed check of that cell.
    Guarded_Connect(sga, &Request_Grid::Control_Character_Refused, this, [this](int row, int column) {
        Show_Check_Failure({row, Cell_Rule_Entry::Control_Character, column});
    });

    // This is only the starting size; Load may widen the window to fit its columns.
    resize(client_width, 337);
    Center_On_Screen(this);
}

void Request_Window::Set_Lang()
{
    setWindowTitle(app_.Text(texts_.caption));
    L_SW_Desc->setText(app_.Text(texts_.description));
    const std::tuple<QPushButton*, int, int> buttons[] = {
        {Btn_OK, texts_.ok, texts_.ok_hint},
        {Btn_Cancel, texts_.cancel, texts_.cancel_hint},
        {Btn_DelRow, texts_.delete_row, texts_.delete_hint},
        {Btn_InsRow, texts_.insert_row, texts_.insert_hint},
        {Btn_CopyRow, texts_.copy_row, texts_.copy_hint},
        {Btn_PasteRow, texts_.paste_row, texts_.paste_hint},
    };
    for (const auto& [button, caption, hint] : buttons) {
        button->setText(app_.Text(caption));
        button->setToolTip(app_.Text(hint));
    }
    // 110 pixels each at least; a longer caption widens all six alike.
    const int width = Fitting_Width(110, {Btn_OK, Btn_Cancel, Btn_DelRow, Btn_InsRow, Btn_CopyRow, Btn_PasteRow});
    int left = 16;
    // All six buttons get the same width. For example, a width of 110 ends with left at 16 + 6 ×
    // 118 = 724, so the minimum window width is 732.
    for (const auto& [button, caption, hint] : buttons) {
        button->setGeometry(left, 6, width, 28);
        left += width + 8;
    }
    setMinimumWidth(left + 8);
    Act_Import_CSV->setText(app_.Text(Transfer_Entry::Import_Menu));
    Act_Export_CSV->setText(app_.Text(Transfer_Entry::Export_Menu));
    const Request_Kind kind = sga->Kind();
    // The first header belongs to column 0, the row numbers. Hint holds one entry per data column
    // only, and it is cleared first so that a later Set_Lang does not append a second set.
    QStringList headers{app_.Text(Request_Window_Entries(kind).row_header)};
    Hint.clear();
    for (const Request_Column& column : Request_Columns(kind)) {
        headers << app_.Text(column.header_entry);
        Hint << app_.Text(column.hint_entry);
    }
    sga->Set_Headers(headers, Hint);
}

void Request_Window::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored. Only a show started by the program reloads, so restoring the window keeps unsaved
    // edits.
    if (!event->spontaneous()) Load();
}

void Request_Window::Load()
{
    // A cell editor left open when the window was closed (after a failed check, say) must not
    // write its old text into the table read now.
    sga->Commit_Editor();
    const std::string file = File();
    QString message;
    try {
        const Request_Load_Result result = editor_.Show(Path_Of(file));
        // The row and cutting reports are joined into one message, separated by a blank line.
        if (result.rows_left_out > 0) message = Q(Too_Many_Rows_Text(Path_Of(file), result));
        if (result.cells_cut > 0) {
            if (!message.isEmpty()) message += "\n\n";
            message += Q(Fill_Text(app_.catalogue.Get(File_Entry::Cells_Cut_On_Load),
                                   {file, std::to_string(result.cells_cut), Text_Of(File_Backup::Backup_Path(Path_Of(file)))}));
        }
    } catch (const std::runtime_error& e) {
        // A load error replaces any earlier message, and the grid still shows whatever the model
        // holds.
        message = Q(Load_Error_Text(e.what(), Path_Of(file)));
    }
    Table_To_Grid();
    // Columns are fitted before the window because Fit_Width measures the header's total length.
    // Cell (0, 1) is the first data row in the first data column, since column 0 holds row
    // numbers.
    sga->Fit_Columns();
    Fit_Width();
    sga->setCurrentCell(0, 1);
    // Over the window, once it is up.
    if (!message.isEmpty()) QTimer::singleShot(0, this, [this, message] { App_Dialogs().Error(this, message); });
}

void Request_Window::Fit_Width()
{
    // Columns that grew for their texts are all in view when the window opens, as far as the
    // screen allows; the laid-out width is the least.
    const int table = sga->horizontalHeader()->length() + sga->verticalScrollBar()->sizeHint().width() +
                      2 * sga->frameWidth();
    // The window never shrinks here. Example: a header length of 900, a scroll bar of 17 and
    // frames of 1 give 919; a 732-wide window on an 800-wide screen becomes 800 wide and is
    // centered again.
    int wanted = std::max(width(), table);
    if (const QScreen* screen = this->screen()) wanted = std::min(wanted, screen->availableGeometry().width());
    if (wanted <= width()) return;
    resize(wanted, height());
    Center_On_Screen(this);
}

void Request_Window::Grid_To_Table()
{
    // The text still being typed reaches its cell before the cells are read into the model.
    sga->Commit_Editor();
    sga->Read_Table(editor_.Table());
}

void Request_Window::Table_To_Grid()
{
    sga->Show_Table(editor_.Table());
}

bool Request_Window::Controllo_dati()
{
    Grid_To_Table();
    if (const auto failure = editor_.Check()) {
        Show_Check_Failure(*failure);
        // Once the box is closed, the user types the correction straight into the cell.
        if (failure->column > 0) sga->Edit_Cell(failure->row, failure->column);
        return false;
    }
    return true;
}

void Request_Window::Show_Check_Failure(const Request_Check_Failure& failure)
{
    // The text builder looks up catalogue entries through this callback.
    App_Dialogs().Error(this, Q(Request_Check_Text(sga->Kind(), failure, [this](int entry) {
                            return app_.catalogue.Get(entry);
                        })));
}

void Request_Window::Btn_OKClick()
{
    if (!Controllo_dati()) return;
    // The save stops at the first blank COB-ID: rows with data after it are lost only when
    // the user says so; No goes back to the row that ends the table.
    const Rows_Not_Saved left_out = Rows_Not_Saved_On_Save(editor_.Table());
    if (left_out.count > 0 &&
        !App_Dialogs().Confirm(this, Q(Rows_Not_Saved_Question(app_.catalogue.Get(Rows_Not_Saved_Entry), left_out)))) {
        // blank_row counts from 1, as the model does, while grid rows count from 0. A blank COB-ID
        // in row 7 puts the cursor on grid row 6 in the COB column.
        sga->setCurrentCell(left_out.blank_row - 1, Request_Col::COB);
        sga->setFocus();
        return;
    }
    try {
        // The first call does not overwrite; it reports when the file changed since it was read.
        // Reload throws away the edits, Overwrite saves again with overwriting allowed, and Cancel
        // leaves the window open with its edits.
        if (editor_.Check_And_Save(Path_Of(File())).changed_on_disk) {
            // Another window or program wrote the file since this one read it.
            switch (Ask_Changed_On_Disk(this, app_, File())) {
            case Disk_Change_Answer::Reload:
                Load();
                return;
            case Disk_Change_Answer::Overwrite:
                editor_.Check_And_Save(Path_Of(File()), true);
                break;
            case Disk_Change_Answer::Cancel:
                return;
            }
        }
    } catch (const std::runtime_error& e) {
        // Any save error keeps the dialog open, and accept is reached only after a save.
        App_Dialogs().Error(this, QString::fromStdString(e.what()));
        return;
    }
    accept();
}

void Request_Window::Btn_DelRowClick()
{
    const int row = sga->Current_Row();
    const int question = Request_Window_Entries(sga->Kind()).delete_question;
    // The question is followed by the row number as the model counts it. The grid is read only
    // after the user confirms.
    if (!App_Dialogs().Confirm(this, app_.Text(question) + QString::number(row))) return;
    Grid_To_Table();
    editor_.Delete_Row(row);
    Table_To_Grid();
}

void Request_Window::Btn_InsRowClick()
{
    Grid_To_Table();
    editor_.Insert_Row(sga->Current_Row());
    Table_To_Grid();
}

void Request_Window::Btn_CopyRowClick()
{
    Grid_To_Table();
    // Copy only records the row in the editor; the cells do not change, so there is nothing to
    // redraw.
    editor_.Copy_Row(sga->Current_Row());
}

void Request_Window::Btn_PasteRowClick()
{
    Grid_To_Table();
    // Paste_Row asks its questions through this callback, one Yes/No box per catalogue entry. Only
    // a Pasted outcome redraws; any other outcome besides the two errors changes nothing on
    // screen.
    const Paste_Outcome outcome = editor_.Paste_Row(sga->Current_Row(), [this](int entry) {
        return App_Dialogs().Confirm(this, app_.Text(entry));
    });
    if (outcome == Paste_Outcome::No_Copy) App_Dialogs().Error(this, app_.Text(Paste_Entry::No_Copy));
    else if (outcome == Paste_Outcome::Wrong_Size) App_Dialogs().Error(this, app_.Text(Paste_Entry::Copy_Size));
    else if (outcome == Paste_Outcome::Pasted) Table_To_Grid();
}
