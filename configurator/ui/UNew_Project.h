#pragma once
// "Create New Configuration": asks for a name and creates the configuration's folder.
#include "App_Context.h"

#include <QDialog>

class QLineEdit;
class QLabel;
class QPushButton;

class TFNew_Project : public QDialog {
    Q_OBJECT
public:
    TFNew_Project(App_Context& app, QWidget* parent);
    void Set_Lang();
    // Creates the configuration named in E_New_Proj; closes with OK only when it exists and
    // is the active one.
    void Btn_OKClick();

    QLineEdit* E_New_Proj;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    App_Context& app_;
    QLabel* L_SW_Desc;
    QLabel* L_Name;
};
