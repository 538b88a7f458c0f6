#pragma once

#include <QList>
#include <QString>

namespace tess {

// The name parts a salutation is made of.
struct PersonName {
    QString title;
    QString first;
    QString middle;
    QString last;

    // First name, middle name (when there is one) and last name, one blank
    // between each.
    QString full() const;
};

// How the mailing window greets each addressee: a text before the name,
// the name written in one of four ways, a text after it.
namespace Salutation {

enum Mode { NoName = 0, FirstName = 1, FirstMiddleLast = 2, LastName = 3, TitleAndLastName = 4 };

struct Entry {
    QString caption;
    int mode;
};
// The entries of the salutation list, in order.
QList<Entry> entries();

// Who is greeted: the one addressee of "Send to Person" or a member of a
// group. They differ only for "Title and Last Name" without a title: a
// member's salutation keeps the blank after the missing title.
enum class Addressee { Single, Member };

QString name(int mode, const PersonName &person, Addressee addressee);
// salut1, a blank and the name, then salut2; without a mode salut1 and
// salut2 joined directly.
QString line(const QString &salut1, int mode, const QString &name, const QString &salut2);
// The salutation line, CR LF, the message, CR LF, the signature.
QString body(const QString &line, const QString &message, const QString &signature);

} // namespace Salutation

} // namespace tess
