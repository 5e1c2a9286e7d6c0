/*
 * The configuration picker. On each showing, showEvent reads the names from the projects folder
 * into SL, lists a display form of each name and preselects the active configuration. Rows and SL
 * indices stay aligned, so the current row selects SL's entry in Name_Conf, which the caller reads
 * after the dialog closes. The window can be resized, and resizeEvent lays everything out again
 * from the current size.
 */
#include "UOpenConf.h"

#include "Conf_Store.h"
#include "Guarded.h"
#include "Window_Parts.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

std::vector<std::string> To_Std(const QStringList& list)
{
    std::vector<std::string> v;
    for (const QString& s : list)
        v.push_back(s.toStdString());
    return v;
}

} // namespace

// Unlike the other dialogs, this one has no fixed-size hint and only a minimum size, so
// resizeEvent places every control.
TFOpenConf::TFOpenConf(App_Context& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog)
    , app_(app)
{
    setObjectName("FOpenConf");
    setModal(true);
    title_ = Title_Panel(this, Q(app_.state.SW_Code), 377);
    L_SW_Desc = findChild<QLabel*>("L_SW_Desc");
    L_List = Text_Label(this, "L_List");
    ListBox1 = Named(new QListWidget(this), "ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Btn_OK = Named(new QPushButton(this), "Btn_OK");
    Btn_Cancel = Named(new QPushButton(this), "Btn_Cancel");
    Btn_OK->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);
    Guarded_Connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    Guarded_Connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    Guarded_Connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        // The range check covers row -1, which is reported when the list has no current item.
        if (row >= 0 && row < SL.size())
            Name_Conf = SL[row];
    });
    Guarded_Connect(ListBox1, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    setMinimumSize(300, 250);
    resize(377, 351);
    Set_Lang();
}

void TFOpenConf::resizeEvent(QResizeEvent* event)
{
    const int w = width(), h = height();
    title_->setGeometry(0, 0, w, 56);
    for (QLabel* l : title_->findChildren<QLabel*>())
        l->resize(w - 24, l->height());
    L_List->setGeometry(16, 64, w - 32, 18);
    // The list takes all the height between its top at 84 and the 48-pixel button strip. At the
    // initial 377 by 351, the list is 345 by 219, Cancel starts at 276 and OK at 181, assuming
    // both buttons keep the base width of 85.
    ListBox1->setGeometry(16, 84, w - 32, h - 84 - 48);
    const int button_width = Fitting_Width(85, {Btn_OK, Btn_Cancel});
    Btn_Cancel->setGeometry(w - 16 - button_width, h - 40, button_width, 30);
    Btn_OK->setGeometry(w - 16 - 2 * button_width - 10, h - 40, button_width, 30);
    QDialog::resizeEvent(event);
}

void TFOpenConf::Set_Lang()
{
    using namespace Open_Conf_Entry;
    setWindowTitle(app_.Text(Caption));
    L_SW_Desc->setText(app_.Text(Description));
    L_List->setText(app_.Text(List_Label));
    Btn_OK->setText(app_.Text(OK));
    Btn_OK->setToolTip(app_.Text(OK_Hint));
    Btn_Cancel->setText(app_.Text(Cancel));
    Btn_Cancel->setToolTip(app_.Text(Cancel_Hint));
    ListBox1->setToolTip(app_.Text(List_Hint));
}

void TFOpenConf::Load_Existing_Configuration()
{
    // SL is rebuilt from disk, so configurations created or removed elsewhere show up.
    SL.clear();
    for (const std::string& name : ::Load_Existing_Configuration(app_.state.Projects_Dir))
        SL << Q(name);
}

int TFOpenConf::Search_Open_Conf(const QString& snc) const
{
    // The search runs on a std::string copy of SL.
    return ::Search_Open_Conf(To_Std(SL), snc.toStdString());
}

void TFOpenConf::showEvent(QShowEvent* event)
{
    Load_Existing_Configuration();
    // The blocker stops clearing and refilling the list from reaching the currentRowChanged
    // handler. Name_Conf is set explicitly below instead.
    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    // The list shows each name so that its blanks can be seen; SL keeps the names themselves.
    for (const QString& name : SL) ListBox1->addItem(Q(Conf_Display_Name(name.toStdString())));
    const int i = Preselect_Conf(To_Std(SL), Active_Conf_Name(app_.state));
    // If no row is preselected, Name_Conf keeps the previous pick.
    if (i >= 0) {
        ListBox1->setCurrentRow(i);
        Name_Conf = SL[i];
    }
    Center_On_Screen(this);
    QDialog::showEvent(event);
}
