#include "UParGen.h"

#include "Dialogs.h"
#include "Guarded.h"
#include "Window_Parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <stdexcept>

namespace {

constexpr int Client_Width = 312;
constexpr int Group_Left = 8;
constexpr int Group_Width = Client_Width - 2 * Group_Left;
constexpr int Row_Step = 34;
constexpr int First_Row = 24;
constexpr int Field_Height = 21;
constexpr int Group_Bottom_Margin = 15;

int Row_Top(int row)
{
    return First_Row + row * Row_Step;
}

QComboBox* List(QWidget* parent, const char* name, std::span<const char* const> items, int left, int row)
{
    auto* box = New_Control<QComboBox>(parent, name, {left, Row_Top(row) - 3, Group_Width - left - 16, Field_Height + 4});
    for (const char* item : items) box->addItem(QString::fromUtf8(item));
    return box;
}

QLineEdit* Edit(QWidget* parent, const char* name, int left, int top, int width)
{
    return New_Control<QLineEdit>(parent, name, {left, top, width, Field_Height});
}

QLabel* Row_Label(QWidget* parent, const char* name, int left, int row)
{
    return Text_Label(parent, name, {left, Row_Top(row), 130, 16});
}

} // namespace

TFParGen::TFParGen(App_Context& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog)
    , app_(app)
{
    setObjectName("FParGen");
    setModal(true);
    Title_Panel(this, Q(app_.state.SW_Code), Client_Width);
    L_SW_Desc = findChild<QLabel*>("L_SW_Desc");

    // CAN: bit rate, heartbeat switch, then the five heartbeat fields indented.
    GB_CAN = Named(new QGroupBox(this), "GB_CAN");
    L_CAN_Baud = Row_Label(GB_CAN, "L_CAN_Baud", 16, 0);
    CB_CAN_Baud = List(GB_CAN, "CB_CAN_Baud", CAN_Baud_Items, 84, 0);
    CB_En_HeartBeat = New_Control<QCheckBox>(GB_CAN, "CB_En_HeartBeat", {16, Row_Top(1) - 2, Group_Width - 32, 20});
    const int field_width = Group_Width - 148 - 16;
    L_CAN_HB_Time = Row_Label(GB_CAN, "L_CAN_HB_Time", 32, 2);
    E_CAN_HB_Time = Edit(GB_CAN, "E_CAN_HB_Time", 148, Row_Top(2) - 3, field_width);
    L_CAN_HB_Cob = Row_Label(GB_CAN, "L_CAN_HB_Cob", 32, 3);
    E_CAN_HB_Cob = Edit(GB_CAN, "E_CAN_HB_Cob", 148, Row_Top(3) - 3, field_width);
    L_CAN_HB_Type = Row_Label(GB_CAN, "L_CAN_HB_Type", 32, 4);
    CB_CAN_HB_Type = List(GB_CAN, "CB_CAN_HB_Type", CAN_HB_Type_Items, 148, 4);
    L_CAN_HB_NByte = Row_Label(GB_CAN, "L_CAN_HB_NByte", 32, 5);
    E_CAN_HB_NByte = Edit(GB_CAN, "E_CAN_HB_NByte", 148, Row_Top(5) - 3, field_width);
    L_CAN_HB_Data = Row_Label(GB_CAN, "L_CAN_HB_Data", 32, 6);
    L_CAN_HB_Data->setFixedWidth(Group_Width - 48);
    E_CAN_HB_Data = Edit(GB_CAN, "E_CAN_HB_Data", 32, Row_Top(7) - 3, Group_Width - 48);
    const int can_height = Row_Top(7) - 3 + Field_Height + Group_Bottom_Margin;
    GB_CAN->setGeometry(Group_Left, 70, Group_Width, can_height);

    GB_Modbus_Master = Named(new QGroupBox(this), "GB_Modbus_Master");
    L_Baud_Modbus_Master = Row_Label(GB_Modbus_Master, "L_Baud_Modbus_Master", 16, 0);
    CB_Baud_Modbus_Master = List(GB_Modbus_Master, "CB_Baud_Modbus_Master", Modbus_Baud_Items, 84, 0);
    L_Par_Modbus_Master = Row_Label(GB_Modbus_Master, "L_Par_Modbus_Master", 16, 1);
    CB_Par_Modbus_Master = List(GB_Modbus_Master, "CB_Par_Modbus_Master", Modbus_Parity_Items, 84, 1);
    L_TO_Modbus_Master = Row_Label(GB_Modbus_Master, "L_TO_Modbus_Master", 16, 2);
    E_TO_Modbus_Master = Edit(GB_Modbus_Master, "E_TO_Modbus_Master", 148, Row_Top(2) - 3, field_width);
    L_CD_Modbus_Master = Row_Label(GB_Modbus_Master, "L_CD_Modbus_Master", 16, 3);
    E_CD_Modbus_Master = Edit(GB_Modbus_Master, "E_CD_Modbus_Master", 148, Row_Top(3) - 3, field_width);
    const int modbus_top = 70 + can_height + 6;
    const int modbus_height = Row_Top(3) - 3 + Field_Height + Group_Bottom_Margin;
    GB_Modbus_Master->setGeometry(Group_Left, modbus_top, Group_Width, modbus_height);
    const int modbus_bottom = modbus_top + modbus_height;

    Btn_OK = New_Control<QPushButton>(this, "Btn_OK", {Client_Width / 2 - 100, modbus_bottom + 13, 95, 28});
    Btn_Cancel = New_Control<QPushButton>(this, "Btn_Cancel", {Client_Width / 2 + 5, modbus_bottom + 13, 95, 28});
    for (QPushButton* b : {Btn_OK, Btn_Cancel}) b->setAutoDefault(false);
    Guarded_Connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    Guarded_Connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);

    for (QLineEdit* e : {E_CAN_HB_Time, E_CAN_HB_Cob, E_CAN_HB_NByte, E_CAN_HB_Data, E_TO_Modbus_Master, E_CD_Modbus_Master})
        Guarded_Connect(e, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    for (QComboBox* b : {CB_CAN_Baud, CB_CAN_HB_Type, CB_Baud_Modbus_Master, CB_Par_Modbus_Master})
        Guarded_Connect(b, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
    Guarded_Connect(CB_En_HeartBeat, &QCheckBox::clicked, this, &TFParGen::On_Change);

    Fix_Client_Size(this, Client_Width, modbus_bottom + 54);
    Set_Lang();
}

void TFParGen::Set_Lang()
{
    using namespace ParGen_Entry;
    setWindowTitle(app_.Text(Caption));
    L_SW_Desc->setText(app_.Text(Description));
    Btn_OK->setText(app_.Text(OK));
    Btn_Cancel->setText(app_.Text(Cancel));
    GB_CAN->setTitle(app_.Text(CAN_Group));
    L_CAN_Baud->setText(app_.Text(CAN_Baud));
    CB_En_HeartBeat->setText(app_.Text(Enable_HeartBeat));
    L_CAN_HB_Time->setText(app_.Text(HB_Time_Label));
    L_CAN_HB_Cob->setText(app_.Text(HB_Cob_Label));
    L_CAN_HB_Type->setText(app_.Text(HB_Type_Label));
    L_CAN_HB_NByte->setText(app_.Text(HB_NByte_Label));
    L_CAN_HB_Data->setText(app_.Text(HB_Data_Label));
    GB_Modbus_Master->setTitle(app_.Text(Modbus_Group));
    L_Baud_Modbus_Master->setText(app_.Text(Modbus_Baud));
    L_Par_Modbus_Master->setText(app_.Text(Modbus_Parity));
    L_TO_Modbus_Master->setText(app_.Text(Modbus_TimeOut_Label));
    L_CD_Modbus_Master->setText(app_.Text(Modbus_Cyclic_Delay_Label));
    const std::pair<QWidget*, int> hints[] = {
        {CB_CAN_Baud, CAN_Baud_Hint},
        {CB_En_HeartBeat, Enable_HeartBeat_Hint},
        {E_CAN_HB_Time, HB_Time_Hint},
        {E_CAN_HB_Cob, HB_Cob_Hint},
        {CB_CAN_HB_Type, HB_Type_Hint},
        {E_CAN_HB_NByte, HB_NByte_Hint},
        {E_CAN_HB_Data, HB_Data_Hint},
        {CB_Baud_Modbus_Master, Modbus_Baud_Hint},
        {CB_Par_Modbus_Master, Modbus_Parity_Hint},
        {E_TO_Modbus_Master, Modbus_TimeOut_Hint},
        {E_CD_Modbus_Master, Modbus_Cyclic_Delay_Hint},
        {Btn_OK, OK_Hint},
        {Btn_Cancel, Cancel_Hint},
    };
    for (const auto& [widget, entry] : hints) widget->setToolTip(app_.Text(entry));
}

void TFParGen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) Load();
}

