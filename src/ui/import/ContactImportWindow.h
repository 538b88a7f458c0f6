#pragma once

#include "RecordImportWindow.h"

class QComboBox;

namespace tess {

// "Import Contacts from vCard files": the contacts of a vCard file become
// persons and companies of the chosen groups and types.
class ContactImportWindow : public RecordImportWindow
{
    Q_OBJECT

public:
    explicit ContactImportWindow(QWidget *parent = nullptr);

protected:
    QVector<RecordKind> kindsAdded() const override;
    bool importFile(const QString &path, const ImportProgress &progress, ImportSummary *summary,
                    QString *error) override;

private:
    QComboBox *m_personGroup = nullptr;
    QComboBox *m_personType = nullptr;
    QComboBox *m_companyGroup = nullptr;
    QComboBox *m_companyType = nullptr;
};

} // namespace tess
