/*
 * The main window: a title row, a frame naming the active configuration, and step buttons that
 * open child dialogs or start a device update. The constructor runs Start_Up to fill app_.state
 * and the catalogue, lays out, and may start the version timer; Create_Windows must run before any
 * click, language change or timer timeout, since those use the child window pointers. Every button
 * goes through Make_Button to Btn_Click, and steps past New and Open need a configuration folder.
 * The options window's signals drive Change_Language and Set_Update_Timer; settings are saved when
 * options are accepted and when the window closes.
 */
#include "UStruttoreFirmWare.h"

#include "Dialogs.h"
#include "Guarded.h"
#include "Path_Text.h"
#include "Program_Options.h"
#include "Qt_Translation.h"
#include "Settings_File.h"
#include "Start_Up.h"
#include "UAbout.h"
#include "UBoot.h"
#include "UCOB_Request_824.h"
#include "UCOB_Setting_824.h"
#include "UNew_Project.h"
#include "UOpenConf.h"
#include "UParGen.h"
#include "USavebincc.h"
#include "USoftOptions.h"
#include "Update_Parameters.h"
#include "Version_Check.h"
#include "Version_Client.h"
#include "Window_Parts.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>

namespace {

// Button tops of rows 1 to 5, 44 pixels apart; step labels sit 16 lower, and rows 6 to 8 continue
// the 44-pixel step, e.g. label 6 at 288 + 44 + 16 = 348.
const int Row_Tops[5] = {112, 156, 200, 244, 288};
// Title button positions at the least width; Fit_Layout moves them right by what the window grew.
const int Title_Button_Lefts[3] = {516, 574, 632};
constexpr int Client_Width = 694;
constexpr int Step_Label_Width = 62;
constexpr int Step_Button_Width = 170;

} // namespace

// Without an explicit workspace the portable one beside the program folder is used.
TFStruttoreFirmWare::TFStruttoreFirmWare(App_Context& app, const std::string& program_dir)
    : TFStruttoreFirmWare(app, program_dir, Portable_Workspace(program_dir))
{
}

