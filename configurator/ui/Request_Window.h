#pragma once
// What the two request windows share: title panel, the grid over the request table, the
// six buttons, loading at each showing, the row operations, checking and saving on OK.
#include "App_Context.h"
#include "Request_Editor.h"
#include "Request_Grid.h"

#include <QDialog>
#include <QStringList>

class QAction;
class QLabel;
class QPushButton;

// Catalogue entries of one window's texts.
struct Request_Window_Texts {
    int caption, description;
    int ok, cancel, delete_row, insert_row, copy_row, paste_row;   // captions
    int ok_hint, cancel_hint, delete_hint, insert_hint, copy_hint, paste_hint;
};

class Request_Window : public QDialog {
    Q_OBJECT
public:
    Request_Window(App_Context& app, QWidget* parent, Request_Kind kind, const Request_Window_Texts& texts,
                   int client_width);
    void Set_Lang();

    // Handlers, public so that tests drive them as a click would.
    void Load();
    bool Controllo_dati();   // shows the first failing row check; false then
    void Show_Check_Failure(const Request_Check_Failure& failure);
    void Btn_OKClick();
    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    // The table's context menu and the clipboard keys (Request_Window_Transfer.cpp).
    void Import_CSV();    // replaces the table's rows, once every row of the file passes the checks
    void Export_CSV();    // the rows OK would save, as the file would store them
    void Copy_Cells();    // the selected block to the clipboard as tab-separated text
    void Paste_Cells();   // the clipboard's block at the current cell

    bool Do_Copy() const { return editor_.Do_Copy(); }

    Request_Grid* sga;
    QStringList Hint;    // one hint per data column
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_DelRow;
    QPushButton* Btn_InsRow;
    QPushButton* Btn_CopyRow;
    QPushButton* Btn_PasteRow;
    QAction* Act_Import_CSV;
    QAction* Act_Export_CSV;

protected:
    void showEvent(QShowEvent* event) override;
    virtual std::string File() const = 0;

    App_Context& app_;

private:
    void Fit_Width();
    void Grid_To_Table();
    void Table_To_Grid();
    QString Csv_Filter() const;

    Request_Editor editor_;
    Request_Window_Texts texts_;
    QLabel* L_SW_Desc;
};
