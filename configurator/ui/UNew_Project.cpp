/*
 * The dialog that creates a new configuration. It clears the name field on every showing. OK, or
 * Enter in the field, passes the name to New_Configuration, and the dialog closes only on success.
 * Otherwise the error code and reason become a message built from catalogue texts, and the dialog
 * stays open for a corrected name.
 */
#include "UNew_Project.h"

#include "Conf_Store.h"
#include "Dialogs.h"
#include "Guarded.h"
#include "Window_Parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFNew_Project::TFNew_Project(App_Context& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , app_(app)
{
    setObjectName("FNew_Project");
    setModal(true);
    Title_Panel(this, Q(app_.state.SW_Code), 331);
    L_SW_Desc = findChild<QLabel*>("L_SW_Desc");
    L_Name = Text_Label(this, "L_Name", {16, 66, 300, 18});
    E_New_Proj = New_Control<QLineEdit>(this, "E_New_Proj", {16, 86, 299, 24});
    Btn_OK = New_Control<QPushButton>(this, "Btn_OK", {134, 122, 85, 30});
    Btn_Cancel = New_Control<QPushButton>(this, "Btn_Cancel", {230, 122, 85, 30});
    // No button is the default, so Enter in the name field runs Btn_OKClick only once, through
    // returnPressed, instead of a default button also answering it.
    for (QPushButton* b : {Btn_OK, Btn_Cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    Guarded_Connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    Guarded_Connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);
    Guarded_Connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Fix_Client_Size(this, 331, 162);
    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    using namespace New_Project_Entry;
    setWindowTitle(app_.Text(Caption));
    L_SW_Desc->setText(app_.Text(Description));
    L_Name->setText(app_.Text(Name_Label));
    Btn_OK->setText(app_.Text(OK));
    Btn_OK->setToolTip(app_.Text(OK_Hint));
    Btn_Cancel->setText(app_.Text(Cancel));
    Btn_Cancel->setToolTip(app_.Text(Cancel_Hint));
    E_New_Proj->setToolTip(app_.Text(Name_Hint));

    // Longer captions widen the buttons, leftwards from the right edge.
    const int width = Fitting_Width(85, {Btn_OK, Btn_Cancel});
    // Cancel's right edge stays at 315, and OK sits 11 pixels to its left. With the base width of
    // 85, Cancel starts at 230 and OK at 315 - 170 - 11 = 134, which matches the constructor.
    Btn_Cancel->setGeometry(315 - width, Btn_Cancel->y(), width, Btn_Cancel->height());
    Btn_OK->setGeometry(315 - 2 * width - 11, Btn_OK->y(), width, Btn_OK->height());
}

void TFNew_Project::showEvent(QShowEvent* event)
{
    // Each showing starts with an empty name. The focus is set after the base show so that it
    // lands in the visible field.
    E_New_Proj->clear();
    Center_On_Screen(this);
    QDialog::showEvent(event);
    E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    std::string why;
    // A nonzero result is an error code. why receives the details that Create_Error_Text adds to
    // the message.
    const int error = New_Configuration(app_.state, E_New_Proj->text().toStdString(), &why);
    if (error != 0) {
        App_Dialogs().Error(this, Q(Create_Error_Text(error, app_.state.Projects_Dir, why,
                                                      [this](int entry) { return app_.catalogue.Get(entry); })));
        return;
    }
    accept();
}
