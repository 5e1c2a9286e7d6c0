#pragma once
// "Open Configuration": lists the configurations and lets the user pick one.
#include "App_Context.h"

#include <QDialog>
#include <QStringList>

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
