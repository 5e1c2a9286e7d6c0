#pragma once
// The update window: port, bit rate and operations for the update tool. The window frame;
// its controls come next.
#include "App_Context.h"

#include <QDialog>

class QLabel;
class QPushButton;

class TFBoot : public QDialog {
    Q_OBJECT
public:
    TFBoot(App_Context& app, QWidget* parent);
    // Applied each time the window is shown.
    void Set_Lang();

    int Form_Type = 3; // 3: over CAN, 2: over USB
    QPushButton* Btn_Cancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    App_Context& app_;
    QLabel* L_SW_Desc;
};
