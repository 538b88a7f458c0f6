/*
 * Maps each right to the users field that holds it and builds a Rights value from a row, reading
 * each field by name through a callback and granting only values that read as the number 1.
 */
#include "Rights.h"


namespace tess {

const QStringList &Rights::fieldNames()
{
    // The order must match enum Right one for one (23 names for Count), because fromFields uses
    // the enum value as the index into this list.
    static const QStringList names = {
        QStringLiteral("CompanyShow"),  QStringLiteral("CompanyNew"),   QStringLiteral("CompanyEdit"),
        QStringLiteral("PersonShow"),   QStringLiteral("PersonNew"),    QStringLiteral("PersonEdit"),
        QStringLiteral("ProjectShow"),  QStringLiteral("ProjectNew"),   QStringLiteral("ProjectEdit"),
        QStringLiteral("TaskShow"),     QStringLiteral("TaskNew"),      QStringLiteral("TaskEdit"),
        QStringLiteral("TaskShowOnly"), QStringLiteral("MaterialShow"), QStringLiteral("MaterialNew"),
        QStringLiteral("MaterialEdit"), QStringLiteral("AccountShow"),  QStringLiteral("AccountNew"),
        QStringLiteral("AccountEdit"),  QStringLiteral("DocumentShow"), QStringLiteral("DocumentNew"),
        QStringLiteral("DocumentEdit"), QStringLiteral("DocumentShowOnly"),
    };
    return names;
}

Rights Rights::all()
{
    Rights r;
    r.m_flags.fill(true);
    return r;
}

bool Rights::isGranted(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return false;
    bool ok = false;
    // Reads the value as text, so 1, 1.0, "1" and " 1 " all grant the right, while 2, -1, true or
    // "yes" do not.
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok && number == 1.0;
}

Rights Rights::fromFields(const std::function<QVariant(const QString &)> &field)
{
    Rights r;
    const QStringList &names = fieldNames();
    // Calls field once per right, in enum order; a field the row lacks should come back as a null
    // QVariant, which grants nothing.
    for (int i = 0; i < Count; ++i)
        r.m_flags[i] = isGranted(field(names[i]));
    return r;
}


} // namespace tess
