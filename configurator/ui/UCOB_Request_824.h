#pragma once
// The table of read requests. The window frame: title panel, OK and Cancel; its editor comes next.
#include "App_Context.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TFCOB_Request_824 : public QDialog {
    Q_OBJECT
public:
    TFCOB_Request_824(App_Context& app, QWidget* parent);
    void Set_Lang();

    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

private:
    App_Context& app_;
    QLabel* L_SW_Desc;
};
