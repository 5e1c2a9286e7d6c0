/*
 * The options dialog builds its three tab pages once and refills them from app_.state at each
 * showing; app_.state changes only in Btn_OKClick. The language page lists the languages found in
 * the language folders, Lang_Slots at a time with Previous/Next paging. A confirmed pick rebuilds
 * the catalogue at once and emits Language_Changed, but becomes the saved language only with OK.
 * The connection page ties the update check box and the manual check button to the internet check
 * box, and the manual check asks http_ and shows a download link or a no-update text. Set_Lang
 * writes every caption, then Fit_Layout widens controls and window to fit them.
 */
#include "USoftOptions.h"

#include "Dialogs.h"
#include "Guarded.h"
#include "Language_List.h"
#include "Version_Check.h"
#include "Version_Client.h"
#include "Window_Parts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The least client size; Fit_Layout adds to the width only what the check boxes grew, e.g. boxes
// needing 440 give 460 + 440 - 400 = 500.
constexpr int Client_Width = 460;
constexpr int Client_Height = 400;
constexpr int Check_Box_Width = 400;

// All four check boxes share left 20, width Check_Box_Width and height 22; only the top differs.
QCheckBox* Check_Box(QWidget* parent, const char* name, int top)
{
    return New_Control<QCheckBox>(parent, name, {20, top, Check_Box_Width, 22});
}

} // namespace

