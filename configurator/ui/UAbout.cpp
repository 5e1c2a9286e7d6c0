#include "UAbout.h"

#include "Dialogs.h"
#include "Version_Check.h"
#include "Window_Parts.h"

#include <QLabel>
#include <QPushButton>

TFAbout::TFAbout(App_Context& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , app_(app)
{
    setObjectName("FAbout");
    setModal(true);
    setWindowTitle("About...");

    auto* image = new Clickable_Label(this);
    image->setObjectName("Image2");
    image->setPixmap(Draw_Picture(Picture::Logo, 96));
    image->setGeometry(10, 10, 96, 96);
    image->setCursor(Qt::PointingHandCursor);
    connect(image, &Clickable_Label::clicked, this, &TFAbout::Open_Home_Page);

    const auto label = [this](const char* name, const QString& text, int left, int top, int width) {
        QLabel* l = Text_Label(this, name);
        l->setText(text);
        l->setGeometry(left, top, width, 18);
        return l;
    };
    QLabel* title = label("Label1", "Software Struttor ", 120, 8, 276);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    title->setFont(bold);
    label("Label2", QString(), 120, 30, 276);
    label("Label6", "Software Code : ", 120, 52, 120);
    label("Label9", QString(), 240, 52, 156);
    label("Label3", "Version :", 120, 70, 120);
    label("Label10", QString(), 240, 70, 156);
    label("Label8", "Document Code :", 120, 88, 120);
    label("Label12", QString(), 240, 88, 156);

    auto* site = new Clickable_Label(this);
    site->setObjectName("Label4");
    site->setTextFormat(Qt::PlainText);
    site->setText(Q(Maker_Site()).section("://", -1));
    site->setStyleSheet("color: #1f6fb5; text-decoration: underline;");
    site->setCursor(Qt::PointingHandCursor);
    site->setGeometry(10, 116, 220, 18);
    connect(site, &Clickable_Label::clicked, this, &TFAbout::Open_Home_Page);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("LbButton1");
    ok->setGeometry(311, 110, 85, 30);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    Fix_Client_Size(this, 406, 148);
}

void TFAbout::showEvent(QShowEvent* event)
{
    findChild<QLabel*>("Label2")->setText(Q(app_.state.SW_Desc));
    findChild<QLabel*>("Label9")->setText("DU20958");
    findChild<QLabel*>("Label10")->setText(Program_Version);
    findChild<QLabel*>("Label12")->setText("RO20958");
    Fix_Client_Size(this, 406, 148);
    Center_On_Screen(this);
    QDialog::showEvent(event);
}

void TFAbout::Open_Home_Page()
{
    App_Dialogs().Open_Url(Q(Home_Page_Address()));
}
