/*
 * The general-parameters dialog, with a CAN group (bit rate and heartbeat) and a Modbus-master
 * group. Each show that the program itself causes runs Load, which has editor_ read the file and
 * copies its values into the controls. OK copies the controls back, checks them, focuses the
 * failing field, and saves through editor_, asking the user when the file has changed on disk. The
 * constructor lays the controls out in fixed rows; Set_Lang then applies the texts and Fit_Layout
 * widens the columns and the window to fit them. Is_Change, cleared by Load, decides whether
 * Cancel or Escape asks before discarding.
 */
#include "UParGen.h"

#include "Dialogs.h"
#include "Disk_Change.h"
#include "Guarded.h"
#include "Path_Text.h"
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

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int Client_Width = 312;
constexpr int Group_Left = 8;
// The group is 296 pixels wide, the window's 312 less an 8-pixel margin on each side.
constexpr int Group_Width = Client_Width - 2 * Group_Left;
constexpr int List_Left = 84;     // the lists of the first rows
constexpr int Field_Left = 148;   // every other field
// The field width is 296 - 148 - 16 = 132 pixels.
constexpr int Field_Width = Group_Width - Field_Left - 16;
constexpr int Button_Width = 95;
constexpr int Row_Step = 34;
constexpr int First_Row = 24;
constexpr int Field_Height = 21;
constexpr int Group_Bottom_Margin = 15;

int Row_Top(int row)
{
    // Row 3 starts at 24 + 3 × 34 = 126.
    return First_Row + row * Row_Step;
}

