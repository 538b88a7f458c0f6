#pragma once

#include "core/data/DataError.h"

#include <QString>

namespace tess {

class DataGateway;

// A person or company the mailing dialog addresses, read by key.
struct Addressee {
    bool found = false; // a row has the key
    QString name;       // a person's first, middle and last name; a company's FullName, else its CompanyName
    QString email;      // EmailAddress of a person, Email of a company
};

namespace Addressees {

DataStatus person(DataGateway &gateway, qint64 key, Addressee *out);
DataStatus company(DataGateway &gateway, qint64 key, Addressee *out);

} // namespace Addressees

} // namespace tess
