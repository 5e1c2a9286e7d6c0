// The request windows' exchange with spreadsheets: CSV files through the table's context
// menu, blocks of cells through the clipboard.
#include "Request_Window.h"

#include "Atomic_File.h"
#include "Cell_Block.h"
#include "Conf_Store.h"
#include "Dialogs.h"
#include "Path_Text.h"
#include "Regular_File.h"
#include "Request_Csv.h"
#include "Transfer_Entry.h"

#include <QClipboard>
#include <QGuiApplication>

#include <filesystem>

namespace {

// The menu item's text without its trailing dots, as the file dialog's title.
QString Dialog_Title(QString text)
{
    while (text.endsWith('.') || text.endsWith(' ')) text.chop(1);
    // Example: "Import ..." loses its trailing dots and spaces alike and becomes "Import"; a text
    // made only of dots ends up empty.
    return text;
}

// True once any of rows 1..Request_Rows is not blank; an import must then ask before it replaces
// the table.
bool Holds_Data(const Request_Table& table)
{
    for (int row = 1; row <= Request_Rows; ++row)
        if (!table.Row_Is_Blank(row)) return true;
    return false;
}

} // namespace

QString Request_Window::Csv_Filter() const
{
    // Two filter entries in the file dialog's format, separated by ";;".
    return app_.Text(Transfer_Entry::CSV_Files) + " (*.csv *.txt);;" + app_.Text(Transfer_Entry::All_Files) + " (*)";
}

void Request_Window::Import_CSV()
{
    const QString file = App_Dialogs().Open_File_Name(this, Dialog_Title(app_.Text(Transfer_Entry::Import_Menu)),
                                                      Q(app_.state.Conf_Dir), Csv_Filter());
    // An empty name means the dialog was cancelled.
    if (file.isEmpty()) return;
    Csv_Import imported(sga->Kind());
    try {
        // The read is limited to Max_Csv_Bytes. A read failure throws and is shown as it is; a
        // parse failure comes back in imported.error instead.
        imported = Request_Table_From_Csv(Read_Regular_File(Path_Of(file.toStdString()), Max_Csv_Bytes), sga->Kind(),
                                          Request_Column_Titles(sga->Kind(), [this](int entry) { return app_.catalogue.Get(entry); }));
    } catch (const std::runtime_error& e) {
        App_Dialogs().Error(this, Q(e.what()));
        return;
    }
    if (imported.error) {
        App_Dialogs().Error(this, Q(Csv_Import_Error_Text(*imported.error, [this](int entry) {
                                return app_.catalogue.Get(entry);
                            })));
        return;
    }
    // The cells are read first so that Holds_Data also sees text typed but not yet saved. If the
    // user declines, both the table and the grid stay as they were.
    Grid_To_Table();
    if (Holds_Data(editor_.Table()) && !App_Dialogs().Confirm(this, app_.Text(Transfer_Entry::Replace_Question)))
        return;
    // The whole table is replaced, and the cursor goes to the first data cell.
    editor_.Table() = imported.table;
    Table_To_Grid();
    sga->setCurrentCell(0, 1);
}

void Request_Window::Export_CSV()
{
    Grid_To_Table();
    // The export writes the model, so the grid is read first. The suggested name is the window's
    // own file with its extension changed to .csv.
    const std::filesystem::path suggested = Path_Of(File()).replace_extension(".csv");
    const QString file = App_Dialogs().Save_File_Name(this, Dialog_Title(app_.Text(Transfer_Entry::Export_Menu)),
                                                      Q(Text_Of(suggested)), Csv_Filter());
    if (file.isEmpty()) return;
    try {
        // A runtime_error from either call, including a refusal by Refuse_Own_File, is shown in a
        // box and nothing more is written.
        Refuse_Own_File(app_.state.Conf_Dir, Path_Of(file.toStdString()));
        // A pipe without a reader is refused rather than waited for: the window must not hang.
        Write_Output_File(Path_Of(file.toStdString()), Request_Csv_From_Table(editor_.Table()).bytes, false);
    } catch (const std::runtime_error& e) {
        App_Dialogs().Error(this, Q(e.what()));
    }
}

void Request_Window::Copy_Cells()
{
    // The block is built from the model, not from the cells, so typed text is read in first.
    Grid_To_Table();
    QGuiApplication::clipboard()->setText(Q(Cell_Block_Text(editor_.Table(), sga->Selected_Cells())));
}

void Request_Window::Paste_Cells()
{
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard does nothing and leaves the grid unread.
    if (text.isEmpty()) return;
    Grid_To_Table();
    const Block_Paste result = Grid_Paste_Block(editor_.Table(), sga->Current_Cell(), Parse_Cell_Block(text.toStdString()),
                                                [this](int entry) { return App_Dialogs().Confirm(this, app_.Text(entry)); });
    // A block holding a control character is reported as a check failure of that cell, and the
    // grid is not redrawn.
    if (result.control_character) {
        Show_Check_Failure({result.control_character->row, Cell_Rule_Entry::Control_Character, result.control_character->column});
        return;
    }
    if (result.pasted) Table_To_Grid();
    QStringList notices;
    // Dropped cells are reported whether or not anything was pasted; unlisted and cut cells are
    // reported only after a paste. All notices share one box, one per line.
    if (result.dropped > 0) notices << app_.Text(Transfer_Entry::Cells_Dropped) + QString::number(result.dropped);
    if (result.pasted && result.unlisted > 0)
        notices << app_.Text(Transfer_Entry::Cells_Not_Listed) + QString::number(result.unlisted);
    if (result.pasted && result.cut > 0) notices << app_.Text(Transfer_Entry::Cells_Cut) + QString::number(result.cut);
    if (!notices.isEmpty()) App_Dialogs().Notice(this, notices.join('\n'));
}