QComboBox* List(QWidget* parent, const char* name, std::span<const char* const> items, int left, int row)
{
    // A list reaches from left to 16 pixels short of the group's right edge. It sits 3 pixels
    // above its row and is 4 pixels taller than a field.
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
    P_Title = Title_Panel(this, Q(app_.state.SW_Code), Client_Width);
    L_SW_Desc = findChild<QLabel*>("L_SW_Desc");

    // CAN: bit rate, heartbeat switch, then the five heartbeat fields indented.
    GB_CAN = Named(new QGroupBox(this), "GB_CAN");
    L_CAN_Baud = Row_Label(GB_CAN, "L_CAN_Baud", 16, 0);
    CB_CAN_Baud = List(GB_CAN, "CB_CAN_Baud", CAN_Baud_Items, 84, 0);
    CB_En_HeartBeat = New_Control<QCheckBox>(GB_CAN, "CB_En_HeartBeat", {16, Row_Top(1) - 2, Group_Width - 32, 20});
    // The same value as Field_Width, 132 pixels.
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
    // The CAN group is Row_Top(7) - 3 + 21 + 15 = 262 - 3 + 36 = 295 pixels high and sits just
    // below the 70-pixel title area.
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
    // The Modbus group starts at 70 + 295 + 6 = 371 and is 126 - 3 + 36 = 159 high, so it ends at
    // 530. The buttons go at 543, and the window is 584 high.
    const int modbus_top = 70 + can_height + 6;
    const int modbus_height = Row_Top(3) - 3 + Field_Height + Group_Bottom_Margin;
    GB_Modbus_Master->setGeometry(Group_Left, modbus_top, Group_Width, modbus_height);
    const int modbus_bottom = modbus_top + modbus_height;

    // The buttons sit 5 pixels on either side of the centre: OK spans 56 to 151 and Cancel 161 to
    // 256.
    Btn_OK = New_Control<QPushButton>(this, "Btn_OK", {Client_Width / 2 - 100, modbus_bottom + 13, Button_Width, 28});
    Btn_Cancel = New_Control<QPushButton>(this, "Btn_Cancel", {Client_Width / 2 + 5, modbus_bottom + 13, Button_Width, 28});
    for (QPushButton* b : {Btn_OK, Btn_Cancel}) b->setAutoDefault(false);
    Guarded_Connect(Btn_OK, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    Guarded_Connect(Btn_Cancel, &QPushButton::clicked, this, &TFParGen::Btn_CancelClick);

    // Every edit, every list change and every click of the heartbeat switch reaches On_Change.
    for (QLineEdit* e : {E_CAN_HB_Time, E_CAN_HB_Cob, E_CAN_HB_NByte, E_CAN_HB_Data, E_TO_Modbus_Master, E_CD_Modbus_Master})
        Guarded_Connect(e, &QLineEdit::textChanged, this, &TFParGen::On_Change);
    for (QComboBox* b : {CB_CAN_Baud, CB_CAN_HB_Type, CB_Baud_Modbus_Master, CB_Par_Modbus_Master})
        Guarded_Connect(b, &QComboBox::currentIndexChanged, this, &TFParGen::On_Change);
    // clicked fires only on a user click, while toggled also fires for setChecked in Load. The
    // switch counts as a change only when the user clicks it, but the fields' enabled state
    // follows every change, including a loaded value.
    Guarded_Connect(CB_En_HeartBeat, &QCheckBox::clicked, this, &TFParGen::On_Change);
    Guarded_Connect(CB_En_HeartBeat, &QCheckBox::toggled, this, &TFParGen::Enable_HeartBeat_Fields);
    // Before the first Load the box is unchecked, so the heartbeat fields start disabled.
    Enable_HeartBeat_Fields();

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
    // The layout depends on the caption widths, so it runs after every text is set.
    Fit_Layout();
}

void TFParGen::Fit_Layout()
{
    // The laid-out columns are the least: a longer label (a translation, a larger font) moves
    // its column of fields to the right and widens the window.
    const int list_left = std::max(List_Left, 16 + Fitting_Width(0, {L_CAN_Baud, L_Baud_Modbus_Master,
                                                                      L_Par_Modbus_Master}) + 4);
    // The fields of the CAN heartbeat rows start at 32 and the Modbus ones at 16. Taking the
    // larger of the two needs keeps a single column for both groups.
    const int field_left =
        std::max({Field_Left, 32 + Fitting_Width(0, {L_CAN_HB_Time, L_CAN_HB_Cob, L_CAN_HB_Type, L_CAN_HB_NByte}) + 4,
                  16 + Fitting_Width(0, {L_TO_Modbus_Master, L_CD_Modbus_Master}) + 4});
    // The group takes the widest row's need. With default texts this is 148 + 132 + 16 = 296, the
    // laid-out width, and the window stays 312 wide.
    const int group_width = std::max({field_left + Field_Width + 16, 16 + Caption_Width(CB_En_HeartBeat) + 16,
                                      32 + Caption_Width(L_CAN_HB_Data) + 16,
                                      list_left + Fitting_Width(0, {CB_CAN_Baud, CB_CAN_HB_Type}) + 16});
    const int field_width = group_width - field_left - 16;

    for (QLabel* label : {L_CAN_Baud, L_Baud_Modbus_Master, L_Par_Modbus_Master})
        label->resize(list_left - 4 - label->x(), label->height());
    for (QLabel* label : {L_CAN_HB_Time, L_CAN_HB_Cob, L_CAN_HB_Type, L_CAN_HB_NByte, L_TO_Modbus_Master,
                          L_CD_Modbus_Master})
        label->resize(field_left - 4 - label->x(), label->height());
    for (QComboBox* list : {CB_CAN_Baud, CB_Baud_Modbus_Master, CB_Par_Modbus_Master})
        list->setGeometry(list_left, list->y(), group_width - list_left - 16, list->height());
    for (QWidget* field : std::initializer_list<QWidget*>{E_CAN_HB_Time, E_CAN_HB_Cob, CB_CAN_HB_Type, E_CAN_HB_NByte,
                                                          E_TO_Modbus_Master, E_CD_Modbus_Master})
        field->setGeometry(field_left, field->y(), field_width, field->height());
    CB_En_HeartBeat->resize(group_width - 32, CB_En_HeartBeat->height());
    L_CAN_HB_Data->resize(group_width - 48, L_CAN_HB_Data->height());
    E_CAN_HB_Data->resize(group_width - 48, E_CAN_HB_Data->height());
    GB_CAN->resize(group_width, GB_CAN->height());
    GB_Modbus_Master->resize(group_width, GB_Modbus_Master->height());

    const int width = group_width + 2 * Group_Left;
    const int button_width = Fitting_Width(Button_Width, {Btn_OK, Btn_Cancel});
    Btn_OK->setGeometry(width / 2 - 5 - button_width, Btn_OK->y(), button_width, Btn_OK->height());
    Btn_Cancel->setGeometry(width / 2 + 5, Btn_Cancel->y(), button_width, Btn_Cancel->height());
    Resize_Title_Panel(P_Title, width);
    // Only the width changes; the height set by the constructor is kept.
    Fix_Client_Size(this, width, height());
}

void TFParGen::Enable_HeartBeat_Fields()
{
    // The heartbeat's fields say nothing while it is off: they are kept, not checked, not edited.
    const bool on = CB_En_HeartBeat->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{L_CAN_HB_Time, E_CAN_HB_Time, L_CAN_HB_Cob, E_CAN_HB_Cob,
                                                      L_CAN_HB_Type, CB_CAN_HB_Type, L_CAN_HB_NByte, E_CAN_HB_NByte,
                                                      L_CAN_HB_Data, E_CAN_HB_Data})
        w->setEnabled(on);
}

