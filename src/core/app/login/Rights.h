#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>

namespace tess {

// The 23 rights of a user, named after the users fields that hold them.
class Rights
{
public:
    enum Right {
        CompanyShow, CompanyNew, CompanyEdit,
        PersonShow, PersonNew, PersonEdit,
        ProjectShow, ProjectNew, ProjectEdit,
        TaskShow, TaskNew, TaskEdit, TaskShowOnly,
        MaterialShow, MaterialNew, MaterialEdit,
        AccountShow, AccountNew, AccountEdit,
        DocumentShow, DocumentNew, DocumentEdit, DocumentShowOnly,
        Count
    };

    static const QStringList &fieldNames();

    bool has(Right right) const { return m_flags[right]; }
    void set(Right right, bool granted) { m_flags[right] = granted; }

    static Rights none() { return {}; }
    static Rights all();
    // A field grants its right only when it is not null, numeric and 1.
    // `field` returns the value of a users field by name.
    static Rights fromFields(const std::function<QVariant(const QString &)> &field);
    static bool isGranted(const QVariant &value);

    bool operator==(const Rights &other) const { return m_flags == other.m_flags; }

private:
    std::array<bool, Count> m_flags{};
};

} // namespace tess
