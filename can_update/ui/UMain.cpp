/*
 * Builds and drives the update window TFMain. With no arguments its three group boxes connect a
 * serial adapter, search the device's CAN bit rate, write or read the project and write the
 * firmware; with arguments they are hidden and the automatic update runs once, shortly after the
 * window shows. Button and timer handlers run through Guarded, and the long ones mark the window
 * busy with Busy_Scope. A handler starts a request on the TUSB_CAN worker in USB_CAN, then waits
 * in a nested event loop that timers end when the worker is idle, copying its progress to the bar.
 * Window_Host carries the core's statuses and notes onto the labels, and notes grow the fixed-size
 * window below its base size.
 */
#include "UMain.h"

#include "Auto_Run.h"
#include "Batch_Run.h"
#include "Dialogs.h"
#include "Guarded.h"
#include "Logged_Finds.h"
#include "Manual_Firmware.h"
#include "Manual_Project.h"
#include "Ports.h"
#include "Project_Header.h"
#include "Run_Host.h"
#include "Run_Summary.h"
#include "Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace {
// The worker opens the port at once; the window waits for its outcome this long at most.
constexpr int Connect_Wait_Ms = 2000;
// The automatic run starts this long after the window appeared, so that it is painted first.
constexpr int Auto_Start_Delay_Ms = 300;
// While a transfer runs the window checks for its end this often, so that no step waits for
// the next tick of the progress timer.
constexpr int Idle_Check_Ms = 10;

// What a port list's item carries besides its text.
constexpr int Path_Role = Qt::UserRole;          // what to open
constexpr int Stable_Role = Qt::UserRole + 1;    // what the choice is remembered by

// Shown by Check_Connected when no port is open or no worker exists.
const char* const Not_Connected = "Error! Connect ComPort and Search the device before";
// Asked by closeEvent before it requests a stop; Stop_And_Close stops without asking.
const char* const Stop_Question =
    "An operation is running. Stop it after the current block and close the window?\n\n"
    "A device stopped in the middle of an update stays in its boot loader with what was written so far; "
    "run the update again to finish it.";
// Both closeEvent and Stop_And_Close add this as a note once the stop has been requested.
const char* const Closing_Note = "Stopping after the current block: the window closes when the step has ended.";

// The label belongs to parent through Qt's ownership, so it needs no pointer kept; the text is
// read as UTF-8.
QLabel* Caption(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

// For example {160, 0, 0} gives "color: rgb(160, 0, 0);", the style used for notes and failed
// runs.
QString Colour_Style(Rgb c) { return QStringLiteral("color: rgb(%1, %2, %3);").arg(c.R).arg(c.G).arg(c.B); }
}

// Paints the core's sequences on the window and waits for the worker without freezing it.
class Window_Host : public Auto_Run_Host, public Firmware_Host {
public:
    // Holds only a reference to the window; each handler makes it on its own stack, so it never
    // outlives the request it serves.
    explicit Window_Host(TFMain& w) : W(w) {}
    // ShowAutoStatus also stores the three statuses, which Show_Final_Status and the INIT text
    // read later.
    void Show_Status(Init_Status init, Step_Status firmware, Step_Status project) override
    {
        W.ShowAutoStatus(init, firmware, project);
    }
    // The automatic panel's bar in automatic mode, the firmware group's bar in manual mode.
    void Progress(int percent) override { (W.AutoMode ? W.ProgressBar1 : W.GPB)->setValue(percent); }
    void Pause(int ms) override { W.Pause(ms); }
    // The argument is not used: Wait_Transfer waits on USB_CAN, the worker this file hands to the
    // core in every call.
    void Wait_Request(TUSB_CAN&) override { W.Wait_Transfer(); }
    void Show_Firmware(const std::string& text) override
    {
        W.Label11->setText(QString::fromStdString(text));
        // Paints the text at once, before the next long step of the firmware write.
        W.Repaint();
    }
    void Step_Failed(Auto_Line line, const std::string& reason) override
    {
        // The reason goes on the failing line's tooltip and, prefixed with the line's name, into
        // the notes under the panel.
        const bool firmware = line == Auto_Line::Firmware;
        (firmware ? W.LFirm : W.LProj)->setToolTip(QString::fromStdString(reason));
        W.Add_Note(QString::fromLatin1(firmware ? "FIRMWARE : " : "PROJECT : ") + QString::fromStdString(reason));
    }
    void Show_Note(const std::string& text) override { W.Add_Note(QString::fromStdString(text)); }
    // Kept for Init_Text, which adds the found rate and where it came from to the INIT line.
    void Device_Found(int index, Rate_Source source) override
    {
        W.Found_Index = index;
        W.Found_Source = source;
    }
    // An image left as the device holds it is said under the panel; one that differs is written
    // as always and needs no word.
    void Image_Compared(Auto_Line line, const Image_Comparison& c) override
    {
        if (!c.Skipped && c.Error.empty()) return;
        W.Add_Note(QString::fromLatin1(line == Auto_Line::Firmware ? "FIRMWARE : " : "PROJECT : ") +
                   QString::fromStdString(Comparison_Text(c)));
    }
    // Stored in Last_Run for Show_Final_Status and Run_Summary; the run's log line is finished
    // here, and any warning from writing it becomes a note.
    void Run_Ended(const Auto_Run_Result& result) override
    {
        W.Last_Run = result;
        if (Log) W.Log_Warning(Log->Finish(result));
    }