void TFParGen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, keep the typed values. Only the
    // program's own show reloads the file.
    if (event->spontaneous()) return;
    Load();
    // The keyboard starts in the first field, and the field shows that it has the focus (the
    // style marks focus only once the keyboard has moved it).
    setAttribute(Qt::WA_KeyboardFocusChange);
    CB_CAN_Baud->setFocus(Qt::TabFocusReason);
}

void TFParGen::keyPressEvent(QKeyEvent* event)
{
    // Escape is the Cancel button: after a change it asks before the typed values are dropped.
    if (event->matches(QKeySequence::Cancel)) {
        Btn_CancelClick();
        return;
    }
    // Without the override above, the base class would handle Escape by closing the dialog at
    // once, with no question.
    QDialog::keyPressEvent(event);
}

void TFParGen::Load()
{
    // If the file cannot be read, Show returns the error text and the values are the defaults.
    const std::optional<std::string> error = editor_.Show(Path_Of(app_.state.ParGen_File));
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
    // This must follow the setters above: each of them triggers On_Change through the connections
    // made in the constructor.
    Is_Change = false;
    // Over the window, once it is up: the file could not be read and shows the defaults.
    if (error) QTimer::singleShot(0, this, [this, text = Q(*error)] { App_Dialogs().Error(this, text); });
}

void TFParGen::Controls_To_Values()
{
    // The values are written into editor_'s own copy, which the check and Check_And_Save then use.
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
    // A failed check yields the catalogue entry of its message, which is also what Failed_Field
    // matches on.
    if (const std::optional<int> entry = ::Controllo_Dati(editor_.Values())) {
        App_Dialogs().Error(this, app_.Text(*entry));
        // Once the box is closed, the user types the correction straight into the field.
        if (QLineEdit* field = Failed_Field(*entry)) {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
        }
        return false;
    }
    return true;
}

QLineEdit* TFParGen::Failed_Field(int entry) const
{
    using namespace ParGen_Entry;
    // Both heartbeat COB checks point to the same field. An entry not listed here gives nullptr,
    // and the focus stays where it was.
    const std::pair<int, QLineEdit*> fields[] = {
        {HB_Time, E_CAN_HB_Time},   {HB_Cob_11, E_CAN_HB_Cob},          {HB_Cob_29, E_CAN_HB_Cob},
        {HB_NByte, E_CAN_HB_NByte}, {HB_Data, E_CAN_HB_Data},           {Modbus_TimeOut, E_TO_Modbus_Master},
        {Modbus_Cyclic_Delay, E_CD_Modbus_Master},
    };
    for (const auto& [check, field] : fields)
        if (check == entry) return field;
    return nullptr;
}

void TFParGen::Btn_OKClick()
{
    // Invalid data keeps the window open, with the failing field focused.
    if (!Controllo_Dati()) return;
    try {
        // When the file changed on disk since Load, the user chooses between reloading, which
        // drops the typed values and keeps the window open, overwriting, or cancelling.
        if (editor_.Check_And_Save(Path_Of(app_.state.ParGen_File)).changed_on_disk) {
            // Another window or program wrote the file since this one read it.
            switch (Ask_Changed_On_Disk(this, app_, app_.state.ParGen_File)) {
            case Disk_Change_Answer::Reload:
                Load();
                return;
            case Disk_Change_Answer::Overwrite:
                // The second call, with true, is made only after the user chose to overwrite.
                editor_.Check_And_Save(Path_Of(app_.state.ParGen_File), true);
                break;
            case Disk_Change_Answer::Cancel:
                return;
            }
        }
    } catch (const std::runtime_error& e) {
        // A failed save shows its message and leaves the window open with the typed values kept.
        App_Dialogs().Error(this, QString::fromStdString(e.what()));
        return;
    }
    accept();
}

void TFParGen::Btn_CancelClick()
{
    // With no change since Load, the window closes without asking. After a change, it closes only
    // when the user confirms.
    if (Is_Change && !App_Dialogs().Confirm(this, app_.Text(ParGen_Entry::Exit_Without_Saving))) return;
    reject();
}
