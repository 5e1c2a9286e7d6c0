#pragma once
// "Create New Configuration": asks for a name and creates the configuration's folder.
#include "App_Context.h"

#include <QDialog>

// Catalogue entries of this window's texts.
namespace New_Project_Entry {
inline constexpr int Caption = 100;
inline constexpr int Description = 101;
inline constexpr int Name_Label = 102;
inline constexpr int OK = 103;
inline constexpr int Cancel = 104;
inline constexpr int Name_Hint = 108;
inline constexpr int OK_Hint = 109;
inline constexpr int Cancel_Hint = 110;
} // namespace New_Project_Entry

class QLineEdit;
class QLabel;
class QPushButton;

class TFNew_Project : public QDialog {
    Q_OBJECT
public:
    TFNew_Project(App_Context& app, QWidget* parent);
    void Set_Lang();
    // Creates the configuration named in E_New_Proj; closes with OK only when it exists and
    // is the active one.
    void Btn_OKClick();

    QLineEdit* E_New_Proj;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    App_Context& app_;
    QLabel* L_SW_Desc;
    QLabel* L_Name;
};
