#include "UCOB_Request_824.h"

namespace {

// Catalogue entries of this window's texts.
constexpr Request_Window_Texts Texts{
    .caption = 500,
    .description = 501,
    .ok = 502,
    .cancel = 503,
    .delete_row = 504,
    .insert_row = 505,
    .copy_row = 549,
    .paste_row = 550,
    .ok_hint = 543,
    .cancel_hint = 544,
    .delete_hint = 545,
    .insert_hint = 546,
    .copy_hint = 547,
    .paste_hint = 548,
};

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
