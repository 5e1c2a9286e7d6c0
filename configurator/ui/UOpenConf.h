#pragma once
// "Open Configuration": lists the configurations and lets the user pick one.
#include "App_Context.h"

#include <QDialog>
#include <QStringList>

// Catalogue entries of this window's texts.
namespace Open_Conf_Entry {
inline constexpr int Caption = 200;
inline constexpr int Description = 201;
inline constexpr int List_Label = 202;
inline constexpr int OK = 203;
inline constexpr int Cancel = 204;
inline constexpr int List_Hint = 205;
inline constexpr int OK_Hint = 206;
inline constexpr int Cancel_Hint = 207;
} // namespace Open_Conf_Entry

class QLabel;
class QListWidget;
class QPushButton;

class TFOpenConf : public QDialog {
    Q_OBJECT
public:
    TFOpenConf(App_Context& app, QWidget* parent);
    void Set_Lang();
    void Load_Existing_Configuration();
    int Search_Open_Conf(const QString& snc) const;

    QStringList SL;
    QString Name_Conf; // the pick; kept between showings
    QListWidget* ListBox1;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    App_Context& app_;
    QWidget* title_;
    QLabel* L_SW_Desc;
    QLabel* L_List;
};
