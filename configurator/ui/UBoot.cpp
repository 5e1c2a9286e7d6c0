/*
 * The update window, in two variants chosen by Form_Type: 3 updates over CAN, and any other value
 * updates over USB. The constructor builds every panel. On each show that the program itself
 * causes, FormShow applies the texts, hides the other variant's port panel, stacks the visible
 * panels, restores the saved choices and refills both port lists with the same items, so that one
 * index means the same port in both. Btn_UpdateClick writes the choices back to app_.state, checks
 * that the needed files exist, builds the tool's parameter string and starts the tool through
 * launcher_, which tests can replace.
 */
#include "UBoot.h"

#include "Dialogs.h"
#include "Guarded.h"
#include "Ports.h"
#include "Program_Options.h"
#include "Program_State.h"
#include "Update_History.h"
#include "Update_Log_Reader.h"
#include "Update_Parameters.h"
#include "Window_Parts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

namespace {

// These are panel heights. FormShow sizes the window to the sum of the visible ones.
constexpr int Client_Width = 449;
constexpr int Title_Height = 69;
constexpr int Serial_Height = 51;
constexpr int CAN_Height = 101;
constexpr int Options_Height = 72;
constexpr int Last_Update_Height = 40;
constexpr int Button_Height = 40;
// Port lists are wide enough for an adapter's name and serial number beside the port.
constexpr int Port_List_Width = 380;

// What a port list's item carries besides its text.
constexpr int Argument_Role = Qt::UserRole;      // what the update tool is given
// addItem stores its second argument in Qt::UserRole, so Argument_Role has to stay Qt::UserRole
// for update_ComPort's items to carry the tool argument.
constexpr int Stable_Role = Qt::UserRole + 1;    // what the choice is remembered by

// Every panel spans the client width and starts at the origin. FormShow moves it into place.
QWidget* Panel(QWidget* parent, const char* name, int height)
{
    return New_Control<QWidget>(parent, name, {0, 0, Client_Width, height});
}

QComboBox* Pick_List(QWidget* parent, const char* name, int top, int width)
{
    auto* box = New_Control<QComboBox>(parent, name, {16, top, width, 24});
    box->setEditable(false);
    return box;
}

QPushButton* Refresh_Button(QWidget* parent, const char* name)
{
    // The button sits 8 pixels to the right of the port list: 16 + 380 + 8 = 404. With its width
    // of 26 it ends at 430, inside the 449-pixel client area.
    auto* b = New_Control<QPushButton>(parent, name, {16 + Port_List_Width + 8, 21, 26, 26});
    b->setIcon(parent->style()->standardIcon(QStyle::SP_BrowserReload));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Enum_Ports calls List_Ports unless a test assigns another function.
TFBoot::TFBoot(App_Context& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , Enum_Ports([] { return List_Ports(); })
    , app_(app)
{
    setObjectName("FBoot");
    setModal(true);
    // While the tool runs the window takes no input, but it repaints.
    Launch_Options options;
    options.on_poll = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    // The window owns the real launcher. launcher_ points to it unless Set_Launcher installs
    // another one.
    real_launcher_ = std::make_unique<Real_Launcher>(options);
    launcher_ = real_launcher_.get();

    P_Title = Title_Panel(this, Q(app_.state.SW_Code), Client_Width);
    P_Title->resize(Client_Width, Title_Height);
    // The title panel's labels are found by the names Title_Panel gives them.
    L_SW_Code = findChild<QLabel*>("L_SW_Code");
    L_SW_Desc = findChild<QLabel*>("L_SW_Desc");

    P_Serial = Panel(this, "P_Serial", Serial_Height);
    L_COM_Port = Text_Label(P_Serial, "L_COM_Port", {16, 4, 400, 16});
    CB_COM_Port = Pick_List(P_Serial, "CB_COM_Port", 22, Port_List_Width);
    Btn_COM_List = Refresh_Button(P_Serial, "Btn_COM_List");

    P_CAN = Panel(this, "P_CAN", CAN_Height);
    L_CAN_COM_Port = Text_Label(P_CAN, "L_CAN_COM_Port", {16, 4, 400, 16});
    CB_CAN_COM_Port = Pick_List(P_CAN, "CB_CAN_COM_Port", 22, Port_List_Width);
    Btn_CAN_COM_List = Refresh_Button(P_CAN, "Btn_CAN_COM_List");
    L_CAN_Baud = Text_Label(P_CAN, "L_CAN_Baud", {16, 52, 400, 16});
    CB_CAN_Baud = Pick_List(P_CAN, "CB_CAN_Baud", 70, 200);
    // Fixed items, not translated; the choice lasts while the program runs.
    CB_CAN_Baud->addItems({"Search Baudrate", "5000", "10000", "20000", "50000", "62500", "100000", "125000",
                           "250000", "500000", "800000", "1000000"});
    // Only the constructor sets index 0 ("Search Baudrate"). FormShow never resets this list, so a
    // chosen bit rate stays chosen across showings.
    CB_CAN_Baud->setCurrentIndex(0);

    P_Options = Panel(this, "P_Options", Options_Height);
    L_Update_Option = Text_Label(P_Options, "L_Update_Option", {16, 4, 400, 16});
    CB_Update_Options = Pick_List(P_Options, "CB_Update_Options", 22, 250);
    CB_Update_Option_Read_Back = New_Control<QCheckBox>(P_Options, "CB_Update_Option_Read_Back", {16, 50, 400, 20});

    P_Last_Update = Panel(this, "P_Last_Update", Last_Update_Height);
    // The label is 36 pixels high and wraps, which leaves room for two lines of log text.
    L_Last_Update = Text_Label(P_Last_Update, "L_Last_Update", {16, 2, Client_Width - 32, Last_Update_Height - 4});
    L_Last_Update->setWordWrap(true);
    L_Last_Update->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    P_Button = Panel(this, "P_Button", Button_Height);
    Btn_Cancel = New_Control<QPushButton>(P_Button, "Btn_Cancel", {16, 6, 160, 28});
    Btn_Update = New_Control<QPushButton>(P_Button, "Btn_Update", {Client_Width - 16 - 200, 6, 200, 28});
    // With autoDefault off, a focused button does not become the dialog's default, so Enter in a
    // list does not press Update or Cancel.
    for (QPushButton* b : {Btn_Cancel, Btn_Update}) b->setAutoDefault(false);

    Guarded_Connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Guarded_Connect(Btn_Update, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);
    Guarded_Connect(Btn_COM_List, &QPushButton::clicked, this, &TFBoot::Btn_COM_ListClick);
    Guarded_Connect(Btn_CAN_COM_List, &QPushButton::clicked, this, &TFBoot::Btn_COM_ListClick);
    // activated fires only when the user picks an item. update_ComPort's setCurrentIndex calls
    // therefore never reach Port_Chosen or change Last_Port.
    for (QComboBox* list : {CB_COM_Port, CB_CAN_COM_Port})
        Guarded_Connect(list, &QComboBox::activated, this, &TFBoot::Port_Chosen);
    // This is the CAN layout's height, 69 + 101 + 72 + 40 + 40 = 322. FormShow recomputes it for
    // the variant actually shown.
    Fix_Client_Size(this, Client_Width, Title_Height + CAN_Height + Options_Height + Last_Update_Height + Button_Height);
}

TFBoot::~TFBoot() = default;

void TFBoot::Set_Launcher(Program_Launcher* launcher)
{
    // A null pointer puts the owned real launcher back.
    launcher_ = launcher ? launcher : real_launcher_.get();
}

void TFBoot::Set_Lang()
{
    using namespace Boot_Entry;
    // Only 3 selects the CAN texts; every other Form_Type gets the USB ones.
    const bool can = Form_Type == 3;
    setWindowTitle(app_.Text(can ? CAN_Caption : USB_Caption));
    L_SW_Desc->setText(app_.Text(can ? CAN_Description : USB_Description));
    L_COM_Port->setText(app_.Text(COM_Port_Label));
    CB_COM_Port->setToolTip(app_.Text(COM_Port_Hint));
    Btn_COM_List->setToolTip(app_.Text(COM_List_Hint));
    L_CAN_COM_Port->setText(app_.Text(CAN_COM_Port_Label));
    // This tooltip is a fixed text, not taken from the catalogue.
    Btn_CAN_COM_List->setToolTip("Update COM Ports List");
    L_CAN_Baud->setText(app_.Text(CAN_Baud_Label));
    L_Update_Option->setText(app_.Text(Update_Options_Label));
    // The options are cleared and added again so a language change shows. Clearing drops the
    // selection, which FormShow restores from app_.state after calling Set_Lang.
    CB_Update_Options->clear();
    CB_Update_Options->addItems(
        {app_.Text(Firmware_And_Configuration), app_.Text(Firmware_Only), app_.Text(Configuration_Only)});
    CB_Update_Options->setToolTip(app_.Text(Update_Options_Hint));
    CB_Update_Option_Read_Back->setText(app_.Text(Read_Back));
    CB_Update_Option_Read_Back->setToolTip(app_.Text(Read_Back_Hint));
    Btn_Cancel->setText(app_.Text(Cancel));
    Btn_Cancel->setToolTip(app_.Text(Cancel_Hint));
    Btn_Update->setText(app_.Text(Update));
    Btn_Update->setToolTip(app_.Text(Update_Hint));

    // Longer captions widen their controls inside the window's fixed width.
    const int room = Client_Width - 32;
    // Each control keeps its laid-out width as the base for Fitting_Width and is capped by the 417
    // pixels of room. If the fitted widths come back as 160 and 200, Cancel is 160 wide, Update is
    // min(417 - 160 - 8, 200) = 200 wide, and Update starts at 449 - 16 - 200 = 233.
    CB_Update_Options->resize(std::min(room, Fitting_Width(250, {CB_Update_Options})), CB_Update_Options->height());
    const int cancel_width = std::min(room / 2 - 4, Fitting_Width(160, {Btn_Cancel}));
    const int update_width = std::min(room - cancel_width - 8, Fitting_Width(200, {Btn_Update}));
    Btn_Cancel->resize(cancel_width, Btn_Cancel->height());
    Btn_Update->setGeometry(Client_Width - 16 - update_width, Btn_Update->y(), update_width, Btn_Update->height());
}

void TFBoot::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as the window system restoring the window, skip FormShow, so the
    // user's current choices are not reset.
    if (!event->spontaneous()) FormShow();
}

void TFBoot::FormShow()
{
    Set_Lang();
    L_SW_Code->setText(Q(app_.state.SW_Code));

    // Title, the variant's port panel, options and buttons, stacked in tab order.
    const bool can = Form_Type == 3;
    QWidget* port_panel = can ? P_CAN : P_Serial;
    (can ? P_Serial : P_CAN)->hide();
    port_panel->show();
    // Only our CAN tool keeps a log; the USB tool's updates are not known here.
    P_Last_Update->setVisible(can);
    // Hidden panels take no room. Over CAN the window is 69 + 101 + 72 + 40 + 40 = 322 high. Over
    // USB the log panel is hidden, so the height is 69 + 51 + 72 + 40 = 232.
    int top = 0;
    for (QWidget* panel : {P_Title, port_panel, P_Options, P_Last_Update, P_Button}) {
        if (panel->isHidden()) continue;
        panel->move(0, top);
        top += panel->height();
    }
    Fix_Client_Size(this, Client_Width, top);
    // The tab chain follows the visible controls: the port list, its refresh button, the bit rate
    // (CAN only), the options, read back, Cancel and Update.
    QWidget::setTabOrder(can ? CB_CAN_COM_Port : CB_COM_Port, can ? static_cast<QWidget*>(Btn_CAN_COM_List) : Btn_COM_List);
    if (can) QWidget::setTabOrder(Btn_CAN_COM_List, CB_CAN_Baud);
    QWidget::setTabOrder(can ? CB_CAN_Baud : static_cast<QWidget*>(Btn_COM_List), CB_Update_Options);
    QWidget::setTabOrder(CB_Update_Options, CB_Update_Option_Read_Back);
    QWidget::setTabOrder(CB_Update_Option_Read_Back, Btn_Cancel);
    QWidget::setTabOrder(Btn_Cancel, Btn_Update);
    Center_On_Screen(this);

    // An option outside the list (a hand-edited settings file) leaves no selection.
    const int option = app_.state.Update_Option;
    // With the three options, a saved Update_Option of 5 or -2 gives -1, which means no selection.
    CB_Update_Options->setCurrentIndex(option >= 0 && option < CB_Update_Options->count() ? option : -1);
    CB_Update_Option_Read_Back->setChecked(app_.state.Read_Back);
    // The ports are listed again on every showing, so adapters plugged in since the last showing
    // appear.
    update_ComPort();
    if (can) Show_Last_Update();
    (can ? CB_CAN_COM_Port : CB_COM_Port)->setFocus();
}

void TFBoot::Show_Last_Update()
{
    // The log lives in the workspace, and only updates of the active configuration (Conf_Dir)
    // count. If there is no such update, the tooltip names the log that was searched.
    const std::string log = Update_Log_File(app_.state.Workspace_Dir);
    const std::optional<Logged_Update> last = Last_Update_Of(Read_Update_Log(log), app_.state.Conf_Dir);
    if (!last) {
        L_Last_Update->setText(app_.Text(Boot_Entry::No_Last_Update));
        L_Last_Update->setToolTip(Q(log));
        return;
    }
    L_Last_Update->setText(app_.Text(Boot_Entry::Last_Update) + Q(Last_Update_Text(*last)));
    // The tooltip gives the update's start, its port and the log's path, one per line.
    L_Last_Update->setToolTip(Q(last->Start + "\n" + last->Port + "\n" + log));
}

void TFBoot::update_ComPort()
{
    const std::vector<Port_Entry> ports = Enum_Ports();
    // The remembered port wherever it now is (a replug may give it another number), else the
    // first adapter.
    const int selected = Port_To_Select(ports, app_.state.Last_Port);
    // Both lists get the same items in the same order. Port_Chosen and Btn_UpdateClick depend on
    // an index meaning the same port in either list.
    for (QComboBox* list : {CB_COM_Port, CB_CAN_COM_Port}) {
        list->clear();
        for (const Port_Entry& port : ports) {
            list->addItem(Q(port.display), Q(Port_Argument(port)));
            list->setItemData(list->count() - 1, Q(port.stable), Stable_Role);
            // The tooltip shows the display text and the stable name on two lines.
            list->setItemData(list->count() - 1, Q(port.display + "\n" + port.stable), Qt::ToolTipRole);
        }
        list->setCurrentIndex(selected);
    }
}

void TFBoot::Port_Chosen(int index)
{
    for (QComboBox* list : {CB_COM_Port, CB_CAN_COM_Port}) list->setCurrentIndex(index);
    // The stable name is read from the CAN list even when the USB list was used. This works
    // because update_ComPort fills both lists alike.
    if (index >= 0) app_.state.Last_Port = CB_CAN_COM_Port->itemData(index, Stable_Role).toString().toStdString();
}

void TFBoot::Btn_UpdateClick()
{
    // The choices go to app_.state before the file check, so they are remembered even when the
    // update does not start.
    app_.state.Update_Option = CB_Update_Options->currentIndex();
    app_.state.Read_Back = CB_Update_Option_Read_Back->isChecked();

    const bool can = Form_Type == 3;
    Update_Choice choice;
    choice.variant = can ? Update_Variant::CAN : Update_Variant::USB;
    QComboBox* port_list = can ? CB_CAN_COM_Port : CB_COM_Port;
    // With no port selected, currentData is empty, so choice.port is an empty string and Last_Port
    // keeps its old value.
    choice.port = port_list->currentData(Argument_Role).toString().toStdString();
    if (port_list->currentIndex() >= 0)
        app_.state.Last_Port = port_list->currentData(Stable_Role).toString().toStdString();
    choice.can_baud_index = CB_CAN_Baud->currentIndex();
    choice.update_option = app_.state.Update_Option;
    choice.read_back = app_.state.Read_Back;
    choice.master_dir = app_.state.Master_Dir;
    choice.conf_dir = app_.state.Conf_Dir;
    const std::string tool =
        Join_Path(app_.state.Program_Dir, Executable_Name(can ? CAN_Update_Tool : USB_Update_Tool));

    // A missing file would have the tool search the device for minutes and end without naming it.
    const std::vector<std::string> missing = Missing_Update_Files(choice);
    // The message is the File_Missing text followed by each missing file, each on a new line.
    if (!missing.empty()) {
        QString text = app_.Text(Boot_Entry::File_Missing);
        for (std::size_t i = 0; i < missing.size(); ++i) text += (i ? "\n" : "") + Q(missing[i]);
        App_Dialogs().Error(this, text);
        return;
    }

    std::string parameters = Build_Update_Parameters(choice);
    // A workspace chosen with --workspace goes on to our update tool, so both use one workspace.
    if (can && !app_.state.Workspace_Option.empty())
        parameters = "--workspace \"" + app_.state.Workspace_Option + "\" " + parameters;

    // The launch happens only once every needed file has been found.
    const Launch_Outcome outcome = launcher_->Start_Program(tool, parameters, 0);
    // A tool that is not beside the program would otherwise fail without a trace.
    if (outcome.result == Launch_Result::Not_Started)
        App_Dialogs().Error(this, app_.Text(Boot_Entry::Tool_Not_Started) + Q(tool) + "\n" + Q(outcome.error));
    // The log is read again after the launch, so the label reflects what the tool has written to
    // it.
    if (can) Show_Last_Update();
}
