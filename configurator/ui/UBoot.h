#pragma once
// The update window: port, CAN bit rate and operations for the update tool, which it
// starts with the parameter string of the choices.
#include "App_Context.h"
#include "Launcher.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class TFBoot : public QDialog {
    Q_OBJECT
public:
    TFBoot(App_Context& app, QWidget* parent);
    ~TFBoot() override;
    // Applied each time the window is shown.
    void Set_Lang();

    // Handlers, public so that tests drive them as a click would.
    void FormShow();
    void update_ComPort();
    void Btn_COM_ListClick() { update_ComPort(); }
    void Btn_UpdateClick();

    // Seams for tests: the program starter and the port list.
    void Set_Launcher(Program_Launcher* launcher);   // nullptr restores the real one
    std::function<std::vector<std::string>()> Enum_Ports;

    int Form_Type = 3; // 3: over CAN, 2: over USB

    QWidget* P_Title;
    QWidget* P_Serial;
    QWidget* P_CAN;
    QWidget* P_Options;
    QWidget* P_Button;
    QComboBox* CB_COM_Port;
    QPushButton* Btn_COM_List;
    QComboBox* CB_CAN_COM_Port;
    QPushButton* Btn_CAN_COM_List;
    QComboBox* CB_CAN_Baud;
    QComboBox* CB_Update_Options;
    QCheckBox* CB_Update_Option_Read_Back;
    QPushButton* Btn_Cancel;
    QPushButton* Btn_Update;

protected:
    void showEvent(QShowEvent* event) override;

private:
    App_Context& app_;
    std::unique_ptr<Real_Launcher> real_launcher_;
    Program_Launcher* launcher_;
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* L_COM_Port;
    QLabel* L_CAN_COM_Port;
    QLabel* L_CAN_Baud;
    QLabel* L_Update_Option;
};
