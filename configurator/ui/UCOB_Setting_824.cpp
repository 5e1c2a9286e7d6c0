/*
 * The write-request table window. It hands its base window the write kind, this table's catalogue
 * entries and its number, then applies the texts once; unlike the read table, it sets no table
 * options.
 */
#include "UCOB_Setting_824.h"

namespace {

// Catalogue entries of this window's texts.
constexpr Request_Window_Texts Texts{
    .caption = 600,
    .description = 601,
    .ok = 602,
    .cancel = 603,
    .delete_row = 604,
    .insert_row = 605,
    .copy_row = 624,
    .paste_row = 625,
    .ok_hint = 626,
    .cancel_hint = 627,
    .delete_hint = 628,
    .insert_hint = 629,
    .copy_hint = 630,
    .paste_hint = 631,
};

} // namespace

TFCOB_Setting_824::TFCOB_Setting_824(App_Context& app, QWidget* parent)
    : Request_Window(app, parent, Request_Kind::Write, Texts, 784)
{
    setObjectName("FCOB_Setting_824");
    Set_Lang();
}
