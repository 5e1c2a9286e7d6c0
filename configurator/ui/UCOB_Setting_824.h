#pragma once
// The table of write requests (var2.xml).
#include "Request_Window.h"

class TFCOB_Setting_824 : public Request_Window {
    Q_OBJECT
public:
    TFCOB_Setting_824(App_Context& app, QWidget* parent);

protected:
    std::string File() const override { return app_.state.Var2_File; }
};
