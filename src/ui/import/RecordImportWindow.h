#pragma once

#include "core/records/RecordKind.h"

#include "core/import/ImportProgress.h"
#include "core/import/ImportSummary.h"

#include <QDialog>
#include <QStringList>

class QFormLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tess {

class DataGateway;

// What the contact and task import windows share: the file to read, the
// "import:" line, "OK" that runs the import and "&Cancel" that stops a
// running one (or closes the window), and the summary at the end.
class RecordImportWindow : public QDialog
{
    Q_OBJECT

public:
    enum class RunState { Idle, Running, StopRequested };

    RunState runState() const { return m_state; }
    QLineEdit *fileBox() const { return m_file; }

    void accept() override;
    void reject() override;

protected:
    RecordImportWindow(const QString &objectName, const QString &caption, const QString &fileTitle,
                       const QString &fileFilter, QWidget *parent);

    // The window's own choices go here, above the file row.
    QVBoxLayout *body() const { return m_body; }
    DataGateway *gateway() const;
    int userKey() const;
    // The kinds of record the import adds: the user needs their New right.
    virtual QVector<RecordKind> kindsAdded() const = 0;
    // Reads `path` and imports it; false with `error` when nothing could be read.
    virtual bool importFile(const QString &path, const ImportProgress &progress, ImportSummary *summary,
                            QString *error) = 0;

private:
    void browse();

    QVBoxLayout *m_body = nullptr;
    QLineEdit *m_file = nullptr;
    QLabel *m_importing = nullptr;
    QString m_fileTitle;
    QString m_fileFilter;
    RunState m_state = RunState::Idle;
};

} // namespace tess