TFStruttoreFirmWare::TFStruttoreFirmWare(App_Context& app, const std::string& program_dir, const Workspace& workspace)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowCloseButtonHint)
    , app_(app)
    , http_(new Version_Client(this))
{
    setObjectName("FStruttoreFirmWare");

    // Title row.
    L_SW_Code = Text_Label(this, "L_SW_Code", {16, 8, 300, 34});
    QFont big = L_SW_Code->font();
    big.setPointSize(22);
    big.setBold(true);
    L_SW_Code->setFont(big);
    L_SW_Code->setStyleSheet("color: #7a7f85;");
    L_SW_Desc = Text_Label(this, "L_SW_Desc", {16, 42, 300, 20});
    // Two lines, so that a longer translation of the link still shows whole.
    LL_Update = New_Control<QLabel>(this, "LL_Update", {215, 19, 295, 40});
    LL_Update->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LL_Update->setWordWrap(true);
    LL_Update->setTextFormat(Qt::RichText);
    LL_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    LL_Update->hide();
    Guarded_Connect(LL_Update, &QLabel::linkActivated, this, &TFStruttoreFirmWare::LL_UpdateLinkClick);

    Btn_Info = Make_Button(new Picture_Button(this), "Btn_Info", Title_Button_Lefts[0], 8, 50, 50);
    Btn_Opz = Make_Button(new Picture_Button(this), "Btn_Opz", Title_Button_Lefts[1], 8, 50, 50);
    Btn_Close = Make_Button(new Picture_Button(this), "Btn_Close", Title_Button_Lefts[2], 8, 50, 50);
    // Pictures are drawn at 64 pixels and shown at 40, so they are scaled down.
    const std::pair<QPushButton*, Picture> pictures[] = {
        {Btn_Info, Picture::Info}, {Btn_Opz, Picture::Options}, {Btn_Close, Picture::Close}};
    for (const auto& [button, picture] : pictures) {
        button->setIcon(QIcon(Draw_Picture(picture, 64)));
        button->setIconSize(QSize(40, 40));
    }

    // The active configuration.
    L_Begin = Text_Label(this, "L_Begin", {16, 84, 62, 16});
    P_Conf = New_Control<QFrame>(this, "P_Conf", {80, 70, 604, 36});
    P_Conf->setFrameShape(QFrame::StyledPanel);
    L_Name_Conf = Text_Label(this, "L_Name_Conf", {87, 75, 590, 15});
    L_Name_Conf_L2 = Text_Label(this, "L_Name_Conf_L2", {87, 88, 590, 15});
    QFont bold = L_Name_Conf_L2->font();
    bold.setBold(true);
    L_Name_Conf_L2->setFont(bold);

    // Step rows.
    for (int i = 0; i < 8; ++i) {
        // Same row rule as in Fit_Layout, without the frame's growth.
        const int top = (i < 5 ? Row_Tops[i] : Row_Tops[4] + 44 * (i - 4)) + 16;
        L_Step[i] = Text_Label(this, QString("L_Step_%1").arg(i + 1), {16, top, 62, 16});
        // Only the labels of rows 1 to 5 show; rows 6 to 8 are hidden.
        L_Step[i]->setVisible(i < 5);
    }
    Btn_New = Make_Button(new QPushButton(this), "Btn_New", 80, Row_Tops[0], 170, 36);
    Btn_Open = Make_Button(new QPushButton(this), "Btn_Open", 258, Row_Tops[0], 170, 36);
    Btn_Prm_Gen = Make_Button(new QPushButton(this), "Btn_Prm_Gen", 80, Row_Tops[1], 170, 36);
    Btn_COB_Request = Make_Button(new QPushButton(this), "Btn_COB_Request", 80, Row_Tops[2], 170, 36);
    Btn_COB_Setting = Make_Button(new QPushButton(this), "Btn_COB_Setting", 80, Row_Tops[3], 170, 36);
    Btn_CreateBin = Make_Button(new QPushButton(this), "Btn_CreateBin", 80, Row_Tops[4], 170, 36);
    Btn_CreateBin_USB = Make_Button(new QPushButton(this), "Btn_CreateBin_USB", 258, Row_Tops[4], 170, 36);
    Btn_Set_Groups = Make_Button(new QPushButton(this), "Btn_Set_Groups", 258, Row_Tops[3], 170, 36);
    Btn_Set_Groups->hide();

    L_Vardelo = New_Control<Clickable_Label>(this, "L_Vardelo", {565, Row_Tops[4] + 16, 125, 16});
    L_Vardelo->setTextFormat(Qt::PlainText);
    // The text after the last "://" is shown, so the scheme is dropped from the caption while the
    // click opens the home page.
    L_Vardelo->setText(Q(Maker_Site()).section("://", -1));
    L_Vardelo->setStyleSheet("color: #1f6fb5; text-decoration: underline;");
    L_Vardelo->setCursor(Qt::PointingHandCursor);
    Guarded_Connect(L_Vardelo, &Clickable_Label::clicked, this, &TFStruttoreFirmWare::L_VardeloClick);

    Bevel1 = New_Control<QFrame>(this, "Bevel1", {10, Row_Tops[4] + 51, 674, 1});
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    // 288 + 152 = 440, the least height; Fit_Layout adds what the configuration frame grew.
    setFixedSize(Client_Width, Row_Tops[4] + 152);

    timer_.setObjectName("Timer_Update");
    // The first check waits First_Check_Interval_Ms; after it, Timer_UpdateTimer switches to
    // Later_Check_Interval_Ms.
    timer_.setInterval(First_Check_Interval_Ms);
    Guarded_Connect(&timer_, &QTimer::timeout, this, &TFStruttoreFirmWare::Timer_UpdateTimer);

    // Start-up: folders, settings, language, the last configuration.
    const std::vector<std::string> notices = Start_Up(app_.state, app_.catalogue, program_dir, workspace, app_.System_Locale);
    app_.Texts_Language = app_.state.Language;
    Use_Qt_Translation(app_.Texts_Language);
    // Starts the timer only if the saved settings allow the check.
    Set_Update_Timer(Version_Check_Enabled(app_.state));
    setWindowTitle(Q(app_.state.Main_Caption));
    L_SW_Code->setText(Q(app_.state.SW_Code));
    L_SW_Desc->setText(Q(app_.state.SW_Desc));
    // Set_Lang lays out the window, so it comes before centring.
    Set_Lang();

    Center_On_Screen(this);
    // A settings or language file that was skipped is said once the window is up.
    for (const std::string& notice : notices)
        QTimer::singleShot(0, this, [this, text = Q(notice)] { App_Dialogs().Error(this, text); });
}

TFStruttoreFirmWare::~TFStruttoreFirmWare() = default;

QPushButton* TFStruttoreFirmWare::Make_Button(QPushButton* b, const char* name, int left, int top, int width, int height)
{
    b->setObjectName(name);
    b->setGeometry(left, top, width, height);
    b->setAutoDefault(false);
    // Each button hands itself to Btn_Click, which dispatches by comparing the sender.
    Guarded_Connect(b, &QPushButton::clicked, this, [this, b] { Btn_Click(b); });
    return b;
}

