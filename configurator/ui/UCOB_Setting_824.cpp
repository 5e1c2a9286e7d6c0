#include "UCOB_Setting_824.h"

#include "Window_Parts.h"

#include <QLabel>
#include <QPushButton>

TFCOB_Setting_824::TFCOB_Setting_824(App_Context& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog)
    , app_(app)
{
    setObjectName("FCOB_Setting_824");
    setModal(true);
    Title_Panel(this, Q(app_.state.SW_Code), 600);
    L_SW_Desc = findChild<QLabel*>("L_SW_Desc");
    Btn_OK = new QPushButton(this);
    Btn_OK->setObjectName("Btn_OK");
    Btn_OK->setGeometry(400, 320, 85, 30);
    Btn_Cancel = new QPushButton(this);
    Btn_Cancel->setObjectName("Btn_Cancel");
    Btn_Cancel->setGeometry(500, 320, 85, 30);
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(600, 360);
    Set_Lang();
}

void TFCOB_Setting_824::Set_Lang()
{
    setWindowTitle(app_.Text(600));
    L_SW_Desc->setText(app_.Text(601));
    Btn_OK->setText(app_.Text(602));
    Btn_Cancel->setText(app_.Text(603));
}
