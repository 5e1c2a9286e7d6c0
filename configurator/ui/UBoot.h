#pragma once
// The update window: port, CAN bit rate and operations for the update tool, which it
// starts with the parameter string of the choices.
#include "App_Context.h"
#include "Launcher.h"
#include "Ports.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Catalogue entries of this window's texts.
namespace Boot_Entry {
inline constexpr int USB_Caption = 704;
inline constexpr int USB_Description = 705;
inline constexpr int COM_Port_Label = 708;
inline constexpr int Update_Options_Label = 714;
inline constexpr int Firmware_And_Configuration = 715;   // the three update options
inline constexpr int Firmware_Only = 716;
inline constexpr int Configuration_Only = 717;
inline constexpr int Read_Back = 718;
inline constexpr int Cancel = 719;
inline constexpr int Update = 720;
inline constexpr int COM_Port_Hint = 726;
inline constexpr int COM_List_Hint = 728;
inline constexpr int Update_Options_Hint = 732;
inline constexpr int Read_Back_Hint = 733;
inline constexpr int Cancel_Hint = 734;
inline constexpr int Update_Hint = 735;
inline constexpr int CAN_Caption = 738;
inline constexpr int CAN_Description = 739;
inline constexpr int CAN_COM_Port_Label = 740;
inline constexpr int CAN_Baud_Label = 741;
inline constexpr int Tool_Not_Started = 742;   // then the tool's path and why
inline constexpr int File_Missing = 743;       // then the missing files, one a line
inline constexpr int Last_Update = 744;        // then what the log says of the last update
inline constexpr int No_Last_Update = 745;
} // namespace Boot_Entry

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
    // The user picked item `index` of a port list: both lists show it, and it is remembered.
    void Port_Chosen(int index);
    // The last update of the active configuration, from the update tool's log (CAN variant).
    void Show_Last_Update();

    // Seams for tests: the program starter and the port list.
    void Set_Launcher(Program_Launcher* launcher);   // nullptr restores the real one
    std::function<std::vector<Port_Entry>()> Enum_Ports;

    int Form_Type = 3; // 3: over CAN, 2: over USB

    QWidget* P_Title;
    QWidget* P_Serial;
    QWidget* P_CAN;
    QWidget* P_Options;
    QWidget* P_Last_Update;
    QLabel* L_Last_Update;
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
