/*
 * Composes the greeting of a mailing: the name in one of four modes, then the salutation line,
 * then the whole body with CR LF between its parts.
 */
#include "Salutation.h"

namespace tess {

QString PersonName::full() const
{
    // Example: "Ann", "", "Lee" gives "Ann Lee"; with the middle name "Marie" it gives "Ann Marie
    // Lee".
    return middle.isEmpty() ? first + u' ' + last : first + u' ' + middle + u' ' + last;
}

namespace Salutation {

QList<Entry> entries()
{
    // NoName has no entry; the list offers only the four modes that show a name.
    return {
        {QStringLiteral("First Name"), FirstName},
        {QStringLiteral("First,Middle and Last Name"), FirstMiddleLast},
        {QStringLiteral("Last Name"), LastName},
        {QStringLiteral("Title and Last Name"), TitleAndLastName},
    };
}

QString name(int mode, const PersonName &person, Addressee addressee)
{
    switch (mode) {
    case FirstName:
        return person.first;
    case FirstMiddleLast:
        return person.full();
    case LastName:
        return person.last;
    case TitleAndLastName:
        // Without a title, a single addressee gets just "Lee", while a group member gets " Lee"
        // with a leading blank.
        if (person.title.isEmpty() && addressee == Addressee::Single)
            return person.last;
        return person.title + u' ' + person.last;
    default:
        // NoName and any unknown mode give no name.
        return {};
    }
}

QString line(const QString &salut1, int mode, const QString &name, const QString &salut2)
{
    // Example: "Dear", a mode from 1 to 4, "Lee" and "," give "Dear Lee,"; with mode 0 the result
    // is "Dear," with no blank.
    if (mode < FirstName || mode > TitleAndLastName)
        return salut1 + salut2;
    return salut1 + u' ' + name + salut2;
}

QString body(const QString &line, const QString &message, const QString &signature)
{
    return line + QStringLiteral("\r\n") + message + QStringLiteral("\r\n") + signature;
}

} // namespace Salutation

} // namespace tess
