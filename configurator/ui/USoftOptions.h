#pragma once
// The software options: language, internet connection with the version check, table editing.
// It announces what the main window must follow (a language picked, the version check turned
// on or off) and knows nothing of that window.
#include "App_Context.h"

#include <QDialog>
#include <QStringList>

// Catalogue entries of this window's texts.
namespace Soft_Options_Entry {
inline constexpr int Caption = 300;
inline constexpr int Description = 301;
inline constexpr int Language_Page = 302;
inline constexpr int Connection_Page = 303;
inline constexpr int Selected_Language = 304;   // then the language's name
inline constexpr int Page = 305;                // "Page ", the page, " / ", the pages
inline constexpr int Page_Of = 306;
inline constexpr int Previous = 307;
inline constexpr int Next = 308;
inline constexpr int Enable_Internet = 309;
inline constexpr int Check_At_Start = 310;
inline constexpr int Check_Update = 311;
inline constexpr int OK = 312;
inline constexpr int Cancel = 313;
inline constexpr int New_Version_Link = 314;
inline constexpr int No_Update = 315;
inline constexpr int Settings_Page = 319;
inline constexpr int Jump_Field_Tables = 320;
inline constexpr int Double_Click_Auto_Size = 321;
} // namespace Soft_Options_Entry

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class Clickable_Label;
class Version_Client;

class TFSoftOptions : public QDialog {
    Q_OBJECT
public:
    // `http` asks for the latest version; `parent` owns the window.
    TFSoftOptions(App_Context& app, Version_Client* http, QWidget* parent);
    void Set_Lang();
    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    void LangClick(int slot); // slot 1..6
    void Btn_NextClick(QObject* sender);
    void Update_CheckBox();
    void Btn_OKClick();
    bool Check_Version();
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString& link);

    QStringList SL_Languages;
    int Show_Page = 1;
    QString Language_In_Use;

    QTabWidget* PC_Options;
    QCheckBox* CB_En_Con;
    QCheckBox* CB_Update;
    QCheckBox* CB_Soft_Set_Jump_Table;
    QCheckBox* CB_DoubleClick_Auto_Size;
    QPushButton* Btn_Check_Update;
    QLabel* LL_Check_Update;
    QPushButton* Btn_Prev;
    QPushButton* Btn_Next;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
    QLabel* L_Sel_Lang;
    QLabel* L_Page_Lang;
    Clickable_Label* I_L[6];
    Clickable_Label* L_L[6];

signals:
    // A language was picked: the texts of the other windows follow at once.
    void Language_Changed();
    // OK was pressed: whether the periodic version check runs now.
    void Version_Check_Changed(bool enabled);

protected:
    void showEvent(QShowEvent* event) override; // FormShow

private:
    void Fit_Layout();

    App_Context& app_;
    Version_Client* http_;
    QWidget* P_Title;
    QLabel* L_SW_Desc;
    QWidget* TS_Language;
    QWidget* TS_Con_Options;
    QWidget* TS_Soft_Settings;
};
