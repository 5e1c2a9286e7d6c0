#include "UCOB_Request_824.h"

namespace {

constexpr Request_Window_Texts Texts{500, 501, 502, 503, 504, 505, 549, 550, 543, 544, 545, 546, 547, 548};

} // namespace

TFCOB_Request_824::TFCOB_Request_824(App_Context& app, QWidget* parent)
    : Request_Window(app, parent, Request_Kind::Read, Texts, 984)
{
    setObjectName("FCOB_Request_824");
    // Only this table moves on with Enter and sizes a column by a header double click.
    sga->Set_Options([this] { return app_.state.Jump_Field_Tables; },
                     [this] { return app_.state.Double_Click_Auto_Size; });
    Set_Lang();
}
