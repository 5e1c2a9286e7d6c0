#pragma once
// TFMain: the update tool's only window. Without arguments it offers the operations as
// buttons; with the configurator's arguments it shows a status panel and runs them itself.
// The core decides; this window paints and waits (without freezing) for the worker.
#include "Can_Port.h"
#include "Manual_Result.h"
#include "Pacer.h"
#include "Ports.h"
#include "Run_Result.h"
#include "UUSB_CAN.h"
#include "Update_Args.h"
#include "Update_Log.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QEventLoop;
class QFrame;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// Makes the CAN port of each connection (the adapter on the chosen serial port).
using Port_Factory = std::function<std::unique_ptr<Can_Port>(Pacer&)>;

class TFMain : public QWidget {
    Q_OBJECT
public:
    // program_dir: the tool's folder (for master/Sim209xx.sim). A test may hand in its own
    // port and pacer; the program uses the adapter on the serial port and the clock.
    TFMain(std::vector<std::string> args, std::string program_dir, Port_Factory ports = {}, Pacer* pacer = nullptr,
           QWidget* parent = nullptr);
    ~TFMain() override;
    // Where the record of each run and each manual write or read goes (LOG/updates.jsonl of
    // the workspace unless told otherwise), and the trace of every worker's port (nullptr: none).
    void Set_Recording(Log_Target log, Port_Trace* trace);
    // The automatic run writes every image, also one the device already holds (--force-write).
    void Set_Force_Write(bool force) { Force_Write = force; }

    // Handlers, public so that tests drive them as the buttons do.
    void FormCreate();
    void Btn_Search_COMPortClick();
    void Btn_ConnectClick();
    void Btn_DisconnectClick();
    void BtnSearchDeviceClick();
    void CreateBinClick();
    void LbButton1Click();
    void LbButton2Click();
    void LbButton5Click();
    void T_AutoTimer();
    void T_Avvio_AutoTimer();
    void ShowAutoStatus(Init_Status init, Step_Status firmware, Step_Status project);
    // The ports of the system; tests put their own list in place before a refresh.
    std::function<std::vector<Port_Entry>()> Enum_Ports;
    // While the worker searches the device: the bit rate it tries (and, on the automatic
    // panel, a moving bar); once the search has ended, the texts of before.
    void Show_Search();

    // " UPDATE "
    QGroupBox* GB_Update;
    QComboBox* CB_COMPort_List;
    QPushButton* Btn_Search_COMPort;
    QPushButton* Btn_Connect;
    QPushButton* Btn_Disconnect;
    QLabel* LStatusCOMPort;
    QComboBox* CB_CAN_Search;
    QPushButton* BtnSearchDevice;
    QLabel* Label7;
    QPushButton* CreateBin;
    // " PROJECT "
    QGroupBox* GB_Project;
    QComboBox* CB_BR_C0;
    QComboBox* CB_BR_C1;
    QLineEdit* E_ID_Board;
    QPushButton* LbButton1;
    QPushButton* LbButton2;
    QLabel* Label9;
    // " FIRMWARE "
    QGroupBox* GB_Firmware;
    QPushButton* LbButton5;
    QCheckBox* CB_Read;
    QCheckBox* CB_Force_Write;  // write even when the device already holds the firmware
    QLabel* Label11;
    QProgressBar* GPB;
    // automatic panel
    QFrame* Panel_Auto;
    QLabel* LInit;
    QLabel* LFirm;
    QLabel* LProj;
    QProgressBar* ProgressBar1;
    QLabel* StaticText1;
    QLabel* L_Nothing_To_Do;  // arguments that request neither FW nor PW
    // Under the automatic panel once the run has ended: one line with its duration, the bit
    // rate and what became of each step.
    QLabel* L_Run_Result;
    // Below everything, shown when there is something to say: why a step failed, what the
    // device was left in, that the window closes once the running step ends, why a port
    // did not open and how to fix it.
    QLabel* L_Run_Note;

    QTimer* T_Auto;
    QTimer* T_Avvio_Auto;

    bool Connected = false;
    bool AutoMode = false;
    UpdateArgs Args;
    std::unique_ptr<TUSB_CAN> USB_CAN;

    bool Busy() const { return Busy_Count > 0; }
    // A request to stop from outside (a signal, named by `cause`): as a close answered Yes,
    // without the question: the operation stops after the block in hand, then the window closes.
    void Stop_And_Close(const QString& cause);
    bool Close_Pending = false;  // the user asked to close while an operation ran
    bool Run_Finished = false;  // the automatic run has ended (or stopped on an error)
    Auto_Run_Result Last_Run;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class Window_Host;
    // The window is built group by group, as it shows them.
    void Build();
    void Build_Update_Group(QLayout* top);
    void Build_Project_Group(QLayout* top);
    void Build_Firmware_Group(QLayout* top);
    void Build_Auto_Panel(QLayout* top);
    void Build_Notes(QLayout* top);
    void Connect_Handlers();
    bool Check_Connected();
    // What to open for the port list's selection.
    std::string Selected_Port() const;
    std::unique_ptr<TUSB_CAN> New_Worker();
    void Wait_Transfer();
    void Pause(int ms);
    void Set_Busy(bool busy);
    void Repaint();
    // The automatic panel's lines once the run has ended (steps that never started say so).
    void Show_Final_Status();
    // Adds a line to L_Run_Note and makes room for it below the window's fixed layout.
    void Add_Note(const QString& text);
    void Clear_Note();
    // The fixed size: the laid-out panels and, below them, exactly the lines of the result and the note.
    void Fit_Notes();
    // After a link failure in the manual window: the port is gone, and no step is running.
    void Link_Lost();
    // The port or the adapter failed: the manual window lets the port go, and the error box says why.
    void Link_Failure(const std::string& text);
    // A log that could not be written is said under the panels; the operation goes on.
    void Log_Warning(const std::string& warning);
    // What every manual operation ends with: its log's warning, and a failure of the link.
    void Manual_Ended(const Manual_Result& result);
    // Waits for the request handed to the worker; a lost link ends the manual operation there.
    std::optional<Request_Result> Finish_Manual_Request();
    // Runs a handler; an error it raises is shown in an error box and ends it there.
    void Guarded(const std::function<void()>& handler);

    // "OK", or "OK (250 Kbit/s, from the log)" once a scan found the device.
    std::string Init_Text(Init_Status init) const;
    // The rate at which the adapter on `port` last found a device, as the log says.
    std::optional<std::uint32_t> Last_Found(const std::string& port) const;

    std::string Program_Dir;
    Log_Target Log;
    bool Force_Write = false;
    int Found_Index = -1;
    Rate_Source Found_Source = Rate_Source::Given;
    Port_Trace* Trace = nullptr;
    Port_Factory Ports;
    RealPacer Clock;
    Pacer* Pace;
    int Busy_Count = 0;
    QSize Base_Size;
    QEventLoop* Wait_Loop = nullptr;
    // The port the user picked or connected, by its stable name: a refresh selects it again.
    std::string Chosen_Port;
    // What the automatic panel's lines show, and the bit-rate index shown as tried (0: none).
    Init_Status Shown_Init = Init_Status::Waiting;
    Step_Status Shown_Firmware = Step_Status::Not_Used, Shown_Project = Step_Status::Not_Used;
    int Shown_Search = 0;
};