TFSoftOptions::TFSoftOptions(App_Context& app, Version_Client* http, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , app_(app)
    , http_(http)
{
    setObjectName("FSoftOptions");
    setModal(true);
    const int width = Client_Width, height = Client_Height;
    P_Title = Title_Panel(this, Q(app_.state.SW_Code), width);
    // The description label is looked up by object name among the children, so Title_Panel must
    // have made one named L_SW_Desc before Set_Lang writes to it.
    L_SW_Desc = findChild<QLabel*>("L_SW_Desc");

    // Height 400 - 62 - 48 = 290 leaves the bottom strip for OK and Cancel, which sit at height -
    // 40 = 360.
    PC_Options = New_Control<QTabWidget>(this, "PC_Options", {8, 62, width - 16, height - 62 - 48});
    TS_Language = Named(new QWidget, "TS_Language");
    TS_Con_Options = Named(new QWidget, "TS_Con_Options");
    TS_Soft_Settings = Named(new QWidget, "TS_Soft_Settings");
    PC_Options->addTab(TS_Language, QString());
    PC_Options->addTab(TS_Con_Options, QString());
    PC_Options->addTab(TS_Soft_Settings, QString());

    // Language page: six slots, 1 to 3 in the left column and 4 to 6 in the right one.
    L_Sel_Lang = Text_Label(TS_Language, "L_Sel_Lang", {12, 8, 410, 18});
    // Slots 0 to 2 go to left 16 and 3 to 5 to left 224; the top repeats by k % 3, so slot 4 is at
    // 34 + 60 = 94. The lambdas pass k + 1 because LangClick counts slots from 1.
    for (int k = 0; k < Lang_Slots; ++k) {
        const int left = k < 3 ? 16 : 224;
        const int top = 34 + (k % 3) * 60;
        I_L[k] = New_Control<Clickable_Label>(TS_Language, QString("I_L%1").arg(k + 1), {left, top, 48, 48});
        I_L[k]->setScaledContents(true);
        I_L[k]->setCursor(Qt::PointingHandCursor);
        L_L[k] = New_Control<Clickable_Label>(TS_Language, QString("L_L%1").arg(k + 1), {left + 56, top + 14, 140, 20});
        L_L[k]->setTextFormat(Qt::PlainText);
        L_L[k]->setCursor(Qt::PointingHandCursor);
        Guarded_Connect(I_L[k], &Clickable_Label::clicked, this, [this, k] { LangClick(k + 1); });
        Guarded_Connect(L_L[k], &Clickable_Label::clicked, this, [this, k] { LangClick(k + 1); });
    }
    Btn_Prev = New_Control<QPushButton>(TS_Language, "Btn_Prev", {12, 222, 90, 28});
    Btn_Next = New_Control<QPushButton>(TS_Language, "Btn_Next", {330, 222, 90, 28});
    L_Page_Lang = Text_Label(TS_Language, "L_Page_Lang", {110, 227, 212, 18});
    L_Page_Lang->setAlignment(Qt::AlignCenter);
    // Both buttons go to one handler, which tells the direction by comparing the sender with
    // Btn_Next; autoDefault off keeps Enter from pressing them.
    for (QPushButton* b : {Btn_Prev, Btn_Next}) {
        b->setAutoDefault(false);
        Guarded_Connect(b, &QPushButton::clicked, this, [this, b] { Btn_NextClick(b); });
    }

    // Connection page.
    CB_En_Con = Check_Box(TS_Con_Options, "CB_En_Con", 16);
    CB_Update = Check_Box(TS_Con_Options, "CB_Update", 46);
    Btn_Check_Update = New_Control<QPushButton>(TS_Con_Options, "Btn_Check_Update", {20, 84, 200, 30});
    Btn_Check_Update->setAutoDefault(false);
    LL_Check_Update = New_Control<QLabel>(TS_Con_Options, "LL_Check_Update", {20, 124, 400, 20});
    LL_Check_Update->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The result label stays hidden until a manual check has run; showEvent hides it again at each
    // showing.
    LL_Check_Update->hide();
    Guarded_Connect(Btn_Check_Update, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    Guarded_Connect(LL_Check_Update, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);

    // Software settings page.
    CB_Soft_Set_Jump_Table = Check_Box(TS_Soft_Settings, "CB_Soft_Set_Jump_Table", 16);
    CB_DoubleClick_Auto_Size = Check_Box(TS_Soft_Settings, "CB_DoubleClick_Auto_Size", 46);
    // Any of the four toggles recomputes the enabling in Update_CheckBox.
    for (QCheckBox* b : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        Guarded_Connect(b, &QCheckBox::toggled, this, &TFSoftOptions::Update_CheckBox);

    // At the least width OK sits at 264 and Cancel at 359, 10 pixels apart and 16 from the right
    // edge.
    Btn_OK = New_Control<QPushButton>(this, "Btn_OK", {width - 16 - 85 - 10 - 85, height - 40, 85, 30});
    Btn_Cancel = New_Control<QPushButton>(this, "Btn_Cancel", {width - 16 - 85, height - 40, 85, 30});
    Btn_OK->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);
    Guarded_Connect(Btn_OK, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    // Cancel leaves app_.state as it was, but a language already picked in LangClick has rebuilt
    // the catalogue and set Texts_Language, and that stays.
    Guarded_Connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);

    Fix_Client_Size(this, width, height);
    // Captions must be in place before Fit_Layout measures them, so Set_Lang comes last.
    Set_Lang();
}

void TFSoftOptions::Set_Lang()
{
    using namespace Soft_Options_Entry;
    setWindowTitle(app_.Text(Caption));
    L_SW_Desc->setText(app_.Text(Description));
    PC_Options->setTabText(0, app_.Text(Language_Page));
    PC_Options->setTabText(1, app_.Text(Connection_Page));
    PC_Options->setTabText(2, app_.Text(Settings_Page));
    L_Sel_Lang->setText(app_.Text(Selected_Language));
    // A neutral page text until Update_Lang_Page writes the real page count.
    L_Page_Lang->setText(app_.Text(Page) + "1" + app_.Text(Page_Of) + "1");
    Btn_Prev->setText(app_.Text(Previous));
    Btn_Next->setText(app_.Text(Next));
    CB_En_Con->setText(app_.Text(Enable_Internet));
    CB_Update->setText(app_.Text(Check_At_Start));
    Btn_Check_Update->setText(app_.Text(Check_Update));
    Btn_OK->setText(app_.Text(OK));
    Btn_Cancel->setText(app_.Text(Cancel));
    CB_Soft_Set_Jump_Table->setText(app_.Text(Jump_Field_Tables));
    CB_DoubleClick_Auto_Size->setText(app_.Text(Double_Click_Auto_Size));
    Fit_Layout();
}

void TFSoftOptions::Fit_Layout()
{
    // The laid-out sizes are the least; longer captions widen their controls and the window.
    const int box_width = Fitting_Width(Check_Box_Width, {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table,
                                                          CB_DoubleClick_Auto_Size});
    // Only the width grows; the height stays Client_Height, as the last line shows.
    const int width = Client_Width + box_width - Check_Box_Width;
    Resize_Title_Panel(P_Title, width);
    PC_Options->resize(width - 16, PC_Options->height());
    for (QWidget* box : {CB_En_Con, CB_Update, CB_Soft_Set_Jump_Table, CB_DoubleClick_Auto_Size})
        box->resize(box_width, box->height());
    // Ten pixels wider than the boxes, as in the laid-out 410 against 400.
    L_Sel_Lang->resize(box_width + 10, L_Sel_Lang->height());
    LL_Check_Update->resize(box_width, LL_Check_Update->height());
    Btn_Check_Update->resize(Fitting_Width(200, {Btn_Check_Update}), Btn_Check_Update->height());

    // The Next button's right edge; at the least width 460 - 40 = 420, its laid-out 330 + 90.
    const int page_right = width - 40;
    const int prev_width = Fitting_Width(90, {Btn_Prev});
    const int next_width = Fitting_Width(90, {Btn_Next});
    Btn_Prev->resize(prev_width, Btn_Prev->height());
    Btn_Next->setGeometry(page_right - next_width, Btn_Next->y(), next_width, Btn_Next->height());
    // The page label fills the gap between Previous and Next with 8 pixels on each side; at the
    // least widths that is left 110, width 420 - 90 - 8 - 110 = 212, the laid-out size.
    L_Page_Lang->setGeometry(12 + prev_width + 8, L_Page_Lang->y(), page_right - next_width - 8 - (12 + prev_width + 8),
                             L_Page_Lang->height());

    // Both buttons take the width of the wider caption, so they stay equal.
    const int button_width = Fitting_Width(85, {Btn_OK, Btn_Cancel});
    Btn_Cancel->setGeometry(width - 16 - button_width, Btn_Cancel->y(), button_width, Btn_Cancel->height());
    Btn_OK->setGeometry(width - 16 - 2 * button_width - 10, Btn_OK->y(), button_width, Btn_OK->height());
    Fix_Client_Size(this, width, Client_Height);
}

void TFSoftOptions::showEvent(QShowEvent* event)
{
    // The pick starts from the saved language at each showing, so a pick made in a cancelled
    // showing is not what OK would save, though Texts_Language may still be that pick.
    Language_In_Use = Q(app_.state.Language);
    Create_Lang_List();
    LL_Check_Update->hide();
    PC_Options->setCurrentWidget(TS_Language);
    CB_En_Con->setChecked(app_.state.Enable_Internet);
    CB_Update->setChecked(app_.state.Enable_Update);
    CB_Soft_Set_Jump_Table->setChecked(app_.state.Jump_Field_Tables);
    CB_DoubleClick_Auto_Size->setChecked(app_.state.Double_Click_Auto_Size);
    // setChecked emits toggled only when the state changes, so the enabling is recomputed here in
    // any case.
    Update_CheckBox();
    Center_On_Screen(this);
    QDialog::showEvent(event);
}

void TFSoftOptions::Create_Lang_List()
{
    // Rebuilt at each showing so that language folders changed meanwhile show up; paging starts
    // again at page 1.
    SL_Languages.clear();
    for (const std::string& f : ::Create_Lang_List(Language_Dirs(app_.state)))
        SL_Languages << Q(f);
    Show_Page = 1;
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::Update_Lang_Page(int Num_Page)
{
    // The shared paging gives the page count, the index of the page's first language and how many
    // slots it fills; slots from page.shown on are left unfilled.
    const Lang_Page page = ::Update_Lang_Page(static_cast<int>(SL_Languages.size()), Num_Page);
    L_Sel_Lang->setText(Q(Sel_Lang_Text(app_.catalogue, Language_In_Use.toStdString())));
    L_Page_Lang->setText(Q(Page_Lang_Text(app_.catalogue, Num_Page, page.page_count)));
    Btn_Prev->setVisible(page.prev_visible);
    Btn_Next->setVisible(page.next_visible);
    for (int k = 0; k < Lang_Slots; ++k) {
        I_L[k]->setVisible(page.slot_visible[k]);
        L_L[k]->setVisible(page.slot_visible[k]);
        if (k >= page.shown)
            continue;
        const std::string name = Lang_Name(SL_Languages[page.first + k].toStdString());
        Set_Elided_Text(L_L[k], Q(name));
        const std::optional<std::string> flag = Lang_Flag(Language_Dirs(app_.state), name);
        QPixmap picture;
        // A language without a flag, or whose picture does not load, keeps its name but loses its
        // icon; the next call makes the icon visible again from slot_visible.
        if (flag && picture.load(Q(*flag)))
            I_L[k]->setPixmap(picture);
        else
            I_L[k]->hide();
    }
}

void TFSoftOptions::Btn_NextClick(QObject* sender)
{
    // The page count is recomputed from the list rather than stored.
    const int pages = ::Update_Lang_Page(static_cast<int>(SL_Languages.size()), Show_Page).page_count;
    Show_Page = Turn_Lang_Page(Show_Page, pages, sender == Btn_Next);
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::LangClick(int slot)
{
    // Page 2, slot 3 gives (2 - 1) * 6 + 3 - 1 = 8, the ninth language; an empty slot on a
    // part-filled last page falls outside the list.
    const int index = (Show_Page - 1) * Lang_Slots + slot - 1;
    if (index < 0 || index >= SL_Languages.size())
        return; // no language in this slot
    const std::string name = Lang_Name(SL_Languages[index].toStdString());
    // The texts are in this language already: nothing to change and nothing to ask; it is
    // the one OK keeps.
    if (name == app_.Texts_Language) {
        Language_In_Use = Q(name);
        Update_Lang_Page(Show_Page);
        return;
    }
    // The question names the language the texts are in, which is the one in use unless an
    // earlier pick was cancelled with the window.
    const QString question = Q(Change_Language_Question(app_.catalogue, app_.Texts_Language, name));
    if (!App_Dialogs().Confirm(this, question))
        return;
    Language_In_Use = Q(name);
    // The pick shows at once; it becomes the saved language only with OK.
    std::string language = name;
    // Texts_Language takes language as it stands after the rebuild; Language_In_Use keeps the
    // picked name for OK.
    const std::optional<std::string> skipped = Rebuild_Catalogue(app_.catalogue, Language_Dirs(app_.state), language);
    app_.Texts_Language = language;
    // The main window answers by calling Set_Lang here, which resets both page labels to neutral
    // texts, so Update_Lang_Page must run after the emit.
    emit Language_Changed();
    Update_Lang_Page(Show_Page);
    // The error comes after the page is redrawn; the language change has already taken effect.
    if (skipped) App_Dialogs().Error(this, Q(*skipped));
}

void TFSoftOptions::Update_CheckBox()
{
    // Unchecking internet disables the update box but keeps its tick; the button needs both, so
    // internet off with update ticked still disables it.
    CB_Update->setEnabled(CB_En_Con->isChecked());
    Btn_Check_Update->setEnabled(CB_Update->isEnabled() && CB_Update->isChecked());
}

// OK is the only place the choices reach app_.state; writing them to disk is left to whoever
// opened the dialog.
void TFSoftOptions::Btn_OKClick()
{
    app_.state.Language = Language_In_Use.toStdString();
    app_.state.Enable_Internet = CB_En_Con->isChecked();
    app_.state.Enable_Update = CB_Update->isChecked();
    // Emitted after both connection flags are written, since Version_Check_Enabled reads them from
    // app_.state.
    emit Version_Check_Changed(Version_Check_Enabled(app_.state));
    app_.state.Jump_Field_Tables = CB_Soft_Set_Jump_Table->isChecked();
    app_.state.Double_Click_Auto_Size = CB_DoubleClick_Auto_Size->isChecked();
    accept();
}

bool TFSoftOptions::Check_Version()
{
    // The answer from http_ goes to Is_Newer_Version; the main window's timer calls this too.
    return Is_Newer_Version(http_->Get(Q(Version_Query_Address())).toStdString());
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    // The button stays disabled while the check runs; Update_CheckBox at the end enables it again
    // by the check boxes.
    Btn_Check_Update->setEnabled(false);
    if (Check_Version()) {
        // Rich text only for the link; the no-update text is plain so a catalogue text is never
        // read as markup.
        LL_Check_Update->setTextFormat(Qt::RichText);
        LL_Check_Update->setText(Link_Html(Q(Download_Page_Address()), app_.Text(Soft_Options_Entry::New_Version_Link)));
    } else {
        LL_Check_Update->setTextFormat(Qt::PlainText);
        LL_Check_Update->setText(app_.Text(Soft_Options_Entry::No_Update));
    }
    LL_Check_Update->show();
    Update_CheckBox();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString& link)
{
    App_Dialogs().Open_Url(link);
}
