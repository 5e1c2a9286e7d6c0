/*
 * Asks the two-button question from the catalogue's texts, with the file name filled in, and turns
 * the chosen index into an answer.
 */
#include "Disk_Change.h"

#include "Dialogs.h"
#include "File_Entry.h"
#include "Text_Fill.h"

Disk_Change_Answer Ask_Changed_On_Disk(QWidget* parent, const App_Context& app, const std::string& file)
{
    const QString question = Q(Fill_Text(app.catalogue.Get(File_Entry::Changed_On_Disk), {file}));
    switch (App_Dialogs().Choose(parent, question, {app.Text(File_Entry::Reload), app.Text(File_Entry::Overwrite)})) {
    case 0: return Disk_Change_Answer::Reload;
    case 1: return Disk_Change_Answer::Overwrite;
    // Any index other than 0 or 1 gives Cancel.
    default: return Disk_Change_Answer::Cancel;
    }
}
