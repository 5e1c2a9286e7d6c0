#pragma once
// The communication parameters of both buses. The window frame: title panel, OK and Cancel; its editor comes next.
#include "App_Context.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TFParGen : public QDialog {
    Q_OBJECT
public:
    TFParGen(App_Context& app, QWidget* parent);
    void Set_Lang();

    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

private:
    App_Context& app_;
    QLabel* L_SW_Desc;
};
