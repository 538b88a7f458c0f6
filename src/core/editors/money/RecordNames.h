#pragma once

#include "core/data/DataError.h"

#include <QString>

namespace tess {

class DataGateway;

// How the editors show a record they link to, read by key. A record that
// is missing, or a failed read (in `status`), gives an empty name; a
// record with an empty name is not taken from a picker.
struct RecordNames {
    // FullName, or CompanyName when FullName is empty.
    static QString company(DataGateway &gateway, qint64 key, DataStatus *status = nullptr);
    // FirstName, then MiddleName when there is one, then LastName, blank
    // separated; with `preferFullname` a non-empty Fullname instead.
    static QString person(DataGateway &gateway, qint64 key, bool preferFullname, DataStatus *status = nullptr);
    // The task with its project ("Project:Task").
    static QString task(DataGateway &gateway, qint64 key, DataStatus *status = nullptr);
    // AccountName and CurrencyName of a money account.
    static QString account(DataGateway &gateway, qint64 key, QString *currency, DataStatus *status = nullptr);
};

} // namespace tess
