#pragma once
// The communication parameters of both buses: CAN bit rate and heartbeat, Modbus master
// serial settings. Loads ParGen.xml at each showing, checks and saves it on OK.
#include "App_Context.h"
#include "ParGen_Editor.h"

#include <QDialog>

// Catalogue entries of this window's texts (the checks' entries are beside the checks).
namespace ParGen_Entry {
inline constexpr int Caption = 400;
inline constexpr int Description = 401;
inline constexpr int OK = 402;
inline constexpr int Cancel = 403;
inline constexpr int CAN_Group = 404;
inline constexpr int CAN_Baud = 405;
inline constexpr int Enable_HeartBeat = 407;
inline constexpr int HB_Time_Label = 408;
inline constexpr int HB_Cob_Label = 409;
inline constexpr int HB_Type_Label = 410;
inline constexpr int HB_NByte_Label = 411;
inline constexpr int HB_Data_Label = 412;
inline constexpr int Modbus_Group = 413;
inline constexpr int Modbus_Baud = 415;
inline constexpr int Modbus_Parity = 416;
inline constexpr int Modbus_TimeOut_Label = 417;
inline constexpr int Modbus_Cyclic_Delay_Label = 418;
inline constexpr int CAN_Baud_Hint = 430;
inline constexpr int Enable_HeartBeat_Hint = 432;
inline constexpr int HB_Time_Hint = 433;
inline constexpr int HB_Cob_Hint = 434;
inline constexpr int HB_Type_Hint = 435;
inline constexpr int HB_NByte_Hint = 436;
inline constexpr int HB_Data_Hint = 437;
inline constexpr int Modbus_Baud_Hint = 439;
inline constexpr int Modbus_Parity_Hint = 440;
inline constexpr int Modbus_TimeOut_Hint = 441;
inline constexpr int Modbus_Cyclic_Delay_Hint = 442;
inline constexpr int OK_Hint = 444;
inline constexpr int Cancel_Hint = 445;
} // namespace ParGen_Entry

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFParGen : public QDialog {
    Q_OBJECT
public:
    TFParGen(App_Context& app, QWidget* parent);
    void Set_Lang();

    // Handlers, public so that tests drive them as a click would.
    void Load();               // FormShow: the file into the controls, Is_Change cleared
    bool Controllo_Dati();     // shows the first failing check; false then
    void Btn_OKClick();
    void Btn_CancelClick();
    void On_Change() { Is_Change = true; }

    bool Is_Change = false;

    QGroupBox* GB_CAN;
    QComboBox* CB_CAN_Baud;
    QCheckBox* CB_En_HeartBeat;
    QLineEdit* E_CAN_HB_Time;
    QLineEdit* E_CAN_HB_Cob;
    QComboBox* CB_CAN_HB_Type;
    QLineEdit* E_CAN_HB_NByte;
    QLineEdit* E_CAN_HB_Data;
    QGroupBox* GB_Modbus_Master;
    QComboBox* CB_Baud_Modbus_Master;
    QComboBox* CB_Par_Modbus_Master;
    QLineEdit* E_TO_Modbus_Master;
    QLineEdit* E_CD_Modbus_Master;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Controls_To_Values();
    void Fit_Layout();
    void Enable_HeartBeat_Fields();
    // The field a failed check (its catalogue entry) is about.
    QLineEdit* Failed_Field(int entry) const;

    App_Context& app_;
    ParGen_Editor editor_;
    QWidget* P_Title;
    QLabel* L_SW_Desc;
    QLabel* L_CAN_Baud;
    QLabel* L_CAN_HB_Time;
    QLabel* L_CAN_HB_Cob;
    QLabel* L_CAN_HB_Type;
    QLabel* L_CAN_HB_NByte;
    QLabel* L_CAN_HB_Data;
    QLabel* L_Baud_Modbus_Master;
    QLabel* L_Par_Modbus_Master;
    QLabel* L_TO_Modbus_Master;
    QLabel* L_CD_Modbus_Master;
};