void TFStruttoreFirmWare::Create_Windows()
{
    FNew_Project = new TFNew_Project(app_, this);
    FOpenConf = new TFOpenConf(app_, this);
    FAbout = new TFAbout(app_, this);
    FSoftOptions = new TFSoftOptions(app_, http_, this);
    connect(FSoftOptions, &TFSoftOptions::Language_Changed, this, &TFStruttoreFirmWare::Change_Language);
    connect(FSoftOptions, &TFSoftOptions::Version_Check_Changed, this, &TFStruttoreFirmWare::Set_Update_Timer);
    FParGen = new TFParGen(app_, this);
    FCOB_Request_824 = new TFCOB_Request_824(app_, this);
    FCOB_Setting_824 = new TFCOB_Setting_824(app_, this);
    FBoot = new TFBoot(app_, this);
}

// New, Open, Close, Info and Options work without a configuration; the checks run in order, so
// they are handled before the Conf_Dir test.
void TFStruttoreFirmWare::Btn_Click(QObject* sender)
{
    if (sender == Btn_New) {
        Create_New_Project();
        return;
    }
    if (sender == Btn_Open) {
        Open_Project();
        return;
    }
    if (sender == Btn_Close) {
        close();
        return;
    }
    if (sender == Btn_Info) {
        FAbout->exec();
        return;
    }
    if (sender == Btn_Opz) {
        // Both calls run only on OK; the dialog's own signal has already called Set_Update_Timer,
        // and a second call does not restart a running timer.
        if (FSoftOptions->exec() == QDialog::Accepted) {
            Save_Setting();
            Set_Update_Timer(Version_Check_Enabled(app_.state));
        }
        return;
    }
    // An empty configuration folder stops every remaining step with one message.
    if (app_.state.Conf_Dir.empty()) {
        App_Dialogs().Error(this, app_.Text(Main_Entry::Project_Not_Valid));
        return;
    }
    if (sender == Btn_Prm_Gen)
        FParGen->exec();
    else if (sender == Btn_COB_Request)
        FCOB_Request_824->exec();
    else if (sender == Btn_COB_Setting)
        FCOB_Setting_824->exec();
    else if (sender == Btn_CreateBin_USB)
        Update_Device(1);
    else if (sender == Btn_CreateBin)
        Update_Device(0);
}

void TFStruttoreFirmWare::Create_New_Project()
{
    // The labels change only when the new project dialog was accepted.
    if (FNew_Project->exec() == QDialog::Accepted)
        Show_Conf_Labels();
}

void TFStruttoreFirmWare::Open_Project()
{
    if (FOpenConf->exec() != QDialog::Accepted)
        return;
    // An OK on an empty list names nothing: the active configuration stays as it was.
    Open_Configuration(app_.state, FOpenConf->Name_Conf.toStdString());
    Show_Conf_Labels();
}

void TFStruttoreFirmWare::Update_Device(int Type_Update)
{
    // The update tool sends whatever images lie in bin: it must not start after a failed compile.
    // Values the device would not get as the files hold them are the user's call, asked before
    // anything is written.
    const auto ask = [this](const std::vector<Compile_Finding>& findings) {
        return App_Dialogs().Confirm(this, Q(Compile_Findings_Question(findings, [this](int entry) {
                                         return app_.catalogue.Get(entry);
                                     })));
    };
    // An engaged result stops the update: a non-empty text is shown, an empty one stops silently;
    // ask lets the user decide on findings before anything is written.
    if (const auto error = Compile_Before_Update(Path_Of(app_.state.Conf_Dir), ask)) {
        if (!error->empty()) App_Dialogs().Error(this, Q(*error));
        return;
    }
    // Type 0 opens the update window as form 3, any other type as form 2.
    FBoot->Form_Type = Type_Update == 0 ? 3 : 2;
    FBoot->exec();
}

// Elision depends on the label widths, so this runs after Fit_Layout.
void TFStruttoreFirmWare::Show_Conf_Labels()
{
    // A long configuration name stays inside its frame; the tooltip holds the whole name.
    const Conf_Labels labels = Conf_Label_Texts(app_.state, app_.catalogue);
    Set_Elided_Text(L_Name_Conf, Q(labels.first));
    Set_Elided_Text(L_Name_Conf_L2, Q(labels.second));
}