    // Set only by the automatic run; hosts made for manual requests leave it null, so Run_Ended
    // then writes no log.
    Run_Log* Log = nullptr;  // the automatic run's line

private:
    TFMain& W;
};

// The log starts enabled at the default path under the program directory, and Set_Recording may
// replace it; without a pacer, the window's own Clock paces every worker.
TFMain::TFMain(std::vector<std::string> args, std::string program_dir, Port_Factory ports, Pacer* pacer,
               QWidget* parent)
    : QWidget(parent), Program_Dir(std::move(program_dir)), Log{true, Default_Log_Path(Program_Dir)},
      Ports(std::move(ports)), Pace(pacer ? pacer : &Clock)
{
    // An empty factory falls back to the serial adapter port.
    if (!Ports) Ports = Serial_Adapter_Port;
    Enum_Ports = [] { return List_Ports(); };
    // FormCreate reads both the parsed arguments and the built widgets, so it must come last.
    Args = Parse_Update_Args(args);
    Build();
    FormCreate();
}

// Stopping both timers first keeps any queued timeout from reaching T_AutoTimer or the automatic
// run during teardown; the worker then ends before the QWidget base deletes the child widgets.
TFMain::~TFMain()
{
    T_Auto->stop();
    T_Avvio_Auto->stop();
    USB_CAN.reset();
}

// The trace reaches only workers that New_Worker makes afterwards, not one already running.
void TFMain::Set_Recording(Log_Target log, Port_Trace* trace)
{
    Log = std::move(log);
    Trace = trace;
}

// An empty warning means that writing the log went well.
void TFMain::Log_Warning(const std::string& warning)
{
    if (!warning.empty()) Add_Note(QStringLiteral("Warning: ") + QString::fromStdString(warning));
}

// The log warning comes first; a lost link then disconnects in manual mode and ends with an error
// box.
void TFMain::Manual_Ended(const Manual_Result& result)
{
    Log_Warning(result.Log_Warning);
    if (!result.Link_Error.empty()) Link_Failure(result.Link_Error);
}

// The groups are stacked in the order they are added; the timers come after the widgets, and
// Connect_Handlers comes last because it wires both.
void TFMain::Build()
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(QStringLiteral("DU20958 CAN Update"));
    // Without a maximise hint and with a fixed-size hint, the user cannot resize the window;
    // Fit_Notes alone changes its height.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("Verdana"), 8));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(248, 247, 237));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* top = new QVBoxLayout(this);
    Build_Update_Group(top);
    Build_Project_Group(top);
    Build_Firmware_Group(top);
    Build_Auto_Panel(top);
    Build_Notes(top);

    T_Auto = Named(new QTimer(this), "T_Auto");
    T_Auto->setInterval(Progress_Timer_Ms);
    T_Avvio_Auto = Named(new QTimer(this), "T_Avvio_Auto");
    // A single shot, so the automatic run starts exactly once.
    T_Avvio_Auto->setInterval(Auto_Start_Delay_Ms);
    T_Avvio_Auto->setSingleShot(true);
    Connect_Handlers();
}

void TFMain::Build_Update_Group(QLayout* top)
{
    GB_Update = Named(new QGroupBox(QStringLiteral(" UPDATE "), this), "GB_Update");
    auto* g = new QGridLayout(GB_Update);
    CB_COMPort_List = Named(new QComboBox(GB_Update), "CB_COMPort_List");
    // An adapter's long name must not widen the fixed window: the list shows what fits and
    // its pop-up shows the whole names.
    CB_COMPort_List->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Keeps room for twelve characters whatever the names are.
    CB_COMPort_List->setMinimumContentsLength(12);
    Btn_Search_COMPort = Named(new QPushButton(QStringLiteral("..."), GB_Update), "Btn_Search_COMPort");
    Btn_Search_COMPort->setToolTip(QStringLiteral("Search COM Port Avaiable"));
    Btn_Search_COMPort->setFixedWidth(28);
    Btn_Connect = Named(new QPushButton(QStringLiteral("Connect COMPort"), GB_Update), "Btn_Connect");
    Btn_Disconnect = Named(new QPushButton(QStringLiteral("Disconnect COMPort"), GB_Update), "Btn_Disconnect");
    LStatusCOMPort = Named(new QLabel(QStringLiteral("Disconnect"), GB_Update), "LStatusCOMPort");
    CB_CAN_Search = Named(new QComboBox(GB_Update), "CB_CAN_Search");
    CB_CAN_Search->addItem(QStringLiteral("Search Baudrate"));
    // Item 0 is the scan entry and the rate items follow, so each rate sits one place lower than
    // in the project lists.
    for (const std::string& item : Project_Rate_Items()) CB_CAN_Search->addItem(QString::fromStdString(item));
    BtnSearchDevice = Named(new QPushButton(QStringLiteral("Search Device"), GB_Update), "BtnSearchDevice");
    Label7 = Named(new QLabel(QStringLiteral("---"), GB_Update), "Label7");
    CreateBin = Named(new QPushButton(QStringLiteral("Go to Application"), GB_Update), "CreateBin");
    auto* port_row = new QHBoxLayout;
    port_row->addWidget(CB_COMPort_List, 1);
    port_row->addWidget(Btn_Search_COMPort);
    g->addLayout(port_row, 0, 0, 1, 2);
    g->addWidget(Btn_Connect, 1, 0);
    g->addWidget(Btn_Disconnect, 1, 1);
    g->addWidget(Caption("COM Port status : ", GB_Update), 2, 0);
    g->addWidget(LStatusCOMPort, 2, 1);
    g->addWidget(Caption("CAN Baudrate", GB_Update), 3, 0);
    g->addWidget(CB_CAN_Search, 3, 1);
    g->addWidget(BtnSearchDevice, 4, 0, 1, 2);
    g->addWidget(Caption("Search Device: ", GB_Update), 5, 0);
    g->addWidget(Label7, 5, 1);
    g->addWidget(CreateBin, 6, 0, 1, 2);
    top->addWidget(GB_Update);
}