void TFParGen::keyPressEvent(QKeyEvent* event)
{
    // Escape is the Cancel button: after a change it asks before the typed values are dropped.
    if (event->matches(QKeySequence::Cancel)) {
        Btn_CancelClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFParGen::Load()
{
    const std::optional<std::string> error = editor_.Show(app_.state.ParGen_File);
    const ParGen_Values& v = editor_.Values();
    CB_CAN_Baud->setCurrentIndex(v.CAN_Baud);
    CB_En_HeartBeat->setChecked(v.CAN_EN_HB);
    E_CAN_HB_Time->setText(Q(v.CAN_COB_Time));
    E_CAN_HB_Cob->setText(Q(v.CAN_COB_HB));
    CB_CAN_HB_Type->setCurrentIndex(v.CAN_COB_Type_HB);
    E_CAN_HB_NByte->setText(Q(v.CAN_NB_HB));
    E_CAN_HB_Data->setText(Q(v.CAN_Data_HB));
    CB_Baud_Modbus_Master->setCurrentIndex(v.Baudrate);
    CB_Par_Modbus_Master->setCurrentIndex(v.Parita);
    E_TO_Modbus_Master->setText(Q(v.Time_Out));
    E_CD_Modbus_Master->setText(Q(v.Delay_Cyclic));
    Is_Change = false;
    // Over the window, once it is up: the file could not be read and shows the defaults.
    if (error) QTimer::singleShot(0, this, [this, text = Q(*error)] { App_Dialogs().Error(this, text); });
}

void TFParGen::Controls_To_Values()
{
    ParGen_Values& v = editor_.Values();
    v.CAN_Baud = CB_CAN_Baud->currentIndex();
    v.CAN_EN_HB = CB_En_HeartBeat->isChecked();
    v.CAN_COB_Time = E_CAN_HB_Time->text().toStdString();
    v.CAN_COB_HB = E_CAN_HB_Cob->text().toStdString();
    v.CAN_COB_Type_HB = CB_CAN_HB_Type->currentIndex();
    v.CAN_NB_HB = E_CAN_HB_NByte->text().toStdString();
    v.CAN_Data_HB = E_CAN_HB_Data->text().toStdString();
    v.Baudrate = CB_Baud_Modbus_Master->currentIndex();
    v.Parita = CB_Par_Modbus_Master->currentIndex();
    v.Time_Out = E_TO_Modbus_Master->text().toStdString();
    v.Delay_Cyclic = E_CD_Modbus_Master->text().toStdString();
}

bool TFParGen::Controllo_Dati()
{
    Controls_To_Values();
    if (const std::optional<int> entry = ::Controllo_Dati(editor_.Values())) {
        App_Dialogs().Error(this, app_.Text(*entry));
        return false;
    }
    return true;
}

void TFParGen::Btn_OKClick()
{
    if (!Controllo_Dati()) return;
    try {
        editor_.Check_And_Save(app_.state.ParGen_File);
    } catch (const std::runtime_error& e) {
        App_Dialogs().Error(this, QString::fromStdString(e.what()));
        return;
    }
    accept();
}

void TFParGen::Btn_CancelClick()
{
    if (Is_Change && !App_Dialogs().Confirm(this, app_.Text(ParGen_Entry::Exit_Without_Saving))) return;
    reject();
}