void TFStruttoreFirmWare::Fit_Layout()
{
    // The laid-out widths are the least; a caption that needs more (a translation, a larger
    // font) widens its column, and the window grows when the columns need it.
    const int label_width = Fitting_Width(Step_Label_Width, {L_Begin, L_Step[0], L_Step[1], L_Step[2], L_Step[3],
                                                             L_Step[4], L_Step[5], L_Step[6], L_Step[7]});
    const int button_width = Fitting_Width(Step_Button_Width, {Btn_New, Btn_Open, Btn_Prm_Gen, Btn_COB_Request,
                                                               Btn_COB_Setting, Btn_CreateBin, Btn_CreateBin_USB,
                                                               Btn_Set_Groups});
    // At the least widths first is 16 + 62 + 2 = 80 and second is 80 + 170 + 8 = 258, the laid-out
    // columns.
    const int first = 16 + label_width + 2;
    const int second = first + button_width + 8;
    const int link_width = Fitting_Width(125, {L_Vardelo});
    // The link stays at 565 unless the second column pushes it: buttons 250 wide give second 338
    // and link_left 338 + 250 + 16 = 604, so the window becomes 604 + 125 + 4 = 733 wide.
    const int link_left = std::max(second + button_width + 16, std::min(565, Client_Width - 4 - link_width));
    const int width = std::max(Client_Width, link_left + link_width + 4);
    // The two lines of the configuration's frame keep their 13-pixel step (lines of the
    // default font overlap by three pixels of empty line spacing) unless the font needs more;
    // the steps move down by what the frame grew.
    const int line = std::max(15, L_Name_Conf_L2->fontMetrics().height());
    const int line_step = std::max(13, line - 3);
    // The growth past the 36-pixel frame; the default 15 with step 13 gives 5 + 13 + 15 + 2 - 36 =
    // -1, so 0, while a 20-pixel font gives 5 + 17 + 20 + 2 - 36 = 8.
    const int down = std::max(0, 5 + line_step + line + 2 - 36);

    // The Begin label moves by half the growth, staying centred on the frame.
    L_Begin->setGeometry(16, 84 + down / 2, label_width, L_Begin->height());
    P_Conf->setGeometry(first, 70, width - 10 - first, 36 + down);
    L_Name_Conf->setGeometry(first + 7, 75, width - 10 - first - 14, line);
    L_Name_Conf_L2->setGeometry(first + 7, 75 + line_step, width - 10 - first - 14, line);
    for (int i = 0; i < 8; ++i) {
        const int top = (i < 5 ? Row_Tops[i] : Row_Tops[4] + 44 * (i - 4)) + 16 + down;
        L_Step[i]->setGeometry(16, top, label_width, L_Step[i]->height());
    }
    const std::tuple<QPushButton*, int, int> steps[] = {
        {Btn_New, 0, first},         {Btn_Open, 0, second},       {Btn_Prm_Gen, 1, first},
        {Btn_COB_Request, 2, first}, {Btn_COB_Setting, 3, first}, {Btn_Set_Groups, 3, second},
        {Btn_CreateBin, 4, first},   {Btn_CreateBin_USB, 4, second},
    };
    for (const auto& [button, row, left] : steps)
        button->setGeometry(left, Row_Tops[row] + down, button_width, button->height());
    L_Vardelo->setGeometry(link_left, Row_Tops[4] + 16 + down, link_width, L_Vardelo->height());
    // The title buttons keep their distance from the right edge by moving right by the window's
    // growth.
    const int shift = width - Client_Width;
    QPushButton* const title_buttons[] = {Btn_Info, Btn_Opz, Btn_Close};
    for (int i = 0; i < 3; ++i) title_buttons[i]->move(Title_Button_Lefts[i] + shift, 8);
    // The update link's right edge stays 6 pixels before the Info button.
    LL_Update->resize(Title_Button_Lefts[0] + shift - 6 - LL_Update->x(), LL_Update->height());
    Bevel1->setGeometry(10, Row_Tops[4] + 51 + down, width - 20, 1);
    // Both sizes are fixed, so the user cannot resize the window.
    setFixedSize(width, Row_Tops[4] + 152 + down);
}