void TFMain::Build_Project_Group(QLayout* top)
{
    GB_Project = Named(new QGroupBox(QStringLiteral(" PROJECT "), this), "GB_Project");
    auto* p = new QGridLayout(GB_Project);
    CB_BR_C0 = Named(new QComboBox(GB_Project), "CB_BR_C0");
    CB_BR_C1 = Named(new QComboBox(GB_Project), "CB_BR_C1");
    for (QComboBox* cb : {CB_BR_C0, CB_BR_C1}) {
        for (const std::string& item : Project_Rate_Items()) cb->addItem(QString::fromStdString(item));
        // Picks the 250000 item when the list holds one; otherwise the first item stays current.
        cb->setCurrentText(QStringLiteral("250000"));
    }
    E_ID_Board = Named(new QLineEdit(QStringLiteral("0x55"), GB_Project), "E_ID_Board");
    LbButton1 = Named(new QPushButton(QStringLiteral("Write Project"), GB_Project), "LbButton1");
    LbButton2 = Named(new QPushButton(QStringLiteral("Read Project"), GB_Project), "LbButton2");
    Label9 = Named(new QLabel(QStringLiteral("---"), GB_Project), "Label9");
    p->addWidget(Caption("Baudrate CAN 0 ", GB_Project), 0, 0);
    p->addWidget(CB_BR_C0, 0, 1);
    p->addWidget(Caption("Baudrate CAN 1", GB_Project), 1, 0);
    p->addWidget(CB_BR_C1, 1, 1);
    p->addWidget(Caption("ID Board", GB_Project), 2, 0);
    p->addWidget(E_ID_Board, 2, 1);
    p->addWidget(LbButton1, 3, 0);
    p->addWidget(LbButton2, 3, 1);
    p->addWidget(Label9, 4, 0, 1, 2);
    top->addWidget(GB_Project);
}

void TFMain::Build_Firmware_Group(QLayout* top)
{
    GB_Firmware = Named(new QGroupBox(QStringLiteral(" FIRMWARE "), this), "GB_Firmware");
    auto* f = new QGridLayout(GB_Firmware);
    LbButton5 = Named(new QPushButton(QStringLiteral("Write Firmware"), GB_Firmware), "LbButton5");
    CB_Read = Named(new QCheckBox(QStringLiteral("Read after write"), GB_Firmware), "CB_Read");
    // Passed to the manual firmware update as its read-back choice.
    CB_Read->setChecked(true);
    CB_Force_Write = Named(new QCheckBox(QStringLiteral("Write even if already on the device"), GB_Firmware),
                           "CB_Force_Write");
    CB_Force_Write->setToolTip(QStringLiteral(
        "Without it, the device is read first and a firmware it already holds byte for byte is not written again."));
    Label11 = Named(new QLabel(GB_Firmware), "Label11");
    GPB = Named(new QProgressBar(GB_Firmware), "GPB");
    // Progress_Percent values go straight into this 0 to 100 range.
    GPB->setRange(0, 100);
    GPB->setValue(0);
    f->addWidget(LbButton5, 0, 0);
    auto* checks = new QVBoxLayout;
    checks->setSpacing(0);
    checks->addWidget(CB_Read);
    checks->addWidget(CB_Force_Write);
    f->addLayout(checks, 0, 1);
    f->addWidget(Caption("Progress : ", GB_Firmware), 1, 0);
    f->addWidget(Label11, 1, 1);
    f->addWidget(GPB, 2, 0, 1, 2);
    top->addWidget(GB_Firmware);
}

