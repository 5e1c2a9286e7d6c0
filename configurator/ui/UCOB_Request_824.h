#pragma once
// The table of read requests (var.xml).
#include "Request_Window.h"

class TFCOB_Request_824 : public Request_Window {
    Q_OBJECT
public:
    TFCOB_Request_824(App_Context& app, QWidget* parent);

protected:
    std::string File() const override { return app_.state.Var_File; }
};
