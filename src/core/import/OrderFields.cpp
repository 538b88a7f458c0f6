/*
 * Holds the fixed list of order destinations, each a caption and a code, and looks captions up by
 * code.
 */
#include "OrderFields.h"

namespace tess::OrderFields {

const QVector<OrderField> &all()
{
    // Built once on first call. List order is display order; codes are not sequential (72 to 74
    // follow 7, 82 to 84 follow 8), so lookups go by code value, never by position.
    static const QVector<OrderField> fields{
        {QStringLiteral("Document Name"), 1},
        {QStringLiteral("Subject"), 2},
        {QStringLiteral("Date create"), 3},
        {QStringLiteral("From Company"), 4},
        {QStringLiteral("To Company"), 5},
        {QStringLiteral("Title"), 6},
        {QStringLiteral("From Person First Name"), 7},
        {QStringLiteral("From Person Last Name"), 72},
        {QStringLiteral("From Person First, Middle and Last Name"), 73},
        {QStringLiteral("From Person Last and First Name"), 74},
        {QStringLiteral("To Person First Name"), 8},
        {QStringLiteral("To Person Last Name"), 82},
        {QStringLiteral("To Person First, Middle and Last Name"), 83},
        {QStringLiteral("To Person Last and First Name"), 84},
        {QStringLiteral("Email"), 9},
        {QStringLiteral("Address1"), 10},
        {QStringLiteral("Address2"), 11},
        {QStringLiteral("Address3"), 12},
        {QStringLiteral("City"), 13},
        {QStringLiteral("State"), 14},
        {QStringLiteral("Country"), 15},
        {QStringLiteral("Zip"), 16},
        {QStringLiteral("Phone 1"), 17},
        {QStringLiteral("Phone 2"), 18},
        {QStringLiteral("Product Name"), 19},
        {QStringLiteral("Quantity"), 20},
        {QStringLiteral("Price"), 21},
        {QStringLiteral("Total"), 22},
        {QStringLiteral("Product ID"), 23},
        {QStringLiteral("Estimate Quantity"), 24},
        {QStringLiteral("Quantity + Product Name"), 25},
        {QStringLiteral("Price + Currency"), 26},
        {QStringLiteral("Total + Currency"), 27},
        {QStringLiteral("Currency+Price"), 28},
        {QStringLiteral("Currency+Total"), 29},
        {QStringLiteral("Street+City, State Zip+Country (Emetrix order)"), 30},
        {QStringLiteral("(Quantity)-Product Name: Price (Emetrix order)"), 31},
    };
    return fields;
}

QString captionOf(int code)
{
    // Linear search; 0 or any code not in the list gives an empty caption.
    for (const OrderField &f : all()) {
        if (f.code == code)
            return f.caption;
    }
    return {};
}

} // namespace tess::OrderFields