void TFMain::Build_Auto_Panel(QLayout* top)
{
    Panel_Auto = Named(new QFrame(this), "Panel_Auto");
    auto* a = new QGridLayout(Panel_Auto);
    QFont bold = font();
    bold.setBold(true);
    LInit = Named(new QLabel(QStringLiteral("Waiting..."), Panel_Auto), "LInit");
    LFirm = Named(new QLabel(QStringLiteral("Waiting..."), Panel_Auto), "LFirm");
    LProj = Named(new QLabel(QStringLiteral("Waiting..."), Panel_Auto), "LProj");
    int row = 0;
    // Fills rows 0 to 2, leaving row at 3 for the progress bar and the version below it.
    for (auto [label, text] : {std::pair{LInit, "INIT :"}, std::pair{LFirm, "FIRMWARE :"}, std::pair{LProj, "PROJECT :"}}) {
        label->setFont(bold);
        a->addWidget(Caption(text, Panel_Auto), row, 0);
        a->addWidget(label, row++, 1);
    }
    L_Nothing_To_Do = Named(new QLabel(Panel_Auto), "L_Nothing_To_Do");
    L_Nothing_To_Do->setWordWrap(true);
    L_Nothing_To_Do->hide();
    // Spans the three status rows and is shown only when the arguments request nothing.
    a->addWidget(L_Nothing_To_Do, 0, 0, 3, 2);
    ProgressBar1 = Named(new QProgressBar(Panel_Auto), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    StaticText1 = Named(new QLabel(QStringLiteral("Ver. 1.003"), Panel_Auto), "StaticText1");
    a->addWidget(ProgressBar1, row, 0, 1, 2);
    a->addWidget(StaticText1, row + 1, 1, Qt::AlignRight);
    top->addWidget(Panel_Auto);
}

void TFMain::Build_Notes(QLayout* top)
{
    // The automatic run's summary, shown when that run ends; it can be selected so the text can be
    // copied.
    L_Run_Result = Named(new QLabel(this), "L_Run_Result");
    L_Run_Result->setWordWrap(true);
    L_Run_Result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    L_Run_Result->hide();
    top->addWidget(L_Run_Result);

    // Notes in dark red: errors, warnings and the reasons steps failed, one per line.
    L_Run_Note = Named(new QLabel(this), "L_Run_Note");
    L_Run_Note->setWordWrap(true);
    L_Run_Note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    L_Run_Note->setStyleSheet(Colour_Style({160, 0, 0}));
    L_Run_Note->hide();
    top->addWidget(L_Run_Note);
}

void TFMain::Connect_Handlers()
{
    // Wraps a member handler as a slot that runs it through TFMain::Guarded, so a close asked for
    // during it is carried out afterwards.
    auto guarded = [this](void (TFMain::*handler)()) { return [this, handler] { Guarded([&] { (this->*handler)(); }); }; };
    connect(Btn_Search_COMPort, &QPushButton::clicked, this, guarded(&TFMain::Btn_Search_COMPortClick));
    // activated fires only on a user's choice, not on setCurrentIndex, so a refreshed list does
    // not overwrite the remembered port.
    connect(CB_COMPort_List, &QComboBox::activated, this,
            [this](int index) { Chosen_Port = CB_COMPort_List->itemData(index, Stable_Role).toString().toStdString(); });
    connect(Btn_Connect, &QPushButton::clicked, this, guarded(&TFMain::Btn_ConnectClick));
    connect(Btn_Disconnect, &QPushButton::clicked, this, guarded(&TFMain::Btn_DisconnectClick));
    connect(BtnSearchDevice, &QPushButton::clicked, this, guarded(&TFMain::BtnSearchDeviceClick));
    connect(CreateBin, &QPushButton::clicked, this, guarded(&TFMain::CreateBinClick));
    connect(LbButton1, &QPushButton::clicked, this, guarded(&TFMain::LbButton1Click));
    connect(LbButton2, &QPushButton::clicked, this, guarded(&TFMain::LbButton2Click));
    connect(LbButton5, &QPushButton::clicked, this, guarded(&TFMain::LbButton5Click));
    connect(T_Auto, &QTimer::timeout, this, guarded(&TFMain::T_AutoTimer));
    connect(T_Avvio_Auto, &QTimer::timeout, this, guarded(&TFMain::T_Avvio_AutoTimer));
}

// Manual mode lists the ports at once; automatic mode shows which steps are requested and starts
// the delay timer. Each branch records Base_Size after fixing its size, so Fit_Notes grows from
// that.
void TFMain::FormCreate()
{
    USB_CAN.reset();
    Connected = false;
    if (!Args.Given) {
        AutoMode = false;
        Panel_Auto->hide();
        LStatusCOMPort->setText(QStringLiteral("Disconnect"));
        // 378 by 592 for the manual groups; the automatic panel uses 402 by 162.
        setFixedSize(378, 592);
        Base_Size = size();
        Btn_Search_COMPortClick();
    } else {
        AutoMode = true;
        GB_Update->hide();
        GB_Project->hide();
        GB_Firmware->hide();
        Panel_Auto->show();
        setFixedSize(402, 162);
        Base_Size = size();
        if (Args.Requests_Something()) {
            // A requested step starts as Waiting, one not requested as Not_Used.
            const auto requested = [](bool step) { return step ? Step_Status::Waiting : Step_Status::Not_Used; };
            ShowAutoStatus(Init_Status::Waiting, requested(Args.DoFirmwareWrite), requested(Args.DoProjectWrite));
            T_Avvio_Auto->start();
        } else {
            // Nothing to run: say so instead of showing an empty panel.
            for (QWidget* w : Panel_Auto->findChildren<QLabel*>()) w->hide();
            ProgressBar1->hide();
            // The loop above hid every label in the panel, the captions and the version among
            // them, so the version and then the note label are shown again.
            StaticText1->show();
            L_Nothing_To_Do->setText(QStringLiteral(
                "Nothing to do: the arguments ask neither for the firmware (FW) nor for the project (PW)."));
            L_Nothing_To_Do->show();
            // Marks the run as ended though nothing ran.
            Run_Finished = true;
        }
    }
    Center_On_Screen(this);
}

void TFMain::Guarded(const std::function<void()>& handler)
{
    // The deferred close is checked only after the handler has returned, when Busy() can report
    // the window idle.
    Run_Guarded(this, handler);
    // A close asked for while the operation ran happens once it has ended.
    if (Close_Pending && !Busy()) close();
}

// Manual mode drops the worker and clears the leftover texts before the error box appears;
// automatic mode keeps the worker.
void TFMain::Link_Failure(const std::string& text)
{
    if (!AutoMode) Link_Lost();
    App_Dialogs().Error(this, QString::fromStdString(text));
}

// Only texts that an interrupted search or project read left behind are reset; earlier results
// stay.
void TFMain::Link_Lost()
{
    Btn_DisconnectClick();
    Label11->clear();
    GPB->setValue(0);
    if (Label7->text().startsWith(QLatin1String("Searching"))) Label7->setText(QStringLiteral("---"));
    if (Label9->text() == QLatin1String("Reading project...")) Label9->setText(QStringLiteral("---"));
}

// Each note is a new line after the ones before; Fit_Notes then grows the window by its height.
void TFMain::Add_Note(const QString& text)
{
    const QString before = L_Run_Note->text();
    L_Run_Note->setText(before.isEmpty() ? text : before + QLatin1Char('\n') + text);
    L_Run_Note->show();
    Fit_Notes();
}

void TFMain::Clear_Note()
{
    L_Run_Note->clear();
    L_Run_Note->hide();
    Fit_Notes();
}

// Sizes the window as its base size plus each shown note label and a layout spacing. For example,
// with a 40 px note and a spacing of 6, the 378 by 592 manual window becomes 378 by 638.
void TFMain::Fit_Notes()
{
    const QMargins m = layout()->contentsMargins();
    int extra = 0;
    for (QLabel* label : {L_Run_Result, L_Run_Note}) {
        if (label->isHidden()) continue;
        // Each takes exactly its lines, so the panels above keep the room they had.
        const int height = label->heightForWidth(Base_Size.width() - m.left() - m.right());
        label->setFixedHeight(height);
        extra += height + layout()->spacing();
    }
    setFixedSize(Base_Size.width(), Base_Size.height() + extra);
    Repaint();
}

void TFMain::Set_Busy(bool busy)
{
    Busy_Count += busy ? 1 : -1;
    // A count, not a flag: two open scopes bring it to 2, and the buttons come back only when both
    // have ended and it is 0 again. The lists and check boxes stay enabled throughout.
    bool idle = Busy_Count == 0;
    for (QWidget* w : std::initializer_list<QWidget*>{Btn_Search_COMPort, Btn_Connect, Btn_Disconnect, BtnSearchDevice,
                                                      CreateBin, LbButton1, LbButton2, LbButton5})
        w->setEnabled(idle);
}

namespace {
// Marks the window busy for the life of a handler, also when it ends by an error.
struct Busy_Scope {
    // Because the destructor clears it, an early return (a request that did not start) or an
    // exception still re-enables the buttons.
    explicit Busy_Scope(std::function<void(bool)> set) : Set(std::move(set)) { Set(true); }
    ~Busy_Scope() { Set(false); }
    std::function<void(bool)> Set;
};
}

// Input events are not handled here; they stay queued until the event loop next runs.
void TFMain::Repaint()
{
    // Lets the window paint the text just set before the next long step.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A nested loop, so the window keeps painting and handling events for the whole pause.
void TFMain::Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Returns at once without a worker. Otherwise it runs a nested loop until T_AutoTimer sees the
// worker idle and quits it through Wait_Loop, and the final T_AutoTimer and Show_Search calls
// paint the end state.
void TFMain::Wait_Transfer()
{
    if (!USB_CAN) return;
    QEventLoop loop;
    Wait_Loop = &loop;
    // The progress timer paints; a quick check ends the wait as soon as the worker is idle, so
    // no transfer waits half a second for nothing.
    QTimer check;
    // The local timer stops and disconnects when it is destroyed at return, so its checks last
    // only for this wait.
    check.setInterval(Idle_Check_Ms);
    connect(&check, &QTimer::timeout, this, [this] {
        if (USB_CAN->Is_Idle()) T_AutoTimer();
    });
    // Each quick tick also updates the search label while a scan moves between rates.
    connect(&check, &QTimer::timeout, this, &TFMain::Show_Search);
    // The bar starts from this transfer's position, not where the last one ended.
    const Progress_Snapshot p = USB_CAN->Progress();
    (AutoMode ? ProgressBar1 : GPB)->setValue(Progress_Percent(p.Current, p.Start, p.End));
    // The progress timer runs through the guarded slot; the quick check calls T_AutoTimer
    // directly.
    T_Auto->start();
    check.start();
    Show_Search();
    // If the worker is already idle, the loop is never entered, since no tick would come to quit
    // it.
    if (!USB_CAN->Is_Idle()) loop.exec();
    T_AutoTimer();
    Show_Search();
    // Cleared so that a later tick does not quit a loop that is gone.
    Wait_Loop = nullptr;
}

// Shows the rate the worker is trying, and 0 when it tries none or the rate has no name.
// Shown_Search keeps the last value, so a label changes only when that value changes. When the
// value goes back to 0, automatic mode restores the INIT text and the bar's range, and manual mode
// shows Searching... until the handler writes the result.
void TFMain::Show_Search()
{
    const int trying = USB_CAN ? USB_CAN->Search_Trying() : 0;
    const std::string rate = trying > 0 ? BitRateName(trying) : std::string();
    const int shown = rate.empty() ? 0 : trying;
    if (shown == Shown_Search) return;
    if (shown != 0) {
        // For example, while rate index 3 is tried, the label reads Searching at followed by
        // BitRateName(3).
        const QString text = QStringLiteral("Searching at %1...").arg(QString::fromStdString(rate));
        (AutoMode ? LInit : Label7)->setText(text);
        // The search has no progress of its own: a moving bar says that it works.
        if (AutoMode) ProgressBar1->setRange(0, 0);
    } else {
        if (AutoMode) {
            // Shown_Init is the latest status ShowAutoStatus stored while the search text covered
            // the line.
            LInit->setText(QString::fromStdString(Init_Text(Shown_Init)));
            ProgressBar1->setRange(0, 100);
        } else {
            Label7->setText(QStringLiteral("Searching..."));
        }
    }
    Shown_Search = shown;
}

// Stops itself when there is no worker. Otherwise it copies the progress to the bar, and once the
// worker is idle it stops and ends any wait in progress.
void TFMain::T_AutoTimer()
{
    if (!USB_CAN) {
        T_Auto->stop();
        return;
    }
    const Progress_Snapshot p = USB_CAN->Progress();
    (AutoMode ? ProgressBar1 : GPB)->setValue(Progress_Percent(p.Current, p.Start, p.End));
    if (USB_CAN->Is_Idle()) {
        T_Auto->stop();
        if (Wait_Loop) Wait_Loop->quit();
    }
}

// Only makes the port and worker; nothing is opened until Start or the automatic run uses it.
std::unique_ptr<TUSB_CAN> TFMain::New_Worker()
{
    auto worker = std::make_unique<TUSB_CAN>(Ports(*Pace), *Pace);
    worker->Set_Trace(Trace);
    return worker;
}

void TFMain::ShowAutoStatus(Init_Status init, Step_Status firmware, Step_Status project)
{
    // The statuses are stored even while a search hides the INIT line, so Show_Search can paint
    // the latest one when the search ends.
    Shown_Init = init;
    Shown_Firmware = firmware;
    Shown_Project = project;
    const auto paint = [](QLabel* label, const std::string& text, Rgb colour) {
        label->setText(QString::fromStdString(text));
        label->setStyleSheet(Colour_Style(colour));
    };
    // The INIT line shows the search until it ends.
    if (Shown_Search == 0) paint(LInit, Init_Text(init), Auto_Status_Colour(init));
    paint(LFirm, Auto_Status_Text(Auto_Line::Firmware, firmware), Auto_Status_Colour(Auto_Line::Firmware, firmware));
    paint(LProj, Auto_Status_Text(Auto_Line::Project, project), Auto_Status_Colour(Auto_Line::Project, project));
    Repaint();
}

// The found rate and its source are added only to an OK status with a found index, and not when
// the arguments gave the rate: the text then reads as the status followed by the rate name and the
// source phrase in brackets.
std::string TFMain::Init_Text(Init_Status init) const
{
    const std::string text = Auto_Status_Text(init);
    if (init != Init_Status::OK || Found_Index <= 0 || Found_Source == Rate_Source::Given) return text;
    return text + " (" + BitRateName(Found_Index) + ", " + Rate_Source_Phrase(Found_Source) + ")";
}

// Empty when the log is disabled or has no line for the port.
std::optional<std::uint32_t> TFMain::Last_Found(const std::string& port) const { return Remembered_Rate(Log, port); }

// Uses the firmware and project statuses that ShowAutoStatus last stored.
void TFMain::Show_Final_Status()
{
    const std::tuple<QLabel*, Auto_Line, Step_Status> lines[2] = {{LFirm, Auto_Line::Firmware, Shown_Firmware},
                                                                   {LProj, Auto_Line::Project, Shown_Project}};
    for (const auto& [label, line, status] : lines) {
        label->setText(QString::fromStdString(Auto_Final_Text(line, status)));
        label->setStyleSheet(Colour_Style(Auto_Final_Colour(line, status)));
    }
    // Every step ended "OK": the last transfer is done, whatever position it left the bar in.
    if (Last_Run.Success) ProgressBar1->setValue(100);
}

void TFMain::T_Avvio_AutoTimer()
{
    T_Avvio_Auto->stop();
    // Kept outside the block so its box appears after the busy count has dropped and the host and
    // log line are gone.
    std::string error;
    {
        Busy_Scope busy([this](bool b) { Set_Busy(b); });
        // Timed from before the worker is made, so the summary's duration includes opening the
        // port.
        const auto began = std::chrono::steady_clock::now();
        USB_CAN = New_Worker();
        Run_Log log(Log, "window", "update", Args.PortArg, Update_Run_Files(Args));
        // The extra field is recorded only when writing is forced.
        if (Force_Write) log.Record.Extra.emplace_back("force_write", "true");
        Window_Host host(*this);
        host.Log = &log;
        const Auto_Run_Result r =
            RunAutomatic(Args, *USB_CAN, host, {Force_Write, Last_Found(Args.PortArg)});  // the host keeps it in Last_Run
        error = r.Error;
        // A port that did not open: why, and how to fix it, stay on the panel after the error box.
        if (!error.empty() && !USB_CAN->Opened()) Add_Note(QString::fromStdString(error));
        // Marks the link as open only after a run without error on an opened port.
        Connected = error.empty() && USB_CAN->Opened();
        Run_Finished = true;
        Show_Final_Status();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
        L_Run_Result->setText(QString::fromStdString(Run_Summary(Last_Run, Args, ms.count())));
        L_Run_Result->setStyleSheet(Colour_Style(Last_Run.Success ? Rgb{0, 128, 0} : Rgb{160, 0, 0}));
        L_Run_Result->show();
        Fit_Notes();
    }
    // What ended the run early is said in an error box, once the panel shows the run's end.
    if (!error.empty()) App_Dialogs().Error(this, QString::fromStdString(error));
}

// Rebuilds the list. Each item holds its display text, its path in Path_Role (addItem's data
// role), its stable name in Stable_Role, and a two-line tooltip with the display text and the
// stable name; Port_To_Select then picks the item by Chosen_Port.
void TFMain::Btn_Search_COMPortClick()
{
    const std::vector<Port_Entry> ports = Enum_Ports();
    CB_COMPort_List->clear();
    for (const Port_Entry& port : ports) {
        CB_COMPort_List->addItem(QString::fromStdString(port.display), QString::fromStdString(port.path));
        const int index = CB_COMPort_List->count() - 1;
        CB_COMPort_List->setItemData(index, QString::fromStdString(port.stable), Stable_Role);
        CB_COMPort_List->setItemData(index, QString::fromStdString(port.display + "\n" + port.stable), Qt::ToolTipRole);
    }
    CB_COMPort_List->setCurrentIndex(Port_To_Select(ports, Chosen_Port));
}

std::string TFMain::Selected_Port() const
{
    // An item without a path is a port typed in as its name.
    const QVariant path = CB_COMPort_List->currentData(Path_Role);
    return Port_Device_Path((path.isValid() ? path.toString() : CB_COMPort_List->currentText()).toStdString());
}

// Any earlier worker is disconnected first. The new worker gets up to Connect_Wait_Ms to open the
// port, and on failure it is dropped so that Check_Connected refuses the requests.
void TFMain::Btn_ConnectClick()
{
    if (USB_CAN) Btn_DisconnectClick();
    Clear_Note();  // what an earlier attempt said no longer holds
    Busy_Scope busy([this](bool b) { Set_Busy(b); });
    USB_CAN = New_Worker();
    const QVariant stable = CB_COMPort_List->currentData(Stable_Role);
    // The chosen port is remembered even if opening fails, so a refreshed list keeps it selected.
    if (stable.isValid()) Chosen_Port = stable.toString().toStdString();
    USB_CAN->Start(Selected_Port());
    const Open_Outcome open = USB_CAN->Wait_Opened(Connect_Wait_Ms);
    if (open.Opened) {
        LStatusCOMPort->setText(QStringLiteral("COM Port Connected"));
        LStatusCOMPort->setToolTip(QString::fromStdString(USB_CAN->DeviceName()));
        Connected = true;
        return;
    }
    LStatusCOMPort->setText(QStringLiteral("Error!!"));
    // Why the port did not open (such as "permission denied") and the fix are shown under the
    // panels; the tooltip keeps them at hand.
    LStatusCOMPort->setToolTip(QString::fromStdString(open.Error));
    // Shown under the panels as well, because the tooltip appears only on hover.
    Add_Note(QString::fromStdString(open.Error));
    USB_CAN.reset();
    Connected = false;
}

// Terminate comes before ClosePort. The worker and labels are reset even when either throws, so
// the window always ends up disconnected.
void TFMain::Btn_DisconnectClick()
{
    try {
        if (USB_CAN) {
            USB_CAN->Terminate();
            USB_CAN->ClosePort();
        }
    } catch (...) {
        // Ending the link never stops a disconnect.
    }
    USB_CAN.reset();
    LStatusCOMPort->setText(QStringLiteral("Disconnect"));
    LStatusCOMPort->setToolTip(QString());
    Connected = false;
}

// Both are needed: Connected can lag behind a worker that was just made, or stay true after the
// worker was dropped.
bool TFMain::Check_Connected()
{
    if (Connected && USB_CAN) return true;
    App_Dialogs().Error(this, QString::fromLatin1(Not_Connected));
    return false;
}

// Waits for the request through a Window_Host. A lost link is handled here and gives no value, so
// callers stop without touching the worker that Link_Failure may have dropped; every other outcome
// is returned to the caller.
std::optional<Request_Result> TFMain::Finish_Manual_Request()
{
    Window_Host host(*this);
    const Request_Result r = Finish_Request(host, *USB_CAN);
    if (r.Status != Request_Status::Link_Lost) return r;
    Link_Failure(r.Reason);
    return std::nullopt;
}

void TFMain::BtnSearchDeviceClick()
{
    if (!Check_Connected()) return;
    Busy_Scope busy([this](bool b) { Set_Busy(b); });
    Label7->setText(QStringLiteral("Searching..."));
    Repaint();
    // The search runs in the worker, so the window repaints during a scan of the bit rates. A
    // scan tries first the rate at which this adapter last found a device.
    const int index = CB_CAN_Search->currentIndex();
    std::vector<int> order;
    // The scan entry searches in scan order with the rate last found through this adapter first;
    // any other entry yields an empty order and searches its one rate.
    if (index == Search_Index)
        for (const Rate_Candidate& c : Search_Candidates(Scan_Order(), Last_Found(USB_CAN->DeviceName()), std::nullopt))
            order.push_back(c.Index);
    // If the worker refuses to start, the handler stops here and Label7 still reads Searching...
    if (!(order.empty() ? USB_CAN->StartSearch(index) : USB_CAN->StartScan(order)).Started()) return;
    const std::optional<Request_Result> r = Finish_Manual_Request();
    if (!r) return;
    // An index below 1 means no device answered.
    Label7->setText(r->Found_Index < 1
                        ? QStringLiteral("Error! Device Not Found")
                        : QStringLiteral("Device Found (@ ") + QString::fromStdString(BitRateName(r->Found_Index)) + ")");
}

void TFMain::CreateBinClick()
{
    if (!Check_Connected()) return;
    Busy_Scope busy([this](bool b) { Set_Busy(b); });
    // Beyond a lost link, the outcome of the request is not shown.
    if (!USB_CAN->StartGoToApplication().Started()) return;
    (void)Finish_Manual_Request();
}

// The header is encoded before the busy scope, so a bad field returns without disabling the
// buttons or sending anything.
void TFMain::LbButton1Click()
{
    if (!Check_Connected()) return;
    Label9->setText(QString());
    Repaint();
    auto header = Encode_Project_Header(CB_BR_C0->currentText().toStdString(), CB_BR_C1->currentText().toStdString(),
                                        E_ID_Board->text().toStdString());
    if (!header) return;  // a field that is not an integer: nothing is sent
    Busy_Scope busy([this](bool b) { Set_Busy(b); });
    Window_Host host(*this);
    const Manual_Result r = Manual_Project_Write(*USB_CAN, host, *header, Log);
    // An empty Shown leaves the label as cleared above.
    if (!r.Shown.empty()) Label9->setText(QString::fromStdString(r.Shown));
    Manual_Ended(r);
}

void TFMain::LbButton2Click()
{
    // Unlike the write, the label is cleared before the connection check, so a refused read also
    // leaves it empty.
    Label9->setText(QString());
    Repaint();
    if (!Check_Connected()) return;
    Busy_Scope busy([this](bool b) { Set_Busy(b); });
    Label9->setText(QStringLiteral("Reading project..."));
    Repaint();
    Window_Host host(*this);
    const Project_Read_Result r = Manual_Project_Read(*USB_CAN, host, Log);
    if (r.View) {
        // A negative item means the value read matches no list entry, so that list is left as it
        // was.
        if (r.View->Can0_Item >= 0) CB_BR_C0->setCurrentIndex(r.View->Can0_Item);
        if (r.View->Can1_Item >= 0) CB_BR_C1->setCurrentIndex(r.View->Can1_Item);
        E_ID_Board->setText(QString::fromStdString(r.View->Board_Id));
    }
    if (!r.Result.Shown.empty()) Label9->setText(QString::fromStdString(r.Result.Shown));
    Manual_Ended(r.Result);
}

void TFMain::LbButton5Click()
{
    // The order is connection, then file check, then confirmation; only after a Yes does the
    // window turn busy.
    if (!Check_Connected()) return;
    // A file that may not go to the device is refused before the user is asked anything.
    if (auto problem = Manual_Firmware_Check(Program_Dir)) {
        Label11->setText(QStringLiteral("Error in Write Firmware"));
        App_Dialogs().Error(this, QString::fromStdString(*problem));
        return;
    }
    if (!App_Dialogs().Confirm(this, QStringLiteral("Do you really want to update the firmware?"))) return;
    Busy_Scope busy([this](bool b) { Set_Busy(b); });
    // The bar restarts from zero for this update.
    GPB->setValue(0);
    Window_Host host(*this);
    Manual_Ended(Manual_Firmware_Update(*USB_CAN, host, Program_Dir, CB_Read->isChecked(), CB_Force_Write->isChecked(), Log));
    Repaint();
}

// Closes at once when idle. Otherwise it asks the worker to stop after its current block and lets
// Guarded close the window when the handler ends; a second call while the close is pending does
// nothing.
void TFMain::Stop_And_Close(const QString& cause)
{
    if (!Busy()) {
        close();
        return;
    }
    if (Close_Pending) return;
    Close_Pending = true;
    if (USB_CAN) USB_CAN->Request_Stop();
    Add_Note(cause + QStringLiteral(": ") + QString::fromLatin1(Closing_Note));
}

void TFMain::closeEvent(QCloseEvent* event)
{
    // Closing under a running operation would leave the waiting handler without its window
    // and the device half written without a word: the user chooses to stop after the block
    // in hand, and the window closes once the operation has ended.
    if (Busy()) {
        // Ignoring keeps the window open; the later close() from Guarded runs this again with
        // nothing busy.
        event->ignore();
        if (Close_Pending || !App_Dialogs().Confirm(this, QString::fromLatin1(Stop_Question))) return;
        Close_Pending = true;
        if (USB_CAN) USB_CAN->Request_Stop();
        Add_Note(QString::fromLatin1(Closing_Note));
        return;
    }
    // Not busy: the window closes normally.
    QWidget::closeEvent(event);
}
