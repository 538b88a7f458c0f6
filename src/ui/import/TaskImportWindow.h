#pragma once

#include "RecordImportWindow.h"

#include <functional>

class QComboBox;
class QLineEdit;

namespace tess {

// "Import Tasks from iCalendar files": the to-dos of an iCalendar file
// become tasks of the chosen project, group and type.
class TaskImportWindow : public RecordImportWindow
{
    Q_OBJECT

public:
    // Chooses a project for "...": the chosen key, or `currentKey`. Set at
    // start-up (the picker).
    using ProjectPicker = std::function<qint64(qint64 currentKey, QWidget *anchor)>;
    static ProjectPicker &projectPicker();

    explicit TaskImportWindow(QWidget *parent = nullptr);

    void setProject(qint64 key);
    qint64 projectKey() const { return m_projectKey; }

protected:
    QVector<RecordKind> kindsAdded() const override;
    bool importFile(const QString &path, const ImportProgress &progress, ImportSummary *summary,
                    QString *error) override;

private:
    QLineEdit *m_project = nullptr;
    QComboBox *m_group = nullptr;
    QComboBox *m_type = nullptr;
    qint64 m_projectKey = 0;
};

} // namespace tess
