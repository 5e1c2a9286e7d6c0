/*
 * The about box, built once in the constructor and filled each time it is shown. The constructor
 * places every control at a fixed position and leaves the value labels empty. showEvent finds them
 * again by object name and writes the description, codes, version and the workspace and settings
 * paths from app_.state, so changes made between showings appear. Clicks on the logo and on the
 * site text both go to Open_Home_Page through Guarded_Connect, which opens the address through
 * App_Dialogs.
 */
#include "UAbout.h"

#include "Dialogs.h"
#include "Guarded.h"
#include "Version_Check.h"
#include "Window_Parts.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Taller than the classic box by the two workspace rows.
constexpr int About_Height = 184;

} // namespace

// The labels created here with empty text are looked up by name in showEvent, so each name given
// here must match the name used there.
TFAbout::TFAbout(App_Context& app, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , app_(app)
{
    setObjectName("FAbout");
    setModal(true);
    setWindowTitle("About...");

    // The 96-pixel logo sits at the top left and is clickable, like the site line below.
    auto* image = New_Control<Clickable_Label>(this, "Image2", {10, 10, 96, 96});
    image->setPixmap(Draw_Picture(Picture::Logo, 96));
    image->setCursor(Qt::PointingHandCursor);
    Guarded_Connect(image, &Clickable_Label::clicked, this, &TFAbout::Open_Home_Page);

    // Every label is 18 pixels high. The lambda returns the label so the caller can change its
    // font or interaction flags afterwards.
    const auto label = [this](const char* name, const QString& text, int left, int top, int width) {
        QLabel* l = Text_Label(this, name, {left, top, width, 18});
        l->setText(text);
        return l;
    };
    // The title uses the label's own font, made bold and two points larger.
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
    // Where the user's files are, so they can be found (selectable, full path in the tool tip).
    label("L_Workspace_Caption", "Workspace :", 10, 114, 100);
    label("L_Settings_Caption", "Settings :", 10, 132, 100);
    label("L_Workspace", QString(), 120, 114, 276)->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label("L_Settings_File", QString(), 120, 132, 276)->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Placed from About_Height, 32 pixels above the bottom, so the line moves with the window
    // height.
    auto* site = New_Control<Clickable_Label>(this, "Label4", {10, About_Height - 32, 220, 18});
    site->setTextFormat(Qt::PlainText);
    site->setText(Q(Maker_Site()).section("://", -1));
    site->setStyleSheet("color: #1f6fb5; text-decoration: underline;");
    site->setCursor(Qt::PointingHandCursor);
    Guarded_Connect(site, &Clickable_Label::clicked, this, &TFAbout::Open_Home_Page);

    // The OK button sits at the bottom right, 38 pixels above the bottom edge; accept closes the
    // modal box.
    auto* ok = New_Control<QPushButton>(this, "LbButton1", {311, About_Height - 38, 85, 30});
    ok->setText("OK");
    Guarded_Connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    Fix_Client_Size(this, 406, About_Height);
}

// The texts are set on every showing rather than once, so a changed description or path in
// app_.state is shown the next time.
void TFAbout::showEvent(QShowEvent* event)
{
    findChild<QLabel*>("Label2")->setText(Q(app_.state.SW_Desc));
    findChild<QLabel*>("Label9")->setText("DU20958");
    findChild<QLabel*>("Label10")->setText(Program_Version);
    findChild<QLabel*>("Label12")->setText("RO20958");
    const std::pair<const char*, std::string> paths[] = {{"L_Workspace", app_.state.Workspace_Dir},
                                                         {"L_Settings_File", app_.state.Settings_Path}};
    for (const auto& [name, path] : paths) {
        QLabel* l = findChild<QLabel*>(name);
        // The label is 276 pixels wide, so a longer path loses its middle to an ellipsis and keeps
        // both its start and its file name.
        l->setText(l->fontMetrics().elidedText(Q(path), Qt::ElideMiddle, l->width()));
        l->setToolTip(Q(path));
    }
    Fix_Client_Size(this, 406, About_Height);
    Center_On_Screen(this);
    QDialog::showEvent(event);
}

void TFAbout::Open_Home_Page()
{
    // Opens Home_Page_Address, not the text shown on the site line.
    App_Dialogs().Open_Url(Q(Home_Page_Address()));
}
