#pragma once
// The main window: the numbered steps from choosing a configuration to updating the device.
#include "App_Context.h"
#include "Workspace.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

// Catalogue entries of this window's texts.
namespace Main_Entry {
inline constexpr int Begin = 0;
inline constexpr int Step_1 = 1;
inline constexpr int Step_2 = 2;
inline constexpr int Step_3 = 3;
inline constexpr int Step_4 = 4;
inline constexpr int Step_5 = 5;
inline constexpr int Step_6 = 6;
inline constexpr int Step_7 = 7;
inline constexpr int Step_8 = 8;
inline constexpr int Info_Hint = 12;
inline constexpr int Options_Hint = 13;
inline constexpr int Close_Hint = 14;
inline constexpr int Project_Not_Valid = 15;
inline constexpr int New_Version_Link = 16;
inline constexpr int New_Caption = 17;
inline constexpr int Open_Caption = 18;
inline constexpr int Communication_Caption = 19;
inline constexpr int Update_Caption = 20;
inline constexpr int COB_Request_Caption = 21;
inline constexpr int COB_Setting_Caption = 22;
inline constexpr int Set_Groups_Caption = 23;
inline constexpr int New_Hint = 24;
inline constexpr int Open_Hint = 25;
inline constexpr int Communication_Hint = 26;
inline constexpr int Update_Hint = 27;   // also the hint of the USB variant
inline constexpr int COB_Request_Hint = 28;
inline constexpr int COB_Setting_Hint = 29;
inline constexpr int Update_USB_Caption = 30;
inline constexpr int USB_Tool_Missing = 31;  // then the path where it is looked for
} // namespace Main_Entry

class Clickable_Label;
class QFrame;
class TFNew_Project;
class TFOpenConf;
class TFAbout;
class TFSoftOptions;
class TFParGen;
class TFCOB_Request_824;
class TFCOB_Setting_824;
class TFBoot;
class Version_Client;

class TFStruttoreFirmWare : public QWidget {
    Q_OBJECT
public:
    // Runs the start-up (folders, settings, language, last configuration) for the program in
    // `program_dir` with its files in `workspace`; the first form keeps them beside the program.
    TFStruttoreFirmWare(App_Context& app, const std::string& program_dir);
    TFStruttoreFirmWare(App_Context& app, const std::string& program_dir, const Workspace& workspace);
    ~TFStruttoreFirmWare() override;

    // Creates the other eight windows, in their fixed order, once the main window exists.
    void Create_Windows();

    // Handlers, public so that tests drive them as a click would.
    void Btn_Click(QObject* sender);
    void Create_New_Project();
    void Open_Project();
    void Update_Device(int Type_Update);
    void Set_Lang();
    void Change_Language();
    void Save_Setting(); // throws std::runtime_error naming the file
    void Set_Files();
    void Set_Update_Timer(bool enabled);
    // "Update Device USB" is offered only while its program is beside the configurator;
    // otherwise its tooltip says what is missing. Checked with the texts and on activation.
    void Check_Update_Tools();
    void Timer_UpdateTimer();
    void LL_UpdateLinkClick(const QString& link);
    void L_VardeloClick();

    Version_Client* HTTP1() { return http_; }
    QTimer* Timer_Update() { return &timer_; }

    TFNew_Project* FNew_Project = nullptr;
    TFOpenConf* FOpenConf = nullptr;
    TFAbout* FAbout = nullptr;
    TFSoftOptions* FSoftOptions = nullptr;
    TFParGen* FParGen = nullptr;
    TFCOB_Request_824* FCOB_Request_824 = nullptr;
    TFCOB_Setting_824* FCOB_Setting_824 = nullptr;
    TFBoot* FBoot = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override; // FormClose
    void changeEvent(QEvent* event) override;

private:
    QPushButton* Make_Button(QPushButton* button, const char* name, int left, int top, int width, int height);
    void Show_Conf_Labels();
    void Fit_Layout();

    App_Context& app_;
    bool close_refused_ = false;   // a close failed to save the settings once already
    QTimer timer_;
    Version_Client* http_;
    QLabel* L_SW_Code;
    QLabel* L_SW_Desc;
    QLabel* LL_Update;
    QLabel* L_Begin;
    QLabel* L_Name_Conf;
    QLabel* L_Name_Conf_L2;
    QLabel* L_Step[8];
    Clickable_Label* L_Vardelo;
    QFrame* P_Conf;
    QFrame* Bevel1;
    QPushButton* Btn_Info;
    QPushButton* Btn_Opz;
    QPushButton* Btn_Close;
    QPushButton* Btn_New;
    QPushButton* Btn_Open;
    QPushButton* Btn_Prm_Gen;
    QPushButton* Btn_COB_Request;
    QPushButton* Btn_COB_Setting;
    QPushButton* Btn_CreateBin;
    QPushButton* Btn_CreateBin_USB;
    QPushButton* Btn_Set_Groups;
};
