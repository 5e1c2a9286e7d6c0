#include "UBoot.h"

#include "Window_Parts.h"

#include <QLabel>
#include <QPushButton>

TFBoot::TFBoot(App_Context& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog)
    , app_(app)
{
    setObjectName("FBoot");
    setModal(true);
    Title_Panel(this, Q(app_.state.SW_Code), 420);
    L_SW_Desc = findChild<QLabel*>("L_SW_Desc");
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Cancel->setGeometry(320, 260, 85, 30);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 300);
}

void TFBoot::Set_Lang()
{
    const bool can = Form_Type == 3;
    setWindowTitle(app_.Text(can ? 738 : 704));
    L_SW_Desc->setText(app_.Text(can ? 739 : 705));
    Btn_Cancel->setText(app_.Text(719));
    Btn_Cancel->setToolTip(app_.Text(734));
}

void TFBoot::showEvent(QShowEvent* event)
{
    Set_Lang();
    QDialog::showEvent(event);
}
