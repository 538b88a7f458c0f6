#include "UserAccount.h"

namespace tess {

int UserAccount::statusValue() const
{
    bool ok = false;
    const int s = status.toString().trimmed().toInt(&ok);
    // A status that cannot be read must not make anyone an administrator.
    return (ok && !status.isNull()) ? s : 1;
}

QVariant UserAccount::field(const QString &name) const
{
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

} // namespace tess