// Writes every caption and tooltip of this window, then refits and redraws the configuration
// labels; Change_Language calls it after each pick.
void TFStruttoreFirmWare::Set_Lang()
{
    using namespace Main_Entry;
    L_Begin->setText(app_.Text(Begin));
    const int steps[8] = {Step_1, Step_2, Step_3, Step_4, Step_5, Step_6, Step_7, Step_8};
    for (int i = 0; i < 8; ++i)
        L_Step[i]->setText(app_.Text(steps[i]));
    Btn_Info->setToolTip(app_.Text(Info_Hint));
    Btn_Opz->setToolTip(app_.Text(Options_Hint));
    Btn_Close->setToolTip(app_.Text(Close_Hint));
    const std::tuple<QPushButton*, int, int> step_buttons[] = {
        {Btn_New, New_Caption, New_Hint},
        {Btn_Open, Open_Caption, Open_Hint},
        {Btn_Prm_Gen, Communication_Caption, Communication_Hint},
        {Btn_CreateBin, Update_Caption, Update_Hint},
        {Btn_COB_Request, COB_Request_Caption, COB_Request_Hint},
        {Btn_COB_Setting, COB_Setting_Caption, COB_Setting_Hint},
        {Btn_CreateBin_USB, Update_USB_Caption, Update_Hint},
    };
    for (const auto& [button, caption, hint] : step_buttons) {
        button->setText(app_.Text(caption));
        button->setToolTip(app_.Text(hint));
    }
    Btn_Set_Groups->setText(app_.Text(Set_Groups_Caption));
    // Runs after the loop so that its tooltip for the USB button, naming a missing tool, replaces
    // the generic one.
    Check_Update_Tools();
    Fit_Layout();
    Show_Conf_Labels();
}

void TFStruttoreFirmWare::Check_Update_Tools()
{
    const std::string tool = Join_Path(app_.state.Program_Dir, Executable_Name(USB_Update_Tool));
    // The USB button is enabled only if the update tool is found beside the program.
    const bool present = Update_Tool_Present(tool);
    Btn_CreateBin_USB->setEnabled(present);
    Btn_CreateBin_USB->setToolTip(present ? app_.Text(Main_Entry::Update_Hint)
                                          : app_.Text(Main_Entry::USB_Tool_Missing) + Q(tool));
}

void TFStruttoreFirmWare::changeEvent(QEvent* event)
{
    // A tool installed (or removed) while the program runs shows when the user comes back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Check_Update_Tools();
    QWidget::changeEvent(event);
}

void TFStruttoreFirmWare::Change_Language()
{
    // Every window follows at once, the communication window too; the update window takes
    // its texts each time it is shown. Qt's own texts follow the catalogue's language.
    Use_Qt_Translation(app_.Texts_Language);
    Set_Lang();
    FNew_Project->Set_Lang();
    FOpenConf->Set_Lang();
    FSoftOptions->Set_Lang();
    FParGen->Set_Lang();
    FCOB_Request_824->Set_Lang();
    FCOB_Setting_824->Set_Lang();
}

void TFStruttoreFirmWare::Save_Setting()
{
    ::Save_Setting(app_.state.Settings_Path, app_.state);
}

void TFStruttoreFirmWare::Set_Files()
{
    ::Set_Files(app_.state);
}

void TFStruttoreFirmWare::Set_Update_Timer(bool enabled)
{
    // Enabling a running timer changes nothing; enabling a stopped one starts a full interval.
    if (!enabled)
        timer_.stop();
    else if (!timer_.isActive())
        timer_.start();
}

void TFStruttoreFirmWare::Timer_UpdateTimer()
{
    // A manual check in the options window holds the one HTTP client: this round asked
    // nothing, so it must not hide the link; the running timer tries again at its interval.
    if (http_->Busy())
        return;
    // The timer stops during the check so that it cannot fire again while one runs, and restarts
    // with the later interval whatever the result.
    timer_.stop();
    if (FSoftOptions->Check_Version()) {
        LL_Update->setText(Link_Html(Q(Download_Page_Address()), app_.Text(Main_Entry::New_Version_Link)));
        LL_Update->show();
    } else {
        LL_Update->hide();
    }
    timer_.setInterval(Later_Check_Interval_Ms);
    timer_.start();
}

void TFStruttoreFirmWare::LL_UpdateLinkClick(const QString& link)
{
    App_Dialogs().Open_Url(link);
}

void TFStruttoreFirmWare::L_VardeloClick()
{
    App_Dialogs().Open_Url(Q(Home_Page_Address()));
}

void TFStruttoreFirmWare::closeEvent(QCloseEvent* event)
{
    try {
        // Save_Setting may throw; only a std::exception is caught here.
        Save_Setting();
        event->accept();
    } catch (const std::exception& e) {
        // The first failed close shows why and keeps the window; the next one closes, so
        // a settings file that cannot be written never keeps the user from quitting.
        if (close_refused_) {
            event->accept();
            return;
        }
        // The flag is never reset, so after one refused close every later failed save lets the
        // window close.
        close_refused_ = true;
        App_Dialogs().Error(this, QString::fromStdString(e.what()) +
                                      "\n\nClose the window again to quit without saving the settings.");
        event->ignore();
    }
}
