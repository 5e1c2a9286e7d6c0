#include "UCOB_Setting_824.h"

namespace {

constexpr Request_Window_Texts Texts{600, 601, 602, 603, 604, 605, 624, 625, 626, 627, 628, 629, 630, 631};

} // namespace

TFCOB_Setting_824::TFCOB_Setting_824(App_Context& app, QWidget* parent)
    : Request_Window(app, parent, Request_Kind::Write, Texts, 784)
{
    setObjectName("FCOB_Setting_824");
    Set_Lang();
}
