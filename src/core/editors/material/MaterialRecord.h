#pragma once

#include <QString>

namespace tess {

// The fields of one row of table Material as the editor shows and stores
// them (nulls read as 0 or empty).
struct MaterialRecord {
    qint64 key = 0; // 0: not saved yet
    QString name;   // MaterialName
    QString unit;   // MUnit
    double cost = 0;
    double salesPrice = 0;
    qint64 vendor = 0; // the company that supplies it
    QString label;     // MaterialLabel
    QString barCode;
    QString materialId; // MaterialID
    QString notes;
    int category = 0; // Categories
    int type = 0;     // cType
};

} // namespace tess
