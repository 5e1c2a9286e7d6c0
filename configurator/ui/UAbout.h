#pragma once
// The about box: program name, code, version and the maker's site. No catalogue texts.
#include "App_Context.h"

#include <QDialog>

class TFAbout : public QDialog {
    Q_OBJECT
public:
    TFAbout(App_Context& app, QWidget* parent);
    void Open_Home_Page();

protected:
    void showEvent(QShowEvent* event) override;

private:
    App_Context& app_;
};
